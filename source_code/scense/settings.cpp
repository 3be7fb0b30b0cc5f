#include <string>

#include "../lib/console_output.hpp"
#include "../lib/format.hpp"
#include "../lib/settings.hpp"
#include "game.hpp"
#include "opening.hpp"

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
  lib::clear(console);
  lib::redraw_line(console, lib::title_bar(size, title));
  lib::slow_print(console, screen, 0);
}

}  // namespace

SceneResult settings(lib::Console& console, lib::SIZE_TYPE size) {
  const std::string title = std::string(TITLE) + " - Настройки";
  const int highest = static_cast<int>(Settings::LOCALIZED_FUNCS.size());
  draw_menu(console, size, title);
  std::optional<int> number = lib::choice(lib::read_answer(console), highest);
  while (true) {
    if (!number) {
      number = lib::choice(lib::prompt(console, "Вы ввели данные некорректно! Повторие ввод: "),
                           highest);
    } else if (*number == 0) {
      return SceneResult::back;
    } else {
      lib::clear(console);
      Settings::edit_page(console, size, Settings::LOCALIZED_FUNCS[*number - 1].key, title);
      draw_menu(console, size, title);
      number = lib::choice(lib::read_answer(console), highest);
    }
  }
}

}  // namespace scense
