#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_session.hpp"
#include "screen.hpp"

namespace {

using namespace e2e;
using std::chrono::microseconds;

/// The settings exactly as the game writes them back, so that a file can be told apart as the
/// old one or the new one byte for byte.
std::string saved_settings(bool animation) {
  return std::string("{\n  \"animation\": ") + (animation ? "true" : "false") +
         ",\n"
         "  \"difficult\": \"super-hard\",\n"
         "  \"simple_symbols\": true,\n"
         "  \"color\": false,\n"
         "  \"check_size\": false,\n"
         "  \"symbols\": {\n"
         "    \"default\": {\n"
         "      \"cup\": \"\\ud83e\\udd64\",\n"
         "      \"star\": \"\\u2b50\"\n"
         "    },\n"
         "    \"simple\": {\n"
         "      \"cup\": \"U\",\n"
         "      \"star\": \"*\"\n"
         "    }\n"
         "  }\n"
         "}";
}

/// The game on `folder`'s settings. -f prints every text at once whatever the file says, so
/// the stored animation switch can go either way.
Launch game_in(const DataDir& folder) {
  Launch launch = game_with(std::nullopt, 80, {"-f"});
  launch.settings_source.clear();
  launch.environment = {{"ZVEZDOLOV_DATA_DIR", folder.path().string()}};
  return launch;
}

/// Files a save leaves beside settings.json while it runs.
std::vector<std::string> temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("settings.json.tmp-")) {
      names.push_back(name);
    }
  }
  return names;
}

/// Opens the menu from the rules and the animation page from the menu.
::testing::AssertionResult reach_animation_page(PtySession& game) {
  for (const auto& [question, answer] :
       {std::pair{RULES_QUESTION, "s\n"}, std::pair{MENU_QUESTION, "1\n"}}) {
    if (!game.wait_for(question, START) || !game.send(answer)) {
      return ::testing::AssertionFailure()
             << "no " << question << ": " << tail(game.output()) << game.errors();
    }
  }
  if (!game.wait_for(PAGE_QUESTION, START)) {
    return ::testing::AssertionFailure() << "no page: " << tail(game.output()) << game.errors();
  }
  return ::testing::AssertionSuccess();
}

/// The answer on the animation page that stores the other value.
std::string switching_from(bool stored) {
  return stored ? "2\n" : "1\n";
}

bool killed_by(const ExitStatus& status, int signal) {
  return !status.killed_after_timeout && WIFSIGNALED(status.raw) && WTERMSIG(status.raw) == signal;
}

TEST(KilledWhileSaving, TheFileIsWholeOldOrNewAndALaterStartClearsTheRest) {
  constexpr unsigned SEED = 20240611;
  constexpr int TRIALS = 300;
  SCOPED_TRACE("seed " + std::to_string(SEED));
  std::mt19937 random(SEED);

  // A few saves seen through give the time from the answer to the saved message. The kills
  // fall within it, as densely in its first microseconds as in its last milliseconds, since
  // how long the parts of a save take differs much between file systems.
  std::vector<microseconds> seen;
  for (const bool stored : {false, true, false}) {
    DataDir folder;
    folder.write_settings(saved_settings(stored));
    PtySession game(game_in(folder));
    ASSERT_TRUE(reach_animation_page(game));
    const auto sent = Clock::now();
    ASSERT_TRUE(game.send(switching_from(stored)));
    ASSERT_TRUE(game.wait_for(SAVED, START)) << tail(game.output()) << game.errors();
    seen.push_back(std::chrono::duration_cast<microseconds>(Clock::now() - sent));
    ASSERT_EQ(read_file(folder.settings_path()), saved_settings(!stored))
        << "the game writes its settings some other way than this test expects";
    EXPECT_TRUE(temporaries(folder.path()).empty());
  }
  std::sort(seen.begin(), seen.end());
  const double window = std::max(2.0, static_cast<double>(seen[1].count()) * 1.5);
  std::uniform_real_distribution<double> exponent(0, std::log(window));

  int kept = 0;
  int replaced = 0;
  int lost = 0;
  int mid_save = 0;
  for (int trial = 0; trial < TRIALS && !HasFailure(); ++trial) {
    const bool stored = trial % 2 == 1;
    const microseconds delay(std::lround(std::exp(exponent(random))) - 1);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed " + std::to_string(delay.count()) +
                 " µs after the answer");
    DataDir folder;
    folder.write_settings(saved_settings(stored));
    {
      PtySession game(game_in(folder));
      ASSERT_TRUE(reach_animation_page(game));
      ASSERT_TRUE(game.send(switching_from(stored)));
      std::this_thread::sleep_for(delay);
      ASSERT_TRUE(game.signal(SIGKILL));
      const ExitStatus status = game.wait_exit(EXIT);
      ASSERT_TRUE(killed_by(status, SIGKILL)) << status.describe();
    }

    const std::string after_kill = read_file(folder.settings_path());
    if (after_kill == saved_settings(stored)) {
      ++kept;
    } else if (after_kill == saved_settings(!stored)) {
      ++replaced;
    } else {
      ++lost;
      ADD_FAILURE() << "the settings file is neither the old nor the new one:\n" << after_kill;
    }
    const std::vector<std::string> left = temporaries(folder.path());
    if (!left.empty()) {
      ++mid_save;
    }
    // Started again later: a temporary left this long belongs to no save on its way.
    for (const std::string& name : left) {
      std::filesystem::last_write_time(
          folder.path() / name,
          std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // Without a terminal the game stops right after start-up, which is all that is needed.
    const PipedRun again = run_piped(game_in(folder), EXIT);
    EXPECT_TRUE(again.status.exited_with(0)) << again.status.describe() << again.errors;
    EXPECT_EQ(again.errors, CANNOT_RUN) << "the file left behind does not load";
    EXPECT_EQ(temporaries(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(read_file(folder.settings_path()), after_kill);
  }

  RecordProperty("kept", kept);
  RecordProperty("replaced", replaced);
  RecordProperty("lost", lost);
  RecordProperty("mid_save", mid_save);
  std::cout << "kills: " << kept + replaced + lost << ", old file kept " << kept << ", new file "
            << replaced << ", neither " << lost << "; killed in the middle of a save " << mid_save
            << "; delays up to " << window << " µs\n";
  if (!HasFailure()) {
    EXPECT_EQ(kept + replaced, TRIALS);
    // Otherwise the kills missed the save and the trials proved nothing.
    EXPECT_GT(kept, 0) << "window " << window << " µs";
    EXPECT_GT(replaced, 0) << "window " << window << " µs";
  }
}

/// Runs the game as nobody, from a copy in `folder`: the build may lie where nobody cannot reach,
/// as under a private temporary folder.
void run_as_nobody(Launch& launch, const DataDir& folder) {
  const std::filesystem::path copy = folder.path() / "zvezdolov";
  std::filesystem::copy_file(launch.binary, copy);
  std::filesystem::permissions(
      copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                std::filesystem::perms::others_exec);
  launch.binary = copy;
  launch.user = Launch::User{65534, 65534};
}

struct Unwritable {
  const char* name;
  /// Keeps the game's save from reaching the disk; `folder` already holds the settings.
  std::function<void(Launch&, const DataDir& folder)> restrict;
};

void PrintTo(const Unwritable& c, std::ostream* out) {
  *out << c.name;
}

class UnwritableSettings : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableSettings, AFailedSaveIsReportedAndLeavesTheOldFileAlone) {
  DataDir folder;
  folder.write_settings(saved_settings(false));
  Launch launch = game_in(folder);
  GetParam().restrict(launch, folder);
  PtySession game(launch);
  ASSERT_TRUE(reach_animation_page(game));
  ASSERT_TRUE(game.send(switching_from(false)));
  const ExitStatus status = game.wait_exit(EXIT);

  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_EQ(game.errors(), CANNOT_RUN);
  EXPECT_EQ(game.output().find(SAVED), std::string::npos) << tail(game.output());
  EXPECT_EQ(read_file(folder.settings_path()), saved_settings(false));
  EXPECT_EQ(temporaries(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Game, UnwritableSettings,
    ::testing::Values(
        // Room for a few bytes: the first write gets part of the file in, the next one fails.
        Unwritable{"DiskFull", [](Launch& launch, const DataDir&) { launch.file_size_limit = 16; }},
        Unwritable{
            "ReadOnlyFolder",
            [](Launch& launch, const DataDir& folder) {
              namespace fs = std::filesystem;
              fs::permissions(folder.settings_path(), fs::perms::owner_read |
                                                          fs::perms::group_read |
                                                          fs::perms::others_read);
              // Root writes anywhere, so the game runs as nobody in a folder of root's.
              if (::geteuid() == 0) {
                fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
                run_as_nobody(launch, folder);
              } else {
                fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
              }
            }},
        Unwritable{"ReadOnlyFileInAWritableFolder",
                   [](Launch& launch, const DataDir& folder) {
                     namespace fs = std::filesystem;
                     // A rename would still replace the file: the game must respect its mode.
                     fs::permissions(folder.settings_path(), fs::perms::owner_read |
                                                                 fs::perms::group_read |
                                                                 fs::perms::others_read);
                     fs::permissions(folder.path(), fs::perms::all);
                     if (::geteuid() == 0) {
                       run_as_nobody(launch, folder);
                     }
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Moment { rules, question, exchanges };

struct HangUp {
  const char* name;
  Moment moment;
  /// As under nohup: the game is not killed and has to notice the dead terminal itself.
  bool hangup_ignored;
  /// On the error stream afterwards.
  std::string_view errors;
};

void PrintTo(const HangUp& c, std::ostream* out) {
  *out << c.name;
}

class HungUpTerminal : public ::testing::TestWithParam<HangUp> {};

TEST_P(HungUpTerminal, TheGameEndsAtOnceWithoutSpinningOrTouchingTheSettings) {
  const HangUp& c = GetParam();
  DataDir folder;
  folder.write_settings(saved_settings(false));
  Launch launch = game_in(folder);
  if (c.hangup_ignored) {
    launch.ignored_signals = {SIGHUP};
  }
  PtySession game(launch);
  ASSERT_TRUE(game.wait_for(RULES_QUESTION, START)) << tail(game.output()) << game.errors();
  if (c.moment != Moment::rules) {
    ASSERT_TRUE(game.send("\n"));
  }
  if (c.moment == Moment::question) {
    ASSERT_TRUE(game.wait_for(QUESTION, ROUND)) << tail(game.output()) << game.errors();
  }
  if (c.moment == Moment::exchanges) {
    // The cups at rest after the star, then, half a second on, the first frame of an exchange.
    constexpr std::string_view AT_REST = "U     U     U";
    ASSERT_TRUE(game.wait_for(AT_REST, ROUND)) << tail(game.output()) << game.errors();
    const std::size_t rest = game.output().find(AT_REST) + AT_REST.size();
    ASSERT_TRUE(game.wait_for("\r", START, rest)) << tail(game.output());
  }
  const std::optional<microseconds> before = game.cpu_time();
  ASSERT_TRUE(before) << "the game ended before the terminal was closed";

  const auto closed = Clock::now();
  game.hang_up();
  const ExitStatus status = game.wait_exit(EXIT);
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - closed);

  EXPECT_LT(took.count(), 2000) << status.describe();
  // A game looping on a dead terminal burns the CPU all the while it takes to end.
  EXPECT_LT((status.cpu_time - *before).count(), 200'000) << status.describe();
  if (c.hangup_ignored) {
    EXPECT_TRUE(status.exited_with(0)) << status.describe();
  } else {
    // The game leaves SIGHUP at its default, which ends it at once; a farewell would do as well.
    EXPECT_TRUE(killed_by(status, SIGHUP) || status.exited_with(0)) << status.describe();
  }
  EXPECT_EQ(game.errors(), c.errors);
  EXPECT_EQ(read_file(folder.settings_path()), saved_settings(false));
  EXPECT_EQ(temporaries(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Game, HungUpTerminal,
    ::testing::Values(HangUp{"AtTheRules", Moment::rules, false, ""},
                      HangUp{"AtTheRulesUnderNohup", Moment::rules, true, ""},
                      HangUp{"AtTheQuestion", Moment::question, false, ""},
                      HangUp{"AtTheQuestionUnderNohup", Moment::question, true, ""},
                      HangUp{"DuringTheExchanges", Moment::exchanges, false, ""},
                      HangUp{"DuringTheExchangesUnderNohup", Moment::exchanges, true, CANNOT_RUN}),
    [](const auto& info) { return std::string(info.param.name); });

struct Unusable {
  const char* name;
  /// Puts something at settings.json that is not a file the game can read.
  std::function<void(const std::filesystem::path&)> make;
  std::string_view reason;
};

void PrintTo(const Unusable& c, std::ostream* out) {
  *out << c.name;
}

class UnusableSettingsPath : public ::testing::TestWithParam<Unusable> {};

TEST_P(UnusableSettingsPath, StopsTheGameWithOneLineNamingTheFile) {
  DataDir folder;
  GetParam().make(folder.settings_path());
  const PipedRun run = run_piped(game_in(folder), EXIT);
  EXPECT_TRUE(run.status.exited_with(1)) << run.status.describe();
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "Не удалось загрузить настройки из файла \"" +
                            folder.settings_path().string() +
                            "\": " + std::string(GetParam().reason) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Game, UnusableSettingsPath,
                         ::testing::Values(Unusable{"Folder",
                                                    [](const std::filesystem::path& path) {
                                                      std::filesystem::create_directory(path);
                                                    },
                                                    "это папка, а не файл"},
                                           Unusable{"LinkToNowhere",
                                                    [](const std::filesystem::path& path) {
                                                      std::filesystem::create_symlink(
                                                          path.parent_path() / "gone.json", path);
                                                    },
                                                    "файл не найден"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClosedInput, AGameStartedWithoutStandardInputSaysGoodbyeAtTheFirstQuestion) {
  DataDir folder;
  folder.write_settings(saved_settings(false));
  Launch launch = game_in(folder);
  launch.without_stdin = true;
  PtySession game(launch);
  const ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_NE(game.output().find(RULES_QUESTION), std::string::npos) << tail(game.output());
  EXPECT_TRUE(game.output().ends_with(on_terminal("\nДо встречи)\n"))) << tail(game.output());
  EXPECT_EQ(game.errors(), "");
}

}  // namespace
