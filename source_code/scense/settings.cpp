#include <string>

#include "lib/menu.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/format.hpp"
#include "lib/settings.hpp"
#include "scense/game.hpp"
#include "scense/settings.hpp"

namespace scense {
namespace {

using color_class::Color;
using lib::Settings;

void draw_menu(lib::Console& console, lib::SIZE_TYPE size, const std::string& title) {
  std::string options;
  for (std::size_t i = 0; i < Settings::LOCALIZED_FUNCS.size(); ++i) {
    const Settings::Option& option = Settings::LOCALIZED_FUNCS[i];
    options += lib::format(i ? "\n%s) %s: %s" : "%s) %s: %s", i + 1, option.label,
                           Settings::get_state(option.key));
  }
  const std::string screen =
      "\n" + options + "\n    \n0) Выйти из настроек\n\n" +
      Color("    НЕКОТОРОЫЕ ИЗМЕНЕНИЯ ВСТУПЯТ ТОЛЬКО ПОСЛЕ ПЕРЕЗАПУСКА!!", Color::RED).str() +
      lib::format("\n\nВведите номер варианта (0-%s): ", Settings::LOCALIZED_FUNCS.size());
  lib::show_menu_screen(console, size, title, screen);
}

}  // namespace

SceneResult settings(lib::Console& console, lib::SIZE_TYPE size) {
  const std::string title = std::string(TITLE) + " - Настройки";
  const int highest = static_cast<int>(Settings::LOCALIZED_FUNCS.size());
  while (true) {
    draw_menu(console, size, title);
    const int number =
        lib::ask_choice(console, highest, "Вы ввели данные некорректно! Повторие ввод: ");
    if (number == 0) {
      return SceneResult::back;
    }
    lib::clear(console);
    Settings::edit_page(console, size, Settings::LOCALIZED_FUNCS[number - 1].key, title);
  }
}

}  // namespace scense
