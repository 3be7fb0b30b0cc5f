#include "lib/startup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "scratch_dir.hpp"

namespace lib {
namespace {

/// Sets or clears the variables the data directory depends on, and puts them back afterwards.
class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_dir();
    for (const char* name : NAMES) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    for (const auto& [name, value] : saved_) {
      value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path with_settings(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{}";
    return dir;
  }

  static constexpr const char* NAMES[] = {"ZVEZDOLOV_DATA_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::filesystem::path root_;
  std::filesystem::path cwd_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectoryTest, TheFirstPlaceThatAppliesWins) {
  with_settings(root_ / "xdg" / "zvezdolov");
  with_settings(root_ / "home" / ".config" / "zvezdolov");
  EXPECT_EQ(data_directory(), root_) << "nothing set: the current folder";

  ::setenv("HOME", (root_ / "home").c_str(), 1);
  EXPECT_EQ(data_directory(), root_ / "home" / ".config" / "zvezdolov");

  ::setenv("XDG_CONFIG_HOME", "relative/xdg", 1);
  EXPECT_EQ(data_directory(), root_ / "home" / ".config" / "zvezdolov")
      << "a relative XDG_CONFIG_HOME is ignored";

  ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  EXPECT_EQ(data_directory(), root_ / "xdg" / "zvezdolov");

  ::setenv("ZVEZDOLOV_DATA_DIR", "", 1);
  EXPECT_EQ(data_directory(), root_ / "xdg" / "zvezdolov") << "an empty variable is unset";

  ::setenv("ZVEZDOLOV_DATA_DIR", "chosen", 1);
  EXPECT_EQ(data_directory(), root_ / "chosen");
}

TEST_F(DataDirectoryTest, AUserFolderWithoutSettingsAndNothingInstalledIsNotUsed) {
  ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  EXPECT_EQ(data_directory(), root_);
  EXPECT_FALSE(std::filesystem::exists(root_ / "xdg"));
}

}  // namespace
}  // namespace lib
