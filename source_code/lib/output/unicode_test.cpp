#include "lib/output/unicode.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

TEST(Unicode, LowerCasesLatinAndCyrillicAndKeepsBrokenBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"НАСТРОЙКИ", "настройки"}, {"SeTtInGs", "settings"},   {"ЁЖ", "ёж"}, {"ΑΒΓ", "αβγ"},
      {"12 ?", "12 ?"},           {"\xff\xd0Д", "\xff\xd0д"},
  };
  for (const auto& [text, lower] : cases) {
    EXPECT_EQ(to_lower(text), lower);
  }
}

TEST(Unicode, TrimsUnicodeWhiteSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {" 2 ", "2"},
      {"\t2\r", "2"},
      {"\u00a02\u3000", "2"},
      {"   ", ""},
      {"", ""},
      {"1 2", "1 2"},
      {" \xff ", "\xff"},
      {"\x1c"
       "3\x1f",
       "3"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trim(text), trimmed);
  }
}

TEST(Unicode, CountsCodePoints) {
  EXPECT_EQ(length("ЗВЕЗДОЛОВ"), 9u);
  EXPECT_EQ(length("\U0001F964 x"), 3u);
  EXPECT_EQ(first_chars("ЗВЕЗДОЛОВ", 3), "ЗВЕ");
  EXPECT_EQ(first_chars("ab", 5), "ab");
  EXPECT_EQ(first_chars("ab", 0), "");
}

TEST(Unicode, DecodesOnlyValidText) {
  EXPECT_EQ(decode("-ёs"), std::u32string(U"-ёs"));
  EXPECT_FALSE(decode("-s\xff"));
  EXPECT_FALSE(decode("\xed\xa0\x80"));  // a lone surrogate
  EXPECT_TRUE(is_letter(U'ё'));
  EXPECT_TRUE(is_letter(U'語'));
  EXPECT_FALSE(is_letter(U'1'));
  EXPECT_FALSE(is_letter(U'-'));
}

}  // namespace
}  // namespace lib
