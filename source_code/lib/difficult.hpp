#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "color_class.hpp"

namespace lib {

struct Level {
  std::string name;
  int number;
  double pause;  ///< seconds between two frames of an exchange
  color_class::Color label;
};

/// The difficulty levels, hardest first: the order numbers the difficulty page.
class DIFFICULT {
 public:
  DIFFICULT() = delete;

  static constexpr std::string_view STR_SUPER_HARD = "super-hard";
  static constexpr std::string_view STR_HARD = "hard";
  static constexpr std::string_view STR_NORMAL = "normal";
  static constexpr std::string_view STR_EASY = "easy";
  static constexpr std::string_view STR_SUPER_EASY = "super-easy";
  static constexpr int SUPER_HARD = 5;
  static constexpr int HARD = 4;
  static constexpr int NORMAL = 3;
  static constexpr int EASY = 2;
  static constexpr int SUPER_EASY = 1;

  /// The level a round plays at when the stored one names none and no flag picks one.
  static constexpr std::string_view FALLBACK = STR_NORMAL;

  static const std::vector<Level>& levels();
  static const std::map<std::string, color_class::Color, std::less<>>& LOCALISED_SPEED();

  /// The level given by name (any letter case) or by number; nothing otherwise.
  static const Level* find(const nlohmann::ordered_json& diff);
  /// The pause of a level given by name (any letter case) or by number; nothing otherwise.
  static std::optional<double> get_speed(const nlohmann::ordered_json& diff);
  static const Level& fallback();
  /// The level whose pause this is.
  static const Level* get_level(double pause);
};

}  // namespace lib
