#include "lib/output/format.hpp"

namespace lib {

std::string fill(std::string_view pattern, const std::vector<std::string>& values) {
  std::string filled;
  std::size_t next = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern.substr(at, 2) == "%s" && next < values.size()) {
      filled += values[next++];
      ++at;
    } else {
      filled += pattern[at];
    }
  }
  return filled;
}

}  // namespace lib
