/*
 * Drives the game on a terminal through its settings menu and command-line flags, and checks the
 * screen, the settings file and the exit. The tests walk from prompt to prompt with answer_at,
 * whose returned offset can start the next search, so that a prompt shown again is not matched at
 * its earlier showing. The game runs alongside the test, so a wait for a prompt, for SAVED or for
 * the exit comes before the checks that depend on it.
 */
#include <gtest/gtest.h>

#include "pty_session.hpp"
#include "screen.hpp"

namespace {

using namespace e2e;

/// The shipped settings with animations off and the given difficulty.
std::string quick_settings(std::string_view difficult = "normal") {
  return "{\"animation\": false, \"difficult\": \"" + std::string(difficult) +
         "\", \"simple_symbols\": false, \"color\": true, \"check_size\": false, "
         "\"symbols\": {\"default\": {\"cup\": \"\\ud83e\\udd64\", \"star\": \"\\u2b50\"}, "
         "\"simple\": {\"cup\": \"U\", \"star\": \"*\"}}}";
}

/// Sends `answer` once `prompt` has appeared after `from`; the position after it.
std::size_t answer_at(PtySession& game, std::string_view prompt, std::string_view answer,
                      std::size_t from, std::chrono::milliseconds timeout = START) {
  // EXPECT, since ASSERT needs a function that returns void. The offset returned counts bytes of
  // output: a 20-byte prompt found at 100 gives 120.
  EXPECT_TRUE(game.wait_for(prompt, timeout, from)) << tail(game.output()) << game.errors();
  const std::size_t after = game.output().find(prompt, from) + prompt.size();
  EXPECT_TRUE(game.send(std::string(answer) + "\n"));
  return after;
}

TEST(SettingsMenu, AnimationSwitchedOffOnItsPageTakesEffectAtOnce) {
  PtySession game(game_with(std::nullopt));
  // The shipped settings type the rules out; the answer waits in the terminal meanwhile.
  std::size_t at = answer_at(game, RULES_QUESTION, "s", 0, TYPED_RULES);
  // A carriage return right before the text, with no line feed between, shows that the line was
  // drawn again from its start.
  EXPECT_NE(game.output().find("\rДобро пожаловать в \"ЗВЕЗДОЛОВ\")"), std::string::npos);
  at = answer_at(game, MENU_QUESTION, "1", at);
  at = answer_at(game, PAGE_QUESTION, "2", at);
  // Waiting for SAVED keeps the file from being read before the game has written it.
  ASSERT_TRUE(game.wait_for(SAVED, START, at)) << tail(game.output());
  EXPECT_NE(read_file(game.data().settings_path()).find("\"animation\": false"), std::string::npos);
  const std::size_t saved = at;
  at = answer_at(game, MENU_QUESTION, "0", at);
  // The search starts after the page's question, so that the menu shown before the change cannot
  // answer for the one after it.
  EXPECT_NE(
      without_colour(game.output().substr(saved)).find("1) Анимации в разных меню: ВЫКЛЮЧЕНО"),
      std::string::npos);

  // The wait is START, not TYPED_RULES, as the rules should no longer be typed out.
  ASSERT_TRUE(game.wait_for(RULES_QUESTION, START, at)) << tail(game.output());
  EXPECT_NE(game.output().find(on_terminal("Добро пожаловать в \"ЗВЕЗДОЛОВ\")\nПравила игры"), at),
            std::string::npos)
      << "the rules are printed at once";
  ASSERT_TRUE(game.send("нет\n"));
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  EXPECT_TRUE(game.output().ends_with(FAREWELL)) << tail(game.output());
  EXPECT_EQ(game.errors(), "");
}

TEST(SettingsMenu, TheWidthCheckOptionShowsAndSetsWhetherTheCheckIsMade) {
  // Declared outside the block because the session's data folder, with the file in it, is removed
  // when the session ends.
  std::string saved;
  {
    PtySession game(game_with(quick_settings()));
    std::size_t at = answer_at(game, RULES_QUESTION, "s", 0);
    ASSERT_TRUE(game.wait_for(MENU_QUESTION, START, at));
    // The file holds the opposite of what the menu shows: check_size false reads as ВКЛЮЧЕНО, and
    // switching the check off below stores true.
    EXPECT_NE(without_colour(game.output().substr(at))
                  .find("5) Проверять разрешение консоли перед запуском: ВКЛЮЧЕНО"),
              std::string::npos)
        << "the file says the check is made";
    at = answer_at(game, MENU_QUESTION, "5", at);
    ASSERT_TRUE(game.wait_for(PAGE_QUESTION, START, at));
    EXPECT_NE(without_colour(game.output().substr(at)).find("Текущее состояние: ВКЛЮЧЕНО"),
              std::string::npos);
    at = answer_at(game, PAGE_QUESTION, "2", at);
    ASSERT_TRUE(game.wait_for(MENU_QUESTION, START, at));
    EXPECT_NE(without_colour(game.output().substr(at))
                  .find("5) Проверять разрешение консоли перед запуском: ВЫКЛЮЧЕНО"),
              std::string::npos);
    answer_at(game, MENU_QUESTION, "0", at);
    answer_at(game, RULES_QUESTION, "н", at);
    EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
    saved = read_file(game.data().settings_path());
    EXPECT_NE(saved.find("\"check_size\": true"), std::string::npos) << saved;
  }
  // "Выключить" switched the check off: the next start on a narrow terminal goes ahead.
  PtySession narrow(game_with(saved, 38));
  EXPECT_TRUE(narrow.wait_for(RULES_QUESTION, START)) << narrow.errors();
  EXPECT_EQ(narrow.errors(), "");
}

TEST(SettingsMenu, DecliningAtTheRulesChangesNothing) {
  PtySession game(game_with(quick_settings()));
  answer_at(game, RULES_QUESTION, "н", 0);
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  EXPECT_TRUE(game.output().ends_with(FAREWELL)) << tail(game.output());
  EXPECT_EQ(occurrences(game.output(), QUESTION), 0u);
  // The text is compared whole, so that even the same settings written back in another layout
  // would fail.
  EXPECT_EQ(read_file(game.data().settings_path()), quick_settings());
}

TEST(Flags, ADifficultyFlagShowsInTheMenuWhileThePageStillStoresAChoice) {
  // The file says easy and -h asks for hard: the page shows the flag's difficulty, yet choosing 5
  // there stores super-easy in the file.
  PtySession game(game_with(quick_settings("easy"), 80, {"-h"}));
  std::size_t at = answer_at(game, RULES_QUESTION, "настройки", 0);
  at = answer_at(game, MENU_QUESTION, "2", at);
  ASSERT_TRUE(game.wait_for(PAGE_QUESTION, START, at));
  EXPECT_NE(without_colour(game.output().substr(at)).find("Текущая сложность: Сложно"),
            std::string::npos)
      << tail(game.output());
  at = answer_at(game, PAGE_QUESTION, "5", at);
  at = answer_at(game, MENU_QUESTION, "0", at);
  EXPECT_NE(without_colour(game.output()).rfind("2) Сложность и скорость игры: Сложно"),
            std::string::npos);
  EXPECT_NE(read_file(game.data().settings_path()).find("\"difficult\": \"super-easy\""),
            std::string::npos);
  answer_at(game, RULES_QUESTION, "no", at);
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
}

TEST(Flags, SimpleSymbolsForOneRunLeaveTheFileAlone) {
  PtySession game(game_with(quick_settings("super-hard"), 80, {"-s"}));
  // An empty answer, just the line feed, goes on from the rules to the first round.
  const std::size_t at = answer_at(game, RULES_QUESTION, "", 0);
  ASSERT_TRUE(game.wait_for(QUESTION, ROUND, at)) << tail(game.output());
  // The rules are cut off here, so that the next two checks look at the round alone.
  const std::string round = game.output().substr(at);
  EXPECT_NE(round.find("U     U     U"), std::string::npos) << tail(round);
  EXPECT_EQ(round.find("\U0001F964"), std::string::npos);
  ASSERT_TRUE(game.send(std::string(CTRL_C)));
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  // The rules, from start-up, show the simple pair too.
  EXPECT_NE(game.output().find("Показваются 2 стакана (U) и звёздочка (*)"), std::string::npos);
  EXPECT_EQ(read_file(game.data().settings_path()), quick_settings("super-hard"));
}

TEST(Flags, HelpAndVersionNeedNoSettings) {
  struct Case {
    std::string flag;
    std::string expected;
  };
  const Case cases[] = {{"--help", "Использование: zvezdolov [ФЛАГИ]\n"},
                        {"--version", "zvezdolov "}};
  for (const Case& c : cases) {
    Launch launch = game_with(std::nullopt, 80, {c.flag});
    // With neither a settings text nor a source, fill_data puts no file in the data folder, so the
    // flags have to work without one.
    launch.settings_source.clear();
    const PipedRun run = run_piped(launch, EXIT);
    EXPECT_TRUE(run.status.exited_with(0)) << c.flag << run.status.describe();
    // Comparing just the start leaves the version number open.
    EXPECT_TRUE(run.output.starts_with(c.expected)) << run.output;
    EXPECT_EQ(run.errors, "") << c.flag;
  }
  Launch launch = game_with(std::nullopt, 80, {"--help"});
  const PipedRun run = run_piped(launch, EXIT);
  EXPECT_NE(run.output.find("-c, --no-color"), std::string::npos);
  EXPECT_NE(run.output.find("--screen-reader   для экранного диктора"), std::string::npos);
  EXPECT_NE(run.output.find("переменная окружения ACCESSIBLE"), std::string::npos);
  EXPECT_NE(run.output.find("settings.json"), std::string::npos);
  EXPECT_NE(run.output.find("readme.txt"), std::string::npos);
}

TEST(Flags, NoColourFromAFlagOrTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const Case cases[] = {{"-c", {"-c"}, {}},
                        {"--no-color", {"--no-color"}, {}},
                        {"NO_COLOR", {}, {{"NO_COLOR", "1"}}}};
  for (const Case& c : cases) {
    Launch launch = game_with(quick_settings(), 80, c.arguments);
    // These join whatever game_with has set, and ExecArgs lets them replace a variable of the same
    // name inherited from the test runner.
    launch.environment.insert(launch.environment.end(), c.environment.begin(), c.environment.end());
    PtySession game(launch);
    answer_at(game, RULES_QUESTION, "s", 0);
    ASSERT_TRUE(game.wait_for(MENU_QUESTION, START)) << c.name;
    ASSERT_TRUE(game.send(std::string(CTRL_C)));
    EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0)) << c.name;
    // quick_settings turns colour on, so its absence from the whole output is the work of the flag
    // or variable.
    EXPECT_EQ(game.output().find("\x1b["), std::string::npos) << c.name;
    // The menu shows what the file holds, not what the flag forces.
    EXPECT_NE(game.output().find("4) Цветной вывод: ВКЛЮЧЕНО"), std::string::npos) << c.name;
  }
}

}  // namespace
