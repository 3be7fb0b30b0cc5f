#include "lib/difficult.hpp"

#include "lib/output/unicode.hpp"

namespace lib {

using color_class::Color;

const std::vector<Level>& DIFFICULT::levels() {
  static const std::vector<Level> table = {
      {std::string(STR_SUPER_HARD), SUPER_HARD, 0.025, Color("ОЧЕНЬ СЛОЖНО", Color::RED)},
      {std::string(STR_HARD), HARD, 0.05, Color("Сложно", Color::RED)},
      {std::string(STR_NORMAL), NORMAL, 0.1, Color("Нормально", Color::YELLOW)},
      {std::string(STR_EASY), EASY, 0.2, Color("Просто", Color::GREEN)},
      {std::string(STR_SUPER_EASY), SUPER_EASY, 0.4, Color("ОЧЕНЬ ПРОСТО", Color::GREEN)},
  };
  return table;
}

const std::map<std::string, Color, std::less<>>& DIFFICULT::LOCALISED_SPEED() {
  static const auto labels = [] {
    std::map<std::string, Color, std::less<>> map;
    for (const Level& level : levels()) {
      map.emplace(level.name, level.label);
    }
    return map;
  }();
  return labels;
}

const Level* DIFFICULT::find(const nlohmann::ordered_json& diff) {
  for (const Level& level : levels()) {
    if (diff.is_string() ? to_lower(diff.get_ref<const std::string&>()) == level.name
                         // A whole-valued float such as 3.0 names a level just as 3 does.
                         : diff.is_number() && diff.get<double>() == level.number) {
      return &level;
    }
  }
  return nullptr;
}

std::optional<double> DIFFICULT::get_speed(const nlohmann::ordered_json& diff) {
  const Level* level = find(diff);
  return level ? std::optional(level->pause) : std::nullopt;
}

const Level& DIFFICULT::fallback() {
  return *find(std::string(FALLBACK));
}

const Level* DIFFICULT::get_level(double pause) {
  for (const Level& level : levels()) {
    if (level.pause == pause) {
      return &level;
    }
  }
  return nullptr;
}

}  // namespace lib
