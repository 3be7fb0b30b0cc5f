#pragma once

#include "lib/platform/console.hpp"

namespace lib {

/// The terminal of a player who follows the game with a screen reader: of everything the game
/// shows, only what it announces reaches the terminal, each announcement as one plain line. A
/// screen reader reads a terminal as it changes; the game's screens redraw lines, type texts
/// out letter by letter and clear the screen, which reach it as fragments, emoji and silence.
/// Reading, waiting, chance and errors go to the wrapped console as they are.
class AnnouncementConsole : public Console {
 public:
  /// The size the unseen screens are laid out for: a usual terminal's, wide enough for all.
  static constexpr SIZE_TYPE LAYOUT_SIZE = {24, 80};

  explicit AnnouncementConsole(Console& terminal) : terminal_(terminal) {}

  /// The screen's bytes are not for this player.
  void write(std::string_view) override {}
  void write_error(std::string_view text) override { terminal_.write_error(text); }
  std::optional<std::string> read_line() override { return terminal_.read_line(); }
  void pause(double seconds) override { terminal_.pause(seconds); }
  /// Nothing is drawn, so the terminal is not asked: the game runs at any width, and with its
  /// output in a pipe or a file, where there is no size to ask for.
  SIZE_TYPE size() override { return LAYOUT_SIZE; }
  /// Lines already said stay where the screen reader can go back to them; nothing is run.
  void clear_screen() override {}
  int random_int(int low, int high) override { return terminal_.random_int(low, high); }
  /// Whole lines need nothing switched on: a long one wraps as any line of text does.
  bool prepare_screen() override { return true; }
  /// One plain line (plain_line); the wrapped console is told of it too.
  void announce(std::string_view text) override;

 private:
  Console& terminal_;
};

}  // namespace lib
