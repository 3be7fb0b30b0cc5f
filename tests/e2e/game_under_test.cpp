/*
 * Settles once which game the tests drive: this build's own from compile-time values, or another
 * named in the environment.
 */
#include "game_under_test.hpp"

#include <optional>
#include <stdexcept>

#include "environment.hpp"

namespace e2e {
namespace {

std::string required(const char* name) {
  std::optional<std::string> value = get_environment(name);
  if (!value) {
    throw std::runtime_error(std::string("ZVEZDOLOV_E2E_GAME is set, but ") + name + " is not");
  }
  return *value;
}

GameUnderTest from_environment() {
  const std::optional<std::string> game = get_environment("ZVEZDOLOV_E2E_GAME");
  if (!game || game->empty()) {
    return {ZVEZDOLOV_BINARY,
            {},
            ZVEZDOLOV_BUILD_DIR,
            ZVEZDOLOV_INSTALL_BINDIR,
            ZVEZDOLOV_INSTALL_DATADIR};
  }
  GameUnderTest under_test{*game,
                           {},
                           required("ZVEZDOLOV_E2E_BUILD"),
                           required("ZVEZDOLOV_E2E_BINDIR"),
                           required("ZVEZDOLOV_E2E_DATADIR")};
  // The variable must be set, but may be empty: the launcher list then stays empty and ExecArgs
  // runs the game directly.
  if (std::string launcher = required("ZVEZDOLOV_E2E_LAUNCHER"); !launcher.empty()) {
    under_test.launcher.push_back(std::move(launcher));
  }
  return under_test;
}

}  // namespace

const GameUnderTest& game_under_test() {
  // Built on the first call; if required() throws, the next call tries again.
  static const GameUnderTest under_test = from_environment();
  return under_test;
}

}  // namespace e2e
