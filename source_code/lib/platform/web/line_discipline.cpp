#include "lib/platform/web/line_discipline.hpp"

#include <utf8proc.h>

#include <utility>
#include <vector>

namespace lib {
namespace {

constexpr char CTRL_C = '\x03';
constexpr char CTRL_D = '\x04';
constexpr char CTRL_U = '\x15';
constexpr char BACKSPACE = '\x7f';

bool is_control(unsigned char byte) {
  return byte < 0x20;
}

/// Bytes in the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xf0 && lead < 0xf8) {
    return 4;
  }
  if (lead >= 0xe0) {
    return lead < 0xf0 ? 3 : 1;
  }
  if (lead >= 0xc0) {
    return 2;
  }
  return 1;
}

/// A control character shows as a caret and a letter, "^[" for Escape, as Linux echoes it.
std::string shown_control(unsigned char byte) {
  return {'^', static_cast<char>(byte ^ 0x40)};
}

/// Moves back over `columns` cells, blanks them and moves back again.
std::string rub_out(std::size_t columns) {
  return std::string(columns, '\b') + std::string(columns, ' ') + std::string(columns, '\b');
}

/// One character of the line as the player sees it: where it starts, and how many cells it took.
struct Shown {
  std::size_t offset;
  std::size_t columns;
};

/// The line cut into what a player calls characters: a letter with its accents, an emoji with
/// its modifiers and joined parts, a control character with its caret. Bytes that are not
/// UTF-8 count one cell each.
std::vector<Shown> characters(std::string_view line) {
  std::vector<Shown> shown;
  utf8proc_int32_t previous = -1;
  utf8proc_int32_t state = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    utf8proc_int32_t code = -1;
    const utf8proc_ssize_t size =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(line.data() + at),
                         static_cast<utf8proc_ssize_t>(line.size() - at), &code);
    const std::size_t step = size > 0 ? static_cast<std::size_t>(size) : 1;
    std::size_t columns = 1;
    if (size <= 0) {
      code = -1;
    } else if (is_control(static_cast<unsigned char>(line[at]))) {
      columns = 2;
    } else {
      const int width = utf8proc_charwidth(code);
      columns = width > 0 ? static_cast<std::size_t>(width) : 0;
    }
    bool starts = true;
    if (shown.empty() || code < 0 || previous < 0) {
      state = 0;
    } else {
      starts = utf8proc_grapheme_break_stateful(previous, code, &state);
    }
    if (starts) {
      shown.push_back({at, columns});
    } else {
      shown.back().columns += columns;
    }
    previous = code;
    at += step;
  }
  return shown;
}

}  // namespace

std::string LineDiscipline::feed(std::string_view keys) {
  std::string echo;
  for (std::size_t at = 0; at < keys.size() && !ended_;) {
    const auto byte = static_cast<unsigned char>(keys[at]);
    if (byte < 0x80) {
      echo += key(keys[at]);
      ++at;
      continue;
    }
    std::size_t size = sequence_length(byte);
    if (at + size > keys.size()) {
      size = keys.size() - at;
    }
    const std::string_view character = keys.substr(at, size);
    at += size;
    if (line_.size() + character.size() <= MAX_EDIT) {
      line_ += character;
      echo += character;
    }
  }
  return echo;
}

std::string LineDiscipline::key(char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      end_line('\n');
      return "\r\n";
    case CTRL_C:
      line_.clear();
      ready_.clear();
      interrupted_ = true;
      return shown_control(static_cast<unsigned char>(byte));
    case CTRL_D:
      if (line_.empty()) {
        ended_ = true;
      } else {
        end_line('\0');
      }
      return "";
    case CTRL_U:
      return kill_line();
    case BACKSPACE:
      return erase_last();
    default:
      if (line_.size() >= MAX_EDIT) {
        return "";
      }
      line_ += byte;
      return is_control(static_cast<unsigned char>(byte))
                 ? shown_control(static_cast<unsigned char>(byte))
                 : std::string(1, byte);
  }
}

/// A line ends with "\n", or with nothing when Ctrl+D sends it on as it stands.
void LineDiscipline::end_line(char ending) {
  ready_ += line_;
  if (ending != '\0') {
    ready_ += ending;
  }
  line_.clear();
}

std::string LineDiscipline::erase_last() {
  const std::vector<Shown> shown = characters(line_);
  if (shown.empty()) {
    return "";
  }
  line_.resize(shown.back().offset);
  return rub_out(shown.back().columns);
}

std::string LineDiscipline::kill_line() {
  std::size_t columns = 0;
  for (const Shown& character : characters(line_)) {
    columns += character.columns;
  }
  line_.clear();
  return rub_out(columns);
}

std::string LineDiscipline::take_input() {
  return std::exchange(ready_, std::string());
}

}  // namespace lib
