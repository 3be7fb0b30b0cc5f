#include "lib/difficult.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

using json = nlohmann::ordered_json;

TEST(Difficult, LooksUpNamesInAnyCaseAndNumbers) {
  const std::pair<json, std::optional<double>> cases[] = {
      {"normal", 0.1},
      {"NORMAL", 0.1},
      {"Super-Hard", 0.025},
      {"hard", 0.05},
      {"easy", 0.2},
      {"super-easy", 0.4},
      {3, 0.1},
      {5, 0.025},
      {1, 0.4},
      {3.0, 0.1},
      {"3", std::nullopt},
      {"normal ", std::nullopt},
      {0, std::nullopt},
      {6, std::nullopt},
      {0.1, std::nullopt},
      {true, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& [diff, pause] : cases) {
    EXPECT_EQ(DIFFICULT::get_speed(diff), pause) << diff.dump();
  }
}

TEST(Difficult, FindsTheLevelOfAPause) {
  for (const Level& level : DIFFICULT::levels()) {
    ASSERT_NE(DIFFICULT::get_level(level.pause), nullptr);
    EXPECT_EQ(DIFFICULT::get_level(level.pause)->name, level.name);
  }
  EXPECT_EQ(DIFFICULT::get_level(0.3), nullptr);
  EXPECT_EQ(DIFFICULT::LOCALISED_SPEED().at("normal").str(), "\x1b[33mНормально\x1b[0m");
}

}  // namespace
}  // namespace lib
