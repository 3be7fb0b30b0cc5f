#include "vterm_screen.hpp"

#include <vterm.h>

#include <cstdint>
#include <new>
#include <utility>

namespace e2e {
namespace {

void append_utf8(std::string& text, std::uint32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

/// libvterm marks the right half of a wide character with this in place of a character.
constexpr std::uint32_t WIDE_CONTINUATION = 0xFFFFFFFF;

char colour_code(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return '.';
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    return "0123456789abcdef"[colour.indexed.idx];
  }
  return '#';
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

ScreenModel::ScreenModel(int rows, int columns)
    : rows_(rows), columns_(columns), terminal_(vterm_new(rows, columns)) {
  if (terminal_ == nullptr) {
    throw std::bad_alloc();
  }
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() {
  vterm_free(terminal_);
}

void ScreenModel::feed(std::string_view bytes) {
  vterm_input_write(terminal_, bytes.data(), bytes.size());
  // What the terminal would answer (to a cursor query, say) is not wanted: the games ask nothing.
  char answer[256];
  while (vterm_output_read(terminal_, answer, sizeof answer) > 0) {
  }
}

void ScreenModel::append_cell(std::string& text, int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  if (cell.chars[0] == WIDE_CONTINUATION || cell.width == 0) {
    return;
  }
  if (cell.chars[0] == 0) {
    text += ' ';
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    append_utf8(text, cell.chars[i]);
  }
}

std::string ScreenModel::row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    append_cell(text, row, column);
  }
  return trimmed(std::move(text));
}

std::vector<std::string> ScreenModel::text() const {
  std::vector<std::string> rows;
  for (int r = 0; r < rows_; ++r) {
    rows.push_back(row(r));
  }
  return rows;
}

ScreenModel::Position ScreenModel::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return {position.row, position.col};
}

std::string ScreenModel::before_cursor() const {
  const Position at = cursor();
  std::string text;
  for (int column = 0; column < at.column && column < columns_; ++column) {
    append_cell(text, at.row, column);
  }
  return text;
}

std::string ScreenModel::colours(int row, bool foreground) const {
  std::string codes;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    codes += colour_code(foreground ? cell.fg : cell.bg, foreground);
  }
  return codes;
}

std::string ScreenModel::foreground(int row) const {
  return colours(row, true);
}

std::string ScreenModel::background(int row) const {
  return colours(row, false);
}

std::string ScreenModel::dump() const {
  std::string text;
  for (int r = 0; r < rows_; ++r) {
    const std::string number = std::to_string(r + 1);
    text += std::string(3 - number.size(), ' ') + number + "|" + row(r) + "|\n";
    const std::string fg = foreground(r);
    const std::string bg = background(r);
    if (fg.find_first_not_of('.') != std::string::npos ||
        bg.find_first_not_of('.') != std::string::npos) {
      text += "  fg " + fg + "\n  bg " + bg + "\n";
    }
  }
  const Position at = cursor();
  text += "cursor at row " + std::to_string(at.row + 1) + ", column " +
          std::to_string(at.column + 1) + "\n";
  return text;
}

Viewer::Viewer(PtySession& session, int rows, int columns)
    : session_(session), screen_(rows, columns) {}

void Viewer::on_each_piece(std::function<void(const ScreenModel&)> hook) {
  catch_up();
  hook_ = std::move(hook);
}

void Viewer::catch_up() {
  const std::string& output = session_.output();
  const std::vector<Arrival>& arrivals = session_.arrivals();
  while (fed_bytes_ < output.size()) {
    while (next_arrival_ < arrivals.size() && arrivals[next_arrival_].offset <= fed_bytes_) {
      ++next_arrival_;
    }
    const std::size_t end =
        next_arrival_ < arrivals.size() ? arrivals[next_arrival_].offset : output.size();
    screen_.feed(std::string_view(output).substr(fed_bytes_, end - fed_bytes_));
    fed_bytes_ = end;
    if (hook_) {
      hook_(screen_);
    }
  }
}

bool Viewer::wait_until(const std::function<bool(const ScreenModel&)>& shown,
                        std::chrono::milliseconds timeout) {
  return session_.wait_until(
      [&] {
        catch_up();
        return shown(screen_);
      },
      timeout);
}

bool Viewer::wait_for_prompt(std::string_view prompt, std::chrono::milliseconds timeout) {
  return wait_until(
      [&](const ScreenModel& screen) { return screen.before_cursor().ends_with(prompt); }, timeout);
}

}  // namespace e2e
