#include "lib/output/announce.hpp"

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace lib {
namespace {

TEST(AnnounceTest, EachLineThatHoldsWordsIsAnnouncedPlainWithoutItsIndent) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Изменения сохранены!", {"Изменения сохранены!"}},
      {"\nДо встречи)\n", {"До встречи)"}},
      {"\n%s:\n        \n    1) Включить\n\x1b[31m    ВНИМАНИЕ!!\x1b[0m\n\n0) Назад",
       {"%s:", "1) Включить", "ВНИМАНИЕ!!", "0) Назад"}},
      // A prompt's colon is for the eye; a colon inside the text stays.
      {"Правила:\nНачнём играть?) (Д/н): ", {"Правила:", "Начнём играть?) (Д/н)"}},
      {"Введите номер варианта (0-5): ", {"Введите номер варианта (0-5)"}},
      {"\n\n\n", {}},
      {"", {}},
  };
  for (const auto& [text, lines] : cases) {
    FakeConsole console;
    announce(console, text);
    EXPECT_EQ(console.heard(), lines) << text;
    EXPECT_EQ(console.out, "") << text;
  }
}

}  // namespace
}  // namespace lib
