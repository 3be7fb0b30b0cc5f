#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "color_class.hpp"
#include "lib/difficult.hpp"
#include "lib/flag.hpp"
#include "lib/platform/console.hpp"

namespace lib {

using json = nlohmann::ordered_json;

/// The settings file cannot be used at start-up; the message names the file and the fault.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  /// "The settings could not be loaded from <path>: <reason>".
  static SettingsError cannot_load(const std::filesystem::path& path, std::string_view reason);
};

/// The player's settings, one store per process, written back whole after every change.
class Settings {
 public:
  Settings() = delete;

  static constexpr std::string_view ANIMATION = "animation";
  static constexpr std::string_view DIFFICULT = "difficult";
  static constexpr std::string_view SIMPLE_SYMBOLS = "simple_symbols";
  static constexpr std::string_view COLOR = "color";
  static constexpr std::string_view CHECK_SIZE = "check_size";

  static inline std::filesystem::path SETTINGS_PATH;
  /// The file's top-level object, in the order read; unknown members are kept.
  static inline json DATA = json::object();

  /// Makes `path` the SETTINGS_PATH and reads it into DATA; throws SettingsError when it holds
  /// no JSON object.
  static void load(const std::filesystem::path& path);

  /// How a stored value counts when a switch is expected.
  static bool truthy(const json& value);

  /// The stored value, true when the `forcing` flag is on the command line, false when absent.
  static json get_param(std::string_view key, const Flag* forcing = nullptr);
  static bool get_animation();
  static bool get_color();
  static bool get_simple();
  static bool get_check_size();
  /// The level in force: the first difficulty flag on the command line, else the stored level;
  /// nothing when the stored value names no level and no flag picks one.
  static const Level* get_level();
  /// The pause between frames of the level in force.
  static std::optional<double> get_speed();
  /// (cup, star) of the pair selected now. A pair that cannot be used falls back to the last
  /// one that `require_symbols` checked.
  static std::pair<std::string, std::string> get_symbols();
  /// The pair selected now; throws SettingsError when it is missing or not texts.
  static std::pair<std::string, std::string> require_symbols();

  /// Throws std::system_error when the file cannot be written; the old file stays whole.
  static void save_settings();
  static void set_any_bool(std::string_view key, bool value);
  static void set_difficult(std::string_view value);
  static void set_animation(bool value);
  static void set_check_size(bool value);
  static void set_color(bool value);
  /// Returns the pair selected now, checked as by `require_symbols`, for start-up to capture.
  static std::pair<std::string, std::string> set_simple(bool value);

  /// Answers on the rules screen that open the settings menu.
  static constexpr std::array<std::string_view, 4> KEYS = {"настройки", "s", "settings", "1"};
  /// The keys quoted for the rules text: "a", "b" или "c".
  static std::string settings_keys();

  struct Option {
    std::string_view key;
    std::string_view label;
  };
  /// The settings in menu order; the order numbers the options.
  static constexpr std::array<Option, 5> LOCALIZED_FUNCS = {{
      {ANIMATION, "Анимации в разных меню"},
      {DIFFICULT, "Сложность и скорость игры"},
      {SIMPLE_SYMBOLS, "Замена Emoji на простые символы"},
      {COLOR, "Цветной вывод"},
      {CHECK_SIZE, "Проверять разрешение консоли перед запуском"},
  }};

  struct Pages {
    std::string_view boolean;
    std::string_view difficult;
  };
  static constexpr Pages PAGES = {
      "\n%s:\n        \nТекущее состояние: %s\n        \n    1) Включить\n    2) Выключить\n"
      "        \n0) Назад\n        \nВведите номер комманды (0-2): ",
      "\nСложности:\n        \nТекущая сложность: %s\nВыберите сложность:\n%s\n        \n0) "
      "Назад\n\nВведите номер комманды (0-%s): ",
  };

  enum class PageResult { back, changed };
  /// Shows the page of the setting `val` and applies one change; nothing for an unknown key.
  static std::optional<PageResult> edit_page(Console& console, SIZE_TYPE size, std::string_view val,
                                             std::string_view title);
  /// The state the menu shows: the level in force, or whether the stored switch is on, without
  /// the flags.
  static color_class::Color get_state(std::string_view value);

 private:
  static inline std::pair<std::string, std::string> checked_symbols_;
};

}  // namespace lib
