#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_console.hpp"
#include "lib/settings.hpp"

/// A fresh run: a settings file in its own folder, loaded as at start-up, and a fake console.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The shipped settings with `changes` merged over them.
  static lib::json shipped_settings(const lib::json& changes = lib::json::object());
  /// Writes `data` as the settings file and loads it with these command-line arguments.
  void use_settings(const lib::json& data, const std::vector<std::string>& arguments = {});
  /// The settings file with the system's line ends read as "\n", as the tests write them.
  std::string file_text() const;

  std::filesystem::path dir_;
  std::filesystem::path file_;
  lib::FakeConsole console_;
};
