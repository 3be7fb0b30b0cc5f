/*
 * Installs the build with cmake into a fresh prefix and checks where the installed game finds,
 * creates and writes its settings. SetUp does the install, works out both settings paths and sets
 * portable_, by which every test runs or skips. Games start from installed_game(), on a terminal
 * through PtySession or on pipes through run_piped. Starts within one test share home_, so what
 * one game leaves there is what the next one finds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "game_under_test.hpp"
#include "pty_session.hpp"
#include "screen.hpp"

namespace {

using namespace e2e;

/// A prefix the build is installed into, and a home of a player who has never played. A build
/// installs either as a system's package does, the game and its data in folders of their own, or
/// as a portable copy, everything in one folder (the archives).
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const GameUnderTest& game = game_under_test();
    // The paths are quoted for the shell, so that a folder with spaces in its name stays one
    // argument.
    const std::string command = "cmake --install \"" + game.build_dir.string() + "\" --prefix \"" +
                                prefix_.path().string() + "\" >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Normalised because a test looks for this path as text in the game's help: a data folder of
    // "." would otherwise give prefix/./settings.json.
    installed_settings_ =
        (prefix_.path() / game.install_datadir / "settings.json").lexically_normal();
    ASSERT_TRUE(std::filesystem::exists(installed_settings_));
    user_settings_ = home_.path() / "config" / "zvezdolov" / "settings.json";
    // Both sides are normalised so that two spellings of one folder compare equal: "." and an
    // empty path both come out as the prefix with a trailing slash.
    portable_ = (prefix_.path() / game.install_bindir).lexically_normal() ==
                (prefix_.path() / game.install_datadir).lexically_normal();
  }

  /// The installed game as the player starts it; -f keeps the rules from being typed out.
  Launch installed_game() const {
    Launch launch;
    launch.binary = prefix_.path() / game_under_test().install_bindir / "zvezdolov";
    launch.launcher = game_under_test().launcher;
    launch.arguments = {"-f"};
    // ExecArgs points ZVEZDOLOV_DATA_DIR at the session's own data folder unless the launch gives
    // a value. The empty one here replaces it, so that the install and the player's home under
    // home_ are what is tested.
    launch.environment = {{"ZVEZDOLOV_DATA_DIR", ""},
                          {"HOME", home_.path().string()},
                          {"XDG_CONFIG_HOME", (home_.path() / "config").string()}};
    launch.echo = false;
    return launch;
  }

  /// From the rules, the menu's colour switch turned off, which the game saves at once; then
  /// Ctrl+C.
  static void switch_colours_off(PtySession& game) {
    // A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(game.send("s\n"));
    ASSERT_TRUE(game.wait_for(MENU_QUESTION, START));
    ASSERT_TRUE(game.send("4\n"));
    ASSERT_TRUE(game.wait_for(PAGE_QUESTION, START));
    ASSERT_TRUE(game.send("2\n"));
    ASSERT_TRUE(game.wait_for(SAVED, START));
    ASSERT_TRUE(game.send(std::string(CTRL_C)));
    EXPECT_TRUE(game.wait_exit(EXIT).exited_with(0));
    EXPECT_EQ(game.errors(), "");
  }

  /// The names in the player's settings folder; nothing when there is no such folder.
  std::vector<std::string> player_files() const {
    std::vector<std::string> names;
    std::error_code missing;
    // Given an error_code, the iterator starts at its end when the folder is missing, where the
    // plain constructor would throw.
    for (const auto& entry :
         std::filesystem::directory_iterator(user_settings_.parent_path(), missing)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // googletest builds a new fixture for each test and DataDir removes its folder when destroyed,
  // so no test sees another's install or home.
  DataDir prefix_;
  DataDir home_;
  std::filesystem::path installed_settings_;
  std::filesystem::path user_settings_;
  bool portable_ = false;
};

TEST_F(Installed, EachPlayerGetsTheirOwnSettings) {
  if (portable_) {
    GTEST_SKIP() << "a portable copy keeps one settings file, beside the game";
  }
  const std::string shipped = read_file(installed_settings_);
  EXPECT_EQ(shipped, read_file(SHIPPED));
  // home_ is still empty here, so a settings folder found after these runs was made by them.
  for (const std::string flag : {"--help", "--version"}) {
    Launch launch = installed_game();
    launch.arguments = {flag};
    const PipedRun run = run_piped(launch, EXIT);
    EXPECT_TRUE(run.status.exited_with(0)) << flag;
    EXPECT_FALSE(std::filesystem::exists(user_settings_.parent_path()))
        << flag << " made the player's folder";
    if (flag == "--help") {
      EXPECT_NE(run.output.find(user_settings_.string()), std::string::npos)
          << "help names where the settings will be: " << run.output;
    }
  }
  {
    PtySession game(installed_game());
    ASSERT_TRUE(game.wait_for(RULES_QUESTION, START)) << game.output() << game.errors();
    EXPECT_EQ(read_file(user_settings_), shipped) << "the first start copies the installed file";
    ASSERT_NO_FATAL_FAILURE(switch_colours_off(game));
  }
  EXPECT_NE(read_file(user_settings_).find("\"color\": false"), std::string::npos);
  EXPECT_EQ(read_file(installed_settings_), shipped) << "the installed file is never written";

  // This session has a new data folder but the same home_, so the colour choice can reach it only
  // through the player's file.
  PtySession again(installed_game());
  ASSERT_TRUE(again.wait_for(RULES_QUESTION, START)) << again.output() << again.errors();
  ASSERT_TRUE(again.send(std::string(CTRL_C)));
  EXPECT_TRUE(again.wait_exit(EXIT).exited_with(0));
  EXPECT_EQ(again.output().find("\x1b["), std::string::npos) << "the player's choice is read back";
}

TEST_F(Installed, AFolderThatCannotBeMadeIsReportedAtStart) {
  if (portable_) {
    GTEST_SKIP() << "a portable copy never looks in the player's folder";
  }
  // A file where the player's settings folder should be.
  std::filesystem::create_directories(home_.path() / "config");
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // game starts.
  std::ofstream(home_.path() / "config" / "zvezdolov") << "not a folder";
  PtySession game(installed_game());
  const ExitStatus status = game.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(1)) << status.describe();
  EXPECT_TRUE(game.errors().starts_with("Не удалось загрузить настройки из файла \"" +
                                        user_settings_.string() + "\""))
      << game.errors();
  EXPECT_EQ(game.output(), "");
}

TEST_F(Installed, AFirstStartOnAFullDiskLeavesNoSettingsAndTheNextOnePlays) {
  if (portable_) {
    GTEST_SKIP() << "a portable copy never copies its settings";
  }
  Launch full = installed_game();
  // Room for part of the file, as on a disk that fills during the copy.
  full.file_size_limit = 16;
  {
    // The limit holds for regular files, not for the terminal or the error pipe. SIGXFSZ is at its
    // default in the child and would kill a process that does nothing about it, so exit status 1
    // also shows that the game outlives the signal and reports the failed write.
    PtySession game(full);
    const ExitStatus status = game.wait_exit(EXIT);
    EXPECT_TRUE(status.exited_with(1)) << status.describe();
    EXPECT_TRUE(game.errors().starts_with("Не удалось загрузить настройки из файла \"" +
                                          user_settings_.string() + "\": не удалось создать его ("))
        << game.errors();
  }
  // An empty list covers both a missing folder and an empty one; a cut-off settings.json or a
  // leftover temporary file would be listed.
  EXPECT_EQ(player_files(), std::vector<std::string>{});

  PtySession again(installed_game());
  ASSERT_TRUE(again.wait_for(RULES_QUESTION, START)) << again.output() << again.errors();
  EXPECT_EQ(read_file(user_settings_), read_file(installed_settings_));
  ASSERT_TRUE(again.send(std::string(CTRL_C)));
  EXPECT_TRUE(again.wait_exit(EXIT).exited_with(0));
}

TEST_F(Installed, FirstStartsAtOnceAllStartOnOneWholeCopy) {
  if (portable_) {
    GTEST_SKIP() << "a portable copy never copies its settings";
  }
  constexpr int ROUNDS = 10;
  constexpr int STARTS = 4;
  const std::string shipped = read_file(installed_settings_);
  // Up to 10 rounds of 4 games race for the copy; HasFailure() ends them after the first round
  // that goes wrong.
  for (int round = 0; round < ROUNDS && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove_all(user_settings_.parent_path());
    // Without a terminal each game stops right after start-up, the copy included.
    std::vector<std::future<PipedRun>> starts;
    for (int start = 0; start < STARTS; ++start) {
      // std::launch::async gives each start a thread of its own. Deferred starts would run one
      // after another inside get(), and nothing would race.
      starts.push_back(
          std::async(std::launch::async, [this] { return run_piped(installed_game(), EXIT); }));
    }
    for (std::future<PipedRun>& start : starts) {
      const PipedRun run = start.get();
      EXPECT_TRUE(run.status.exited_with(0)) << run.status.describe();
      EXPECT_EQ(run.errors, CANNOT_RUN);
    }
    EXPECT_EQ(read_file(user_settings_), shipped);
    // A start that lost the race must not leave a temporary copy of its own beside the settings.
    EXPECT_EQ(player_files(), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(Installed, APortableCopyKeepsItsSettingsBesideItself) {
  if (!portable_) {
    GTEST_SKIP() << "an installed game keeps each player's settings in their own folder";
  }
  const std::string shipped = read_file(installed_settings_);
  Launch help = installed_game();
  help.arguments = {"--help"};
  const PipedRun run = run_piped(help, EXIT);
  EXPECT_TRUE(run.status.exited_with(0));
  EXPECT_NE(run.output.find(installed_settings_.string()), std::string::npos)
      << "help names the settings beside the game: " << run.output;

  // Even where the player's folder could not be made, the copy plays from its own.
  std::filesystem::create_directories(home_.path() / "config");
  std::ofstream(home_.path() / "config" / "zvezdolov") << "not a folder";
  PtySession game(installed_game());
  ASSERT_TRUE(game.wait_for(RULES_QUESTION, START)) << game.output() << game.errors();
  ASSERT_NO_FATAL_FAILURE(switch_colours_off(game));
  EXPECT_NE(read_file(installed_settings_), shipped) << "the menu writes the copy's own file";
  EXPECT_NE(read_file(installed_settings_).find("\"color\": false"), std::string::npos);
}

}  // namespace
