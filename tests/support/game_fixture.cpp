#include "game_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "color_class.hpp"
#include "environment.hpp"
#include "lib/args.hpp"
#include "lib/platform.hpp"
#include "lib/startup.hpp"
#include "scense/game.hpp"
#include "scratch_dir.hpp"

void GameTest::SetUp() {
  // The colour tests must not depend on the environment they run in.
  unset_environment("NO_COLOR");
  dir_ = scratch_dir();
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
  const std::string text = data.dump(2);
  std::ofstream(file_, std::ios::binary) << text;
  lib::set_command_line(arguments);
  lib::start_up(file_);
  // Start-up on Windows switches simple symbols on and saves that, and the screen is cleared
  // with cls there. Both are undone so that every test sees the settings it wrote and the
  // commands it spells out; platform_win32_test.cpp checks the switch, and the tests of cls set
  // lib::system themselves.
  if (lib::system == lib::WINDOWS) {
    std::ofstream(file_, std::ios::binary) << text;
    lib::Settings::load(file_);
    std::tie(lib::CUP_SYMBOL, lib::STAR_SYMBOL) = lib::Settings::require_symbols();
    lib::system = "Linux";
  }
}

std::string GameTest::file_text() const {
  std::ifstream file(file_, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string raw = bytes.str();
  const std::string_view line_end = lib::platform::line_end();
  std::string text;
  for (std::size_t at = 0; at < raw.size();) {
    if (raw.compare(at, line_end.size(), line_end) == 0) {
      text += '\n';
      at += line_end.size();
    } else {
      text += raw[at++];
    }
  }
  return text;
}
