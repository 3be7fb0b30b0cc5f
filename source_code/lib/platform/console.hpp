#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace lib {

/// (rows, columns) of the terminal.
using SIZE_TYPE = std::pair<int, int>;

/// The player is gone: the game says goodbye and ends.
class PlayerLeft : public std::exception {};

/// Ctrl+C reached a pause, a read or a shell command.
class Interrupted : public PlayerLeft {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

/// Standard input ended while a prompt waited.
class InputClosed : public PlayerLeft {
 public:
  const char* what() const noexcept override { return "end of input"; }
};

/// Everything the game touches outside itself, so that scenes can run against a fake.
/// Operating-system failures are thrown as std::system_error.
class Console {
 public:
  virtual ~Console() = default;

  /// Writes the bytes to standard output in one go and flushes them.
  virtual void write(std::string_view text) = 0;
  virtual void write_error(std::string_view text) = 0;
  /// One line without its line end; nothing once the input has ended.
  virtual std::optional<std::string> read_line() = 0;
  virtual void pause(double seconds) = 0;
  /// Throws std::system_error when standard output is no terminal.
  virtual SIZE_TYPE size() = 0;
  /// Clears the screen with the system's own command, run through the command shell; the
  /// command's result is ignored.
  virtual void clear_screen() = 0;
  /// Uniformly random in [low, high].
  virtual int random_int(int low, int high) = 0;
  /// Makes the console show the game's screen as a terminal does, where that needs switching
  /// on; false when the console cannot, and lines as wide as the window will take two rows.
  /// Terminals need nothing.
  virtual bool prepare_screen() = 0;
};

/// Reads the answer to what is on the screen; throws InputClosed at the end of input.
std::string read_answer(Console& console);

/// Prints the prompt and reads the answer; throws InputClosed at the end of input.
std::string prompt(Console& console, std::string_view text);

}  // namespace lib
