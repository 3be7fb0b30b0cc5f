#include "lib/output/console_output.hpp"

#include <algorithm>
#include <array>

#include "color_class.hpp"
#include "lib/output/unicode.hpp"

namespace lib {

std::string center_text(SIZE_TYPE size, std::string_view text, bool add_right) {
  const long x = size.second;
  const long v = static_cast<long>(length(color_class::Color::de_color(text)));
  // Floor division, as the layout was designed with it.
  const auto floor_half = [](long n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
  const long left = std::max(0L, floor_half(x) - floor_half(v));
  const long right = std::max(0L, x - left - v);
  std::string centred(static_cast<std::size_t>(left), ' ');
  centred += text;
  if (add_right) {
    centred.append(static_cast<std::size_t>(right), ' ');
  }
  return centred;
}

std::string title_bar(SIZE_TYPE size, std::string_view text) {
  using color_class::Color;
  return Color(center_text(size, text), Color::BLACK, Color::ON_WHITE).str();
}

void redraw_line(Console& console, std::string_view text, std::string_view end) {
  std::string line;
  line.reserve(1 + text.size() + end.size());
  line += '\r';
  line += text;
  line += end;
  console.write(line);
}

void clear(Console& console) {
  console.clear_screen();
}

SIZE_TYPE get_size(Console& console) {
  return console.size();
}

bool if_yes(std::string_view answer) {
  static constexpr std::array<std::string_view, 5> YES = {"", "да", "д", "y", "yes"};
  return std::find(YES.begin(), YES.end(), to_lower(answer)) != YES.end();
}

}  // namespace lib
