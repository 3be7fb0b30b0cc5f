#include "game_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "color_class.hpp"
#include "lib/args.hpp"
#include "lib/startup.hpp"
#include "scense/game.hpp"

void GameTest::SetUp() {
  // The colour tests must not depend on the environment they run in.
  ::unsetenv("NO_COLOR");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = std::filesystem::temp_directory_path() /
         ("zvezdolov-" + std::string(info->test_suite_name()) + "-" + info->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  file_ = dir_ / "settings.json";
  use_settings(shipped_settings());
}

void GameTest::TearDown() {
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
  color_class::Color::DE_COLOR = false;
  lib::set_command_line({});
  scense::count = {0, 0};
}

lib::json GameTest::shipped_settings(const lib::json& changes) {
  lib::json data = {
      {"animation", true},
      {"difficult", "normal"},
      {"simple_symbols", false},
      {"color", true},
      {"check_size", false},
      {"symbols",
       {{"default", {{"cup", "\U0001F964"}, {"star", "\u2B50"}}},
        {"simple", {{"cup", "U"}, {"star", "*"}}}}},
  };
  for (const auto& [key, value] : changes.items()) {
    data[key] = value;
  }
  return data;
}

void GameTest::use_settings(const lib::json& data, const std::vector<std::string>& arguments) {
  std::ofstream(file_, std::ios::binary) << data.dump(2);
  lib::start_up(file_, arguments);
}

std::string GameTest::file_text() const {
  std::ifstream file(file_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
