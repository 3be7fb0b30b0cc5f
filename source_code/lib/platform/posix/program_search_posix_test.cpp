#include "lib/platform/posix/program_search_posix.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_dir.hpp"

namespace lib::platform {
namespace {

/// A folder with the programs a shell could find: `bin/game` and `other/game` executable,
/// `plain/game` not, and `links/game` a link to `bin/game`.
class FindProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_dir();
    for (const char* folder : {"bin", "other", "plain", "links"}) {
      std::filesystem::create_directories(root_ / folder);
    }
    for (const char* program : {"bin/game", "other/game", "plain/game"}) {
      std::ofstream(root_ / program) << "#!/bin/sh\n";
    }
    ::chmod((root_ / "bin/game").c_str(), 0755);
    ::chmod((root_ / "other/game").c_str(), 0755);
    std::filesystem::create_symlink(root_ / "bin/game", root_ / "links/game");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(FindProgramTest, FollowsTheShellsRules) {
  struct Case {
    std::string name;
    std::string argv0;
    std::string search_path;
    std::string start_dir;             ///< under the root
    std::optional<std::string> found;  ///< under the root
  };
  const Case cases[] = {
      {"a path from the start folder", "bin/game", "", "", "bin/game"},
      {"a path with dots", "./../bin/game", "", "plain", "bin/game"},
      {"the first executable in the search path", "game", "/nowhere:ROOT/plain:ROOT/other:ROOT/bin",
       "", "other/game"},
      {"an empty entry is the start folder", "game", "/nowhere::ROOT/other", "bin", "bin/game"},
      {"a relative entry is from the start folder", "game", "plain:bin", "", "bin/game"},
      {"a link is resolved", "game", "ROOT/links", "", "bin/game"},
      {"a path to a file that cannot run", "plain/game", "ROOT/bin", "", std::nullopt},
      {"a path to a folder", "bin", "", "", std::nullopt},
      {"nothing in the search path", "game", "/nowhere:ROOT/plain", "", std::nullopt},
      {"no search path", "game", "", "", std::nullopt},
      {"no name", "", "ROOT/bin", "", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string search_path = c.search_path;
    for (std::size_t at; (at = search_path.find("ROOT")) != std::string::npos;) {
      search_path.replace(at, 4, root_.string());
    }
    const std::optional<std::filesystem::path> found =
        find_program(c.argv0, search_path, root_ / c.start_dir);
    if (c.found) {
      EXPECT_EQ(found, std::filesystem::canonical(root_ / *c.found)) << c.name;
    } else {
      EXPECT_EQ(found, std::nullopt) << c.name;
    }
  }
}

}  // namespace
}  // namespace lib::platform
