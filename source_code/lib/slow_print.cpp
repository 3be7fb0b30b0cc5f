#include "lib/slow_print.hpp"

#include <string>

#include "lib/output/announce.hpp"
#include "lib/output/console_output.hpp"
#include "lib/settings.hpp"

namespace lib {

void slow_print(Console& console, std::string_view string, double delay) {
  // All of it at once: a listener need not wait for the typing.
  announce(console, string);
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

}  // namespace lib
