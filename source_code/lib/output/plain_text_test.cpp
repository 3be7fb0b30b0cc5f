#include "lib/output/plain_text.hpp"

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

TEST(PlainTextTest, NoControlOrBrokenCharacterSurvivesWhateverTheTextHolds) {
  const std::pair<std::string, std::string> cases[] = {
      // C1 controls as a settings file's "\u0085" or "\u0084" give them.
      {"раз\xc2\x85два\xc2\x84", "раздва"},
      // A cup symbol "\u009b2J": the eight-bit CSI that would clear the screen, with its
      // parameter and final letter.
      {"2 стакана (\xc2\x9b"
       "2J) и звёздочка",
       "2 стакана () и звёздочка"},
      {"\xc2\x9b"
       "31mкрасный\xc2\x9b"
       "0m",
       "красный"},
      {"\xc2\x9d"
       "0;заголовок\xc2\x9cигра",
       "игра"},
      // The byte 0x9B alone is no UTF-8: a terminal shows U+FFFD for it and runs nothing.
      {"\x9b"
       "2J",
       "\uFFFD2J"},
      // Text that is not UTF-8: one U+FFFD for each run, the letters around it kept.
      {"Зв\xd1", "Зв\uFFFD"},
      {"\xd0Звезда", "\uFFFDЗвезда"},
      {"a\x80"
       "b",
       "a\uFFFDb"},
      {"\xff\xfe ок \xfe", "\uFFFD ок \uFFFD"},
      {"\xc0\xaf", "\uFFFD"},          // an overlong '/'
      {"\xed\xa0\x80", "\uFFFD"},      // a surrogate
      {"\xf4\x90\x80\x80", "\uFFFD"},  // beyond U+10FFFF
      // A sequence with no final byte ends at the first byte that cannot belong to it, which
      // stays: the line end and the words after it are said.
      {"\x1b[31\nЗвёздочка в стакане 2", "\nЗвёздочка в стакане 2"},
      {"\x1b[31Звёздочка", "Звёздочка"},
      {"\xc2\x9b"
       "31\nслово",
       "\nслово"},
      {"\x1b[3\x7fслово", "слово"},
      {"\x1b(\nстрока", "\nстрока"},
      {"\x1b\nстрока", "\nстрока"},
      {"\x1b\x1b[31mстрока", "строка"},
      // A string left open ends at the line end or any other control; the title it held goes.
      {"\x1b]0;заголовок\nЗвёздочка в стакане 2", "\nЗвёздочка в стакане 2"},
      {"\x1b]0;заголовок\x1b[31mигра", "игра"},
      {"\x1bPданные\rигра", "игра"},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(plain_text(text), plain) << text;
  }
}

}  // namespace
}  // namespace lib
