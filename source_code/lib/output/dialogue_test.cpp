#include "lib/output/dialogue.hpp"

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace lib {
namespace {

TEST(DialogueTest, APromptIsAnnouncedBeforeItIsShownAndTheAnswerRead) {
  FakeConsole console;
  console.input = {"да"};
  EXPECT_EQ(prompt(console, "\n\nВы хотите продолжить? (Д/н): "), "да");
  EXPECT_EQ(console.heard(), std::vector<std::string>{"Вы хотите продолжить? (Д/н)"});
  EXPECT_EQ(console.announcements[0].output_before, 0U);
  EXPECT_EQ(console.out, "\n\nВы хотите продолжить? (Д/н): ");
  EXPECT_THROW(prompt(console, "Ещё? "), InputClosed);
}

TEST(DialogueTest, WhatIsShownIsAnnouncedFirstAndWrittenAsItIs) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Изменения сохранены!", {"Изменения сохранены!"}},
      {"\nДо встречи)\n", {"До встречи)"}},
      {"\n\n", {}},
  };
  for (const auto& [text, heard] : cases) {
    FakeConsole console;
    show(console, text);
    EXPECT_EQ(console.heard(), heard) << text;
    EXPECT_EQ(console.out, text) << text;
    for (const FakeConsole::Announcement& announcement : console.announcements) {
      EXPECT_EQ(announcement.output_before, 0U) << text;
    }
  }
}

TEST(DialogueTest, ADrawnLineIsAnnouncedAsItsWordsAndDrawnOverTheCurrentLine) {
  FakeConsole console;
  const std::string bar = "\x1b[30;47m  ЗВЕЗДОЛОВ - Настройки  \x1b[0m";
  show_line(console, bar, "\n");
  ASSERT_EQ(console.heard(), std::vector<std::string>{"ЗВЕЗДОЛОВ - Настройки"});
  EXPECT_EQ(console.announcements[0].output_before, 0U);
  EXPECT_EQ(console.out, "\r" + bar + "\n");
}

}  // namespace
}  // namespace lib
