#include "scense/render_doc.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game_fixture.hpp"
#include "lib/doc.hpp"
#include "lib/output/format.hpp"
#include "lib/output/unicode.hpp"

namespace scense {
namespace {

/// The lines a terminal would show for output that redraws lines after "\r".
std::vector<std::string> screen_lines(const std::string& out) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < out.size(); ++at) {
    if (out[at] == '\n') {
      lines.emplace_back();
    } else if (out[at] == '\r') {
      // Every redraw in this game writes the whole line again, longer than before.
      lines.back().clear();
    } else {
      lines.back() += out[at];
    }
  }
  return lines;
}

using RulesTest = GameFixture;

TEST_F(RulesTest, TheRulesAreTypedAndCutToTheWidth) {
  console_.terminal = {24, 39};
  console_.input = {""};
  render_doc(console_, console_.terminal);
  const std::vector<std::string> lines = screen_lines(console_.out);
  for (const std::string& line : lines) {
    EXPECT_LE(lib::length(line), 38u) << line;
  }
  const auto bullet =
      std::find(lines.begin(), lines.end(), "    • После этого звёздочка прячется п");
  ASSERT_NE(bullet, lines.end());
  EXPECT_EQ(bullet[1], "од стакан, и стаканы меняются местами");
  EXPECT_EQ(bullet[2], "");
  EXPECT_EQ(bullet[3], "    • В итоге, Вам нужно будет \"найти\"");
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Добро пожаловать в \"ЗВЕЗДОЛОВ\")");
  EXPECT_EQ(lines[3], "    • Показваются 2 стакана (\U0001F964) и звёз");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Для входа в настройки введите \"настрой"),
            lines.end());
}

TEST_F(RulesTest, TheRulesWithoutAnimationComeAtOnceWithTheCapturedSymbols) {
  use_settings(shipped_settings({{"animation", false}, {"simple_symbols", true}}));
  // The rules keep the symbols of the start even when the setting changes later.
  lib::Settings::DATA["simple_symbols"] = false;
  console_.input = {"нет"};
  EXPECT_EQ(render_doc(console_, {24, 80}), SceneResult::no);
  const std::string rules =
      lib::format(lib::DOC, "U", "*", "\"настройки\", \"s\", \"settings\" или \"1\"");
  EXPECT_EQ(console_.transcript, std::string("\n") + rules + "[read нет]Ну, тогда до встречи)");
}

TEST_F(RulesTest, TheRulesAreSaidLineByLineBeforeTheyAreTypedThenTheAnswer) {
  const std::vector<std::string> rules = {
      "Добро пожаловать в \"ЗВЕЗДОЛОВ\")",
      "Правила игры очень просты:",
      "• Показваются 2 стакана (U) и звёздочка (*)",
      "• После этого звёздочка прячется под стакан, и стаканы меняются местами",
      "• В итоге, Вам нужно будет \"найти\" звёздочку под стаканом",
      "Для входа в настройки введите \"настройки\", \"s\", \"settings\" или \"1\"",
      "P.S.: После запусука программы лучше не изменять размер терминала",
      "P.P.S.: ЕСЛИ СТАКАН И ЗВЁЗДОЧКА ОТОБРАЖАЕТСЯ НЕ КОРРЕКТНО,",
      "ТО ПРОЧИТАЙТЕ В ФАЙЛЕ \"readme.txt\" КАК ЭТО ИСПРАВИТЬ",
      "Начнём играть?) (Д/н)",
  };
  const std::pair<std::string, std::string> cases[] = {{"", "Тогда начинаем)"},
                                                       {"нет", "Ну, тогда до встречи)"}};
  use_settings(shipped_settings({{"simple_symbols", true}}));
  for (const auto& [answer, reply] : cases) {
    console_ = lib::FakeConsole();
    console_.input = {answer};
    render_doc(console_, {24, 80});
    std::vector<std::string> expected = rules;
    expected.push_back(reply);
    EXPECT_EQ(console_.heard(), expected) << answer;
    // All of it before the first letter is typed: a listener need not wait for the typing.
    EXPECT_EQ(console_.announcements[rules.size() - 1].output_before, 1U);
  }
}

TEST_F(RulesTest, TheAnswerStartsDeclinesOrOpensTheMenu) {
  struct Case {
    std::string answer;
    SceneResult result;
  };
  const Case cases[] = {
      {"", SceneResult::yes},    {"да", SceneResult::yes},         {"yes", SceneResult::yes},
      {"Д", SceneResult::yes},   {"настройки", SceneResult::back}, {"НаСтРоЙкИ", SceneResult::back},
      {"s", SceneResult::back},  {"S", SceneResult::back},         {"settings", SceneResult::back},
      {"1", SceneResult::back},  {"н", SceneResult::no},           {"нет", SceneResult::no},
      {"n", SceneResult::no},    {" s", SceneResult::no},          {"1 ", SceneResult::no},
      {"\xff", SceneResult::no},
  };
  use_settings(shipped_settings({{"animation", false}}));
  for (const Case& c : cases) {
    console_ = lib::FakeConsole();
    console_.input = {c.answer, "0"};
    EXPECT_EQ(render_doc(console_, {24, 80}), c.result) << c.answer;
    const bool menu = c.result == SceneResult::back;
    EXPECT_EQ(console_.out.find("0) Выйти из настроек") != std::string::npos, menu) << c.answer;
    if (c.result == SceneResult::yes) {
      EXPECT_TRUE(console_.transcript.ends_with("Тогда начинаем)[pause 1]")) << c.answer;
    }
    if (c.result == SceneResult::no) {
      EXPECT_TRUE(console_.transcript.ends_with("Ну, тогда до встречи)")) << c.answer;
    }
  }
}

}  // namespace
}  // namespace scense
