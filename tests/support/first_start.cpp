#include "first_start.hpp"

#include <algorithm>
#include <fstream>

#include "lib/output/unicode.hpp"

void FirstStartTest::SetUp() {
  GameFixture::SetUp();
  shipped_ = shipped_settings().dump(2);
  installed_ = dir_ / "game" / "settings.json";
  player_ = dir_ / "player" / "zvezdolov";
  std::filesystem::create_directories(installed_.parent_path());
  std::ofstream(installed_, std::ios::binary) << shipped_;
}

std::vector<std::string> FirstStartTest::player_files() const {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(player_, missing)) {
    names.push_back(lib::path_text(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}
