#include "lib/startup.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "files.hpp"
#include "first_start.hpp"
#include "lib/settings.hpp"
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

struct CutShort {
  const char* name;
  /// What becomes of the game at a write past the limit: SIG_IGN leaves it a failed write, as
  /// on a full disk; SIG_DFL kills it there.
  void (*at_limit)(int);
};

void PrintTo(const CutShort& c, std::ostream* out) {
  *out << c.name;
}

class FirstStartCutShort : public FirstStartTest, public ::testing::WithParamInterface<CutShort> {};

TEST_P(FirstStartCutShort, LeavesNoSettingsAndTheNextStartCopiesThemWhole) {
  constexpr rlim_t LIMIT = 16;
  ASSERT_GT(shipped_.size(), LIMIT);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit small{LIMIT, LIMIT};
    ::signal(SIGXFSZ, GetParam().at_limit);
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
      seed_settings(player_, installed_);
    } catch (const SettingsError&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (GetParam().at_limit == SIG_DFL) {
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  } else {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  }
  EXPECT_FALSE(std::filesystem::exists(player_ / "settings.json"))
      << "cut short after " << read_file(player_ / "settings.json").size() << " bytes";

  seed_settings(player_, installed_);
  EXPECT_NO_THROW(start_up(player_ / "settings.json"));
  EXPECT_EQ(read_file(player_ / "settings.json"), shipped_);
}

INSTANTIATE_TEST_SUITE_P(Startup, FirstStartCutShort,
                         ::testing::Values(CutShort{"DiskFull", SIG_IGN},
                                           CutShort{"Killed", SIG_DFL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lib
