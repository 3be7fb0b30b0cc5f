#include "entry.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game_fixture.hpp"
#include "lib/output/announcement_console.hpp"

namespace entry {
namespace {

class EntryTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    use_settings(shipped_settings({{"animation", false}}));
  }
  /// A fresh console whose player starts at the rules screen.
  void start_playing() {
    console_ = lib::FakeConsole();
    console_.input = {""};
  }
  void round(std::initializer_list<std::string> answers) {
    console_.randoms.insert(console_.randoms.end(), {4, 0, 0, 0, 0, 1});
    console_.input.insert(console_.input.end(), answers);
  }
};

TEST_F(EntryTest, ANarrowConsoleIsRefusedUnlessTheCheckIsOff) {
  const std::string TOO_NARROW =
      "Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг -S или "
      "--no-check-size для снятия проверки на размер консоли)\n";
  struct Case {
    int columns;
    bool check_size;
    bool refused;
  };
  const Case cases[] = {
      {38, false, true}, {39, false, false}, {20, true, false}, {80, false, false}};
  for (const Case& c : cases) {
    use_settings(shipped_settings({{"check_size", c.check_size}}));
    start_playing();
    console_.terminal = {24, c.columns};
    round({"1", "н"});
    EXPECT_EQ(main(console_), 0);
    EXPECT_EQ(console_.err, c.refused ? TOO_NARROW : "") << c.columns;
    EXPECT_EQ(console_.out.empty(), c.refused) << c.columns;
  }
}

TEST_F(EntryTest, RoundsRunOnAClearedScreenUntilThePlayerStops) {
  start_playing();
  round({"1", "да"});
  round({"2", ""});
  round({"3", "нет"});
  EXPECT_EQ(main(console_), 0);
  // One clear for the opening, one before each round.
  EXPECT_EQ(console_.shell_commands.size(), 4u);
  EXPECT_NE(console_.transcript.find("Тогда начинаем)[pause 1][shell printf \"\\033c\"]\r"),
            std::string::npos);
  EXPECT_TRUE(console_.out.ends_with("Ну, тогда до встречи)"));
  EXPECT_EQ(console_.err, "");
}

TEST_F(EntryTest, TheMenuLeadsBackToAStillBannerAndTheRules) {
  use_settings(shipped_settings());
  console_.terminal = {24, 40};
  console_.input = {"S", "1", "2", "0", "нет"};
  EXPECT_EQ(main(console_), 0);
  // The bar grew once, one column a millisecond, and never again.
  EXPECT_EQ(std::count(console_.pauses.begin(), console_.pauses.end(), 0.001), 40);
  EXPECT_EQ(std::count(console_.pauses.begin(), console_.pauses.end(), 0.25), 9);
  // The first rules are typed; animation was switched off in the menu, so the second come at once.
  EXPECT_NE(console_.out.find("\rДобро пожаловать в \"ЗВЕЗДОЛОВ\")\n"), std::string::npos);
  EXPECT_NE(console_.out.find("\n\nДобро пожаловать в \"ЗВЕЗДОЛОВ\")\nПравила"), std::string::npos);
  EXPECT_NE(file_text().find("\"animation\": false"), std::string::npos);
  EXPECT_TRUE(console_.out.ends_with("Ну, тогда до встречи)"));
}

TEST_F(EntryTest, CtrlCAndTheEndOfInputSayGoodbyeOnce) {
  struct Case {
    std::string name;
    double interrupt_on_pause;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"Ctrl+C while the star shows", 1.5, {""}},
      {"Ctrl+C during an exchange", 0.1, {""}},
      {"Ctrl+C at the rules", -1, {lib::FakeConsole::CTRL_C}},
      {"Ctrl+C in the menu", -1, {"s", lib::FakeConsole::CTRL_C}},
      {"Ctrl+C on a page", -1, {"s", "2", lib::FakeConsole::CTRL_C}},
      {"Ctrl+C at the question", -1, {"", lib::FakeConsole::CTRL_C}},
      {"Ctrl+C at the second question", -1, {"", "1", "", lib::FakeConsole::CTRL_C}},
      {"end of input at the rules", -1, {}},
      {"end of input in the menu", -1, {"settings"}},
      {"end of input on a page", -1, {"настройки", "5"}},
      {"end of input after a wrong page answer", -1, {"настройки", "5", "7"}},
      {"end of input at the question", -1, {""}},
      {"end of input after a round", -1, {"", "1"}},
  };
  for (const Case& c : cases) {
    console_ = lib::FakeConsole();
    round({});
    round({});
    console_.input.assign(c.answers.begin(), c.answers.end());
    console_.interrupt_on_pause = c.interrupt_on_pause;
    EXPECT_EQ(main(console_), 0);
    EXPECT_TRUE(console_.out.ends_with("\nДо встречи)\n")) << c.name;
    EXPECT_EQ(console_.out.find("До встречи)"), console_.out.rfind("До встречи)")) << c.name;
    EXPECT_EQ(console_.heard().back(), "До встречи)") << c.name;
    EXPECT_EQ(console_.err, "") << c.name;
  }
}

TEST_F(EntryTest, AFailedSaveInTheMenuEndsTheGameAndKeepsTheFile) {
  const std::string before = file_text();
  lib::Settings::SETTINGS_PATH = dir_ / "gone" / "settings.json";
  start_playing();
  console_.input = {"s", "4", "2"};
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.err, CANNOT_RUN);
  EXPECT_EQ(file_text(), before);
}

TEST_F(EntryTest, ASystemFailureEndsTheGameWithItsMessage) {
  console_.is_terminal = false;
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.err, CANNOT_RUN);
  EXPECT_EQ(console_.out, "");

  start_playing();
  console_.fail_writes = true;
  round({"1", "н"});
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.err, CANNOT_RUN);
}

TEST_F(EntryTest, TheScreenIsPreparedOnceAndAConsoleThatCannotBeIsNamed) {
  for (bool ready : {true, false}) {
    start_playing();
    console_.screen_ready = ready;
    round({"1", "н"});
    EXPECT_EQ(main(console_), 0);
    EXPECT_EQ(console_.screen_requests, 1) << ready;
    // The game goes on all the same: the screen is only less tidy.
    EXPECT_EQ(console_.err, ready ? "" : std::string(OLD_CONSOLE)) << ready;
    EXPECT_TRUE(console_.out.ends_with("Ну, тогда до встречи)")) << ready;
  }
}

TEST_F(EntryTest, AScreenReaderRunIsTheAnnouncementsAsPlainLinesAtTheRoundsPace) {
  use_settings(shipped_settings(), {"--screen-reader"});
  lib::FakeConsole terminal;
  lib::AnnouncementConsole reader(terminal);
  // The star starts under cup 2, and cups 2 and 3 change places four times.
  terminal.randoms = {4, 0, 0, 0, 0, 1};
  terminal.input = {"", "2", "н"};
  EXPECT_EQ(main(reader), 0);

  EXPECT_TRUE(terminal.out.starts_with(
      "ЗВЕЗДОЛОВ\nДобро пожаловать в \"ЗВЕЗДОЛОВ\")\nПравила игры очень просты:\n"))
      << terminal.out;
  EXPECT_TRUE(terminal.out.ends_with(
      "Начнём играть?) (Д/н)\nТогда начинаем)\nЗвёздочка в стакане 2\n"
      "Меняются 2 и 3\nМеняются 2 и 3\nМеняются 2 и 3\nМеняются 2 и 3\n"
      "В каком стакане звёздочка? (1, 2, 3)\nВы выиграли! Счёт: выиграно 1, проиграно 0\n"
      "Вы хотите продолжить? (Д/н)\nНу, тогда до встречи)\n"))
      << terminal.out;
  for (char c : terminal.out) {
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  }
  EXPECT_EQ(terminal.out.find("\n\n"), std::string::npos);
  EXPECT_TRUE(terminal.shell_commands.empty());
  // Nothing is typed out or animated; the round keeps its beat: each exchange's line is followed
  // by its seven frames' pauses at the level in force.
  std::vector<double> waits;
  for (double pause : terminal.pauses) {
    if (pause != 0) {
      waits.push_back(pause);
    }
  }
  std::vector<double> expected = {1, 1.5, 0.5};
  expected.insert(expected.end(), 4 * 7, 0.1);
  EXPECT_EQ(waits, expected);
}

TEST_F(EntryTest, AScreenReaderRunNeedsNoSizeFromTheTerminal) {
  struct Case {
    const char* name;
    lib::SIZE_TYPE size;
    bool is_terminal;
  };
  const Case cases[] = {{"narrow", {24, 20}, true}, {"output in a pipe", {0, 0}, false}};
  for (const Case& c : cases) {
    use_settings(shipped_settings(), {"--screen-reader"});
    lib::FakeConsole terminal;
    terminal.terminal = c.size;
    terminal.is_terminal = c.is_terminal;
    terminal.input = {"н"};
    lib::AnnouncementConsole reader(terminal);
    EXPECT_EQ(main(reader), 0) << c.name;
    EXPECT_EQ(terminal.err, "") << c.name;
    EXPECT_TRUE(terminal.out.ends_with("Начнём играть?) (Д/н)\nНу, тогда до встречи)\n"))
        << c.name << terminal.out;
  }
}

}  // namespace
}  // namespace entry
