#include "entry.hpp"

#include <system_error>

#include "lib/flags.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/dialogue.hpp"
#include "lib/settings.hpp"
#include "scense/game.hpp"
#include "scense/render_doc.hpp"
#include "scense/start.hpp"

namespace entry {

std::string too_narrow() {
  const lib::Flag& flag = lib::flags::NO_CHECK_SIZE;
  return "Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг " +
         std::string(flag.short_form) + " или " + std::string(flag.long_form) +
         " для снятия проверки на размер консоли)\n";
}

namespace {

/// Banner and rules until the player starts (true) or declines (false); the menu leads back here.
bool opening(lib::Console& console, lib::SIZE_TYPE size) {
  while (true) {
    lib::clear(console);
    scense::start(console, size);
    switch (scense::render_doc(console, size)) {
      case scense::SceneResult::yes:
        return true;
      case scense::SceneResult::no:
        return false;
      case scense::SceneResult::back:
        break;
    }
  }
}

void play(lib::Console& console) {
  const lib::SIZE_TYPE size = lib::get_size(console);
  if (size.second < 39 && !lib::Settings::get_check_size()) {
    console.write_error(too_narrow());
    return;
  }
  if (!console.prepare_screen()) {
    console.write_error(OLD_CONSOLE);
  }
  if (!opening(console, size)) {
    return;
  }
  do {
    lib::clear(console);
  } while (scense::game(console, size));
}

/// The farewell must not turn into a second failure when the terminal is already gone.
template <class Show>
void ignoring_failure(Show show) {
  try {
    show();
  } catch (const std::system_error&) {
  }
}

}  // namespace

int main(lib::Console& console) {
  try {
    play(console);
  } catch (const lib::PlayerLeft&) {
    ignoring_failure([&] { lib::show(console, FAREWELL); });
  } catch (const std::system_error&) {
    ignoring_failure([&] { console.write_error(CANNOT_RUN); });
  }
  return 0;
}

}  // namespace entry
