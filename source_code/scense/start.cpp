#include "scense/start.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/unicode.hpp"
#include "lib/settings.hpp"
#include "scense/game.hpp"

namespace scense {

void start(lib::Console& console, lib::SIZE_TYPE size) {
  using color_class::Color;
  const double d = lib::Settings::get_animation() ? 1 : 0;
  const std::size_t title_length = lib::length(TITLE);
  // Announced in place of the animation, which is all a screen reader would get of it.
  if (title != TITLE) {
    console.announce(TITLE);
  }
  while (title != TITLE) {
    if (index < size.second) {
      const std::string bar(static_cast<std::size_t>(index), ' ');
      lib::redraw_line(console, Color(bar, Color::BLACK, Color::ON_WHITE).str());
      ++index;
      console.pause(0.001 * d);
    } else {
      // Padded to the whole title, so the letters stay where they are while they appear.
      const std::string padded = title + std::string(title_length - lib::length(title), ' ');
      lib::redraw_line(console, lib::title_bar(size, padded));
      console.pause(0.25 * d);
      title = lib::first_chars(TITLE, lib::length(title) + 1);
    }
  }
  lib::redraw_line(console, lib::title_bar(size, title), "\n");
}

}  // namespace scense
