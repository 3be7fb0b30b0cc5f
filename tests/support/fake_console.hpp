#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/platform/console.hpp"

namespace lib {

/// The outside world for tests: scripted answers and random numbers, recorded output and a
/// clock that moves only by the pauses the game asks for.
class FakeConsole : public Console {
 public:
  /// An answer that stands for Ctrl+C pressed at that prompt.
  static inline const std::string CTRL_C = "\x03";

  /// The system whose console this one plays: it decides the clear-screen command.
  enum class System { posix, windows };
  System system = System::posix;

  SIZE_TYPE terminal = {24, 80};
  bool is_terminal = true;
  std::deque<std::string> input;  ///< answers in order; the input ends after the last
  std::deque<int> randoms;        ///< drawn in order
  /// Draws once `randoms` runs out; without it, running out is a fault of the test.
  std::function<int(int, int)> random_source;
  int interrupt_at_pause = -1;     ///< Ctrl+C during the pause with this index
  double interrupt_on_pause = -1;  ///< Ctrl+C during the first pause of this length
  bool fail_writes = false;
  /// What preparing the screen answers, and how often it was asked.
  bool screen_ready = true;
  int screen_requests = 0;

  std::string out;  ///< standard output, byte for byte
  std::string err;  ///< standard error
  std::vector<double> pauses;
  /// The commands the real console would have run to clear the screen.
  std::vector<std::string> shell_commands;
  std::vector<std::pair<int, int>> random_ranges;
  std::size_t reads = 0;
  /// What the game announced, each with how many pauses and how much output came before it, so
  /// that a test can tell which frame it goes with.
  struct Announcement {
    std::string text;
    std::size_t pauses_before;
    std::size_t output_before;
  };
  std::vector<Announcement> announcements;
  /// The texts of the announcements, in order.
  std::vector<std::string> heard() const;
  /// Output with the pauses, reads and shell commands in the places they happened.
  std::string transcript;

  double elapsed() const;

  void write(std::string_view text) override;
  void write_error(std::string_view text) override;
  std::optional<std::string> read_line() override;
  void pause(double seconds) override;
  SIZE_TYPE size() override;
  void clear_screen() override;
  int random_int(int low, int high) override;
  bool prepare_screen() override;
  void announce(std::string_view text) override;
};

}  // namespace lib
