#include "lib/platform/win32/console_attributes.hpp"

#include <gtest/gtest.h>

namespace lib::platform {
namespace {

TEST(ConsoleAttributes, TextIsCutAtItsColourSequencesOnly) {
  struct Case {
    std::string text;
    std::vector<std::pair<bool, std::string>> pieces;
  };
  const Case cases[] = {
      {"plain", {{false, "plain"}}},
      {"\r\x1b[30;47m  title  \x1b[0m\n",
       {{false, "\r"}, {true, "30;47"}, {false, "  title  "}, {true, "0"}, {false, "\n"}}},
      {"\x1b[m\x1b[32m5", {{true, ""}, {true, "32"}, {false, "5"}}},
      // Not colour: the terminal reset, a cursor move, a sequence cut short.
      {"\033c\x1b[2Jx\x1b[31", {{false, "\033c\x1b[2Jx\x1b[31"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<bool, std::string>> pieces;
    for (const Piece& piece : split_sgr(c.text)) {
      pieces.emplace_back(piece.is_sgr, std::string(piece.text));
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

TEST(ConsoleAttributes, ColourCodesBecomeConsoleAttributes) {
  constexpr Attribute NORMAL = 0x07;  // light grey on black, as a console starts
  struct Case {
    Attribute current;
    std::string codes;
    Attribute expected;
  };
  const Case cases[] = {
      {NORMAL, "30;47", 0x70},  // the title bar: black on white
      {NORMAL, "31", 0x04},     // red letters
      {NORMAL, "32", 0x02},     // green
      {NORMAL, "33", 0x06},     // yellow
      {NORMAL, "34", 0x01},     // blue
      {NORMAL, "41", 0x47},     // the lost round's bar keeps the letters
      {NORMAL, "42", 0x27},     // the won round's bar
      {0x70, "0", NORMAL},      // a reset goes back to what the console had
      {0x70, "", NORMAL},       // so does an empty sequence
      {0x24, "39", 0x27},       // default letters, ground kept
      {0x24, "49", 0x04},       // default ground, letters kept
      {NORMAL, "1;31", 0x0C},   // bright red
      {0x47, "8", 0x44},        // invisible: letters in the ground's colour
      {NORMAL, "4", 0x8007},    // underlined
      {NORMAL, "7", 0x4007},    // reverse video
      {0x04, "5", 0x04},        // flashing has no attribute
      {0x04, "99999999999", 0x04},
      {0x04, "31;;42", 0x27},  // an empty code in a list is a reset, as on a terminal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_sgr(c.current, NORMAL, c.codes), c.expected) << "\"" << c.codes << "\"";
  }
}

TEST(ConsoleAttributes, BareLineEndsReturnTheCarriage) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"\rredraw", "\rredraw"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(with_carriage_returns(text), expected);
  }
}

}  // namespace
}  // namespace lib::platform
