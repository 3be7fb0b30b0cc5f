#include "console.hpp"

namespace lib {

std::string prompt(Console& console, std::string_view text) {
  console.write(text);
  std::optional<std::string> line = console.read_line();
  if (!line) {
    throw InputClosed();
  }
  return *line;
}

}  // namespace lib
