#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.hpp"

struct VTerm;
struct VTermScreen;

/// What a player sees on the terminal, rather than the bytes that drew it: the same screen can
/// be drawn in many ways (Wine's console redraws only what changed and moves the cursor over
/// blanks instead of writing them).
namespace e2e {

/// A terminal screen rebuilt from the bytes written to it, by libvterm.
class ScreenModel {
 public:
  struct Position {
    int row = 0;
    int column = 0;
    bool operator==(const Position&) const = default;
  };

  ScreenModel(int rows, int columns);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  /// Takes bytes as the terminal receives them, UTF-8 and escape sequences alike.
  void feed(std::string_view bytes);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  /// The row's text without trailing blanks; a wide character stands once for its two cells.
  std::string row(int row) const;
  /// Every row, as `row` gives it.
  std::vector<std::string> text() const;
  /// The text of the cursor's row up to the cursor, blanks included: a prompt that ends in a
  /// space is shown only by where the cursor stands.
  std::string before_cursor() const;
  Position cursor() const;
  /// One character a cell for the row's foreground or background: '.' the default colour,
  /// '0' to 'f' the 16 indexed colours, '#' any other.
  std::string foreground(int row) const;
  std::string background(int row) const;
  /// The whole screen for a failure message: each row between bars, its colours below it when
  /// it has any, and the cursor.
  std::string dump() const;

 private:
  void append_cell(std::string& text, int row, int column) const;
  std::string colours(int row, bool foreground) const;

  int rows_;
  int columns_;
  VTerm* terminal_;
  VTermScreen* screen_;
};

/// The screen of a PtySession, fed with its output piece by piece in the order it arrived.
class Viewer {
 public:
  Viewer(PtySession& session, int rows, int columns);

  const ScreenModel& screen() const { return screen_; }
  /// Called after each piece of output has been fed, to see every state the screen went through
  /// (as long as the pieces of one drawing arrive together).
  void on_each_piece(std::function<void(const ScreenModel&)> hook);
  /// Feeds what has arrived; true once `shown` holds for the screen, false when the time is up
  /// or the terminal has closed without it.
  bool wait_until(const std::function<bool(const ScreenModel&)>& shown,
                  std::chrono::milliseconds timeout);
  /// Waits until `prompt` stands right before the cursor, so that the game waits for an answer.
  bool wait_for_prompt(std::string_view prompt, std::chrono::milliseconds timeout);
  /// Feeds what has arrived so far.
  void catch_up();

 private:
  PtySession& session_;
  ScreenModel screen_;
  std::size_t fed_bytes_ = 0;
  std::size_t next_arrival_ = 0;
  std::function<void(const ScreenModel&)> hook_;
};

}  // namespace e2e
