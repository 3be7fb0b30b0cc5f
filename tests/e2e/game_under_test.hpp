#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

/// The game the end-to-end tests drive, and how its build installs it. This build's by default;
/// a build for another system names its own game in the environment, so that one driver built
/// for this machine serves every build, starting the game through an emulator where this
/// machine cannot run it:
///   ZVEZDOLOV_E2E_GAME      the game's executable; the others are read only when it is set
///   ZVEZDOLOV_E2E_LAUNCHER  the emulator's program, or empty for none
///   ZVEZDOLOV_E2E_BUILD     the build folder that `cmake --install` installs the game from
///   ZVEZDOLOV_E2E_BINDIR    where an install puts the game, under the prefix
///   ZVEZDOLOV_E2E_DATADIR   where an install puts its settings.json, under the prefix
struct GameUnderTest {
  std::filesystem::path binary;
  std::vector<std::string> launcher;
  std::filesystem::path build_dir;
  std::filesystem::path install_bindir;
  std::filesystem::path install_datadir;
};

const GameUnderTest& game_under_test();

}  // namespace e2e
