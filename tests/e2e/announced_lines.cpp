#include "announced_lines.hpp"

#include <utility>

namespace e2e {

std::optional<std::string> not_plain_lines(std::string_view output) {
  for (std::size_t at = 0; at < output.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(output[at]);
    if (c == '\r') {
      if (at + 1 >= output.size() || output[at + 1] != '\n') {
        return "a carriage return over a line at byte " + std::to_string(at);
      }
    } else if (c != '\n' && (c < 0x20 || c == 0x7f)) {
      return "control byte " + std::to_string(c) + " at byte " + std::to_string(at);
    }
  }
  if (!output.empty() && !output.ends_with("\r\n")) {
    return std::string("a line without its end");
  }
  return std::nullopt;
}

std::vector<std::string> lines_of(std::string_view output) {
  std::vector<std::string> lines;
  for (std::size_t end = output.find("\r\n"); end != std::string_view::npos;
       end = output.find("\r\n")) {
    lines.emplace_back(output.substr(0, end));
    output.remove_prefix(end + 2);
  }
  return lines;
}

std::optional<Heard> follow_by_ear(const std::vector<std::string>& lines) {
  constexpr std::string_view STAR = "Звёздочка в стакане ";
  constexpr std::string_view EXCHANGE = "Меняются ";
  std::optional<Heard> followed;
  for (const std::string& line : lines) {
    if (line.starts_with(STAR) && line.size() == STAR.size() + 1) {
      followed = Heard{line.back() - '0', 0};
    } else if (followed && line.starts_with(EXCHANGE) && line.size() > EXCHANGE.size()) {
      // "Меняются A и B": the first digit right after the word, the second at the end.
      const int a = line[EXCHANGE.size()] - '0';
      const int b = line.back() - '0';
      if (followed->cup == a) {
        followed->cup = b;
      } else if (followed->cup == b) {
        followed->cup = a;
      }
      ++followed->exchanges;
    }
  }
  return followed;
}

}  // namespace e2e
