#include "scense/game.hpp"

#include <gtest/gtest.h>

#include "game_fixture.hpp"

namespace scense {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

/// A frame row of the simple symbols on 80 columns: U for a cup, * for the star.
std::string frame(std::string cells) {
  for (char& c : cells) {
    c = c == '.' ? ' ' : c;
  }
  return "\r" + blanks(34) + cells;
}

std::string frames(std::initializer_list<std::string> rows, const std::string& pause) {
  std::string drawn;
  for (const std::string& row : rows) {
    drawn += frame(row) + "[pause " + pause + "]";
  }
  return drawn;
}

const std::string TITLE_BAR = "\r\x1b[30;47m" + blanks(36) + "ЗВЕЗДОЛОВ" + blanks(35) + "\x1b[0m\n";
const std::string QUESTION = "В каком стакане звёздочка? (1, 2, 3): ";
const std::string AGAIN = "Вы ввели данные неверно! Повторите попытку (1, 2, 3): ";
const std::string GO_ON = "Вы хотите продолжить? (Д/н): ";

class GameRoundTest : public GameFixture {
 protected:
  /// A round of `kinds` exchanges with the star starting under cup start + 1.
  void draw(std::vector<int> kinds, int start) {
    console_.randoms = {static_cast<int>(kinds.size())};
    console_.randoms.insert(console_.randoms.end(), kinds.begin(), kinds.end());
    console_.randoms.push_back(start);
  }
};

TEST_F(GameRoundTest, AWonRoundByteForByteWithItsPauses) {
  use_settings(
      shipped_settings({{"simple_symbols", true}, {"difficult", "hard"}, {"animation", false}}));
  // The star moves 1 -> 2 (kind 0) -> 2 (kind 1) -> 0 (kind 2) -> 0 (kind 0).
  draw({0, 1, 2, 0}, 1);
  console_.input = {"1", "н"};
  EXPECT_FALSE(game(console_, {24, 80}));

  const std::string right =
      frames({"U.....U.....U", "U......U...U.", "U.......U.U..", "U........U...", "U.......U.U..",
              "U......U...U.", "U.....U.....U"},
             "0.05");
  const std::string left =
      frames({"U.....U.....U", ".U...U......U", "..U.U.......U", "...U........U", "..U.U.......U",
              ".U...U......U", "U.....U.....U"},
             "0.05");
  const std::string edge =
      frames({"U.....U.....U", "..U...U...U..", "....U.U.U....", "......U......", "....U.U.U....",
              "..U...U...U..", "U.....U.....U"},
             "0.05");
  EXPECT_EQ(console_.transcript,
            TITLE_BAR + blanks(36) + "Счёт \x1b[32m0\x1b[0m:\x1b[31m0\x1b[0m" + blanks(36) + "\n" +
                std::string(10, '\n') + frame("U.....*.....U") + "[pause 1.5]" +
                frame("U.....U.....U") + "[pause 0.5]" + right + left + edge + right +
                std::string(8, '\n') + QUESTION + "[read 1]" + "\x1b[42m" + blanks(29) +
                "Вы выиграли!)) Счёт 1:0" + blanks(28) + "\x1b[0m\n" + GO_ON + "[read н]" +
                "Ну, тогда до встречи)");
  EXPECT_EQ(count, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(console_.random_ranges,
            (std::vector<std::pair<int, int>>{{4, 7}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}}));
}

TEST_F(GameRoundTest, ALostRoundNamesTheCupAndGoesOnWhenAsked) {
  use_settings(shipped_settings({{"difficult", "super-easy"}}));
  draw({2, 2, 2, 2, 2, 2, 2}, 1);
  console_.input = {"3", "ДА"};
  EXPECT_TRUE(game(console_, {24, 80}));

  const std::string& out = console_.out;
  EXPECT_NE(out.find("\x1b[41m" + blanks(29) + "Вы проиграли( Счёт 0:1" + blanks(29) + "\x1b[0m\n" +
                     blanks(27) + "Звёздочка была во \x1b[32m2\x1b[0m стакане" + blanks(26) + "\n" +
                     GO_ON),
            std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with("\rТогда продолжим)"));
  EXPECT_NE(out.find("\U0001F964     \u2B50     \U0001F964"), std::string::npos);

  // 1.5 and 0.5 around the star, 7 exchanges of 7 frames, the typed text, then 0.4.
  std::vector<double> expected = {1.5, 0.5};
  expected.insert(expected.end(), 49, 0.4);
  expected.insert(expected.end(), 15, 0.025);
  expected.push_back(0.4);
  EXPECT_EQ(console_.pauses, expected);
  EXPECT_EQ(count, (std::array<int, 2>{0, 1}));

  // The next round shows the score before it is played.
  draw({0, 0, 0, 0}, 2);
  console_.input = {"1", "no"};
  console_.out.clear();
  EXPECT_FALSE(game(console_, {24, 80}));
  EXPECT_NE(console_.out.find("Счёт \x1b[32m0\x1b[0m:\x1b[31m1\x1b[0m"), std::string::npos);
  EXPECT_NE(console_.out.find("Звёздочка была в \x1b[32m3\x1b[0m стакане"), std::string::npos);
}

TEST_F(GameRoundTest, TheFramesStandHalfWayDownAndTheQuestionNearTheBottom) {
  struct Case {
    int rows;
    int before_frames;
    int before_question;
  };
  const Case cases[] = {{24, 10, 8}, {9, 2, 1}, {8, 2, 0}, {4, 0, 0}, {3, 0, 0}, {1, 0, 0}};
  use_settings(shipped_settings({{"simple_symbols", true}, {"animation", false}}));
  for (const Case& c : cases) {
    draw({1, 1, 1, 1}, 0);
    console_.input = {"1", "н"};
    console_.out.clear();
    game(console_, {c.rows, 80});
    const std::string& out = console_.out;
    EXPECT_NE(
        out.find(blanks(36) + "\n" + std::string(c.before_frames, '\n') + frame("*.....U.....U")),
        std::string::npos)
        << c.rows << " rows";
    EXPECT_NE(out.find(frame("U.....U.....U") + std::string(c.before_question, '\n') + QUESTION),
              std::string::npos)
        << c.rows << " rows";
  }
}

TEST_F(GameRoundTest, OnlyTheFirstAnswerIsTrimmed) {
  struct Case {
    std::vector<std::string> answers;
    int asked_again;
  };
  const Case cases[] = {
      {{" 2 "}, 0},         {{"\t2"}, 0},    {{"12", "0", " 2 ", "２", "2"}, 4},
      {{"", "-1", "2"}, 2}, {{"4", "3"}, 1},
  };
  use_settings(shipped_settings({{"animation", false}}));
  for (const Case& c : cases) {
    draw({0, 0, 0, 0}, 1);
    console_.input.assign(c.answers.begin(), c.answers.end());
    console_.input.push_back("н");
    console_.out.clear();
    game(console_, {24, 80});
    std::size_t asked = 0;
    for (std::size_t at = console_.out.find(AGAIN); at != std::string::npos;
         at = console_.out.find(AGAIN, at + 1)) {
      ++asked;
    }
    EXPECT_EQ(asked, static_cast<std::size_t>(c.asked_again)) << c.answers.front();
    EXPECT_TRUE(console_.input.empty());
  }
}

TEST_F(GameRoundTest, TheFramePauseFollowsTheStoredLevel) {
  const std::pair<lib::json, double> cases[] = {
      {"super-hard", 0.025}, {"NORMAL", 0.1},  {3, 0.1},
      {"SUPER-EASY", 0.4},   {"unknown", 0.1}, {nullptr, 0.1},
  };
  for (const auto& [level, pause] : cases) {
    use_settings(shipped_settings({{"difficult", level}, {"animation", false}}));
    draw({0, 1, 2, 0, 1, 2, 0}, 2);
    console_.input = {"1", "н"};
    console_.pauses.clear();
    game(console_, {24, 80});
    std::vector<double> expected = {1.5, 0.5};
    expected.insert(expected.end(), 49, pause);
    EXPECT_EQ(console_.pauses, expected) << level.dump();
  }
}

TEST_F(GameRoundTest, FramesFollowTheSymbolsChosenBetweenRounds) {
  draw({0, 0, 0, 0}, 0);
  console_.input = {"1", ""};
  game(console_, {24, 80});
  EXPECT_EQ(console_.out.find("U     U     U"), std::string::npos);
  lib::Settings::DATA["simple_symbols"] = true;
  draw({0, 0, 0, 0}, 0);
  console_.input = {"1", "н"};
  game(console_, {24, 80});
  EXPECT_NE(console_.out.find("U     U     U"), std::string::npos);
}

TEST_F(GameRoundTest, AnnouncesTheStarEachExchangeTheQuestionAndTheResultAsTheyShow) {
  struct Case {
    std::vector<int> kinds;
    int start;
    std::vector<std::string> answers;
    std::vector<std::string> heard;
  };
  const std::string star = "Звёздочка в стакане ";
  const std::string question = "В каком стакане звёздочка? (1, 2, 3)";
  const std::string again = "Вы ввели данные неверно! Повторите попытку (1, 2, 3)";
  const std::string go_on = "Вы хотите продолжить? (Д/н)";
  const std::string bye = "Ну, тогда до встречи)";
  const Case cases[] = {
      // 2 -> 3 -> 3 -> 1 -> 1: won with 1.
      {{0, 1, 2, 0},
       1,
       {"1", "н"},
       {star + "2", "Меняются 2 и 3", "Меняются 1 и 2", "Меняются 1 и 3", "Меняются 2 и 3",
        question, "Вы выиграли! Счёт: выиграно 1, проиграно 0", go_on, bye}},
      // 1 -> 2 -> 1 -> 2 -> 1 -> 3 -> 3 -> 2: lost with 3 after a wrong answer; "во 2"; goes on.
      {{1, 1, 1, 1, 2, 1, 0},
       0,
       {"4", "3", "д"},
       {star + "1", "Меняются 1 и 2", "Меняются 1 и 2", "Меняются 1 и 2", "Меняются 1 и 2",
        "Меняются 1 и 3", "Меняются 1 и 2", "Меняются 2 и 3", question, again,
        "Вы проиграли. Звёздочка была во 2 стакане. Счёт: выиграно 1, проиграно 1", go_on,
        "Тогда продолжим)"}},
      // 3 stays where it is: lost with 2; "в 3".
      {{1, 1, 1, 1},
       2,
       {"2", "н"},
       {star + "3", "Меняются 1 и 2", "Меняются 1 и 2", "Меняются 1 и 2", "Меняются 1 и 2",
        question, "Вы проиграли. Звёздочка была в 3 стакане. Счёт: выиграно 1, проиграно 2", go_on,
        bye}},
  };
  use_settings(shipped_settings({{"simple_symbols", true}, {"animation", false}}));
  for (const Case& c : cases) {
    draw(c.kinds, c.start);
    console_.input.assign(c.answers.begin(), c.answers.end());
    console_.announcements.clear();
    console_.pauses.clear();
    console_.out.clear();
    game(console_, {24, 80});

    std::vector<std::string> heard;
    for (const auto& announcement : console_.announcements) {
      heard.push_back(announcement.text);
    }
    EXPECT_EQ(heard, c.heard) << c.start;
    // Each at the pace of the frames: the star's just before its frame, each exchange's just
    // before the first of its 7 frames, the question once the last frame's pause is over.
    const auto& said = console_.announcements;
    ASSERT_GE(said.size(), c.kinds.size() + 2);
    EXPECT_EQ(said[0].pauses_before, 0U);
    EXPECT_EQ(console_.out.substr(said[0].output_before, 1), "\r");
    for (std::size_t exchange = 0; exchange < c.kinds.size(); ++exchange) {
      EXPECT_EQ(said[exchange + 1].pauses_before, 2 + 7 * exchange) << exchange;
      EXPECT_EQ(console_.out.substr(said[exchange + 1].output_before, 1), "\r") << exchange;
    }
    EXPECT_EQ(said[c.kinds.size() + 1].pauses_before, 2 + 7 * c.kinds.size());
    // Nothing of a frame is ever said.
    for (const auto& announcement : said) {
      EXPECT_EQ(announcement.text.find("U "), std::string::npos) << announcement.text;
    }
  }
}

TEST_F(GameRoundTest, TheEndOfInputAtAPromptIsNoAnswer) {
  draw({0, 0, 0, 0}, 0);
  EXPECT_THROW(game(console_, {24, 80}), lib::InputClosed);
  draw({0, 0, 0, 0}, 0);
  console_.input = {"1"};
  EXPECT_THROW(game(console_, {24, 80}), lib::InputClosed);
}

}  // namespace
}  // namespace scense
