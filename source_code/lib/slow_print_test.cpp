#include "lib/slow_print.hpp"

#include <gtest/gtest.h>

#include "game_fixture.hpp"

namespace lib {
namespace {

using SlowPrintTest = GameFixture;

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

TEST_F(SlowPrintTest, AnnouncesAllItsLinesBeforeTheFirstLetterShows) {
  for (const double delay : {0.5, 0.0}) {
    console_ = FakeConsole();
    slow_print(console_, "\nДо встречи)\n  \nНачнём играть?) (Д/н): ", delay);
    EXPECT_EQ(console_.heard(), (std::vector<std::string>{"До встречи)", "Начнём играть?) (Д/н)"}))
        << delay;
    for (const FakeConsole::Announcement& announcement : console_.announcements) {
      EXPECT_EQ(announcement.output_before, 0U) << delay;
      EXPECT_EQ(announcement.pauses_before, 0U) << delay;
    }
  }
}

TEST_F(SlowPrintTest, ANarrowTerminalNeverBreaksLines) {
  console_.terminal = {24, 1};
  slow_print(console_, "ab", 1);
  EXPECT_EQ(console_.transcript, "\ra[pause 1]\rab[pause 1]");
}

}  // namespace
}  // namespace lib
