#pragma once

#include <optional>
#include <string>

#include "lib/platform/line_buffer.hpp"
#include "lib/platform/pause_schedule.hpp"

namespace lib {

/// The reading and pausing of a console that waits by itself for its keys and its clock (the
/// POSIX terminal's, the page's). Each look at the input or the clock comes after
/// `check_interrupt`, which throws Interrupted on Ctrl+C: the key wins over a line already
/// typed and over a pause already over.
class WaitLoops {
 public:
  /// What has been typed, fed in by the console.
  LineBuffer input;

  /// The next line; while none is complete, `wait_for_input` waits until more may have come and
  /// feeds it to `input` (or closes it). Nothing once the input has ended.
  template <class CheckInterrupt, class WaitForInput>
  std::optional<std::string> read_line(CheckInterrupt check_interrupt,
                                       WaitForInput wait_for_input) {
    schedule_.break_beat();
    while (true) {
      check_interrupt();
      if (std::optional<std::string> line = input.next_line()) {
        return line;
      }
      if (input.exhausted()) {
        return std::nullopt;
      }
      wait_for_input();
    }
  }

  /// Waits out a pause on the beat of the ones before it; `now` is a steady clock in seconds,
  /// and `sleep(seconds)` waits that long at most, or less when something wakes it.
  template <class Now, class CheckInterrupt, class Sleep>
  void pause(double seconds, Now now, CheckInterrupt check_interrupt, Sleep sleep) {
    const double deadline = schedule_.deadline(now(), seconds);
    while (true) {
      check_interrupt();
      const double left = deadline - now();
      if (left <= 0) {
        return;
      }
      sleep(left);
    }
  }

 private:
  PauseSchedule schedule_;
};

}  // namespace lib
