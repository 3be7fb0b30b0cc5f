#include "lib/startup.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace lib
