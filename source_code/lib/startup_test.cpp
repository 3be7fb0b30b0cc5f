#include "lib/startup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files.hpp"
#include "first_start.hpp"
#include "lib/output/unicode.hpp"
#include "lib/settings.hpp"
#include "scratch_dir.hpp"

namespace lib {
namespace {

TEST(PortableSettings, OnlySettingsWithoutTheInstallersMarkArePortable) {
  struct Case {
    std::vector<std::string> files;
    bool portable;
  };
  const Case cases[] = {
      {{"settings.json", "readme.txt"}, true},
      {{"settings.json", "readme.txt", std::string(INSTALLED_MARK)}, false},
      {{std::string(INSTALLED_MARK)}, false},
      {{"readme.txt"}, false},
  };
  for (const Case& test : cases) {
    const std::filesystem::path folder = scratch_dir();
    for (const std::string& name : test.files) {
      std::ofstream(folder / name) << "{}";
    }
    EXPECT_EQ(holds_portable_settings(folder), test.portable)
        << ::testing::PrintToString(test.files);
    std::filesystem::remove_all(folder);
  }
}

TEST_F(FirstStartTest, TheCopyGivesTheFolderTheShippedSettingsOrKeepsWhatIsThere) {
  struct Case {
    const char* name;
    /// settings.json in the player's folder before the copy; without it, no folder at all.
    std::optional<std::string> there;
  };
  const Case cases[] = {
      {"a new player", std::nullopt},
      {"another start copied them first", shipped_},
      {"the player's own, saved meanwhile", R"({"color": false})"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(player_);
    if (c.there) {
      std::filesystem::create_directories(player_);
      std::ofstream(player_ / "settings.json", std::ios::binary) << *c.there;
    }
    EXPECT_NO_THROW(seed_settings(player_, installed_)) << c.name;
    EXPECT_EQ(read_file(player_ / "settings.json"), c.there.value_or(shipped_)) << c.name;
    EXPECT_EQ(player_files(), std::vector<std::string>{"settings.json"}) << c.name;
  }
}

TEST_F(FirstStartTest, AShippedFileThatCannotBeReadIsReportedAndLeavesNoFile) {
  std::filesystem::remove(installed_);
  try {
    seed_settings(player_, installed_);
    ADD_FAILURE() << "a missing file was copied";
  } catch (const SettingsError& error) {
    EXPECT_TRUE(std::string(error.what())
                    .starts_with("Не удалось загрузить настройки из файла \"" +
                                 path_text(player_ / "settings.json") +
                                 "\": не удалось создать его ("))
        << error.what();
  }
  EXPECT_EQ(player_files(), std::vector<std::string>{});
}

TEST_F(FirstStartTest, StartsAtOnceAllSucceedWithOneWholeFile) {
  constexpr int ROUNDS = 30;
  constexpr int STARTS = 4;
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    std::filesystem::remove_all(player_);
    std::atomic<bool> go = false;
    std::vector<std::string> failures(STARTS);
    std::vector<std::thread> starts;
    for (int start = 0; start < STARTS; ++start) {
      starts.emplace_back([&, start] {
        while (!go) {
          std::this_thread::yield();
        }
        try {
          seed_settings(player_, installed_);
        } catch (const std::exception& error) {
          failures[start] = error.what();
        }
      });
    }
    go = true;
    for (std::thread& start : starts) {
      start.join();
    }
    EXPECT_EQ(failures, std::vector<std::string>(STARTS)) << "round " << round;
    EXPECT_EQ(read_file(player_ / "settings.json"), shipped_) << "round " << round;
    EXPECT_EQ(player_files(), std::vector<std::string>{"settings.json"}) << "round " << round;
  }
}

TEST_F(FirstStartTest, StartUpRemovesOnlyTemporariesTooOldToBeASaveOnItsWay) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::filesystem::file_time_type::duration age;
    bool kept;
  };
  const Case cases[] = {
      {"settings.json.tmp-another-game-saving", 0s, true},
      {"settings.json.tmp-a-minute-old", 1min, true},
      {"settings.json.tmp-an-hour-old", 1h, false},
      {"settings.json.tmp-a-year-old", 24h * 365, false},
      {"readme.txt.tmp-an-hour-old", 1h, true},
  };
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const Case& c : cases) {
    std::ofstream(dir_ / c.name) << "{\"half";
    std::filesystem::last_write_time(dir_ / c.name, now - c.age);
  }
  start_up(file_);
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir_ / c.name), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace lib
