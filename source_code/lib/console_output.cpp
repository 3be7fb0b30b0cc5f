#include "console_output.hpp"

#include <algorithm>
#include <array>

#include "../color_class.hpp"
#include "settings.hpp"
#include "startup.hpp"
#include "unicode.hpp"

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

void slow_print(Console& console, std::string_view string, double delay) {
  const long x = get_size(console).second;
  if (!Settings::get_animation() || delay == 0) {
    console.write(string);
    return;
  }
  std::string r;
  long r_length = 0;
  for (std::size_t at = 0; at < string.size();) {
    std::size_t n = 1;
    while (at + n < string.size() && (static_cast<unsigned char>(string[at + n]) & 0xC0) == 0x80) {
      ++n;
    }
    const std::string_view c = string.substr(at, n);
    at += n;
    r += c;
    ++r_length;
    if (r_length == x - 1) {
      redraw_line(console, r);
      r.clear();
      r_length = 0;
      console.pause(delay);
      console.write("\n");
    } else if (c == "\n") {
      console.write("\n");
      r.clear();
      r_length = 0;
    } else {
      redraw_line(console, r);
      if (c != " ") {
        console.pause(delay);
      }
    }
  }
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
  console.run_shell(system == WINDOWS ? "cls" : "printf \"\\033c\"");
}

SIZE_TYPE get_size(Console& console) {
  return console.size();
}

bool if_yes(std::string_view answer) {
  static constexpr std::array<std::string_view, 5> YES = {"", "да", "д", "y", "yes"};
  return std::find(YES.begin(), YES.end(), to_lower(answer)) != YES.end();
}

}  // namespace lib
