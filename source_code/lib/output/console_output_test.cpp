#include "lib/output/console_output.hpp"

#include <gtest/gtest.h>

#include "color_class.hpp"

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

}  // namespace
}  // namespace lib
