#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

std::filesystem::path scratch_dir() {
  static const std::string run = std::to_string(std::random_device{}());
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("zvezdolov-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + run);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
