#include "lib/args.hpp"

#include <gtest/gtest.h>

#include "color_class.hpp"
#include "environment.hpp"
#include "game_fixture.hpp"
#include "lib/flags.hpp"

namespace lib {
namespace {

using FlagsTest = GameFixture;

TEST_F(FlagsTest, CommandLinesAgainstEveryGetter) {
  struct Case {
    std::vector<std::string> arguments;
    bool simple;
    bool check_size;
    bool animation;
    bool color;
    double speed;
  };
  // The file holds: simple symbols off, width check on, animation on, colour on, normal.
  const Case cases[] = {
      {{}, false, false, true, true, 0.1},
      {{"-s"}, true, false, true, true, 0.1},
      {{"--simple"}, true, false, true, true, 0.1},
      {{"-S"}, false, true, true, true, 0.1},
      {{"--no-check-size"}, false, true, true, true, 0.1},
      {{"-sS"}, true, true, true, true, 0.1},
      {{"-s", "-S"}, true, true, true, true, 0.1},
      {{"-He"}, false, false, true, true, 0.025},
      {{"--hard"}, false, false, true, true, 0.05},
      {{"-hard"}, false, false, true, true, 0.05},
      {{"-simple"}, true, false, true, true, 0.2},
      {{"-sh", "--easy"}, true, false, true, true, 0.05},
      {{"--super-easy", "-H"}, false, false, true, true, 0.025},
      {{"-E"}, false, false, true, true, 0.4},
      {{"-s1"}, false, false, true, true, 0.1},
      {{"-s-S"}, false, false, true, true, 0.1},
      {{"--simple=1"}, false, false, true, true, 0.1},
      {{"--SIMPLE"}, false, false, true, true, 0.1},
      {{"--simp"}, false, false, true, true, 0.1},
      {{"-"}, false, false, true, true, 0.1},
      {{"s", "S"}, false, false, true, true, 0.1},
      {{"-ёs"}, true, false, true, true, 0.1},
      {{"-ЖS"}, false, true, true, true, 0.1},
      {{"-s\xff"}, false, false, true, true, 0.1},
      {{"\xff", "-s"}, true, false, true, true, 0.1},
      {{"-f"}, false, false, false, true, 0.1},
      {{"--fast"}, false, false, false, true, 0.1},
      {{"-c"}, false, false, true, false, 0.1},
      {{"--no-color"}, false, false, true, false, 0.1},
      {{"-fcs"}, true, false, false, false, 0.1},
      {{"-help"}, false, false, true, true, 0.05},
  };
  for (const Case& c : cases) {
    use_settings(shipped_settings(), c.arguments);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(Settings::get_simple(), c.simple) << line;
    EXPECT_EQ(Settings::get_check_size(), c.check_size) << line;
    EXPECT_EQ(Settings::get_animation(), c.animation) << line;
    EXPECT_EQ(Settings::get_color(), c.color) << line;
    EXPECT_EQ(color_class::Color::DE_COLOR, !c.color) << line;
    EXPECT_EQ(Settings::get_speed(), c.speed) << line;
  }
}

TEST_F(FlagsTest, FlagsForceOnlyForTheRunAndNeverReachTheFile) {
  use_settings(shipped_settings({{"check_size", true}, {"difficult", "unknown"}}), {"-s", "-e"});
  // A switch that is on in the file stays on; a flag picks a level over an unknown one.
  EXPECT_TRUE(Settings::get_check_size());
  EXPECT_EQ(Settings::get_speed(), 0.2);
  EXPECT_EQ(Settings::get_symbols(), (std::pair<std::string, std::string>{"U", "*"}));
  Settings::set_animation(false);
  EXPECT_NE(file_text().find("\"simple_symbols\": false"), std::string::npos);
  EXPECT_EQ(Settings::get_state(Settings::SIMPLE_SYMBOLS).text, "ВЫКЛЮЧЕНО");
}

// A flag with no short form is its long form alone: no empty argument and no group stands for it.
TEST(FlagWithoutAShortForm, IsOnlyItsLongForm) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"--help"}, true}, {{"-s", "--help"}, true}, {{""}, false},    {{"-"}, false},
      {{"-help"}, false}, {{"--help=1"}, false},    {{"-sS"}, false},
  };
  for (const auto& [arguments, present] : cases) {
    set_command_line(arguments);
    EXPECT_EQ(args(flags::HELP), present) << ::testing::PrintToString(arguments);
  }
  set_command_line({});
}

TEST_F(FlagsTest, NoColorInTheEnvironmentSwitchesColoursOff) {
  for (const auto& [value, color] : {std::pair{"1", false}, std::pair{"", true}}) {
    set_environment("NO_COLOR", value);
    use_settings(shipped_settings());
    EXPECT_EQ(Settings::get_color(), color) << "NO_COLOR=" << value;
  }
  unset_environment("NO_COLOR");
}

}  // namespace
}  // namespace lib
