#include "lib/platform/pause_schedule.hpp"

namespace lib {

double PauseSchedule::deadline(double now, double seconds) {
  const bool on_beat = last_deadline_ && now - *last_deadline_ <= MAX_CARRY;
  const double deadline = (on_beat ? *last_deadline_ : now) + seconds;
  last_deadline_ = deadline;
  return deadline;
}

}  // namespace lib
