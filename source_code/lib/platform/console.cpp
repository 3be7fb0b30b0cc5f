#include "lib/platform/console.hpp"

namespace lib {

std::string read_answer(Console& console) {
  std::optional<std::string> line = console.read_line();
  if (!line) {
    throw InputClosed();
  }
  return *line;
}

std::string prompt(Console& console, std::string_view text) {
  console.write(text);
  return read_answer(console);
}

}  // namespace lib
