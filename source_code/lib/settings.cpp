#include "lib/settings.hpp"

#include <utility>

#include "color_class.hpp"
#include "lib/args.hpp"
#include "lib/flags.hpp"
#include "lib/output/unicode.hpp"
#include "lib/platform/files.hpp"
#include "lib/platform/platform.hpp"
#include "lib/screen_reader_mode.hpp"

namespace lib {
namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, std::string_view reason) {
  throw SettingsError::cannot_load(path, reason);
}

std::string read_file(const std::filesystem::path& path) {
  switch (platform::kind_of(path)) {
    case platform::FileKind::none:
      refuse(path, "файл не найден");
    case platform::FileKind::folder:
      refuse(path, "это папка, а не файл");
    default:
      break;
  }
  std::optional<std::string> contents = platform::read_file(path);
  if (!contents) {
    refuse(path, "файл не читается");
  }
  return std::move(*contents);
}

std::optional<std::pair<std::string, std::string>> find_pair(std::string_view name,
                                                             std::string* fault = nullptr) {
  const json& data = Settings::DATA;
  const auto symbols = data.find("symbols");
  if (symbols == data.end() || !symbols->is_object()) {
    if (fault)
      *fault = "нет раздела \"symbols\"";
    return std::nullopt;
  }
  const auto pair = symbols->find(name);
  if (pair == symbols->end() || !pair->is_object()) {
    if (fault)
      *fault = "в разделе \"symbols\" нет пары \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  for (const char* member : {"cup", "star"}) {
    const auto symbol = pair->find(member);
    if (symbol == pair->end() || !symbol->is_string()) {
      if (fault) {
        *fault = "в паре \"" + std::string(name) + "\" нет текста \"" + member + "\"";
      }
      return std::nullopt;
    }
  }
  return std::pair{(*pair)["cup"].get<std::string>(), (*pair)["star"].get<std::string>()};
}

std::string_view selected_pair() {
  return Settings::get_simple() ? "simple" : "default";
}

}  // namespace

SettingsError SettingsError::cannot_load(const std::filesystem::path& path,
                                         std::string_view reason) {
  return SettingsError("Не удалось загрузить настройки из файла \"" + path_text(path) +
                       "\": " + std::string(reason));
}

void Settings::load(const std::filesystem::path& path) {
  SETTINGS_PATH = path;
  json data = json::parse(read_file(path), nullptr, false);
  if (data.is_discarded()) {
    refuse(path, "в нём не JSON");
  }
  if (!data.is_object()) {
    refuse(path, "в нём не JSON-объект");
  }
  DATA = std::move(data);
}

bool Settings::truthy(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return false;
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return value.get<double>() != 0;
    case json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary:
      return !value.empty();
  }
  return false;
}

json Settings::get_param(std::string_view key, const Flag* forcing) {
  if (forcing && args(*forcing)) {
    return true;
  }
  const auto found = DATA.find(key);
  return found == DATA.end() ? json(false) : *found;
}

// -f and -c switch off what their names say, so they cannot go through get_param's forcing. A
// screen reader would get typed-out texts and the growing banner in fragments, letter by letter.
bool Settings::get_animation() {
  return !args(flags::FAST) && !screen_reader_mode() && truthy(get_param(ANIMATION));
}

bool Settings::get_color() {
  const std::optional<std::string> no_color = platform::environment("NO_COLOR");
  return !args(flags::NO_COLOR) && !(no_color && !no_color->empty()) && truthy(get_param(COLOR));
}
bool Settings::get_simple() {
  return truthy(get_param(SIMPLE_SYMBOLS, &flags::SIMPLE));
}
bool Settings::get_check_size() {
  return truthy(get_param(CHECK_SIZE, &flags::NO_CHECK_SIZE));
}

const Level* Settings::get_level() {
  struct Override {
    const Flag& flag;
    std::string_view level;
  };
  // In this order, whatever the order on the command line.
  static constexpr Override OVERRIDES[] = {
      {flags::SUPER_HARD, lib::DIFFICULT::STR_SUPER_HARD},
      {flags::HARD, lib::DIFFICULT::STR_HARD},
      {flags::EASY, lib::DIFFICULT::STR_EASY},
      {flags::SUPER_EASY, lib::DIFFICULT::STR_SUPER_EASY},
  };
  for (const Override& o : OVERRIDES) {
    if (args(o.flag)) {
      return lib::DIFFICULT::find(std::string(o.level));
    }
  }
  return lib::DIFFICULT::find(get_param(DIFFICULT));
}

std::optional<double> Settings::get_speed() {
  const Level* level = get_level();
  return level ? std::optional(level->pause) : std::nullopt;
}

std::pair<std::string, std::string> Settings::get_symbols() {
  return find_pair(selected_pair()).value_or(checked_symbols_);
}

std::pair<std::string, std::string> Settings::require_symbols() {
  std::string fault;
  std::optional<std::pair<std::string, std::string>> pair = find_pair(selected_pair(), &fault);
  if (!pair) {
    refuse(SETTINGS_PATH, fault);
  }
  checked_symbols_ = *pair;
  return *pair;
}

void Settings::save_settings() {
  const std::string dumped = DATA.dump(2, ' ', true);
  std::string contents;
  for (char c : dumped) {
    if (c == '\n') {
      contents += platform::line_end();
    } else {
      contents += c;
    }
  }
  platform::replace_file(SETTINGS_PATH, contents);
}

void Settings::set_any_bool(std::string_view key, bool value) {
  DATA[std::string(key)] = value;
  save_settings();
}

void Settings::set_difficult(std::string_view value) {
  DATA[std::string(DIFFICULT)] = std::string(value);
  save_settings();
}

void Settings::set_animation(bool value) {
  set_any_bool(ANIMATION, value);
}
void Settings::set_check_size(bool value) {
  set_any_bool(CHECK_SIZE, value);
}

void Settings::set_color(bool value) {
  set_any_bool(COLOR, value);
  color_class::Color::DE_COLOR = !get_color();
}

std::pair<std::string, std::string> Settings::set_simple(bool value) {
  set_any_bool(SIMPLE_SYMBOLS, value);
  return require_symbols();
}

}  // namespace lib
