#pragma once

#include <optional>

namespace lib {

/// When each pause of the real console ends. Pauses that follow one another with only drawing
/// in between are laid end to end from the first one's start, so that neither the drawing nor
/// the lateness of each wake-up adds up over the frames of a round: every frame appears on its
/// own beat. Reading input, or a gap longer than `MAX_CARRY`, starts a new run from now.
class PauseSchedule {
 public:
  /// Seconds of drawing between two pauses that still keep the beat.
  static constexpr double MAX_CARRY = 0.01;

  /// The deadline of a pause of `seconds` asked for at `now` (both in seconds of a steady clock).
  double deadline(double now, double seconds);
  /// The player was asked something: the next pause starts afresh.
  void break_beat() { last_deadline_.reset(); }

 private:
  std::optional<double> last_deadline_;
};

}  // namespace lib
