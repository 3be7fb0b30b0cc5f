#include "lib/output/announce.hpp"

#include <algorithm>

#include "lib/output/plain_text.hpp"

namespace lib {

std::string plain_line(std::string_view text) {
  std::string line = plain_text(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

void announce(Console& console, std::string_view text) {
  const std::string plain = plain_text(text);
  std::string_view rest(plain);
  rest = rest.substr(0, rest.find_last_not_of(": ") + 1);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string line = plain_line(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty()) {
      console.announce(line);
    }
  }
}

}  // namespace lib
