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

  /// Shows the bytes on the player's screen at once, in one piece.
  virtual void write(std::string_view text) = 0;
  /// Tells the player of a problem apart from the game's screen.
  virtual void write_error(std::string_view text) = 0;
  /// The next line the player typed, without its line end, waiting for it when none is there;
  /// nothing once the input has ended. Throws Interrupted on Ctrl+C.
  virtual std::optional<std::string> read_line() = 0;
  /// Waits, keeping the beat of the pauses before it; throws Interrupted on Ctrl+C.
  virtual void pause(double seconds) = 0;
  /// The screen's rows and columns; throws std::system_error when the game has no screen.
  virtual SIZE_TYPE size() = 0;
  /// Empties the screen and what scrolled away from it, as a terminal's full reset does, and
  /// puts the cursor at the top left; a failure leaves the screen as it was.
  virtual void clear_screen() = 0;
  /// Uniformly random in [low, high].
  virtual int random_int(int low, int high) = 0;
  /// Makes the screen behave as a terminal does, where that needs switching on; false when it
  /// cannot, and lines as wide as the window will take two rows.
  virtual bool prepare_screen() = 0;
  /// Tells a player who follows the game by ear what a sighted player follows on the screen:
  /// one line of the game's own texts (the title, the rules, the menus, each prompt, where the
  /// star is, which cups change places, the result). Shows nothing by itself: the page hands it
  /// to the screen reader, the terminal's screen-reader mode writes it as a line of its own, and
  /// a terminal outside that mode ignores it.
  virtual void announce(std::string_view /*text*/) {}
};

}  // namespace lib
