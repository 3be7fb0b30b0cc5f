// The game as a terminal screen reader gets it in the screen-reader mode: the raw bytes of the
// pseudo-terminal, read as whole lines, and a player who knows only those lines.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

#include "announced_lines.hpp"
#include "pty_session.hpp"
#include "screen.hpp"

namespace {

using namespace e2e;

constexpr std::string_view SAID_RULES_QUESTION = "Начнём играть?) (Д/н)\r\n";
constexpr std::string_view SAID_QUESTION = "В каком стакане звёздочка? (1, 2, 3)\r\n";
constexpr std::string_view SAID_CONTINUE = "Вы хотите продолжить? (Д/н)\r\n";
constexpr std::string_view SAID_MENU_QUESTION = "Введите номер варианта (0-5)\r\n";
constexpr std::string_view SAID_PAGE_QUESTION = "Введите номер комманды (0-5)\r\n";

/// Sends `answer` once the line `said` has come after `from`; the position after it.
std::size_t answer_after(PtySession& game, std::string_view said, std::string_view answer,
                         std::size_t from, std::chrono::milliseconds timeout = START) {
  EXPECT_TRUE(game.wait_for(said, timeout, from)) << tail(game.output()) << game.errors();
  const std::size_t after = game.output().find(said, from);
  EXPECT_TRUE(game.send(std::string(answer) + "\n"));
  return after == std::string::npos ? game.output().size() : after + said.size();
}

bool said(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Launch screen_reader_game(std::vector<std::string> arguments,
                          std::vector<std::pair<std::string, std::string>> environment = {}) {
  // The shipped settings, animations on: the mode must switch them off by itself.
  Launch launch = game_with(std::nullopt, 80, std::move(arguments));
  launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
  return launch;
}

/// When the byte at `offset` reached the terminal.
Clock::time_point arrival_of(const PtySession& game, std::size_t offset) {
  Clock::time_point time = game.arrivals().front().time;
  for (const Arrival& arrival : game.arrivals()) {
    if (arrival.offset > offset) {
      break;
    }
    time = arrival.time;
  }
  return time;
}

struct Pace {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
  double frame_pause;  ///< seconds between two of an exchange's seven frames
};

void PrintTo(const Pace& pace, std::ostream* out) {
  *out << pace.name;
}

class PlayedByEar : public ::testing::TestWithParam<Pace> {};

TEST_P(PlayedByEar, APlayerWhoFollowsOnlyTheSaidLinesWinsEightRoundsAtTheLevelsPace) {
  const Pace& pace = GetParam();
  PtySession game(screen_reader_game(pace.arguments, pace.environment));
  std::size_t at = answer_after(game, SAID_RULES_QUESTION, "", 0);
  constexpr int ROUNDS = 8;
  for (int round = 1; round <= ROUNDS; ++round) {
    ASSERT_TRUE(game.wait_for(SAID_QUESTION, ROUND, at)) << round << tail(game.output());
    const std::size_t question = game.output().find(SAID_QUESTION, at);
    const std::vector<std::string> lines =
        lines_of(std::string_view(game.output()).substr(at, question - at));
    const std::optional<Heard> star = follow_by_ear(lines);
    ASSERT_TRUE(star) << round << tail(game.output());
    EXPECT_GE(star->exchanges, 4) << round;
    EXPECT_LE(star->exchanges, 7) << round;

    // Each exchange is said when its seven frames begin, so the lines keep the level's pace.
    std::vector<Clock::time_point> exchanges;
    for (std::size_t line = game.output().find("Меняются ", at); line < question;
         line = game.output().find("Меняются ", line + 1)) {
      exchanges.push_back(arrival_of(game, line));
    }
    // A line read late (the machine busy) shortens the gap after the one before it, but the
    // game can never be early: a line said ahead of its frames makes most gaps short, and lines
    // said together make the whole span short.
    ASSERT_GE(exchanges.size(), 2u) << round;
    const auto seven_frames = std::chrono::duration<double>(7 * pace.frame_pause);
    std::vector<Clock::duration> gaps;
    for (std::size_t i = 1; i < exchanges.size(); ++i) {
      gaps.push_back(exchanges[i] - exchanges[i - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], seven_frames * 0.8) << round << ": the median gap";
    EXPECT_GE(arrival_of(game, question) - exchanges.front(),
              seven_frames * 0.5 * static_cast<double>(exchanges.size()))
        << round;

    ASSERT_TRUE(game.send(std::to_string(star->cup) + "\n"));
    at = question + SAID_QUESTION.size();
    ASSERT_TRUE(game.wait_for(SAID_CONTINUE, START, at)) << round << tail(game.output());
    const std::string won =
        "Вы выиграли! Счёт: выиграно " + std::to_string(round) + ", проиграно 0";
    EXPECT_TRUE(said(lines_of(std::string_view(game.output()).substr(at)), won))
        << round << tail(game.output());
    at = game.output().find(SAID_CONTINUE, at) + SAID_CONTINUE.size();
    ASSERT_TRUE(game.send(round < ROUNDS ? "д\n" : "н\n"));
  }
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  EXPECT_TRUE(game.output().ends_with("Ну, тогда до встречи)\r\n")) << tail(game.output());
  EXPECT_EQ(not_plain_lines(game.output()), std::nullopt) << tail(game.output());
  EXPECT_EQ(game.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, PlayedByEar,
    ::testing::Values(Pace{"DefaultLevel", {"--screen-reader"}, {}, 0.1},
                      Pace{"SuperHard", {"--screen-reader", "-H"}, {}, 0.025},
                      Pace{"AccessibleVariable", {}, {{"ACCESSIBLE", "1"}}, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

class SaidScreens : public ::testing::TestWithParam<Pace> {};

TEST_P(SaidScreens, TheRulesTheMenuAndTheDifficultyLevelsAreSaidAndTheFileKeepsItsForm) {
  PtySession game(screen_reader_game(GetParam().arguments, GetParam().environment));
  const nlohmann::ordered_json before =
      nlohmann::ordered_json::parse(read_file(game.data().settings_path()));
  std::size_t at = answer_after(game, SAID_RULES_QUESTION, "s", 0);
  at = answer_after(game, SAID_MENU_QUESTION, "2", at);
  at = answer_after(game, SAID_PAGE_QUESTION, "1", at);
  at = answer_after(game, SAID_MENU_QUESTION, "0", at);
  answer_after(game, SAID_RULES_QUESTION, "н", at);
  ASSERT_TRUE(game.wait_exit(EXIT).exited_with(0)) << tail(game.output());

  EXPECT_EQ(not_plain_lines(game.output()), std::nullopt) << tail(game.output());
  const std::vector<std::string> lines = lines_of(game.output());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "ЗВЕЗДОЛОВ");
  for (std::string_view line : {
           "Добро пожаловать в \"ЗВЕЗДОЛОВ\")",
           "• Показваются 2 стакана (\U0001F964) и звёздочка (\u2B50)",
           "• После этого звёздочка прячется под стакан, и стаканы меняются местами",
           "• В итоге, Вам нужно будет \"найти\" звёздочку под стаканом",
           "ЗВЕЗДОЛОВ - Настройки",
           "1) Анимации в разных меню: ВКЛЮЧЕНО",
           "2) Сложность и скорость игры: Нормально",
           "3) Замена Emoji на простые символы: ВЫКЛЮЧЕНО",
           "4) Цветной вывод: ВКЛЮЧЕНО",
           "5) Проверять разрешение консоли перед запуском: ВКЛЮЧЕНО",
           "0) Выйти из настроек",
           "НЕКОТОРОЫЕ ИЗМЕНЕНИЯ ВСТУПЯТ ТОЛЬКО ПОСЛЕ ПЕРЕЗАПУСКА!!",
           "Текущая сложность: Нормально",
           "1) ОЧЕНЬ СЛОЖНО",
           "2) Сложно",
           "3) Нормально",
           "4) Просто",
           "5) ОЧЕНЬ ПРОСТО",
           "Изменения сохранены!",
           "2) Сложность и скорость игры: ОЧЕНЬ СЛОЖНО",
           "Ну, тогда до встречи)",
       }) {
    EXPECT_TRUE(said(lines, line)) << line << "\n" << tail(game.output());
  }
  // Said once: the title is not animated again when the menu leads back to the rules.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ЗВЕЗДОЛОВ"), 1);

  // The change is saved; the mode itself is not, and no member is added.
  const nlohmann::ordered_json after =
      nlohmann::ordered_json::parse(read_file(game.data().settings_path()));
  std::vector<std::string> members_before;
  std::vector<std::string> members_after;
  for (const auto& [key, value] : before.items()) {
    members_before.push_back(key);
  }
  for (const auto& [key, value] : after.items()) {
    members_after.push_back(key);
  }
  EXPECT_EQ(members_after, members_before);
  EXPECT_EQ(after["difficult"], "super-hard");
  EXPECT_EQ(after["animation"], before["animation"]);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, SaidScreens,
    ::testing::Values(Pace{"Flag", {"--screen-reader"}, {}, 0.1},
                      Pace{"AccessibleVariable", {}, {{"ACCESSIBLE", "yes"}}, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

/// The same keys with and without a variable that asks for no screen reader.
std::string menu_and_back(std::vector<std::pair<std::string, std::string>> environment) {
  // Animations off, so the rules come at once; the bytes would be the same typed out.
  Launch launch = game_with(
      "{\"animation\": false, \"difficult\": \"normal\", \"simple_symbols\": false, "
      "\"color\": true, \"check_size\": false, \"symbols\": {\"default\": {\"cup\": "
      "\"\\ud83e\\udd64\", \"star\": \"\\u2b50\"}, \"simple\": {\"cup\": \"U\", \"star\": "
      "\"*\"}}}");
  launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
  PtySession game(launch);
  EXPECT_TRUE(game.wait_for(RULES_QUESTION, START)) << tail(game.output());
  EXPECT_TRUE(game.send("s\n"));
  EXPECT_TRUE(game.wait_for(MENU_QUESTION, START)) << tail(game.output());
  EXPECT_TRUE(game.send("0\n"));
  const std::size_t rules = game.output().find(MENU_QUESTION) + 1;
  EXPECT_TRUE(game.wait_for(RULES_QUESTION, START, rules)) << tail(game.output());
  EXPECT_TRUE(game.send("н\n"));
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  return game.output();
}

TEST(ScreenReader, AVariableThatSaysNoLeavesTheGameAsItIs) {
  const std::string usual = menu_and_back({});
  ASSERT_NE(usual.find(CLEAR_SCREEN), std::string::npos);
  ASSERT_NE(usual.find("\x1b[32mВКЛЮЧЕНО"), std::string::npos);
  for (const char* value : {"0", "false", "FALSE", ""}) {
    EXPECT_EQ(menu_and_back({{"ACCESSIBLE", value}}), usual) << value;
  }
}

struct Terminal {
  const char* name;
  unsigned short columns;
  bool output_to_pipe;
};

void PrintTo(const Terminal& terminal, std::ostream* out) {
  *out << terminal.name;
}

class AnyTerminal : public ::testing::TestWithParam<Terminal> {};

TEST_P(AnyTerminal, TheModeAsksForNoSizeAndARoundIsWonByEar) {
  Launch launch = screen_reader_game({"--screen-reader", "-H"});
  launch.rows = GetParam().columns == 0 ? 0 : launch.rows;
  launch.columns = GetParam().columns;
  launch.output_to_pipe = GetParam().output_to_pipe;
  PtySession game(launch);
  // A pipe gets "\n" where a terminal passes on "\r\n".
  const auto shown = [&] {
    return launch.output_to_pipe ? on_terminal(game.output()) : game.output();
  };
  const auto wait_said = [&](std::string_view line, std::chrono::milliseconds timeout) {
    return game.wait_until([&] { return shown().find(line) != std::string::npos; }, timeout);
  };
  ASSERT_TRUE(wait_said(SAID_RULES_QUESTION, START)) << game.errors() << tail(shown());
  ASSERT_TRUE(game.send("\n"));
  ASSERT_TRUE(wait_said(SAID_QUESTION, ROUND)) << tail(shown());
  const std::optional<Heard> star = follow_by_ear(lines_of(shown()));
  ASSERT_TRUE(star) << tail(shown());
  ASSERT_TRUE(game.send(std::to_string(star->cup) + "\n"));
  ASSERT_TRUE(wait_said(SAID_CONTINUE, START)) << tail(shown());
  EXPECT_TRUE(said(lines_of(shown()), "Вы выиграли! Счёт: выиграно 1, проиграно 0"))
      << tail(shown());
  ASSERT_TRUE(game.send("н\n"));
  EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
  EXPECT_TRUE(shown().ends_with("Ну, тогда до встречи)\r\n")) << tail(shown());
  EXPECT_EQ(not_plain_lines(shown()), std::nullopt) << tail(shown());
  EXPECT_EQ(game.errors(), "");
  EXPECT_EQ(game.terminal_output(), "");
}

INSTANTIATE_TEST_SUITE_P(ScreenReader, AnyTerminal,
                         ::testing::Values(Terminal{"Narrow", 20, false},
                                           Terminal{"OfNoKnownSize", 0, false},
                                           Terminal{"OutputInAPipe", 80, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenReader, WithNoTerminalAtAllTheRulesAreSaidUntilTheInputEnds) {
  const PipedRun run = run_piped(screen_reader_game({"--screen-reader"}), EXIT);
  EXPECT_TRUE(run.status.exited_with(0)) << run.status.describe();
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(not_plain_lines(on_terminal(run.output)), std::nullopt) << run.output;
  EXPECT_TRUE(run.output.starts_with("ЗВЕЗДОЛОВ\nДобро пожаловать в \"ЗВЕЗДОЛОВ\")\n"))
      << run.output;
  EXPECT_TRUE(run.output.ends_with("Начнём играть?) (Д/н)\nДо встречи)\n")) << run.output;
}

TEST(ScreenReader, OutsideTheModeANarrowTerminalOrAPipeStopsTheGame) {
  struct Case {
    const char* name;
    unsigned short columns;
    bool output_to_pipe;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string_view errors;
  };
  const std::string_view too_narrow =
      "Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг -S или "
      "--no-check-size для снятия проверки на размер консоли)\n";
  const Case cases[] = {
      {"narrow", 38, false, {}, too_narrow},
      {"narrow, ACCESSIBLE=0", 38, false, {{"ACCESSIBLE", "0"}}, too_narrow},
      {"output in a pipe", 80, true, {}, CANNOT_RUN},
  };
  for (const Case& c : cases) {
    Launch launch = screen_reader_game({}, c.environment);
    launch.columns = c.columns;
    launch.output_to_pipe = c.output_to_pipe;
    PtySession game(launch);
    EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0)) << c.name;
    EXPECT_EQ(game.errors(), c.errors) << c.name;
    EXPECT_EQ(game.output(), "") << c.name;
  }
}

}  // namespace
