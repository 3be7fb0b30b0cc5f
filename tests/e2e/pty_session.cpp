#include "pty_session.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace e2e {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

void make_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    fail("fcntl(O_NONBLOCK)");
  }
}

/// Signals a test runner ignores or blocks would otherwise stay so in the game.
constexpr int RESET_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGXFSZ};

void fill_data(const DataDir& data, const Launch& launch) {
  if (launch.settings_text) {
    data.write_settings(*launch.settings_text);
  } else if (!launch.settings_source.empty()) {
    data.copy_settings_from(launch.settings_source);
  }
}

/// Everything exec needs, built before fork: the child may only make async-signal-safe calls.
class ExecArgs {
 public:
  ExecArgs(const Launch& launch, const DataDir& data)
      : path_(launch.launcher.empty() ? launch.binary.string() : launch.launcher.front()),
        failure_("cannot run " + path_ + "\n") {
    arguments_ = launch.launcher;
    arguments_.push_back(launch.binary.string());
    arguments_.insert(arguments_.end(), launch.arguments.begin(), launch.arguments.end());

    std::vector<std::pair<std::string, std::string>> overrides = {
        {"ZVEZDOLOV_DATA_DIR",
         launch.data_dir_name ? launch.data_dir_name(data.path()) : data.path().string()}};
    for (const auto& [name, value] : launch.environment) {
      const auto same = std::find_if(overrides.begin(), overrides.end(),
                                     [&](const auto& entry) { return entry.first == name; });
      if (same != overrides.end()) {
        same->second = value;
      } else {
        overrides.emplace_back(name, value);
      }
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::string_view name = text.substr(0, text.find('='));
      if (std::none_of(overrides.begin(), overrides.end(),
                       [&](const auto& entry) { return entry.first == name; })) {
        environment_.emplace_back(text);
      }
    }
    for (const auto& [name, value] : overrides) {
      environment_.push_back(name + "=" + value);
    }

    for (std::string& argument : arguments_) {
      argv_.push_back(argument.data());
    }
    argv_.push_back(nullptr);
    for (std::string& variable : environment_) {
      envp_.push_back(variable.data());
    }
    envp_.push_back(nullptr);
  }

  const char* path() const { return path_.c_str(); }
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  std::string failure_;
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

/// Appends what can be read now; false once the stream has ended. On a terminal's master EIO
/// means that everyone holding the other side has closed it.
bool drain(int fd, std::string& sink) {
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return false;
    } else if (errno != EINTR) {
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }
}

/// What a Launch asks of the child beyond its arguments, done between fork and exec; only
/// async-signal-safe calls. False, with errno set, when a step fails.
bool restrict_child(const Launch& launch) {
  if (launch.without_stdin) {
    ::close(STDIN_FILENO);
  }
  for (int signal : launch.ignored_signals) {
    ::signal(signal, SIG_IGN);
  }
  if (launch.file_size_limit) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return false;
    }
    limit.rlim_cur = *launch.file_size_limit;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return false;
    }
  }
  if (launch.user) {
    // The group first: without root there is no changing it any more.
    if (::setgroups(0, nullptr) != 0 || ::setgid(launch.user->gid) != 0 ||
        ::setuid(launch.user->uid) != 0) {
      return false;
    }
  }
  return true;
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

/// Writes all of `bytes` to a non-blocking descriptor, waiting for room until the deadline.
bool write_all_until(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return false;
    } else if (n < 0 && errno != EINTR) {
      pollfd room = {fd, POLLOUT, 0};
      const int timeout = milliseconds_until(deadline);
      if (timeout == 0 || ::poll(&room, 1, timeout) <= 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

class Process {
 public:
  struct Stream {
    Fd fd;
    std::string* sink;
    std::vector<Arrival>* arrivals = nullptr;
  };

  /// `terminal`, when given, is the harness's own copy of the child side of the terminal whose
  /// master is the first stream.
  Process(pid_t pid, std::vector<Stream> streams, Fd terminal = {})
      : pid_(pid), terminal_(std::move(terminal)), streams_(std::move(streams)) {
    // Without a pidfd the child's end is noticed by polling in short slices instead.
    pidfd_ = Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  }
  ~Process() {
    if (!status_) {
      ::kill(pid_, SIGKILL);
      try {
        reap(0);
      } catch (const std::system_error&) {
      }
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  int fd(std::size_t stream) const { return streams_[stream].fd.get(); }
  bool open(std::size_t stream) const { return static_cast<bool>(streams_[stream].fd); }
  void close(std::size_t stream) { streams_[stream].fd.reset(); }
  pid_t pid() const { return pid_; }
  bool reaped() const { return status_.has_value(); }
  bool signal(int number) const { return !status_ && ::kill(pid_, number) == 0; }

  /// Waits until output arrives, a stream ends or the child ends; false once the deadline has
  /// passed or nothing is left to wait for.
  bool step(Clock::time_point deadline) {
    std::vector<pollfd> fds;
    for (const Stream& stream : streams_) {
      if (stream.fd) {
        fds.push_back({stream.fd.get(), POLLIN, 0});
      }
    }
    if (!status_ && pidfd_) {
      fds.push_back({pidfd_.get(), POLLIN, 0});
    }
    if (fds.empty() && status_) {
      return false;
    }
    int timeout = milliseconds_until(deadline);
    if (timeout == 0) {
      return false;
    }
    if (!status_ && !pidfd_) {
      timeout = std::min(timeout, 10);
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) {
        return true;
      }
      fail("poll");
    }
    std::size_t at = 0;
    for (Stream& stream : streams_) {
      if (!stream.fd) {
        continue;
      }
      if (fds[at++].revents == 0) {
        continue;
      }
      collect(stream);
    }
    if (!status_) {
      reap(WNOHANG);
      if (status_) {
        settle_terminal();
      }
    }
    return true;
  }

  ExitStatus finish(Clock::time_point deadline) {
    while (!status_ && step(deadline)) {
    }
    if (!status_) {
      ::kill(pid_, SIGKILL);
      reap(0);
      status_->killed_after_timeout = true;
      settle_terminal();
    }
    while (std::any_of(streams_.begin(), streams_.end(),
                       [](const Stream& stream) { return static_cast<bool>(stream.fd); }) &&
           step(deadline)) {
    }
    for (Stream& stream : streams_) {
      if (stream.fd && !drain(stream.fd.get(), *stream.sink)) {
        stream.fd.reset();
      }
    }
    return *status_;
  }

 private:
  static constexpr std::string_view END_MARK = "\x02end of the game's output\x03";
  static constexpr milliseconds KICK_AGAIN{50};
  static constexpr milliseconds SETTLING_TIME{5000};

  void collect(Stream& stream) {
    const std::size_t before = stream.sink->size();
    const bool open = drain(stream.fd.get(), *stream.sink);
    if (stream.arrivals && stream.sink->size() > before) {
      stream.arrivals->push_back({before, Clock::now()});
    }
    if (!open) {
      stream.fd.reset();
    }
  }

  /// Collects what the ended child wrote to the terminal, then lets go of the harness's copy of
  /// its child side, so that the master reads EIO once nobody else holds it. Linux has been seen
  /// to give the master EIO with the end of a burst, written just before the child's exit, still
  /// unread. The copy keeps EIO away meanwhile, and marks written through it push along whatever
  /// is still between the two sides (the kernel keeps the order): once they have all come out,
  /// everything the child wrote has too, and they are taken out again. This has a time of its
  /// own, since cut short it would leave marks on their way into the output.
  void settle_terminal() {
    Fd terminal = std::move(terminal_);
    Stream& stream = streams_[0];
    if (!terminal || !stream.fd) {
      return;
    }
    const std::size_t from = stream.sink->size();
    const Clock::time_point deadline = Clock::now() + SETTLING_TIME;
    std::size_t written = 0;
    Clock::time_point kick = Clock::now();
    while (stream.fd && (written == 0 || marks_in(*stream.sink, from) < written)) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        break;
      }
      // A mark that does not come out soon has been left behind as well; the next pushes both.
      if (now >= kick) {
        if (!write_all_until(terminal.get(), END_MARK, deadline)) {
          break;
        }
        ++written;
        kick = now + KICK_AGAIN;
      }
      pollfd ready = {stream.fd.get(), POLLIN, 0};
      if (::poll(&ready, 1, milliseconds_until(std::min(deadline, kick))) > 0) {
        collect(stream);
      }
    }
    remove_marks(stream, from);
  }

  static std::size_t marks_in(const std::string& text, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t at = text.find(END_MARK, from); at != std::string::npos;
         at = text.find(END_MARK, at + END_MARK.size())) {
      ++count;
    }
    return count;
  }

  /// Takes the marks out of the output from `from` on, moving later arrivals back to match.
  static void remove_marks(Stream& stream, std::size_t from) {
    std::string& text = *stream.sink;
    std::vector<std::size_t> removed_at;  // where each mark was in the text as collected
    std::string kept = text.substr(0, from);
    std::size_t at = from;
    for (std::size_t mark = text.find(END_MARK, at); mark != std::string::npos;
         mark = text.find(END_MARK, at)) {
      kept.append(text, at, mark - at);
      removed_at.push_back(mark);
      at = mark + END_MARK.size();
    }
    kept.append(text, at);
    text = std::move(kept);
    if (!stream.arrivals) {
      return;
    }
    std::vector<Arrival> moved;
    for (const Arrival& arrival : *stream.arrivals) {
      std::size_t offset = arrival.offset;
      for (std::size_t mark : removed_at) {
        if (mark < arrival.offset) {
          offset -= std::min(END_MARK.size(), arrival.offset - mark);
        }
      }
      // A read that brought nothing but marks brought nothing: the next one, if any, starts
      // where it did and keeps its own time.
      if (offset >= text.size()) {
        continue;
      }
      if (!moved.empty() && moved.back().offset == offset) {
        moved.back().time = arrival.time;
      } else {
        moved.push_back({offset, arrival.time});
      }
    }
    *stream.arrivals = std::move(moved);
  }

  void reap(int options) {
    int raw = 0;
    rusage usage{};
    pid_t got = 0;
    do {
      got = ::wait4(pid_, &raw, options, &usage);
    } while (got < 0 && errno == EINTR);
    if (got == pid_) {
      const auto cpu = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
      };
      status_ = ExitStatus{raw, false, cpu(usage.ru_utime) + cpu(usage.ru_stime), usage.ru_maxrss};
      pidfd_.reset();
    } else if (got < 0) {
      fail("wait4");
    }
  }

  pid_t pid_;
  Fd pidfd_;
  Fd terminal_;
  std::optional<ExitStatus> status_;
  std::vector<Stream> streams_;
};

DataDir::DataDir() {
  std::string name = (std::filesystem::temp_directory_path() / "zvezdolov-e2e-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) {
    fail("mkdtemp");
  }
  path_ = name;
}

DataDir::~DataDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void DataDir::copy_settings_from(const std::filesystem::path& source) const {
  std::filesystem::copy_file(source, settings_path(),
                             std::filesystem::copy_options::overwrite_existing);
}

void DataDir::write_settings(std::string_view text) const {
  std::ofstream file(settings_path(), std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    throw std::runtime_error("cannot write " + settings_path().string());
  }
}

bool ExitStatus::exited_with(int code) const {
  return !killed_after_timeout && WIFEXITED(raw) && WEXITSTATUS(raw) == code;
}

std::string ExitStatus::describe() const {
  std::string text = WIFEXITED(raw)     ? "exited with status " + std::to_string(WEXITSTATUS(raw))
                     : WIFSIGNALED(raw) ? "killed by signal " + std::to_string(WTERMSIG(raw))
                                        : "stopped";
  if (killed_after_timeout) {
    text += " after outstaying its time";
  }
  return text;
}

PtySession::PtySession(const Launch& launch) {
  fill_data(data_, launch);
  const ExecArgs exec(launch, data_);
  int error_pipe[2];
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  Fd error_read(error_pipe[0]);
  Fd error_write(error_pipe[1]);
  Fd output_read;
  Fd output_write;
  if (launch.output_to_pipe) {
    int output_pipe[2];
    if (::pipe2(output_pipe, O_CLOEXEC) != 0) {
      fail("pipe2");
    }
    output_read = Fd(output_pipe[0]);
    output_write = Fd(output_pipe[1]);
  }

  winsize size{};
  size.ws_row = launch.rows;
  size.ws_col = launch.columns;
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, nullptr, &size) != 0) {
    fail("openpty");
  }
  Fd master_fd(master);
  const Fd childs_side(terminal);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  // The harness's own open of the child side, so that being non-blocking stays its own affair.
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    fail("ptsname_r");
  }
  Fd own_side(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!own_side) {
    fail("open(pts)");
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    fail("fork");
  }
  if (pid == 0) {
    // login_tty gives the child the terminal as stdin, stdout and its controlling terminal.
    if (::login_tty(terminal) != 0) {
      ::_exit(127);
    }
    ::dup2(error_pipe[1], STDERR_FILENO);
    if (output_write) {
      ::dup2(output_write.get(), STDOUT_FILENO);
    }
    if (!launch.echo) {
      termios mode{};
      if (::tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
      }
    }
    for (int signal : RESET_SIGNALS) {
      ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!restrict_child(launch)) {
      constexpr std::string_view refused = "cannot restrict the child as asked\n";
      [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, refused.data(), refused.size());
      ::_exit(127);
    }
    ::execve(exec.path(), exec.argv(), exec.envp());
    [[maybe_unused]] const ssize_t n =
        ::write(STDERR_FILENO, exec.failure().data(), exec.failure().size());
    ::_exit(127);
  }
  error_write.reset();
  output_write.reset();
  make_non_blocking(master);
  make_non_blocking(error_read.get());
  std::vector<Process::Stream> streams;
  if (output_read) {
    make_non_blocking(output_read.get());
    streams.push_back({std::move(master_fd), &terminal_output_});
    streams.push_back({std::move(error_read), &errors_});
    streams.push_back({std::move(output_read), &output_, &arrivals_});
  } else {
    streams.push_back({std::move(master_fd), &output_, &arrivals_});
    streams.push_back({std::move(error_read), &errors_});
  }
  child_ = std::make_unique<Process>(pid, std::move(streams), std::move(own_side));
}

PtySession::~PtySession() = default;

bool PtySession::send(std::string_view bytes) {
  // A full input queue that stays full this long belongs to a game that is not coming back.
  constexpr milliseconds ROOM_TIMEOUT{5000};
  return child_->open(0) && write_all_until(child_->fd(0), bytes, Clock::now() + ROOM_TIMEOUT);
}

pid_t PtySession::pid() const {
  return child_->pid();
}

bool PtySession::signal(int number) {
  return child_->signal(number);
}

void PtySession::hang_up() {
  child_->close(0);
}

std::optional<std::chrono::microseconds> PtySession::cpu_time() const {
  if (child_->reaped()) {
    return std::nullopt;
  }
  std::ifstream file("/proc/" + std::to_string(child_->pid()) + "/stat");
  std::string stat;
  std::getline(file, stat);
  // The command name in parentheses may hold spaces; the fields after it do not.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(stat.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field < 14; ++field) {
    fields >> skipped;
  }
  long long user_ticks = 0;
  long long system_ticks = 0;
  if (!(fields >> user_ticks >> system_ticks)) {
    return std::nullopt;
  }
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  return std::chrono::microseconds((user_ticks + system_ticks) * 1'000'000 / ticks_per_second);
}

bool PtySession::wait_for(std::string_view text, milliseconds timeout, std::size_t from) {
  return wait_until([&] { return output_.find(text, from) != std::string::npos; }, timeout);
}

bool PtySession::wait_until(const std::function<bool()>& done, milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!done()) {
    if (!child_->open(0) || !child_->step(deadline)) {
      return done();
    }
  }
  return true;
}

bool PtySession::wait_for_non_canonical(milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Nothing on the master side tells of a change of mode, so it is looked at between short waits.
  constexpr milliseconds LOOK_AGAIN(10);
  while (child_->open(0)) {
    termios mode{};
    if (::tcgetattr(child_->fd(0), &mode) != 0) {
      return false;
    }
    if ((mode.c_lflag & ICANON) == 0) {
      return true;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return false;
    }
    child_->step(std::min(deadline, now + LOOK_AGAIN));
  }
  return false;
}

bool PtySession::set_signal_keys(bool on) {
  if (!child_->open(0)) {
    return false;
  }
  // On Linux the master's terminal modes are those of the terminal the game has.
  termios mode{};
  if (::tcgetattr(child_->fd(0), &mode) != 0) {
    return false;
  }
  if (on) {
    mode.c_lflag |= ISIG;
  } else {
    mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  return ::tcsetattr(child_->fd(0), TCSANOW, &mode) == 0;
}

ExitStatus PtySession::wait_exit(milliseconds timeout) {
  return child_->finish(Clock::now() + timeout);
}

PipedRun run_piped(const Launch& launch, milliseconds timeout) {
  if (launch.file_size_limit || launch.user || !launch.ignored_signals.empty() ||
      launch.without_stdin || launch.output_to_pipe) {
    throw std::invalid_argument(
        "run_piped cannot limit files, change user, ignore signals, close stdin or give the "
        "terminal the input");
  }
  const Clock::time_point deadline = Clock::now() + timeout;
  const DataDir data;
  fill_data(data, launch);
  const ExecArgs exec(launch, data);
  int output_pipe[2];
  int error_pipe[2];
  if (::pipe2(output_pipe, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  Fd output_read(output_pipe[0]);
  Fd output_write(output_pipe[1]);
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  Fd error_read(error_pipe[0]);
  Fd error_write(error_pipe[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output_write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error_write.get(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t reset;
  sigemptyset(&reset);
  for (int signal : RESET_SIGNALS) {
    sigaddset(&reset, signal);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &reset);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, exec.path(), &actions, &attributes, exec.argv(), exec.envp());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    throw std::system_error(spawned, std::generic_category(), "posix_spawn");
  }
  output_write.reset();
  error_write.reset();
  make_non_blocking(output_read.get());
  make_non_blocking(error_read.get());

  PipedRun run;
  std::vector<Process::Stream> streams;
  streams.push_back({std::move(output_read), &run.output});
  streams.push_back({std::move(error_read), &run.errors});
  Process child(pid, std::move(streams));
  run.status = child.finish(deadline);
  return run;
}

}  // namespace e2e
