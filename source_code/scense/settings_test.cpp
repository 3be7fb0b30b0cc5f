#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "lib/output/console_output.hpp"
#include "scense/settings.hpp"

namespace scense {
namespace {

using lib::Settings;

const std::string HEADER = "\r\x1b[30;47m" + std::string(30, ' ') + "ЗВЕЗДОЛОВ - Настройки" +
                           std::string(29, ' ') + "\x1b[0m";
const std::string CLEAR = "[shell printf \"\\033c\"]";
const std::string MENU =
    "\n1) Анимации в разных меню: \x1b[32mВКЛЮЧЕНО\x1b[0m"
    "\n2) Сложность и скорость игры: \x1b[33mНормально\x1b[0m"
    "\n3) Замена Emoji на простые символы: \x1b[31mВЫКЛЮЧЕНО\x1b[0m"
    "\n4) Цветной вывод: \x1b[32mВКЛЮЧЕНО\x1b[0m"
    "\n5) Проверять разрешение консоли перед запуском: \x1b[32mВКЛЮЧЕНО\x1b[0m"
    "\n    \n0) Выйти из настроек\n\n"
    "\x1b[31m    НЕКОТОРОЫЕ ИЗМЕНЕНИЯ ВСТУПЯТ ТОЛЬКО ПОСЛЕ ПЕРЕЗАПУСКА!!\x1b[0m"
    "\n\nВведите номер варианта (0-5): ";
const std::string MENU_AGAIN = "Вы ввели данные некорректно! Повторие ввод: ";
const std::string PAGE_AGAIN = "Вы ввели данные некорректно! Попробуйте снова: ";

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

using MenuTest = GameFixture;

TEST_F(MenuTest, TheMenuScreen) {
  console_.input = {"0"};
  EXPECT_EQ(settings(console_, {24, 80}), SceneResult::back);
  EXPECT_EQ(console_.transcript, CLEAR + HEADER + MENU + "[read 0]");
}

TEST_F(MenuTest, ABooleanPageAndItsChange) {
  console_.input = {"3", "1", "0"};
  settings(console_, {24, 80});
  EXPECT_EQ(console_.transcript,
            CLEAR + HEADER + MENU + "[read 3]" + CLEAR + CLEAR + HEADER +
                "\nЗамена Emoji на простые символы:\n        \nТекущее состояние: "
                "\x1b[31mВЫКЛЮЧЕНО\x1b[0m\n        \n    1) Включить\n    2) Выключить\n        "
                "\n0) Назад\n        \nВведите номер комманды (0-2): [read 1]"
                "Изменения сохранены![pause 1.5]" +
                CLEAR + HEADER +
                "\n1) Анимации в разных меню: \x1b[32mВКЛЮЧЕНО\x1b[0m"
                "\n2) Сложность и скорость игры: \x1b[33mНормально\x1b[0m"
                "\n3) Замена Emoji на простые символы: \x1b[32mВКЛЮЧЕНО\x1b[0m" +
                MENU.substr(MENU.find("\n4)")) + "[read 0]");
  EXPECT_NE(file_text().find("  \"simple_symbols\": true,\n"), std::string::npos);
}

TEST_F(MenuTest, TheDifficultyPageStoresALevelName) {
  console_.input = {"2", "1", "0"};
  settings(console_, {24, 80});
  EXPECT_NE(console_.transcript.find(
                HEADER + "\nСложности:\n        \nТекущая сложность: \x1b[33mНормально\x1b[0m\n"
                         "Выберите сложность:\n"
                         "    1) \x1b[31mОЧЕНЬ СЛОЖНО\x1b[0m\n"
                         "    2) \x1b[31mСложно\x1b[0m\n"
                         "    3) \x1b[33mНормально\x1b[0m\n"
                         "    4) \x1b[32mПросто\x1b[0m\n"
                         "    5) \x1b[32mОЧЕНЬ ПРОСТО\x1b[0m\n"
                         "        \n0) Назад\n\nВведите номер комманды (0-5): [read 1]"
                         "Изменения сохранены![pause 1.5]"),
            std::string::npos)
      << console_.transcript;
  EXPECT_NE(console_.out.find("2) Сложность и скорость игры: \x1b[31mОЧЕНЬ СЛОЖНО\x1b[0m"),
            std::string::npos);
  // The member keeps its place in the file.
  EXPECT_NE(file_text().find("  \"animation\": true,\n  \"difficult\": \"super-hard\",\n"),
            std::string::npos);
}

TEST_F(MenuTest, WrongAnswersAreAskedForAgainWithoutRedrawing) {
  const std::string nines(20, '9');
  console_.input = {"6", "abc", "", nines, "-1", " 1", "05", "3", nines, "1 ", "02", "00"};
  EXPECT_EQ(settings(console_, {24, 80}), SceneResult::back);
  EXPECT_EQ(occurrences(console_.out, MENU_AGAIN), 6u);
  EXPECT_EQ(occurrences(console_.out, PAGE_AGAIN), 3u);
  EXPECT_EQ(occurrences(console_.out, "Введите номер варианта"), 2u);
  EXPECT_EQ(occurrences(console_.out, "Проверять разрешение консоли перед запуском:\n"), 1u);
  // "2) Выключить" on the width check's page: the check is skipped from the next start.
  EXPECT_EQ(Settings::DATA["check_size"], true);
  EXPECT_TRUE(console_.input.empty());
}

TEST_F(MenuTest, TheWidthCheckShowsAndSetsWhetherTheCheckIsMade) {
  const std::string on = "\x1b[32mВКЛЮЧЕНО\x1b[0m";
  const std::string off = "\x1b[31mВЫКЛЮЧЕНО\x1b[0m";
  struct Case {
    std::optional<bool> stored;  ///< "check_size" in the file; nothing when it is missing
    std::string shown;
    std::string choice;
    bool stored_after;
  };
  const Case cases[] = {
      {false, on, "1", false}, {false, on, "2", true}, {std::nullopt, on, "2", true},
      {true, off, "1", false}, {true, off, "2", true},
  };
  for (const Case& c : cases) {
    lib::json data = shipped_settings();
    if (c.stored) {
      data["check_size"] = *c.stored;
    } else {
      data.erase("check_size");
    }
    use_settings(data);
    console_ = lib::FakeConsole();
    console_.input = {"5", c.choice, "0"};
    settings(console_, {24, 80});
    const std::string name =
        "stored " + (c.stored ? std::to_string(*c.stored) : "nothing") + ", choice " + c.choice;
    EXPECT_NE(console_.out.find("5) Проверять разрешение консоли перед запуском: " + c.shown),
              std::string::npos)
        << name;
    EXPECT_NE(console_.out.find("\nТекущее состояние: " + c.shown + "\n"), std::string::npos)
        << name;
    EXPECT_EQ(Settings::DATA["check_size"], c.stored_after) << name;
    EXPECT_NE(file_text().find("\"check_size\": " + std::string(c.stored_after ? "true" : "false")),
              std::string::npos)
        << name;
    // The width check itself reads the file as before: true skips it.
    EXPECT_EQ(Settings::get_check_size(), c.stored_after) << name;
  }
}

TEST_F(MenuTest, AChoiceOfTheCurrentValueSavesAllTheSame) {
  std::filesystem::remove(file_);
  console_.input = {"1", "1", "0"};
  settings(console_, {24, 80});
  EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_F(MenuTest, TheDifficultyStateIsTheLevelInForce) {
  const std::pair<lib::json, std::string> stored[] = {
      {"hard", "Сложно"}, {5, "ОЧЕНЬ СЛОЖНО"}, {"unknown", "Нормально"}, {nullptr, "Нормально"}};
  for (const auto& [level, label] : stored) {
    use_settings(shipped_settings({{"difficult", level}}));
    EXPECT_EQ(lib::Settings::get_state("difficult").text, label) << level.dump();
  }
  use_settings(shipped_settings({{"difficult", "easy"}}), {"-h"});
  EXPECT_EQ(lib::Settings::get_state("difficult").text, "Сложно");
}

/// What the menu says: its header, each option with its state, the warning and the prompt.
std::vector<std::string> menu_heard(const std::string& level, const std::string& emoji) {
  return {"ЗВЕЗДОЛОВ - Настройки",
          "1) Анимации в разных меню: ВКЛЮЧЕНО",
          "2) Сложность и скорость игры: " + level,
          "3) Замена Emoji на простые символы: " + emoji,
          "4) Цветной вывод: ВКЛЮЧЕНО",
          "5) Проверять разрешение консоли перед запуском: ВКЛЮЧЕНО",
          "0) Выйти из настроек",
          "НЕКОТОРОЫЕ ИЗМЕНЕНИЯ ВСТУПЯТ ТОЛЬКО ПОСЛЕ ПЕРЕЗАПУСКА!!",
          "Введите номер варианта (0-5)"};
}

TEST_F(MenuTest, TheMenuAndItsPagesAreSaidWithTheirStatesChoicesAndPrompts) {
  console_.input = {"x", "2", "9", "4", "3", "1", "0"};
  settings(console_, {24, 80});
  std::vector<std::string> expected = menu_heard("Нормально", "ВЫКЛЮЧЕНО");
  for (const std::vector<std::string>& part : std::vector<std::vector<std::string>>{
           {"Вы ввели данные некорректно! Повторие ввод", "ЗВЕЗДОЛОВ - Настройки",
            "Сложности:", "Текущая сложность: Нормально", "Выберите сложность:", "1) ОЧЕНЬ СЛОЖНО",
            "2) Сложно", "3) Нормально", "4) Просто", "5) ОЧЕНЬ ПРОСТО", "0) Назад",
            "Введите номер комманды (0-5)", "Вы ввели данные некорректно! Попробуйте снова",
            "Изменения сохранены!"},
           menu_heard("Просто", "ВЫКЛЮЧЕНО"),
           {"ЗВЕЗДОЛОВ - Настройки",
            "Замена Emoji на простые символы:", "Текущее состояние: ВЫКЛЮЧЕНО", "1) Включить",
            "2) Выключить", "0) Назад", "Введите номер комманды (0-2)", "Изменения сохранены!"},
           menu_heard("Просто", "ВКЛЮЧЕНО")}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(console_.heard(), expected);
  // Each screen is said before it is drawn, and the confirmation before it shows.
  for (const lib::FakeConsole::Announcement& said : console_.announcements) {
    if (said.text == "ЗВЕЗДОЛОВ - Настройки") {
      EXPECT_EQ(console_.out.substr(said.output_before, 1), "\r");
    } else if (said.text == "Изменения сохранены!") {
      EXPECT_EQ(console_.out.substr(said.output_before, said.text.size()), said.text);
    }
  }
}

TEST_F(MenuTest, AnUnknownSettingHasNoPage) {
  EXPECT_EQ(Settings::edit_page(console_, {24, 80}, "symbols", "x"), std::nullopt);
  EXPECT_EQ(console_.transcript, "");
}

TEST_F(MenuTest, AFailedSaveIsASystemErrorAndKeepsTheFile) {
  const std::string before = file_text();
  Settings::SETTINGS_PATH = dir_ / "gone" / "settings.json";
  console_.input = {"1", "2"};
  EXPECT_THROW(settings(console_, {24, 80}), std::system_error);
  EXPECT_EQ(file_text(), before);
}

}  // namespace
}  // namespace scense
