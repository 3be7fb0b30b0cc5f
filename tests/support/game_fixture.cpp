#include "game_fixture.hpp"

#include <fstream>
#include <tuple>

#include "environment.hpp"
#include "files.hpp"
#include "lib/args.hpp"
#include "lib/platform/platform.hpp"
#include "lib/startup.hpp"
#include "run_state.hpp"
#include "scratch_dir.hpp"

void GameFixture::SetUp() {
  // The colour tests must not depend on the environment they run in.
  unset_environment("NO_COLOR");
  // Nor on a player's screen-reader mode, which switches the animations off.
  unset_environment("ACCESSIBLE");
  dir_ = scratch_dir();
  file_ = dir_ / "settings.json";
  use_settings(shipped_settings());
}

void GameFixture::TearDown() {
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
  reset_run_state();
}

lib::json GameFixture::shipped_settings(const lib::json& changes) {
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

void GameFixture::use_settings(const lib::json& data, const std::vector<std::string>& arguments) {
  const std::string text = data.dump(2);
  std::ofstream(file_, std::ios::binary) << text;
  lib::set_command_line(arguments);
  lib::start_up(file_);
  // Where the console cannot show emoji, start-up switches simple symbols on and saves that. It
  // is undone so that every test sees the settings it wrote; startup_win32_test.cpp checks the
  // switch itself.
  if (!lib::platform::console_shows_emoji()) {
    std::ofstream(file_, std::ios::binary) << text;
    lib::Settings::load(file_);
    std::tie(lib::CUP_SYMBOL, lib::STAR_SYMBOL) = lib::Settings::require_symbols();
  }
}

std::string GameFixture::file_text() const {
  const std::string raw = read_file(file_);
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
