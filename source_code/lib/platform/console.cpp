#include "lib/platform/console.hpp"

#include <algorithm>

#include "lib/platform/plain_text.hpp"

namespace lib {

std::string read_answer(Console& console) {
  std::optional<std::string> line = console.read_line();
  if (!line) {
    throw InputClosed();
  }
  return *line;
}

void say(Console& console, std::string_view text) {
  const std::string plain = plain_text(text);
  std::string_view rest(plain);
  rest = rest.substr(0, rest.find_last_not_of(": ") + 1);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      console.announce(line.substr(first, line.find_last_not_of(' ') + 1 - first));
    }
  }
}

std::string prompt(Console& console, std::string_view text) {
  say(console, text);
  console.write(text);
  return read_answer(console);
}

}  // namespace lib
