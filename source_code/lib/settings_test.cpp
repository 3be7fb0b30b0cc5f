#include "lib/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "color_class.hpp"
#include "game_fixture.hpp"
#include "lib/difficult.hpp"
#include "lib/startup.hpp"

namespace lib {
namespace {

using SettingsTest = GameFixture;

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
  // The pair now selected comes back for start-up, the one writer of the captured pair.
  EXPECT_EQ(Settings::set_simple(true), (std::pair<std::string, std::string>{"U", "*"}));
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

TEST_F(SettingsTest, StartUpReadsABom) {
  std::ofstream(file_, std::ios::binary) << "\xef\xbb\xbf" << shipped_settings({{"color", false}});
  start_up(file_);
  EXPECT_TRUE(color_class::Color::DE_COLOR);
}

}  // namespace
}  // namespace lib
