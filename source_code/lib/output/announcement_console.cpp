#include "lib/output/announcement_console.hpp"

#include <string>

#include "lib/output/announce.hpp"

namespace lib {

void AnnouncementConsole::announce(std::string_view text) {
  // A console that hands announcements to a screen reader of its own (the page's) goes on
  // doing so.
  terminal_.announce(text);
  const std::string line = plain_line(text);
  if (!line.empty()) {
    terminal_.write(line + "\n");
  }
}

}  // namespace lib
