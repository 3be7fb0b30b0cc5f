/*
 * Runs the Windows side of the platform functions against the real file system, environment and
 * profile. The file tests share a fixture that gives each a fresh folder, put the target into some
 * starting state, call replace_file or create_file, and then look at both the target's bytes and
 * the folder's list of names. That list is what shows a temporary file left behind, since
 * temporaries are made beside the target. The remaining tests check that wide Windows strings come
 * back intact as UTF-8 or as paths.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "environment.hpp"
#include "files.hpp"
#include "lib/platform/platform.hpp"
#include "lib/platform/win32/io_win32.hpp"

namespace lib {
namespace {

// The iterator promises no order; the callers can compare the list directly because they expect
// exactly one name.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(win32::to_utf8(entry.path().filename().native()));
  }
  return names;
}

/// Opens the file the way an editor or a virus scanner might: others may read it, but not
/// replace it.
HANDLE hold_open(const std::filesystem::path& path) {
  // FILE_SHARE_DELETE is left out, so Windows refuses to move another file over this one while the
  // handle is open. The caller has to close it.
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "zvezdolov-replace-file";
    // A run that was cut short never reached TearDown, so its leftovers are cleared first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    target_ = dir_ / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::filesystem::path target_;
};

TEST_F(ReplaceFileTest, WritesTheBytesAsTheyAreAndLeavesNoTemporary) {
  // The old text is 28 bytes and the new one 10, so writing over the old file without truncating
  // it would leave a visible tail.
  const std::optional<std::string> before[] = {"old contents that are longer", std::nullopt};
  for (const std::optional<std::string>& old : before) {
    std::filesystem::remove(target_);
    if (old) {
      // The stream is a temporary, closed at the end of this statement; left open, it could block
      // the replacement.
      std::ofstream(target_, std::ios::binary) << *old;
    }
    // The caller chooses the line ends; nothing is translated on the way.
    platform::replace_file(target_, "new\nline\r\n");
    EXPECT_EQ(read_file(target_), "new\nline\r\n") << old.value_or("no file before");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(ReplaceFileTest, AFailedReplaceKeepsWhatWasThereAndLeavesNoTemporary) {
  struct Case {
    std::string name;
    /// Prepares the failure; returns a handle to close afterwards, if any.
    std::function<HANDLE(const std::filesystem::path&)> prepare;
  };
  // Both cases let the temporary file be written in full and fail only at the final move, so its
  // removal rests on the destructor of TemporaryFile.
  const Case cases[] = {
      {"the file is held open",
       [](const std::filesystem::path& target) {
         std::ofstream(target, std::ios::binary) << "old";
         return hold_open(target);
       }},
      {"a folder has the name",
       [](const std::filesystem::path& target) {
         std::filesystem::create_directory(target);
         // Stands for "nothing to close", and also tells the loop below to expect a folder instead
         // of the old file.
         return INVALID_HANDLE_VALUE;
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(target_);
    const HANDLE held = c.prepare(target_);
    EXPECT_THROW(platform::replace_file(target_, "new"), std::system_error) << c.name;
    if (held != INVALID_HANDLE_VALUE) {
      // Has to come before the next round and TearDown, whose remove_all cannot delete a file held
      // without delete sharing.
      CloseHandle(held);
      EXPECT_EQ(read_file(target_), "old") << c.name;
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(target_)) << c.name;
    }
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"settings.json"}) << c.name;
  }
}

TEST_F(ReplaceFileTest, CreateFileWritesOnlyWhereNothingHasTheName) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool created;
  };
  const Case cases[] = {
      {"nothing there", [](const std::filesystem::path&) {}, true},
      {"a file",
       [](const std::filesystem::path& target) {
         std::ofstream(target, std::ios::binary) << "old";
       },
       false},
      {"a folder",
       [](const std::filesystem::path& target) { std::filesystem::create_directory(target); },
       false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(target_);
    c.make(target_);
    EXPECT_EQ(platform::create_file(target_, "new\nline\r\n"), c.created) << c.name;
    // The folder case enters neither branch; the list of names below covers it.
    if (c.created) {
      EXPECT_EQ(read_file(target_), "new\nline\r\n");
    } else if (std::filesystem::is_regular_file(target_)) {
      EXPECT_EQ(read_file(target_), "old");
    }
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"settings.json"}) << c.name;
  }
}

TEST_F(ReplaceFileTest, AMissingFolderIsTheSystemsError) {
  try {
    // The temporary file would go into the same missing folder, so CreateFileW already fails. That
    // error is not ERROR_FILE_EXISTS, so the constructor stops at the first attempt and throws it.
    platform::replace_file(dir_ / "nowhere" / "settings.json", "x");
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()));
  }
}

TEST(WindowsEnvironment, ValuesAreUtf8AndUnsetOnesAreMissing) {
  {
    // Cyrillic and the star together do not fit a legacy ANSI code page, so a narrow read of the
    // environment would damage the value.
    const ScopedVariable variable("ZVEZDOLOV_TEST_VALUE", "C:\\Игры\\звёзды ⭐");
    EXPECT_EQ(platform::environment("ZVEZDOLOV_TEST_VALUE"), "C:\\Игры\\звёзды ⭐");
  }
  EXPECT_EQ(platform::environment("ZVEZDOLOV_TEST_VALUE"), std::nullopt);
}

TEST(WindowsPlayerFolder, IsTheProfilesRoamingFolderWhateverAppDataSays) {
  // Wine sets APPDATA for the test from the profile, as Windows does at logon.
  const std::optional<std::string> profile = get_environment("APPDATA");
  ASSERT_TRUE(profile);
  // Taken before the loop starts to change APPDATA, so it keeps the profile's own value.
  const std::string expected = *profile + "\\zvezdolov";
  // An empty value removes the variable.
  for (const char* value : {"", "Roaming", "C:\\elsewhere"}) {
    const ScopedVariable appdata("APPDATA", value);
    const std::optional<std::filesystem::path> dir = platform::user_config_dir();
    ASSERT_TRUE(dir) << "APPDATA=" << value;
    EXPECT_EQ(win32::to_utf8(dir->native()), expected) << "APPDATA=" << value;
  }
}

TEST(WindowsExecutable, ItsFolderIsFound) {
  const std::optional<std::filesystem::path> dir = platform::executable_dir();
  ASSERT_TRUE(dir);
  // Holds only if the program's file name was cut off the path: the test program has to lie
  // directly in the folder returned.
  EXPECT_TRUE(std::filesystem::exists(*dir / "zvezdolov_tests.exe"))
      << win32::to_utf8(dir->native());
}

}  // namespace
}  // namespace lib
