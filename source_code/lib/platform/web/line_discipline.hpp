#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lib {

/// What a POSIX terminal's line discipline does in canonical mode, for a screen that hands over
/// keys rather than lines (a terminal emulator on a web page): typed text is echoed and can be
/// edited until Enter; Ctrl+C interrupts and Ctrl+D on an empty line ends the input. Keys typed
/// while the program is busy are echoed at once and kept until it reads, as a terminal does.
class LineDiscipline {
 public:
  /// The longest line that can be typed, in bytes, as on Linux; further characters are dropped
  /// until the line ends.
  static constexpr std::size_t MAX_EDIT = 4095;

  /// Takes keys as the terminal sends them: UTF-8, Enter as "\r", Backspace as DEL. Returns what
  /// to show for them at once.
  std::string feed(std::string_view keys);

  /// What the program can read now: each finished line with its "\n", and the start of a line
  /// that Ctrl+D sent on before Enter.
  std::string take_input();
  /// Ctrl+C was pressed; what was typed and not yet read is gone.
  bool interrupted() const { return interrupted_; }
  /// Ctrl+D was pressed on an empty line: nothing comes after what `take_input` gives.
  bool ended() const { return ended_; }

 private:
  std::string key(char byte);
  void end_line(char ending);
  std::string erase_last();
  std::string kill_line();

  std::string line_;  ///< being typed, still editable
  std::string ready_;
  bool interrupted_ = false;
  bool ended_ = false;
};

}  // namespace lib
