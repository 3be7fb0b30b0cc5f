#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Runs the built game as a player would: in a pseudo-terminal, or with stdout redirected.
namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// A fresh folder for the game's data, removed with everything in it when the object goes.
class DataDir {
 public:
  DataDir();
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path settings_path() const { return path_ / "settings.json"; }
  void copy_settings_from(const std::filesystem::path& source) const;
  void write_settings(std::string_view text) const;

 private:
  std::filesystem::path path_;
};

struct Launch {
  std::filesystem::path binary;
  /// A command that runs `binary` for this machine, such as an emulator for another processor's
  /// build: started with its own words, then the binary's path and the arguments.
  std::vector<std::string> launcher;
  std::vector<std::string> arguments;
  /// Added to this process's environment, replacing variables of the same name. The harness
  /// itself sets ZVEZDOLOV_DATA_DIR to the run's fresh data folder unless given here.
  std::vector<std::pair<std::string, std::string>> environment;
  /// How ZVEZDOLOV_DATA_DIR names the run's data folder to the game: its path as it is unless
  /// given (a Windows program under Wine reads Z:\ and backslashes).
  std::function<std::string(const std::filesystem::path&)> data_dir_name;
  /// settings.json of the run's data folder: this text when given, else a copy of
  /// settings_source when that is set; with neither the folder stays empty.
  std::optional<std::string> settings_text;
  std::filesystem::path settings_source;
  unsigned short rows = 24;
  unsigned short columns = 80;
  /// A terminal echoes what is typed; without echo stdout holds only what the game wrote.
  bool echo = true;

  // The rest only a PtySession applies; run_piped refuses a launch that sets them.

  /// The largest file the child may write (RLIMIT_FSIZE), as on a full disk.
  std::optional<rlim_t> file_size_limit;
  struct User {
    uid_t uid;
    gid_t gid;
  };
  /// The child drops to this user before exec, with no other groups; the harness must be root.
  std::optional<User> user;
  /// Signals the child starts with ignored, as under nohup.
  std::vector<int> ignored_signals;
  /// Started with its standard input closed, as `game <&-` in a shell.
  bool without_stdin = false;
  /// Stdout goes into a pipe, which output() reads, as in `game | tee log`; the terminal keeps
  /// stdin and stays the controlling terminal.
  bool output_to_pipe = false;
};

struct ExitStatus {
  /// As waitpid gives it.
  int raw = 0;
  /// The child outstayed its time and was killed with SIGKILL.
  bool killed_after_timeout = false;
  /// User and system CPU time of the child's whole life, as wait4 reports it.
  std::chrono::microseconds cpu_time{0};
  /// The child's peak resident memory in KiB, as wait4 reports it.
  long max_rss_kib = 0;

  bool exited_with(int code) const;
  std::string describe() const;
};

/// When a piece of output came in, and where it starts in the collected output.
struct Arrival {
  std::size_t offset;
  Clock::time_point time;
};

/// A running child and the pipes or terminal its output comes through.
class Process;

/// The game in a pseudo-terminal of a fixed size. Output is only collected while one of the
/// waiting calls runs, so a game that writes a lot blocks in between, as on a stalled terminal.
class PtySession {
 public:
  /// Throws std::system_error when no child can be made; a binary that cannot be executed
  /// shows as exit status 127 with a line on stderr.
  explicit PtySession(const Launch& launch);
  /// Kills the child if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Types the bytes: "2\n" is a line, "\x03" Ctrl+C, "\x04" at a line's start the end of
  /// input. False when the terminal has gone.
  bool send(std::string_view bytes);
  /// True once stdout holds `text` starting at `from` or later; false when the time is up or
  /// the terminal has closed without it.
  bool wait_for(std::string_view text, milliseconds timeout, std::size_t from = 0);
  /// Collects output until `done` holds, asking it again after each piece; false when the time
  /// is up or the terminal has closed first.
  bool wait_until(const std::function<bool()>& done, milliseconds timeout);
  /// Collects output until the game has taken the terminal out of canonical mode, as Wine's
  /// console does at its first read: keys typed before then wait in the terminal's line editor,
  /// and Wine mangles them. False when the time is up or the terminal has closed.
  bool wait_for_non_canonical(milliseconds timeout);
  /// Whether Ctrl+C, Ctrl+Z and Ctrl+\ typed at the terminal become signals (ISIG), so that a
  /// test can type them as plain bytes in between. False when the terminal has gone.
  bool set_signal_keys(bool on);
  /// Waits for the child to end and for the rest of its output; past the timeout the child is
  /// killed. Later calls give the same status.
  ExitStatus wait_exit(milliseconds timeout);

  pid_t pid() const;
  /// Sends the signal to the child; false once it has been reaped.
  bool signal(int number);
  /// Closes the terminal's master side, as when the terminal window is closed: the game is sent
  /// SIGHUP, its reads of the terminal end and its writes fail. Output after this is not seen.
  void hang_up();
  /// CPU time the child has used so far, from /proc; nothing once it has been reaped or where
  /// the system does not tell.
  std::optional<std::chrono::microseconds> cpu_time() const;

  const std::string& output() const { return output_; }
  /// What reached the terminal itself when the output goes into a pipe (Launch::output_to_pipe).
  const std::string& terminal_output() const { return terminal_output_; }
  /// Every read of stdout in order, timed as it arrived.
  const std::vector<Arrival>& arrivals() const { return arrivals_; }
  const std::string& errors() const { return errors_; }
  const DataDir& data() const { return data_; }

 private:
  DataDir data_;
  std::vector<Arrival> arrivals_;
  std::string output_;
  std::string terminal_output_;
  std::string errors_;
  std::unique_ptr<Process> child_;
};

struct PipedRun {
  std::string output;
  std::string errors;
  ExitStatus status;
};

/// Runs the game with stdin from /dev/null and stdout and stderr into pipes, so that it has no
/// terminal at all; rows, columns and echo of `launch` play no part. Throws std::system_error
/// when the binary cannot be started.
PipedRun run_piped(const Launch& launch, milliseconds timeout);

}  // namespace e2e
