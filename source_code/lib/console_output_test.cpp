#include "console_output.hpp"

#include <gtest/gtest.h>

#include "color_class.hpp"
#include "game_fixture.hpp"
#include "startup.hpp"

namespace lib {
namespace {

using color_class::Color;

TEST(CenterText, PadsByVisibleCharacters) {
  struct Case {
    SIZE_TYPE size;
    std::string text;
    bool add_right;
    std::string expected;
  };
  const std::string red_ab = Color("ab", Color::RED).str();
  const Case cases[] = {
      {{24, 10}, "ab", true, "    ab    "},
      {{24, 10}, "abc", true, "    abc   "},
      {{24, 11}, "ab", true, "    ab     "},
      {{24, 10}, "ab", false, "    ab"},
      {{24, 10}, "ЗВЕЗД", true, "   ЗВЕЗД  "},
      {{24, 10}, red_ab, true, "    " + red_ab + "    "},
      {{24, 4}, "longer than the width", true, "longer than the width"},
      {{24, 0}, "ab", true, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(center_text(c.size, c.text, c.add_right), c.expected) << c.text;
  }
}

TEST(IfYes, LowerCasesButDoesNotTrim) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},      {"да", true},    {"ДА", true},     {"Да", true},   {"д", true},
      {"Д", true},     {"y", true},     {"Y", true},      {"yes", true},  {"YES", true},
      {" да", false},  {"да ", false},  {"н", false},     {"нет", false}, {"n", false},
      {"yes!", false}, {"\xff", false}, {"д\xd0", false},
  };
  for (const auto& [answer, yes] : cases) {
    EXPECT_EQ(if_yes(answer), yes) << answer;
  }
}

class SlowPrintTest : public GameTest {};

TEST_F(SlowPrintTest, TypesCharactersAndBreaksLinesOneColumnShort) {
  console_.terminal = {24, 10};
  // A 9-character line fills the 10-column terminal; its own line end then makes an empty line.
  slow_print(console_, "abcd fghi\nx y", 0.5);
  EXPECT_EQ(console_.transcript,
            "\ra[pause 0.5]\rab[pause 0.5]\rabc[pause 0.5]\rabcd[pause 0.5]\rabcd "
            "\rabcd f[pause 0.5]\rabcd fg[pause 0.5]\rabcd fgh[pause 0.5]"
            "\rabcd fghi[pause 0.5]\n\n\rx[pause 0.5]\rx \rx y[pause 0.5]");
}

TEST_F(SlowPrintTest, ALineEndOrBlankThatFillsTheLinePauses) {
  console_.terminal = {24, 3};
  slow_print(console_, "a\nbc\nd ", 1);
  EXPECT_EQ(console_.transcript,
            "\ra[pause 1]\ra\n[pause 1]\n\rb[pause 1]\rbc[pause 1]\n\n\rd[pause 1]\rd [pause 1]\n");
}

TEST_F(SlowPrintTest, CountsCharactersNotBytes) {
  console_.terminal = {24, 3};
  slow_print(console_, "дда", 1);
  EXPECT_EQ(console_.transcript, "\rд[pause 1]\rдд[pause 1]\n\rа[pause 1]");
}

TEST_F(SlowPrintTest, PrintsAtOnceWithoutAnimationOrDelay) {
  slow_print(console_, "Тогда продолжим)", 0);
  use_settings(shipped_settings({{"animation", false}}));
  slow_print(console_, "\nещё", 0.025);
  EXPECT_EQ(console_.transcript, "Тогда продолжим)\nещё");
}

TEST_F(SlowPrintTest, ANarrowTerminalNeverBreaksLines) {
  console_.terminal = {24, 1};
  slow_print(console_, "ab", 1);
  EXPECT_EQ(console_.transcript, "\ra[pause 1]\rab[pause 1]");
}

TEST_F(SlowPrintTest, ClearRunsTheResetThroughTheShell) {
  clear(console_);
  system = "Windows";
  clear(console_);
  system = "Linux";
  EXPECT_EQ(console_.shell_commands, (std::vector<std::string>{"printf \"\\033c\"", "cls"}));
}

}  // namespace
}  // namespace lib
