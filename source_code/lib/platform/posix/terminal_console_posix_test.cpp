#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "files.hpp"
#include "lib/platform/terminal_console.hpp"
#include "read_lines.hpp"
#include "scratch_dir.hpp"

namespace lib {
namespace {

/// Points a standard stream at a file for the life of the object, as a shell redirection does.
class Redirect {
 public:
  Redirect(int fd, const std::filesystem::path& path, int flags) : fd_(fd), saved_(::dup(fd)) {
    const int file = ::open(path.c_str(), flags, 0644);
    // With the stream closed to begin with, the file takes its number itself.
    if (file != fd) {
      ::dup2(file, fd);
      ::close(file);
    }
  }
  ~Redirect() {
    if (saved_ >= 0) {
      ::dup2(saved_, fd_);
      ::close(saved_);
    } else {
      ::close(fd_);
    }
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_;
  int saved_;
};

TEST(PosixConsole, ClearingTheScreenResetsTheTerminalThroughTheShell) {
  const std::filesystem::path out = scratch_dir() / "out";
  {
    const Redirect redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
    make_terminal_console()->clear_screen();
  }
  EXPECT_EQ(read_file(out), "\033c");
}

TEST(PosixConsole, RedirectedInputIsSplitIntoLinesWithoutTheirEnds) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lines", "1\nда\n\nпоследняя", {"1", "да", "", "последняя"}},
      {"a carriage return is part of the line", "2\r\n", {"2\r"}},
      {"nothing", "", {}},
  };
  const std::filesystem::path in = scratch_dir() / "in";
  for (const Case& c : cases) {
    std::ofstream(in, std::ios::binary) << c.bytes;
    const Redirect redirect(STDIN_FILENO, in, O_RDONLY);
    const std::unique_ptr<Console> console = make_terminal_console();
    EXPECT_EQ(read_all_lines(*console), c.lines) << c.name;
    EXPECT_EQ(console->read_line(), std::nullopt) << c.name;
  }
}

TEST(PosixConsole, PausesLastTheirTime) {
  const std::unique_ptr<Console> console = make_terminal_console();
  // Pauses in a row keep one beat, each from the end of the one before, so they are timed
  // together.
  const auto start = std::chrono::steady_clock::now();
  double due = 0;
  for (double seconds : {0.0, 0.05, 0.3}) {
    console->pause(seconds);
    due += seconds;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took.count(), due) << seconds;
    EXPECT_LT(took.count(), due + 1.0) << seconds;
  }
}

TEST(PosixConsole, CtrlCEndsAPauseAndAReadAndTheNextConsoleStartsAfresh) {
  const std::filesystem::path in = scratch_dir() / "in";
  std::ofstream(in, std::ios::binary) << "1\n";
  const Redirect redirect(STDIN_FILENO, in, O_RDONLY);
  std::unique_ptr<Console> console = make_terminal_console();
  const auto start = std::chrono::steady_clock::now();
  std::thread key([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGINT);
  });
  EXPECT_THROW(console->pause(30), Interrupted);
  key.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A line is ready, but the key came first.
  EXPECT_THROW(console->read_line(), Interrupted);

  console.reset();
  console = make_terminal_console();
  EXPECT_EQ(console->read_line(), "1");
}

}  // namespace
}  // namespace lib
