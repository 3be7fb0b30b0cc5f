#include "lib/platform/plain_text.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

TEST(PlainTextTest, KeepsTheWordsAndLineEndsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"Звёздочка в стакане 2", "Звёздочка в стакане 2"},
      {"3) Замена Emoji: \x1b[31mВЫКЛЮЧЕНО\x1b[0m", "3) Замена Emoji: ВЫКЛЮЧЕНО"},
      {"\x1b[30;47m   ЗВЕЗДОЛОВ  \x1b[0m\n", "   ЗВЕЗДОЛОВ  \n"},
      // The cursor moves and erasures that redraw a line, and the full reset that clears.
      {"\x1b[2K\x1b[1G\rТо\x1b"
       "cТог",
       "ТоТог"},
      {"\x1b[?25lскрыт\x1b[?25h", "скрыт"},
      // A window title, ended by the bell or by the string terminator.
      {"\x1b]0;ЗВЕЗДОЛОВ\x07игра", "игра"},
      {"\x1b]2;title\x1b\\игра", "игра"},
      {"\x1b(Bтекст", "текст"},
      {"бэк\bспейс\a\x7f и\tтаб\r\n", "бэкспейс и таб\n"},
      // A sequence cut off at the end takes nothing after it, since nothing is there.
      {"конец\x1b[31", "конец"},
      {"конец\x1b", "конец"},
      {"🥤 ⭐ 🥤", "🥤 ⭐ 🥤"},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(plain_text(text), plain) << text;
  }
}

}  // namespace
}  // namespace lib
