#include "entry.hpp"

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "lib/startup.hpp"

namespace entry {
namespace {

class EntryTest : public GameTest {
 protected:
  void round(std::initializer_list<std::string> answers) {
    console_.randoms.insert(console_.randoms.end(), {4, 0, 0, 0, 0, 1});
    console_.input.insert(console_.input.end(), answers);
  }
};

TEST_F(EntryTest, ANarrowConsoleIsRefusedUnlessTheCheckIsOff) {
  struct Case {
    int columns;
    bool check_size;
    bool refused;
  };
  const Case cases[] = {
      {38, false, true}, {39, false, false}, {20, true, false}, {80, false, false}};
  for (const Case& c : cases) {
    use_settings(shipped_settings({{"check_size", c.check_size}}));
    console_ = lib::FakeConsole();
    console_.terminal = {24, c.columns};
    round({"1", "н"});
    EXPECT_EQ(main(console_), 0);
    EXPECT_EQ(console_.err, c.refused ? std::string(TOO_NARROW) : "") << c.columns;
    EXPECT_EQ(console_.out.empty(), c.refused) << c.columns;
  }
}

TEST_F(EntryTest, RoundsRunOnAClearedScreenUntilThePlayerStops) {
  round({"1", "да"});
  round({"2", ""});
  round({"3", "нет"});
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.shell_commands.size(), 3u);
  EXPECT_TRUE(console_.out.ends_with("Ну, тогда до встречи)"));
  EXPECT_EQ(console_.err, "");
}

TEST_F(EntryTest, CtrlCAndTheEndOfInputSayGoodbyeOnce) {
  struct Case {
    std::string name;
    int interrupt_at_pause;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"Ctrl+C during the animation", 5, {}},
      {"Ctrl+C at the question", -1, {lib::FakeConsole::CTRL_C}},
      {"Ctrl+C at the second question", -1, {"1", "", lib::FakeConsole::CTRL_C}},
      {"end of input at the question", -1, {}},
      {"end of input after a round", -1, {"1"}},
  };
  for (const Case& c : cases) {
    console_ = lib::FakeConsole();
    round({});
    round({});
    console_.input.assign(c.answers.begin(), c.answers.end());
    console_.interrupt_at_pause = c.interrupt_at_pause;
    EXPECT_EQ(main(console_), 0);
    EXPECT_TRUE(console_.out.ends_with("\nДо встречи)\n")) << c.name;
    EXPECT_EQ(console_.out.find("До встречи)"), console_.out.rfind("До встречи)")) << c.name;
    EXPECT_EQ(console_.err, "") << c.name;
  }
}

TEST_F(EntryTest, ASystemFailureEndsTheGameWithItsMessage) {
  console_.is_terminal = false;
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.err, CANNOT_RUN);
  EXPECT_EQ(console_.out, "");

  console_ = lib::FakeConsole();
  console_.fail_writes = true;
  round({"1", "н"});
  EXPECT_EQ(main(console_), 0);
  EXPECT_EQ(console_.err, CANNOT_RUN);
}

TEST_F(EntryTest, OnWindowsTheConsoleIsAskedForColoursOnce) {
  struct Case {
    std::string system;
    bool available;
    int requests;
    std::string err;
  };
  const Case cases[] = {
      {"Windows", true, 1, ""},
      {"Windows", false, 1, std::string(NO_ANSI)},
      {"Linux", false, 0, ""},
  };
  for (const Case& c : cases) {
    console_ = lib::FakeConsole();
    console_.ansi_available = c.available;
    lib::system = c.system;
    round({"1", "н"});
    EXPECT_EQ(main(console_), 0);
    EXPECT_EQ(console_.ansi_requests, c.requests) << c.system;
    EXPECT_EQ(console_.err, c.err) << c.system;
    EXPECT_TRUE(console_.out.ends_with("Ну, тогда до встречи)")) << c.system;
  }
}

}  // namespace
}  // namespace entry
