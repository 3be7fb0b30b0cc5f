#include "lib/output/dialogue.hpp"

#include <optional>

#include "lib/output/announce.hpp"
#include "lib/output/console_output.hpp"

namespace lib {

void show(Console& console, std::string_view text) {
  announce(console, text);
  console.write(text);
}

void show_line(Console& console, std::string_view text, std::string_view end) {
  announce(console, text);
  redraw_line(console, text, end);
}

std::string read_answer(Console& console) {
  std::optional<std::string> line = console.read_line();
  if (!line) {
    throw InputClosed();
  }
  return *line;
}

std::string prompt(Console& console, std::string_view text) {
  show(console, text);
  return read_answer(console);
}

}  // namespace lib
