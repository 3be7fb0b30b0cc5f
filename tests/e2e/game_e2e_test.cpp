#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.hpp"
#include "screen.hpp"
#include "vterm_screen.hpp"

namespace {

using namespace e2e;

struct Settings {
  bool color = true;
  bool check_size = false;
  bool simple_symbols = false;
};

/// The shipped symbols at the fastest level, without typed texts so that the rules come at once.
std::string settings_json(const Settings& settings) {
  const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  return "{\"animation\": false, \"difficult\": \"super-hard\", \"simple_symbols\": " +
         flag(settings.simple_symbols) + ", \"color\": " + flag(settings.color) +
         ", \"check_size\": " + flag(settings.check_size) +
         ", \"symbols\": {\"default\": {\"cup\": \"\\ud83e\\udd64\", \"star\": \"\\u2b50\"}, "
         "\"simple\": {\"cup\": \"U\", \"star\": \"*\"}}}";
}

void expect_goodbye_once_and_last(const std::string& output) {
  EXPECT_EQ(occurrences(output, GOODBYE), 1u) << tail(output);
  EXPECT_TRUE(output.ends_with(on_terminal("\n" + std::string(GOODBYE) + "\n"))) << tail(output);
}

/// The rows of cups drawn in `output`, in order. Each is written after a carriage return over
/// the one before; only the simple symbols, "U" and "*", are recognised.
std::vector<std::string> cup_rows(std::string_view output) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at <= output.size();) {
    const std::size_t end = std::min(output.find('\r', at), output.size());
    const std::string_view piece = output.substr(at, end - at);
    if (piece.find_first_of("U*") != std::string_view::npos &&
        piece.find_first_not_of(" U*") == std::string_view::npos) {
      rows.emplace_back(piece);
    }
    at = end + 1;
  }
  return rows;
}

/// Follows the star through what the screen showed: first the star in place of a cup, then
/// the three cups at rest, then seven rows per exchange. In the second row of an exchange only
/// the cup left out of it is still at rest. The star's cup, 1 to 3, and the exchanges counted;
/// nothing when the rows do not read that way.
struct Tracked {
  int star_cup;
  std::size_t exchanges;
};
std::optional<Tracked> follow_the_star(const std::vector<std::string>& rows) {
  constexpr std::size_t ROWS_PER_EXCHANGE = 7;
  if (rows.size() < 2 || (rows.size() - 2) % ROWS_PER_EXCHANGE != 0) {
    return std::nullopt;
  }
  std::vector<std::size_t> rest;
  for (std::size_t column = 0; column < rows[1].size(); ++column) {
    if (rows[1][column] == 'U') {
      rest.push_back(column);
    }
  }
  if (rest.size() != 3) {
    return std::nullopt;
  }
  const auto holds = [](const std::string& row, std::size_t column, char symbol) {
    return column < row.size() && row[column] == symbol;
  };
  std::optional<std::size_t> star;
  for (std::size_t cup = 0; cup < 3; ++cup) {
    if (holds(rows[0], rest[cup], '*')) {
      star = cup;
    }
  }
  if (!star) {
    return std::nullopt;
  }
  for (std::size_t first = 2; first < rows.size(); first += ROWS_PER_EXCHANGE) {
    std::vector<std::size_t> moving;
    for (std::size_t cup = 0; cup < 3; ++cup) {
      if (!holds(rows[first + 1], rest[cup], 'U')) {
        moving.push_back(cup);
      }
    }
    if (moving.size() != 2) {
      return std::nullopt;
    }
    if (*star == moving[0]) {
      star = moving[1];
    } else if (*star == moving[1]) {
      star = moving[0];
    }
  }
  return Tracked{static_cast<int>(*star) + 1, (rows.size() - 2) / ROWS_PER_EXCHANGE};
}

std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += "[" + row + "]\n";
  }
  return text;
}

/// Answers the rules screen with a yes, so that the rounds begin.
void start_rounds(e2e::PtySession& game) {
  ASSERT_TRUE(game.wait_for(RULES_QUESTION, START)) << tail(game.output()) << game.errors();
  ASSERT_TRUE(game.send("\n"));
}

/// Waits for the question of the round that starts at `from` and reads where the star is.
std::optional<Tracked> watch_round(e2e::PtySession& game, std::size_t from = 0) {
  if (!game.wait_for(QUESTION, ROUND, from)) {
    ADD_FAILURE() << "no question: " << tail(game.output()) << game.errors();
    return std::nullopt;
  }
  const std::vector<std::string> rows = cup_rows(std::string_view(game.output()).substr(from));
  const std::optional<Tracked> tracked = follow_the_star(rows);
  if (!tracked) {
    ADD_FAILURE() << "the cups cannot be followed:\n" << joined(rows);
  }
  return tracked;
}

std::string where_the_star_was(int cup) {
  return "Звёздочка была в" + std::string(cup == 2 ? "о " : " ") + std::to_string(cup) + " стакане";
}

int wrong_cup(int cup) {
  return cup % 3 + 1;
}

struct WidthCase {
  const char* name;
  unsigned short columns;
  std::optional<std::string> settings;  // the shipped file when empty
  std::vector<std::string> arguments;
  bool starts;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ConsoleWidth, NarrowConsoleIsRefusedUnlessTheCheckIsOff) {
  const WidthCase& c = GetParam();
  e2e::PtySession game(game_with(c.settings, c.columns, c.arguments));
  if (c.starts) {
    ASSERT_TRUE(game.wait_for(TITLE, START)) << game.output() << game.errors();
    ASSERT_TRUE(game.send(CTRL_C));
  }
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  if (c.starts) {
    EXPECT_EQ(game.errors(), "");
  } else {
    EXPECT_EQ(game.errors(),
              "Ширина консоли уж слишком мала, сделайте её пошире (или поставьте флаг -S или "
              "--no-check-size для снятия проверки на размер консоли)\n");
    EXPECT_EQ(game.output(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Game, ConsoleWidth,
    ::testing::Values(
        WidthCase{"Narrow", 38, std::nullopt, {}, false},
        WidthCase{"WideEnough", 39, std::nullopt, {}, true},
        WidthCase{"NarrowWithCheckOffInFile", 38, settings_json({.check_size = true}), {}, true},
        WidthCase{"NarrowWithShortFlag", 38, std::nullopt, {"-S"}, true},
        WidthCase{"NarrowWithLongFlag", 38, std::nullopt, {"--no-check-size"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoTerminal, GameRefusesToRunWhenStdoutIsNotATerminal) {
  const e2e::PipedRun run = e2e::run_piped(game_with(std::nullopt), EXIT);
  EXPECT_TRUE(run.status.exited_with(0)) << run.status.describe();
  EXPECT_EQ(run.errors, "Хмм, кажется, здесь нельзя запустить эту игру...\n");
  EXPECT_EQ(run.output, "");
}

struct BrokenSettings {
  const char* name;
  std::optional<std::string> text;  // no file at all when empty
};

void PrintTo(const BrokenSettings& c, std::ostream* out) {
  *out << c.name;
}

class SettingsFile : public ::testing::TestWithParam<BrokenSettings> {};

TEST_P(SettingsFile, BrokenFileStopsTheGameWithOneLineNamingIt) {
  e2e::Launch launch = game_with(GetParam().text);
  if (!GetParam().text) {
    launch.settings_source.clear();
  }
  e2e::PtySession game(launch);
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(1)) << status.describe();
  EXPECT_EQ(game.output(), "");
  const std::string prefix =
      "Не удалось загрузить настройки из файла \"" + game.data().settings_path().string() + "\": ";
  EXPECT_TRUE(game.errors().starts_with(prefix)) << game.errors();
  EXPECT_GT(game.errors().size(), prefix.size() + 1) << "no reason given";
  EXPECT_TRUE(game.errors().ends_with("\n")) << game.errors();
  EXPECT_EQ(occurrences(game.errors(), "\n"), 1u) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Game, SettingsFile,
    ::testing::Values(
        BrokenSettings{"Missing", std::nullopt}, BrokenSettings{"Empty", ""},
        BrokenSettings{"NotJson", "{\"color\": tru"}, BrokenSettings{"JsonArray", "[1, 2]"},
        BrokenSettings{"JsonString", "\"settings\""},
        BrokenSettings{"NoSymbols", "{\"color\": true}"},
        BrokenSettings{"NoSelectedPair",
                       "{\"simple_symbols\": true, "
                       "\"symbols\": {\"default\": {\"cup\": \"U\", \"star\": \"*\"}}}"},
        BrokenSettings{"PairWithoutStar", "{\"symbols\": {\"default\": {\"cup\": \"U\"}}}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interrupt, CtrlCDuringTheAnimationEndsTheGameAtOnce) {
  e2e::PtySession game(game_with(settings_json({})));
  start_rounds(game);
  // The score line comes right before the star, which stays for 1.5 s.
  ASSERT_TRUE(game.wait_for("Счёт", START)) << game.output() << game.errors();
  const auto sent = e2e::Clock::now();
  ASSERT_TRUE(game.send(CTRL_C));
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  // The round opens with a pause of 1.5 s; waking only at its end would take longer than this.
  EXPECT_LT(std::chrono::duration_cast<e2e::milliseconds>(e2e::Clock::now() - sent).count(), 1000);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_EQ(game.output().find(QUESTION), std::string::npos);
  expect_goodbye_once_and_last(game.output());
  EXPECT_EQ(game.errors(), "");
}

struct Key {
  const char* name;
  std::string_view bytes;
};

void PrintTo(const Key& key, std::ostream* out) {
  *out << key.name;
}

class LeavingAtTheQuestion : public ::testing::TestWithParam<Key> {};

TEST_P(LeavingAtTheQuestion, SaysGoodbyeOnceAndExitsCleanly) {
  e2e::PtySession game(game_with(settings_json({})));
  start_rounds(game);
  ASSERT_TRUE(game.wait_for(QUESTION, ROUND)) << tail(game.output()) << game.errors();
  ASSERT_TRUE(game.send(GetParam().bytes));
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  expect_goodbye_once_and_last(game.output());
  EXPECT_EQ(game.output().find("Вы выиграли"), std::string::npos);
  EXPECT_EQ(game.output().find("Вы проиграли"), std::string::npos);
  EXPECT_EQ(game.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Game, LeavingAtTheQuestion,
                         ::testing::Values(Key{"CtrlC", CTRL_C}, Key{"EndOfInput", END_OF_INPUT}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Answer {
  const char* name;
  bool right;
};

void PrintTo(const Answer& answer, std::ostream* out) {
  *out << answer.name;
}

class RoundVerdict : public ::testing::TestWithParam<Answer> {};

TEST_P(RoundVerdict, AgreesWithTheCupsOnScreenAndDecliningSaysFarewell) {
  e2e::Launch launch = game_with(settings_json({.simple_symbols = true}));
  // The answer's echo ends its line on screen, as for a player.
  launch.echo = true;
  e2e::PtySession game(launch);
  start_rounds(game);
  const std::optional<Tracked> round = watch_round(game);
  ASSERT_TRUE(round);
  EXPECT_GE(round->exchanges, 4u);
  EXPECT_LE(round->exchanges, 7u);

  const int answer = GetParam().right ? round->star_cup : wrong_cup(round->star_cup);
  ASSERT_TRUE(game.send(std::to_string(answer) + "\n"));
  ASSERT_TRUE(game.wait_for(CONTINUE, EXIT)) << tail(game.output());
  ScreenModel screen(24, 80);
  screen.feed(game.output());
  const std::vector<std::string> rows = screen.text();
  const auto bar = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.find("Вы выиграли") != row.npos || row.find("Вы проиграли") != row.npos;
  });
  ASSERT_NE(bar, rows.end()) << screen.dump();
  // The verdict's background fills its whole row, green or red, and ends with it.
  const int bar_row = static_cast<int>(bar - rows.begin());
  EXPECT_EQ(screen.background(bar_row), std::string(80, GetParam().right ? '2' : '1'))
      << screen.dump();
  for (int row = bar_row + 1; row < screen.rows(); ++row) {
    EXPECT_EQ(screen.background(row), std::string(80, '.')) << screen.dump();
  }
  const std::string shown = without_colour(game.output());
  if (GetParam().right) {
    EXPECT_NE(shown.find("Вы выиграли!)) Счёт 1:0"), std::string::npos) << tail(shown);
    EXPECT_EQ(shown.find("Вы проиграли"), std::string::npos);
  } else {
    EXPECT_NE(shown.find("Вы проиграли( Счёт 0:1"), std::string::npos) << tail(shown);
    EXPECT_NE(shown.find(where_the_star_was(round->star_cup)), std::string::npos) << tail(shown);
    EXPECT_EQ(shown.find("Вы выиграли"), std::string::npos);
  }

  ASSERT_TRUE(game.send("н\n"));
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_TRUE(game.output().ends_with(FAREWELL)) << tail(game.output());
  EXPECT_EQ(game.output().find(GOODBYE), std::string::npos);
  EXPECT_EQ(game.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Game, RoundVerdict,
                         ::testing::Values(Answer{"Right", true}, Answer{"Wrong", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rounds, AnotherRoundStartsOnAClearScreenAndKeepsTheScore) {
  e2e::PtySession game(game_with(settings_json({.simple_symbols = true})));
  start_rounds(game);
  const std::optional<Tracked> first = watch_round(game);
  ASSERT_TRUE(first);
  ASSERT_TRUE(game.send("4\n"));
  ASSERT_TRUE(game.wait_for(RETRY, EXIT)) << tail(game.output());
  ASSERT_TRUE(game.send(std::to_string(first->star_cup) + "\n"));
  ASSERT_TRUE(game.wait_for(CONTINUE, EXIT)) << tail(game.output());

  const std::size_t second_start = game.output().size();
  ASSERT_TRUE(game.send("\n"));  // an empty answer is a yes
  const std::optional<Tracked> second = watch_round(game, second_start);
  ASSERT_TRUE(second);
  const std::string second_round = without_colour(game.output().substr(second_start));
  EXPECT_NE(second_round.find("Тогда продолжим)"), std::string::npos);
  EXPECT_NE(second_round.find("Счёт 1:0"), std::string::npos) << second_round;
  EXPECT_EQ(occurrences(game.output(), CLEAR_SCREEN), 3u)
      << "the screen is cleared for the opening and for each round";
  EXPECT_LT(second_round.find(CLEAR_SCREEN), second_round.find(TITLE));

  ASSERT_TRUE(game.send(std::to_string(wrong_cup(second->star_cup)) + "\n"));
  ASSERT_TRUE(game.wait_for(CONTINUE, EXIT, second_start)) << tail(game.output());
  EXPECT_NE(without_colour(game.output()).find("Вы проиграли( Счёт 1:1"), std::string::npos)
      << tail(game.output());
  ASSERT_TRUE(game.send("нет\n"));
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_TRUE(game.output().ends_with(FAREWELL)) << tail(game.output());
  EXPECT_EQ(game.errors(), "");
}

struct Colour {
  const char* name;
  bool on;
};

void PrintTo(const Colour& colour, std::ostream* out) {
  *out << colour.name;
}

class ColourSetting : public ::testing::TestWithParam<Colour> {};

TEST_P(ColourSetting, DecidesWhetherAWholeRoundIsColoured) {
  e2e::PtySession game(game_with(settings_json({.color = GetParam().on})));
  start_rounds(game);
  ASSERT_TRUE(game.wait_for(QUESTION, ROUND)) << tail(game.output()) << game.errors();
  ASSERT_TRUE(game.send("1\n"));
  ASSERT_TRUE(game.wait_for(CONTINUE, EXIT)) << tail(game.output());
  ASSERT_TRUE(game.send("н\n"));
  const e2e::ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_EQ(game.errors(), "");

  const std::string& output = game.output();
  EXPECT_EQ(output.find("\x1b[") != std::string::npos, GetParam().on) << tail(output);
  const std::size_t score = output.find("Счёт ");
  ASSERT_NE(score, std::string::npos);
  std::string score_line = output.substr(score, output.find('\r', score) - score);
  score_line.erase(score_line.find_last_not_of(' ') + 1);
  EXPECT_EQ(without_colour(score_line), "Счёт 0:0");
  EXPECT_EQ(score_line.find("\x1b[") != std::string::npos, GetParam().on) << score_line;
  EXPECT_TRUE(output.ends_with(FAREWELL)) << tail(output);
}

INSTANTIATE_TEST_SUITE_P(Game, ColourSetting,
                         ::testing::Values(Colour{"On", true}, Colour{"Off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
