/*
 * Checks the Windows side of the platform layer against the real system: replacing a file, saving
 * settings, reading the environment, finding the executable's folder, and a console whose handles
 * are redirected. The file tests work in folders under the temporary directory and compare raw
 * bytes and folder listings, so a translated line end or a forgotten temporary shows up. Settings,
 * environment variables, standard handles and the console's interrupt flag are shared by the whole
 * process, so the order of set-up and restoring matters throughout.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "console_win32.hpp"
#include "game_fixture.hpp"
#include "platform.hpp"
#include "settings.hpp"
#include "startup.hpp"
#include "terminal_console.hpp"
#include "unicode.hpp"

namespace lib {
namespace {

using std::chrono::steady_clock;

// Binary mode keeps "\r\n" as two bytes, which the line-end tests depend on. A file that cannot be
// opened gives an empty string, not an error.
std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The order of a directory listing is unspecified, so the result can be compared directly only
// where a single name is expected, as in these tests. Subfolders are listed but not entered.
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
  // Without FILE_SHARE_WRITE and FILE_SHARE_DELETE, writing to the file, deleting it or renaming
  // another over it fails until the handle is closed, which is left to the caller.
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every test starts with an empty folder of its own, so listing it afterwards shows exactly what
// replace_file left beside the target.
class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "zvezdolov-replace-file";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    target_ = dir_ / "settings.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::filesystem::path target_;
};

TEST_F(ReplaceFileTest, WritesTheBytesAsTheyAreAndLeavesNoTemporary) {
  // The old text has 28 bytes and the new one 10, so a file overwritten without being cut short
  // would keep a visible tail. The second round has no file to replace.
  const std::optional<std::string> before[] = {"old contents that are longer", std::nullopt};
  for (const std::optional<std::string>& old : before) {
    std::filesystem::remove(target_);
    if (old) {
      std::ofstream(target_, std::ios::binary) << *old;
    }
    // The caller chooses the line ends; nothing is translated on the way.
    platform::replace_file(target_, "new\nline\r\n");
    EXPECT_EQ(bytes_of(target_), "new\nline\r\n") << old.value_or("no file before");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(ReplaceFileTest, AFailedReplaceKeepsWhatWasThereAndLeavesNoTemporary) {
  struct Case {
    std::string name;
    /// Prepares the failure; returns a handle to close afterwards, if any.
    std::function<HANDLE(const std::filesystem::path&)> prepare;
  };
  const Case cases[] = {
      {"the file is held open",
       [](const std::filesystem::path& target) {
         std::ofstream(target, std::ios::binary) << "old";
         return hold_open(target);
       }},
      {"a folder has the name",
       [](const std::filesystem::path& target) {
         std::filesystem::create_directory(target);
         // Doubles as the mark for "nothing to close", which also picks the folder check after the
         // failed replace.
         return INVALID_HANDLE_VALUE;
       }},
  };
  for (const Case& c : cases) {
    // The previous round may have left a file or a folder under this name; remove_all handles
    // both.
    std::filesystem::remove_all(target_);
    const HANDLE held = c.prepare(target_);
    EXPECT_THROW(platform::replace_file(target_, "new"), std::system_error) << c.name;
    if (held != INVALID_HANDLE_VALUE) {
      // Closed before the next round, whose remove_all could not delete a file that is still held.
      CloseHandle(held);
      EXPECT_EQ(bytes_of(target_), "old") << c.name;
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(target_)) << c.name;
    }
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"settings.json"}) << c.name;
  }
}

TEST_F(ReplaceFileTest, AMissingFolderIsTheSystemsError) {
  try {
    platform::replace_file(dir_ / "nowhere" / "settings.json", "x");
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& error) {
    // Error codes are equal only if both number and category match, so the exception must carry
    // the Windows error itself, not a portable equivalent.
    EXPECT_EQ(error.code(), std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()));
  }
}

using WindowsSettingsTest = GameTest;

TEST_F(WindowsSettingsTest, StartUpSwitchesSimpleSymbolsOnAndSavesWithWindowsLineEnds) {
  // The dump has bare line feeds and binary mode leaves them so; any carriage return found later
  // was put there by the save.
  std::ofstream(file_, std::ios::binary) << shipped_settings().dump(2);
  start_up(file_);
  EXPECT_TRUE(Settings::get_simple());
  EXPECT_EQ(std::pair(CUP_SYMBOL, STAR_SYMBOL), (std::pair<std::string, std::string>{"U", "*"}));

  const std::string raw = bytes_of(file_);
  EXPECT_NE(raw.find("  \"simple_symbols\": true,\r\n"), std::string::npos) << raw;
  std::size_t lines = 0;
  // Visits every line feed and looks at the byte before it; the test for a position above zero
  // keeps the index from running below the start.
  for (std::size_t at = raw.find('\n'); at != std::string::npos; at = raw.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && raw[at - 1] == '\r') << "a bare line feed at " << at;
    ++lines;
  }
  // The count follows the shipped settings: adding or removing one changes the number of lines.
  EXPECT_EQ(lines, 16u);
  // Loading again makes the comparison speak for the file on disk, not for values still in memory.
  Settings::load(file_);
  EXPECT_EQ(Settings::DATA, shipped_settings({{"simple_symbols", true}}));
}

TEST_F(WindowsSettingsTest, AStartUpThatCannotSaveNamesTheFile) {
  std::ofstream(file_, std::ios::binary) << shipped_settings().dump(2);
  // Reading is still shared, so start-up can load the settings and fails only when it comes to
  // save them.
  const HANDLE held = hold_open(file_);
  try {
    start_up(file_);
    ADD_FAILURE() << "the save went through";
  } catch (const SettingsError& error) {
    // Only the beginning is fixed; what follows the colon is left open.
    EXPECT_TRUE(
        std::string(error.what())
            .starts_with("Не удалось сохранить настройки в файл \"" + path_text(file_) + "\": "))
        << error.what();
  }
  CloseHandle(held);
  // The failed save has left even the bare line feeds alone.
  EXPECT_EQ(bytes_of(file_), shipped_settings().dump(2));
}

TEST_F(WindowsSettingsTest, AFolderWithCyrillicLettersIsReadAndWritten) {
  // A char8_t string is taken as UTF-8 whatever the code page, so the folder gets its real name.
  const std::filesystem::path folder = dir_ / std::u8string(u8"Звездолов — данные");
  std::filesystem::create_directories(folder);
  const std::filesystem::path settings = folder / "settings.json";
  std::ofstream(settings, std::ios::binary) << shipped_settings().dump(2);

  start_up(settings);
  Settings::set_color(false);
  // The changed colour can be seen after this load only if set_color wrote it to the same file
  // that start_up was given.
  Settings::load(settings);
  EXPECT_EQ(Settings::DATA, shipped_settings({{"simple_symbols", true}, {"color", false}}));
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"settings.json"});

  std::filesystem::remove(settings);
  try {
    Settings::load(settings);
    ADD_FAILURE() << "a missing file was loaded";
  } catch (const SettingsError& error) {
    // Matches from the last folder to the closing quote, so the test does not depend on where the
    // temporary directory lies.
    EXPECT_NE(std::string(error.what()).find("\\Звездолов — данные\\settings.json\""),
              std::string::npos)
        << error.what();
  }
}

/// Sets a variable of the wide environment, which is where Windows keeps the real names, and
/// puts the old value back afterwards.
class ScopedVariable {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; string literals do.
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    if (const wchar_t* old = _wgetenv(name)) {
      // Copied before the variable changes, because the pointer from _wgetenv refers to the
      // environment that _wputenv_s is about to alter.
      old_ = old;
    }
    _wputenv_s(name, value);
  }
  // A variable that did not exist before is removed again; the test that expects a missing value
  // after the scope ends relies on this.
  ~ScopedVariable() { _wputenv_s(name_, old_.value_or(L"").c_str()); }
  // A copy would restore the old value a second time, possibly over a newer one.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(WindowsEnvironment, ValuesAreUtf8AndUnsetOnesAreMissing) {
  {
    const ScopedVariable variable(L"ZVEZDOLOV_TEST_VALUE", L"C:\\Игры\\звёзды ⭐");
    EXPECT_EQ(platform::environment("ZVEZDOLOV_TEST_VALUE"), "C:\\Игры\\звёзды ⭐");
  }
  EXPECT_EQ(platform::environment("ZVEZDOLOV_TEST_VALUE"), std::nullopt);
}

TEST(WindowsEnvironment, TheDataFolderNamedByTheEnvironmentKeepsItsCyrillicLetters) {
  // The folder is never created: only its name is compared.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / std::u8string(u8"звездолов-данные");
  const ScopedVariable variable(L"ZVEZDOLOV_DATA_DIR", folder.c_str());
  EXPECT_EQ(path_text(data_directory()), path_text(folder));
}

TEST(WindowsExecutable, ItsFolderIsFound) {
  const std::optional<std::filesystem::path> dir = platform::executable_dir();
  ASSERT_TRUE(dir);
  // Ties the test to the name of its own program; a renamed test executable has to be renamed here
  // too.
  EXPECT_TRUE(std::filesystem::exists(*dir / "zvezdolov_tests.exe")) << path_text(*dir);
}

/// Points the standard handles at files and pipes, as when the game's input or output is
/// redirected, and puts them back afterwards.
class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (DWORD which : WHICH) {
      // Saved in the order of WHICH, since TearDown pairs the two by index.
      saved_.push_back(GetStdHandle(which));
    }
    dir_ = std::filesystem::temp_directory_path() / "zvezdolov-console";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(WHICH); ++i) {
      // Comes before the handles are closed, so that no standard handle is left naming a closed
      // one.
      SetStdHandle(WHICH[i], saved_[i]);
    }
    for (HANDLE handle : opened_) {
      CloseHandle(handle);
    }
    std::filesystem::remove_all(dir_);
  }

  /// A new file for standard output or standard error.
  std::filesystem::path output_file(DWORD which, const char* name) {
    const std::filesystem::path path = dir_ / name;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    opened_.push_back(file);
    SetStdHandle(which, file);
    return path;
  }

  /// Standard input from a file, or from a pipe whose writer has already gone.
  void input(std::string_view bytes, bool pipe) {
    HANDLE read = INVALID_HANDLE_VALUE;
    if (pipe) {
      HANDLE write = INVALID_HANDLE_VALUE;
      ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
      DWORD written = 0;
      ASSERT_TRUE(
          WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
      // With the last write handle closed, a reader gets the remaining bytes and then a broken
      // pipe; left open, it would make the reader wait for more.
      CloseHandle(write);
    } else {
      const std::filesystem::path path = dir_ / ("input-" + std::to_string(opened_.size()));
      std::ofstream(path, std::ios::binary) << bytes;
      read = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // The fixture owns the handle and closes it in TearDown, after the test's consoles are gone.
    opened_.push_back(read);
    SetStdHandle(STD_INPUT_HANDLE, read);
  }

  /// Ctrl+C as Windows delivers it: on a thread of its own.
  static void press(DWORD type, std::chrono::milliseconds after = {}) {
    std::thread([=] {
      std::this_thread::sleep_for(after);
      // Runs the same function that Windows would call, so no real console or key is needed.
      win32::on_console_control(type);
    }).detach();
  }

  static constexpr DWORD WHICH[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  std::vector<HANDLE> saved_;
  std::vector<HANDLE> opened_;
  std::filesystem::path dir_;
};

TEST_F(WindowsConsoleTest, RedirectedOutputGetsTheUtf8BytesAndHasNoSizeOrColours) {
  const std::filesystem::path out = output_file(STD_OUTPUT_HANDLE, "out.txt");
  const std::filesystem::path err = output_file(STD_ERROR_HANDLE, "err.txt");
  input("", false);
  const std::unique_ptr<Console> console = make_terminal_console();
  console->write("Счёт 1:0\n\U0001F964 ⭐");
  console->write("!");
  console->write_error("Хмм...\n");
  EXPECT_FALSE(console->enable_ansi());
  EXPECT_THROW(console->size(), std::system_error);
  // Read while the console is still alive, so the text must have reached the file without waiting
  // for a flush or the destructor.
  EXPECT_EQ(bytes_of(out), "Счёт 1:0\n\U0001F964 ⭐!");
  EXPECT_EQ(bytes_of(err), "Хмм...\n");
}

TEST_F(WindowsConsoleTest, RedirectedInputIsSplitIntoLinesWithoutTheirEnds) {
  struct Case {
    std::string name;
    bool pipe;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a file with Windows line ends",
       false,
       "1\r\nда\r\n\r\nпоследняя",
       {"1", "да", "", "последняя"}},
      {"a pipe with both line ends", true, "2\nнет\r\n", {"2", "нет"}},
      {"Ctrl+Z is only a character outside the console", true, "\x1a\r\n3\r\n", {"\x1a", "3"}},
      {"an empty file", false, "", {}},
      {"an empty pipe", true, "", {}},
  };
  for (const Case& c : cases) {
    input(c.bytes, c.pipe);
    const std::unique_ptr<Console> console = make_terminal_console();
    std::vector<std::string> lines;
    // Only a missing value ends the loop; an empty line is still a value and is collected as "".
    while (std::optional<std::string> line = console->read_line()) {
      lines.push_back(*line);
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    // The end of input is lasting: asking again gives the same answer.
    EXPECT_EQ(console->read_line(), std::nullopt) << c.name;
  }
}

TEST_F(WindowsConsoleTest, PausesLastTheirTime) {
  input("", false);
  const std::unique_ptr<Console> console = make_terminal_console();
  for (double seconds : {0.0, 0.05, 0.3}) {
    const steady_clock::time_point start = steady_clock::now();
    console->pause(seconds);
    const std::chrono::duration<double> took = steady_clock::now() - start;
    // Timers may fire a tick early, never much late on an idle machine.
    EXPECT_GE(took.count(), seconds - 0.016) << seconds;
    EXPECT_LT(took.count(), seconds + 1.0) << seconds;
  }
}

TEST_F(WindowsConsoleTest, RandomNumbersCoverTheRangeAndStayInIt) {
  input("", false);
  const std::unique_ptr<Console> console = make_terminal_console();
  std::set<int> seen;
  // Both bounds are included. The chance that 300 fair draws miss one of three values is below 1
  // in 10^50, so a failure points to the range, not to luck.
  for (int i = 0; i < 300; ++i) {
    seen.insert(console->random_int(1, 3));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(WindowsConsoleTest, CtrlCEndsAPauseAReadAndAShellCommand) {
  input("1\r\n", true);
  std::unique_ptr<Console> console = make_terminal_console();
  const steady_clock::time_point start = steady_clock::now();
  press(CTRL_C_EVENT, std::chrono::milliseconds(100));
  EXPECT_THROW(console->pause(30), Interrupted);
  // Far below the 30 s asked for, yet roomy enough for a slow machine.
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
  // A line was ready, but the key came first.
  EXPECT_THROW(console->read_line(), Interrupted);
  // The command does nothing, so the exception can come only from the key pressed earlier, which
  // still counts.
  EXPECT_THROW(console->run_shell("rem"), Interrupted);

  // The next console starts afresh and still finds the line.
  console.reset();
  console = make_terminal_console();
  // The interrupted read threw before taking anything from the pipe, so the line is still there.
  EXPECT_EQ(console->read_line(), "1");
}

TEST_F(WindowsConsoleTest, AClosingWindowWaitsUntilTheConsoleIsPutBack) {
  input("", false);
  std::unique_ptr<Console> console = make_terminal_console();
  // Atomic because the closing thread writes it while this one reads it.
  std::atomic<bool> returned = false;
  std::thread closing([&] {
    win32::on_console_control(CTRL_CLOSE_EVENT);
    returned = true;
  });
  EXPECT_THROW(console->pause(30), Interrupted);
  // Time for the farewell: Windows ends the process once the handler returns.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(returned);
  // Destroying the console lets the waiting handler return, and only then can the join finish
  // promptly.
  console.reset();
  closing.join();
  EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace lib
