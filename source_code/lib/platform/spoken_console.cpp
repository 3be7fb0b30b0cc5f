#include "lib/platform/spoken_console.hpp"

#include <algorithm>
#include <string>

#include "lib/platform/plain_text.hpp"

namespace lib {

void SpokenConsole::announce(std::string_view text) {
  // A console that hands announcements to a screen reader of its own (the page's) goes on
  // doing so.
  terminal_.announce(text);
  std::string line = plain_text(text);
  // One announcement is one line, however its text was broken on the screen.
  std::replace(line.begin(), line.end(), '\n', ' ');
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    return;
  }
  line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
  terminal_.write(line + "\n");
}

}  // namespace lib
