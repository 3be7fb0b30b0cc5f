#include <algorithm>

#include "lib/difficult.hpp"
#include "lib/menu.hpp"
#include "lib/output/dialogue.hpp"
#include "lib/output/format.hpp"
#include "lib/settings.hpp"

namespace lib {
namespace {

/// The file stores whether the width check is skipped; the menu shows and sets whether it is
/// made, so that "ВКЛЮЧЕНО" means what the option's label says.
bool inverted(std::string_view key) {
  return key == Settings::CHECK_SIZE;
}

bool stored_for(std::string_view key, bool on) {
  return inverted(key) ? !on : on;
}

bool is_on(std::string_view key) {
  return stored_for(key, Settings::truthy(Settings::get_param(key)));
}

}  // namespace

using color_class::Color;

std::string Settings::settings_keys() {
  std::string quoted = "\"";
  for (std::size_t i = 0; i + 1 < KEYS.size(); ++i) {
    quoted += std::string(i ? "\", \"" : "") + std::string(KEYS[i]);
  }
  return quoted + "\" или \"" + std::string(KEYS.back()) + "\"";
}

Color Settings::get_state(std::string_view value) {
  if (value == DIFFICULT) {
    // An unknown stored level plays at the fallback one.
    const Level* level = get_level();
    return (level ? *level : lib::DIFFICULT::fallback()).label;
  }
  return is_on(value) ? Color("ВКЛЮЧЕНО", Color::GREEN) : Color("ВЫКЛЮЧЕНО", Color::RED);
}

std::optional<Settings::PageResult> Settings::edit_page(Console& console, SIZE_TYPE size,
                                                        std::string_view val,
                                                        std::string_view title) {
  const auto option = std::find_if(LOCALIZED_FUNCS.begin(), LOCALIZED_FUNCS.end(),
                                   [&](const Option& o) { return o.key == val; });
  if (option == LOCALIZED_FUNCS.end()) {
    return std::nullopt;
  }
  const std::vector<Level>& levels = lib::DIFFICULT::levels();
  const bool difficult = val == DIFFICULT;
  std::string page;
  if (difficult) {
    std::string list;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      list += i ? "\n" : "";
      list += format("    %s) %s", i + 1, levels[i].label);
    }
    page = format(PAGES.difficult, get_state(val), list, levels.size());
  } else {
    page = format(PAGES.boolean, option->label, get_state(val));
  }

  show_menu_screen(console, size, title, page);
  const int number = ask_choice(console, difficult ? static_cast<int>(levels.size()) : 2,
                                "Вы ввели данные некорректно! Попробуйте снова: ");
  if (number == 0) {
    return PageResult::back;
  }
  if (difficult) {
    set_difficult(levels[static_cast<std::size_t>(number - 1)].name);
  } else {
    set_any_bool(val, stored_for(val, number == 1));
  }
  show(console, "Изменения сохранены!");
  console.pause(1.5);
  return PageResult::changed;
}

}  // namespace lib
