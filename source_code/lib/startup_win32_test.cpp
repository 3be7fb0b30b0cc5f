#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <optional>

#include "environment.hpp"
#include "files.hpp"
#include "game_fixture.hpp"
#include "lib/output/unicode.hpp"
#include "lib/platform/platform.hpp"
#include "lib/settings.hpp"
#include "lib/startup.hpp"
#include "scratch_dir.hpp"

namespace lib {
namespace {

std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(path_text(entry.path().filename()));
  }
  return names;
}

/// Opens the file the way an editor or a virus scanner might: others may read it, but not
/// replace it.
HANDLE hold_open(const std::filesystem::path& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

using WindowsSettingsTest = GameFixture;

TEST_F(WindowsSettingsTest, StartUpSwitchesSimpleSymbolsOnAndSavesWithWindowsLineEnds) {
  std::ofstream(file_, std::ios::binary) << shipped_settings().dump(2);
  start_up(file_);
  EXPECT_TRUE(Settings::get_simple());
  EXPECT_EQ(std::pair(CUP_SYMBOL, STAR_SYMBOL), (std::pair<std::string, std::string>{"U", "*"}));

  const std::string raw = read_file(file_);
  EXPECT_NE(raw.find("  \"simple_symbols\": true,\r\n"), std::string::npos) << raw;
  std::size_t lines = 0;
  for (std::size_t at = raw.find('\n'); at != std::string::npos; at = raw.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && raw[at - 1] == '\r') << "a bare line feed at " << at;
    ++lines;
  }
  EXPECT_EQ(lines, 16u);
  Settings::load(file_);
  EXPECT_EQ(Settings::DATA, shipped_settings({{"simple_symbols", true}}));
}

TEST_F(WindowsSettingsTest, AStartUpThatCannotSaveNamesTheFile) {
  std::ofstream(file_, std::ios::binary) << shipped_settings().dump(2);
  const HANDLE held = hold_open(file_);
  try {
    start_up(file_);
    ADD_FAILURE() << "the save went through";
  } catch (const SettingsError& error) {
    EXPECT_TRUE(
        std::string(error.what())
            .starts_with("Не удалось сохранить настройки в файл \"" + path_text(file_) + "\": "))
        << error.what();
  }
  CloseHandle(held);
  EXPECT_EQ(read_file(file_), shipped_settings().dump(2));
}

TEST_F(WindowsSettingsTest, AFolderWithCyrillicLettersIsReadAndWritten) {
  const std::filesystem::path folder = dir_ / std::u8string(u8"Звездолов — данные");
  std::filesystem::create_directories(folder);
  const std::filesystem::path settings = folder / "settings.json";
  std::ofstream(settings, std::ios::binary) << shipped_settings().dump(2);

  start_up(settings);
  Settings::set_color(false);
  Settings::load(settings);
  EXPECT_EQ(Settings::DATA, shipped_settings({{"simple_symbols", true}, {"color", false}}));
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.json"});

  std::filesystem::remove(settings);
  try {
    Settings::load(settings);
    ADD_FAILURE() << "a missing file was loaded";
  } catch (const SettingsError& error) {
    EXPECT_NE(std::string(error.what()).find("\\Звездолов — данные\\settings.json\""),
              std::string::npos)
        << error.what();
  }
}

TEST(WindowsEnvironment, TheDataFolderNamedByTheEnvironmentKeepsItsCyrillicLetters) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / std::u8string(u8"звездолов-данные");
  const ScopedVariable variable("ZVEZDOLOV_DATA_DIR", path_text(folder).c_str());
  EXPECT_EQ(path_text(data_directory()), path_text(folder));
}

/// Moves the profile's roaming folder for the life of the object, then puts it back: a setting
/// of the user's, which every program of theirs sees meanwhile (the tests run in a Wine prefix
/// of their own). Set in the registry, where SHSetKnownFolderPath would set it: Wine does not
/// have that call.
class ScopedRoamingFolder {
 public:
  explicit ScopedRoamingFolder(const std::filesystem::path& folder) {
    DWORD size = 0;
    constexpr DWORD raw = RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, L"AppData", raw, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
      std::wstring old(size / sizeof(wchar_t), L'\0');
      if (RegGetValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, L"AppData", raw, nullptr, old.data(),
                       &size) == ERROR_SUCCESS) {
        old.resize(std::wcslen(old.c_str()));
        old_ = old;
      }
    }
    set(folder.native());
  }
  ~ScopedRoamingFolder() {
    if (old_) {
      set(*old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, L"AppData");
    }
  }
  ScopedRoamingFolder(const ScopedRoamingFolder&) = delete;
  ScopedRoamingFolder& operator=(const ScopedRoamingFolder&) = delete;

 private:
  static constexpr const wchar_t* SHELL_FOLDERS =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

  static void set(const std::wstring& value) {
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, SHELL_FOLDERS, L"AppData", REG_EXPAND_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(status, ERROR_SUCCESS) << "RegSetKeyValueW";
  }

  std::optional<std::wstring> old_;
};

/// The test program's own folder made into an installed game's: the shipped settings beside it
/// and, when the installer put it there, its mark; the player's folder in a fresh roaming folder.
class InstalledGameTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_FALSE(std::filesystem::exists(exe_ / "settings.json"))
        << "the test program's folder holds settings of its own";
    std::ofstream(exe_ / "settings.json", std::ios::binary) << shipped_settings();
    std::ofstream(exe_ / INSTALLED_MARK) << "installed";
    installed_ = true;
  }
  void TearDown() override {
    if (installed_) {
      std::filesystem::remove(exe_ / "settings.json");
      std::filesystem::remove(exe_ / INSTALLED_MARK);
    }
    std::filesystem::remove_all(appdata_.parent_path());
    GameFixture::TearDown();
  }

  const std::filesystem::path exe_ = platform::executable_dir().value();
  const std::filesystem::path appdata_ = scratch_dir() / std::u8string(u8"Игрок");
  const ScopedVariable no_data_dir_{"ZVEZDOLOV_DATA_DIR", ""};
  const ScopedRoamingFolder roaming_{appdata_};
  bool installed_ = false;
};

TEST_F(InstalledGameTest, EachPlayerKeepsSettingsInAppDataSeededFromTheShippedOnes) {
  const std::filesystem::path player = appdata_ / "zvezdolov";
  EXPECT_EQ(data_directory(false), player);
  EXPECT_FALSE(std::filesystem::exists(player)) << "only named, the folder was made";

  EXPECT_EQ(data_directory(), player);
  EXPECT_EQ(read_file(player / "settings.json"), read_file(exe_ / "settings.json"));

  std::ofstream(player / "settings.json", std::ios::binary) << "{\"color\": false}";
  EXPECT_EQ(data_directory(), player);
  EXPECT_EQ(read_file(player / "settings.json"), "{\"color\": false}")
      << "a second start seeded the player's settings again";

  std::filesystem::remove(exe_ / INSTALLED_MARK);
  EXPECT_EQ(data_directory(), exe_) << "without the mark the copy is portable";
}

}  // namespace
}  // namespace lib
