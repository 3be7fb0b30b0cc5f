#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files.hpp"
#include "lib/platform/terminal_console.hpp"
#include "scratch_dir.hpp"

namespace lib {
namespace {

/// Points a standard stream at a file for the life of the object, as a shell redirection does.
class Redirect {
 public:
  Redirect(int fd, const std::filesystem::path& path, int flags) : fd_(fd), saved_(::dup(fd)) {
    const int file = ::open(path.c_str(), flags, 0644);
    ::dup2(file, fd);
    ::close(file);
  }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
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

}  // namespace
}  // namespace lib
