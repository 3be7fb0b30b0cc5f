#include "settings.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "color_class.hpp"
#include "difficult.hpp"
#include "game_fixture.hpp"
#include "startup.hpp"

namespace lib {
namespace {

using SettingsTest = GameTest;

TEST(Truthiness, NonBooleansCountByTheirValue) {
  const std::pair<json, bool> cases[] = {
      {true, true},
      {false, false},
      {nullptr, false},
      {0, false},
      {0.0, false},
      {1, true},
      {-1, true},
      {0.5, true},
      {"", false},
      {"no", true},
      {json::array(), false},
      {json::array({0}), true},
      {json::object(), false},
      {json{{"a", 1}}, true},
  };
  for (const auto& [value, truth] : cases) {
    EXPECT_EQ(Settings::truthy(value), truth) << value.dump();
  }
}

TEST(Difficult, LooksUpNamesInAnyCaseAndNumbers) {
  const std::pair<json, std::optional<double>> cases[] = {
      {"normal", 0.1},
      {"NORMAL", 0.1},
      {"Super-Hard", 0.025},
      {"hard", 0.05},
      {"easy", 0.2},
      {"super-easy", 0.4},
      {3, 0.1},
      {5, 0.025},
      {1, 0.4},
      {3.0, 0.1},
      {"3", std::nullopt},
      {"normal ", std::nullopt},
      {0, std::nullopt},
      {6, std::nullopt},
      {0.1, std::nullopt},
      {true, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& [diff, pause] : cases) {
    EXPECT_EQ(DIFFICULT::get_speed(diff), pause) << diff.dump();
  }
}

TEST(Difficult, FindsTheLevelOfAPause) {
  for (const Level& level : DIFFICULT::levels()) {
    ASSERT_NE(DIFFICULT::get_level(level.pause), nullptr);
    EXPECT_EQ(DIFFICULT::get_level(level.pause)->name, level.name);
  }
  EXPECT_EQ(DIFFICULT::get_level(0.3), nullptr);
  EXPECT_EQ(DIFFICULT::LOCALISED_SPEED().at("normal").str(), "\x1b[33mНормально\x1b[0m");
}

TEST_F(SettingsTest, GettersReadTheStoreAtEveryCall) {
  use_settings(shipped_settings({{"difficult", "unknown"}}));
  EXPECT_EQ(Settings::get_speed(), std::nullopt);
  Settings::DATA["difficult"] = 4;
  EXPECT_EQ(Settings::get_speed(), 0.05);

  EXPECT_TRUE(Settings::get_animation());
  Settings::DATA.erase("animation");
  EXPECT_FALSE(Settings::get_animation());
  Settings::DATA["animation"] = "yes";
  EXPECT_TRUE(Settings::get_animation());

  EXPECT_EQ(Settings::get_symbols(), (std::pair<std::string, std::string>{"\U0001F964", "\u2B50"}));
  Settings::DATA["simple_symbols"] = 1;
  EXPECT_EQ(Settings::get_symbols(), (std::pair<std::string, std::string>{"U", "*"}));
}

TEST_F(SettingsTest, APairMissingLaterFallsBackToTheCapturedOne) {
  lib::json data = shipped_settings();
  data["symbols"].erase("simple");
  use_settings(data);
  Settings::DATA["simple_symbols"] = true;
  EXPECT_EQ(Settings::get_symbols(), (std::pair<std::string, std::string>{"\U0001F964", "\u2B50"}));
}

TEST_F(SettingsTest, ASaveKeepsOrderAndUnknownMembersAndAddsNewOnesLast) {
  std::ofstream(file_, std::ios::binary)
      << R"({"zeta": [1, {"k": null}], "check_size": true, "animation": true, "empty": {},)"
      << R"( "ratio": 0.5, "symbols": {"default": {"cup": "\ud83d\ude00", "star": "☺"}}})";
  Settings::load(file_);
  Settings::set_any_bool(Settings::ANIMATION, false);
  Settings::set_difficult("hard");
  EXPECT_EQ(file_text(),
            "{\n"
            "  \"zeta\": [\n"
            "    1,\n"
            "    {\n"
            "      \"k\": null\n"
            "    }\n"
            "  ],\n"
            "  \"check_size\": true,\n"
            "  \"animation\": false,\n"
            "  \"empty\": {},\n"
            "  \"ratio\": 0.5,\n"
            "  \"symbols\": {\n"
            "    \"default\": {\n"
            "      \"cup\": \"\\ud83d\\ude00\",\n"
            "      \"star\": \"\\u263a\"\n"
            "    }\n"
            "  },\n"
            "  \"difficult\": \"hard\"\n"
            "}");
}

TEST_F(SettingsTest, TextsAreWrittenAsPureAscii) {
  Settings::DATA["text"] =
      "\"\\\b\f\n\r\t\x01\x7f"
      "é";
  Settings::save_settings();
  const std::string text = file_text();
  EXPECT_NE(text.find(R"("text": "\"\\\b\f\n\r\t\u0001\u007f\u00e9")"), std::string::npos) << text;
  for (unsigned char c : text) {
    EXPECT_LT(c, 0x80);
  }
  Settings::load(file_);
  EXPECT_EQ(Settings::DATA["text"],
            "\"\\\b\f\n\r\t\x01\x7f"
            "é");
}

TEST_F(SettingsTest, SettersStoreAndApply) {
  Settings::set_simple(true);
  EXPECT_EQ(CUP_SYMBOL, "U");
  EXPECT_EQ(STAR_SYMBOL, "*");
  Settings::set_color(false);
  EXPECT_TRUE(color_class::Color::DE_COLOR);
  Settings::set_check_size(true);
  Settings::set_animation(false);
  Settings::load(file_);
  EXPECT_EQ(Settings::DATA["simple_symbols"], true);
  EXPECT_EQ(Settings::DATA["color"], false);
  EXPECT_EQ(Settings::DATA["check_size"], true);
  EXPECT_EQ(Settings::DATA["animation"], false);
}

TEST_F(SettingsTest, StartUpRefusesFilesItCannotUse) {
  struct Case {
    std::string name;
    std::function<void(const std::filesystem::path&)> make;
    std::string fault;
  };
  const auto write = [](std::string text) {
    return [text](const std::filesystem::path& path) {
      std::ofstream(path, std::ios::binary) << text;
    };
  };
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, "файл не найден"},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "это папка, а не файл"},
      {"empty", write(""), "в нём не JSON"},
      {"broken", write("{\"animation\": tru"), "в нём не JSON"},
      {"array", write("[1, 2]"), "в нём не JSON-объект"},
      {"no symbols", write("{\"animation\": true}"), "нет раздела \"symbols\""},
      {"no pair", write(R"({"symbols": {"simple": {"cup": "U", "star": "*"}}})"),
       "в разделе \"symbols\" нет пары \"default\""},
      {"star not text", write(R"({"symbols": {"default": {"cup": "U", "star": 1}}})"),
       "в паре \"default\" нет текста \"star\""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(file_);
    c.make(file_);
    try {
      start_up(file_);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const SettingsError& error) {
      EXPECT_EQ(error.what(),
                "Не удалось загрузить настройки из файла \"" + file_.string() + "\": " + c.fault)
          << c.name;
    }
  }
}

TEST_F(SettingsTest, StartUpReadsABomAndRemovesLeftoverTemporaries) {
  std::ofstream(file_, std::ios::binary) << "\xef\xbb\xbf" << shipped_settings({{"color", false}});
  std::ofstream(dir_ / "settings.json.tmp-abc123") << "{\"half";
  start_up(file_);
  EXPECT_TRUE(color_class::Color::DE_COLOR);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json.tmp-abc123"));
}

}  // namespace
}  // namespace lib
