#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <random>
#include <system_error>

#include "lib/platform/posix/io_posix.hpp"
#include "lib/platform/posix/posix_extensions.hpp"
#include "lib/platform/terminal_console.hpp"
#include "lib/platform/wait_loops.hpp"

extern char** environ;

namespace lib {
namespace {

using posix::fail;
using posix::write_all;

volatile sig_atomic_t interrupted = 0;
int wake_pipe[2] = {-1, -1};

/// Only async-signal-safe work here: remember the key and wake whoever waits.
void on_interrupt(int) {
  const int saved = errno;
  interrupted = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
  errno = saved;
}

/// The pipe lives as long as the process, like the handler that writes to it: a Ctrl+C after
/// the console is gone must still find it.
void open_wake_pipe() {
  if (wake_pipe[0] >= 0) {
    return;
  }
  int ends[2];
  if (::pipe(ends) != 0) {
    fail("pipe");
  }
  // pselect can only wait on descriptors below FD_SETSIZE; a pipe above it means that every
  // lower one is taken.
  if (ends[0] >= FD_SETSIZE || ends[1] >= FD_SETSIZE) {
    ::close(ends[0]);
    ::close(ends[1]);
    errno = EMFILE;
    fail("pipe");
  }
  for (int fd : ends) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
      fail("fcntl");
    }
  }
  wake_pipe[0] = ends[0];
  wake_pipe[1] = ends[1];
}

/// Forgets a Ctrl+C that a console before this one has already answered.
void reset_interrupt() {
  interrupted = 0;
  char bytes[64];
  while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

/// Waits until `fd` can be read without blocking, Ctrl+C is pressed, a signal arrives or
/// `timeout` passes (never without one); true when `fd` is readable. pselect rather than poll,
/// which does not work on terminals on macOS.
bool wait_readable(int fd, const timespec* timeout) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(wake_pipe[0], &readable);
  if (fd >= 0) {
    FD_SET(fd, &readable);
  }
  const int count =
      ::pselect(std::max(fd, wake_pipe[0]) + 1, &readable, nullptr, nullptr, timeout, nullptr);
  if (count < 0 && errno != EINTR) {
    fail("pselect");
  }
  return count > 0 && fd >= 0 && FD_ISSET(fd, &readable);
}

double monotonic_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class PosixConsole : public Console {
 public:
  PosixConsole() : random_(std::random_device{}()) {
    // A standard stream the game was started without must not be taken by the wake-up pipe:
    // it reads as the end of input and writes nowhere instead.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      }
    }
    open_wake_pipe();
    reset_interrupt();
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    // A closed terminal or pipe must show up as a failed write, not kill the game silently.
    ::signal(SIGPIPE, SIG_IGN);
    // So must a full disk or a file-size limit when the settings are saved.
    ::signal(SIGXFSZ, SIG_IGN);
    platform::tighten_timer_slack();
  }

  void write(std::string_view text) override { write_all(STDOUT_FILENO, text); }
  void write_error(std::string_view text) override { write_all(STDERR_FILENO, text); }

  std::optional<std::string> read_line() override {
    return waits_.read_line(check_interrupt, [this] {
      const bool readable = wait_readable(STDIN_FILENO, nullptr);
      check_interrupt();
      if (!readable) {
        return;
      }
      char bytes[4096];
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        waits_.input.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of input, or a terminal that has gone away: either way nothing more will come.
        waits_.input.close();
      }
    });
  }

  void pause(double seconds) override {
    waits_.pause(seconds, monotonic_seconds, check_interrupt, [](double left) {
      timespec timeout{};
      timeout.tv_sec = static_cast<time_t>(left);
      timeout.tv_nsec = static_cast<long>((left - std::floor(left)) * 1e9);
      wait_readable(-1, &timeout);
    });
  }

  SIZE_TYPE size() override {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
      fail("ioctl(TIOCGWINSZ)");
    }
    return {size.ws_row, size.ws_col};
  }

  /// A full terminal reset, which also forgets what scrolled away.
  void clear_screen() override {
    const char* argv[] = {"sh", "-c", "printf \"\\033c\"", nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) ==
        0) {
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    check_interrupt();
  }

  int random_int(int low, int high) override {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }

  bool prepare_screen() override { return true; }

 private:
  static void check_interrupt() {
    if (interrupted) {
      throw Interrupted();
    }
  }

  WaitLoops waits_;
  std::mt19937 random_;
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() {
  return std::make_unique<PosixConsole>();
}

}  // namespace lib
