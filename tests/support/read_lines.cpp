#include "read_lines.hpp"

namespace lib {

std::vector<std::string> read_all_lines(Console& console) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = console.read_line()) {
    lines.push_back(*line);
  }
  return lines;
}

}  // namespace lib
