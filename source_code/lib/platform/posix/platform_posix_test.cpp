#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "files.hpp"
#include "lib/platform/platform.hpp"
#include "scratch_dir.hpp"

namespace lib::platform {
namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_dir();
    target_ = dir_ / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::size_t files() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                  std::filesystem::directory_iterator()));
  }

  std::filesystem::path dir_;
  std::filesystem::path target_;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndKeepsItsMode) {
  std::ofstream(target_) << "old contents that are longer";
  ::chmod(target_.c_str(), 0640);
  replace_file(target_, "new");
  EXPECT_EQ(read_file(target_), "new");
  EXPECT_EQ(files(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ReplaceFileTest, ReplacesTheFileBehindALink) {
  std::ofstream(dir_ / "real.json") << "old";
  std::filesystem::create_symlink("real.json", target_);
  replace_file(target_, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(target_));
  EXPECT_EQ(read_file(dir_ / "real.json"), "new");
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  std::ofstream(target_) << "old";
  // A file-size limit fails the write even for root, as a full disk would.
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4;
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(replace_file(target_, "contents over the limit"), std::system_error);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(read_file(target_), "old");
  EXPECT_EQ(files(), 1u);
}

TEST_F(ReplaceFileTest, AMissingFolderFails) {
  EXPECT_THROW(replace_file(dir_ / "nowhere" / "settings.json", "x"), std::system_error);
}

using CreateFileTest = ReplaceFileTest;

TEST_F(CreateFileTest, WritesANewFileThatEveryoneMayRead) {
  EXPECT_TRUE(create_file(target_, "new"));
  EXPECT_EQ(read_file(target_), "new");
  EXPECT_EQ(files(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_THROW(create_file(dir_ / "nowhere" / "settings.json", "x"), std::system_error);
}

TEST_F(CreateFileTest, KeepsWhateverHasTheNameAlready) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> kept;
  };
  const Case cases[] = {
      {"a file", [](const fs::path& target) { std::ofstream(target) << "old"; },
       [](const fs::path& target) { return read_file(target) == "old"; }},
      {"a link to nowhere",
       [](const fs::path& target) { fs::create_symlink("nowhere.json", target); },
       [](const fs::path& target) { return fs::is_symlink(target); }},
      {"a folder", [](const fs::path& target) { fs::create_directory(target); },
       [](const fs::path& target) { return fs::is_directory(target); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(target_);
    c.make(target_);
    EXPECT_FALSE(create_file(target_, "new")) << c.name;
    EXPECT_TRUE(c.kept(target_)) << c.name;
    EXPECT_EQ(files(), 1u) << c.name << ": the temporary file stayed";
  }
}

}  // namespace
}  // namespace lib::platform
