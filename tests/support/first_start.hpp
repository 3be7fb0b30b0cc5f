#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.hpp"

/// A player's first start of an installed game: the shipped settings in the game's folder, and
/// the player's own folder not made yet.
class FirstStartTest : public GameFixture {
 protected:
  void SetUp() override;

  /// What the player's folder holds, by name; nothing when it does not exist.
  std::vector<std::string> player_files() const;

  std::string shipped_;
  std::filesystem::path installed_;
  std::filesystem::path player_;
};
