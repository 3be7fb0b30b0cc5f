/*
 * Drives the Windows console from outside, with the standard handles pointed at files or pipes and
 * the control handler called directly in place of real keys. A console picks up its handles when
 * it is built, so each test redirects them before calling make_terminal_console. The interrupt and
 * finished flags behind the handler belong to the process, not to one console: they stay set until
 * the next console is built, and destroying a console is what releases a handler that waits for a
 * closing window.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "files.hpp"
#include "lib/platform/terminal_console.hpp"
#include "lib/platform/win32/terminal_console_win32.hpp"
#include "read_lines.hpp"

namespace lib {
namespace {

using std::chrono::steady_clock;

/// Points the standard handles at files and pipes, as when the game's input or output is
/// redirected, and puts them back afterwards.
class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (DWORD which : WHICH) {
      saved_.push_back(GetStdHandle(which));
    }
    dir_ = std::filesystem::temp_directory_path() / "zvezdolov-console";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // The order matters: the standard handles go back first, so that none of them names a closed
  // handle, and the files are closed before the folder goes, since Windows refuses to delete a
  // file held open without delete sharing.
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(WHICH); ++i) {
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
    // Read sharing lets a test look at the file while the console's handle is still open for
    // writing.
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
      // Nobody reads yet, so the bytes must fit in the pipe's buffer; a longer text would block
      // here.
      ASSERT_TRUE(
          WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
      CloseHandle(write);
    } else {
      // The count keeps names apart within one test, where earlier inputs are still open: after
      // two output files the first input is "input-2".
      const std::filesystem::path path = dir_ / ("input-" + std::to_string(opened_.size()));
      std::ofstream(path, std::ios::binary) << bytes;
      read = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    opened_.push_back(read);
    SetStdHandle(STD_INPUT_HANDLE, read);
  }

  /// Ctrl+C as Windows delivers it: on a thread of its own.
  static void press(DWORD type, std::chrono::milliseconds after = {}) {
    // Captured by value, because press returns while the thread is still asleep.
    std::thread([=] {
      std::this_thread::sleep_for(after);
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
  EXPECT_FALSE(console->prepare_screen());
  EXPECT_THROW(console->size(), std::system_error);
  // The line feed stays bare: carriage returns are added only on the way to a real console.
  EXPECT_EQ(read_file(out), "Счёт 1:0\n\U0001F964 ⭐!");
  EXPECT_EQ(read_file(err), "Хмм...\n");
}

TEST_F(WindowsConsoleTest, RedirectedInputIsSplitIntoLinesWithoutTheirEnds) {
  struct Case {
    std::string name;
    bool pipe;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // An empty line counts as a line, and so does a last one without a line end: the first case
  // gives four lines, the third of them empty.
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
    EXPECT_EQ(read_all_lines(*console), c.lines) << c.name;
    EXPECT_EQ(console->read_line(), std::nullopt) << c.name;
  }
}

TEST_F(WindowsConsoleTest, PausesLastTheirTime) {
  input("", false);
  const std::unique_ptr<Console> console = make_terminal_console();
  // With the tolerance below, 0.05 must last at least 0.034 s and 0.3 at least 0.284 s; for 0.0
  // only the upper limit tests anything.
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
  for (int i = 0; i < 300; ++i) {
    seen.insert(console->random_int(1, 3));
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(WindowsConsoleTest, CtrlCEndsAPauseAReadAndClearingTheScreen) {
  input("1\r\n", true);
  std::unique_ptr<Console> console = make_terminal_console();
  const steady_clock::time_point start = steady_clock::now();
  press(CTRL_C_EVENT, std::chrono::milliseconds(100));
  EXPECT_THROW(console->pause(30), Interrupted);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
  // A line was ready, but the key came first.
  EXPECT_THROW(console->read_line(), Interrupted);
  EXPECT_THROW(console->clear_screen(), Interrupted);

  // The next console starts afresh and still finds the line.
  console.reset();
  // The old console has to be gone by now. Assigning over it would build the new one first, and
  // the old destructor would then undo its code pages and set the finished flag again.
  console = make_terminal_console();
  EXPECT_EQ(console->read_line(), "1");
}

TEST_F(WindowsConsoleTest, AClosingWindowWaitsUntilTheConsoleIsPutBack) {
  input("", false);
  std::unique_ptr<Console> console = make_terminal_console();
  std::atomic<bool> returned = false;
  // Either thread may get ahead: a pause that starts after the flag is set throws at once.
  std::thread closing([&] {
    win32::on_console_control(CTRL_CLOSE_EVENT);
    returned = true;
  });
  EXPECT_THROW(console->pause(30), Interrupted);
  // Time for the farewell: Windows ends the process once the handler returns.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // This holds only while the sleep above is shorter than the handler's own limit of 2000 ms.
  EXPECT_FALSE(returned);
  console.reset();
  closing.join();
  EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace lib
