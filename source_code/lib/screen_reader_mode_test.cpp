#include "lib/screen_reader_mode.hpp"

#include <gtest/gtest.h>

#include "environment.hpp"
#include "game_fixture.hpp"

namespace lib {
namespace {

TEST(ScreenReaderTest, TheVariableIsOnForAnythingButEmptyZeroOrFalse) {
  const std::pair<std::optional<std::string_view>, bool> cases[] = {
      {std::nullopt, false}, {"", false},      {"0", false}, {"false", false},
      {"FALSE", false},      {"False", false}, {"1", true},  {"true", true},
      {"yes", true},         {"00", true},     {" 0", true}, {"нет", true},
  };
  for (const auto& [value, on] : cases) {
    EXPECT_EQ(accessible_value_on(value), on) << value.value_or("(unset)");
  }
}

using ScreenReaderModeTest = GameFixture;

TEST_F(ScreenReaderModeTest, TheLongFlagOrTheVariableTurnItOnAndTheAnimationsOff) {
  struct Case {
    std::vector<std::string> arguments;
    const char* accessible;  ///< nullptr: unset
    bool on;
  };
  const Case cases[] = {
      {{}, nullptr, false},
      {{"--screen-reader"}, nullptr, true},
      {{"-e", "--screen-reader", "-S"}, nullptr, true},
      // Groups of short flags stay what they were: none of their letters is this mode.
      {{"-hard"}, nullptr, false},
      {{"-sS", "-He"}, nullptr, false},
      {{"-screen-reader"}, nullptr, false},
      {{"--screen"}, nullptr, false},
      {{}, "1", true},
      {{}, "0", false},
      {{}, "false", false},
      {{}, "", false},
      {{"--screen-reader"}, "0", true},
  };
  for (const Case& c : cases) {
    std::optional<ScopedVariable> accessible;
    if (c.accessible) {
      accessible.emplace("ACCESSIBLE", c.accessible);
    }
    use_settings(shipped_settings({{"animation", true}}), c.arguments);
    const std::string name = (c.arguments.empty() ? "" : c.arguments[0]) +
                             " ACCESSIBLE=" + (c.accessible ? c.accessible : "(unset)");
    EXPECT_EQ(screen_reader_mode(), c.on) << name;
    EXPECT_EQ(Settings::get_animation(), !c.on) << name;
    // The menu still shows the stored switch, which the mode leaves as it is.
    EXPECT_EQ(Settings::get_state(Settings::ANIMATION).text, "ВКЛЮЧЕНО") << name;
  }
}

TEST_F(ScreenReaderModeTest, TheOtherFlagsStayAsTheyWere) {
  use_settings(shipped_settings({{"difficult", "normal"}}), {"--screen-reader", "-hard"});
  EXPECT_EQ(Settings::get_level()->label.text, "Сложно");
  EXPECT_FALSE(Settings::get_simple());
  use_settings(shipped_settings({{"difficult", "normal"}}), {"--screen-reader"});
  EXPECT_EQ(Settings::get_level()->label.text, "Нормально");
  EXPECT_FALSE(Settings::get_check_size());
  EXPECT_FALSE(Settings::get_simple());
}

}  // namespace
}  // namespace lib
