#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "lib/platform/line_buffer.hpp"
#include "lib/platform/pause_schedule.hpp"
#include "lib/platform/terminal_console.hpp"
#include "lib/platform/win32/console_attributes.hpp"
#include "lib/platform/win32/io_win32.hpp"
#include "lib/platform/win32/terminal_console_win32.hpp"

namespace lib {
namespace {

using win32::to_utf8;
using win32::to_wide;

/// Set by Ctrl+C, Ctrl+Break and a closing window; manual reset, so every later wait sees it.
HANDLE interrupt_event = nullptr;
/// Set once the console has been put back as it was, which a closing window waits for.
HANDLE finished_event = nullptr;

/// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older headers lack.
constexpr DWORD HIGH_RESOLUTION_TIMER = 0x2;
/// How long a closing window waits for the farewell before Windows ends the process anyway.
constexpr DWORD CLOSE_GRACE_MS = 2000;
/// What Ctrl+Z then Enter leaves in a line typed at the console.
constexpr std::string_view END_OF_INPUT = "\x1a";

using win32::fail;

/// The handler stays for the whole process: a Ctrl+C that ended a read can reach it after the
/// console is gone, and the default handler would then end the game with a failing status.
void install_control_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    finished_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (interrupt_event == nullptr || finished_event == nullptr) {
      fail("CreateEventW");
    }
    SetConsoleCtrlHandler(win32::on_console_control, TRUE);
  });
  ResetEvent(interrupt_event);
  ResetEvent(finished_event);
}

void check_interrupt() {
  if (WaitForSingleObject(interrupt_event, 0) == WAIT_OBJECT_0) {
    throw Interrupted();
  }
}

/// A standard handle, and whether it is a console together with the mode it had.
struct Stream {
  explicit Stream(DWORD which) : handle(GetStdHandle(which)) {
    is_console = GetConsoleMode(handle, &mode) != 0;
  }
  HANDLE handle;
  DWORD mode = 0;
  bool is_console = false;
};

/// The console takes UTF-16 whatever its code page is.
void write_wide(HANDLE console, std::string_view text) {
  const std::wstring wide = to_wide(platform::with_carriage_returns(text));
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr)) {
      fail("WriteConsoleW");
    }
    rest.remove_prefix(written);
  }
}

/// Pipes and files get the UTF-8 bytes as they are. Nothing is buffered on this side, so there
/// is nothing to flush.
void write_bytes(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      fail("WriteFile");
    }
    text.remove_prefix(written);
  }
}

class WindowsConsole : public Console {
 public:
  WindowsConsole()
      : input_(STD_INPUT_HANDLE),
        output_(STD_OUTPUT_HANDLE),
        error_(STD_ERROR_HANDLE),
        input_code_page_(GetConsoleCP()),
        output_code_page_(GetConsoleOutputCP()),
        random_(std::random_device{}()) {
    install_control_handler();
    // The shell command runs in this console and prints in its code page.
    if (input_code_page_ != 0) {
      SetConsoleCP(CP_UTF8);
    }
    if (output_code_page_ != 0) {
      SetConsoleOutputCP(CP_UTF8);
    }
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, HIGH_RESOLUTION_TIMER, TIMER_ALL_ACCESS);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output_.is_console && GetConsoleScreenBufferInfo(output_.handle, &info)) {
      normal_ = attribute_ = info.wAttributes;
    }
  }

  ~WindowsConsole() override {
    if (timer_ != nullptr) {
      CloseHandle(timer_);
    }
    if (input_.is_console) {
      SetConsoleMode(input_.handle, input_.mode);
    }
    if (output_.is_console) {
      SetConsoleTextAttribute(output_.handle, normal_);
      SetConsoleMode(output_.handle, output_.mode);
    }
    if (input_code_page_ != 0) {
      SetConsoleCP(input_code_page_);
    }
    if (output_code_page_ != 0) {
      SetConsoleOutputCP(output_code_page_);
    }
    SetEvent(finished_event);
  }

  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void write(std::string_view text) override { write_to(output_, text); }
  void write_error(std::string_view text) override { write_to(error_, text); }

  std::optional<std::string> read_line() override {
    schedule_.break_beat();
    while (true) {
      check_interrupt();
      if (ended_) {
        return std::nullopt;
      }
      if (std::optional<std::string> line = lines_.next_line()) {
        if (line->ends_with('\r')) {
          line->pop_back();
        }
        // Ctrl+Z at the start of a line, then Enter, is how a console ends its input.
        if (input_.is_console && line->starts_with(END_OF_INPUT)) {
          ended_ = true;
          return std::nullopt;
        }
        return line;
      }
      if (lines_.exhausted()) {
        return std::nullopt;
      }
      if (input_.is_console) {
        read_console();
      } else {
        read_bytes();
      }
    }
  }

  void pause(double pause_seconds) override {
    check_interrupt();
    const auto now = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    const double seconds = schedule_.deadline(now(), pause_seconds) - now();
    if (!(seconds > 0)) {
      return;
    }
    LARGE_INTEGER due{};
    // Negative: relative to now, in units of 100 ns.
    due.QuadPart = -static_cast<LONGLONG>(std::ceil(seconds * 1e7));
    if (timer_ != nullptr && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
      const HANDLE handles[] = {interrupt_event, timer_};
      if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_FAILED) {
        fail("WaitForMultipleObjects");
      }
    } else {
      // Without a high-resolution timer the wait's own timeout is as good as any.
      const DWORD ms = static_cast<DWORD>(std::ceil(seconds * 1000));
      if (WaitForSingleObject(interrupt_event, ms) == WAIT_FAILED) {
        fail("WaitForSingleObject");
      }
    }
    check_interrupt();
  }

  SIZE_TYPE size() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_.handle, &info)) {
      fail("GetConsoleScreenBufferInfo");
    }
    return {info.srWindow.Bottom - info.srWindow.Top + 1,
            info.srWindow.Right - info.srWindow.Left + 1};
  }

  void clear_screen() override {
    _wsystem(L"cls");
    check_interrupt();
  }

  int random_int(int low, int high) override {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }

  /// Colours go to the console as attributes, which every Windows console shows; what needs
  /// switching is the wrap at the end of a line. A terminal delays it until the next character
  /// comes, so that a line as wide as the window keeps the cursor on its own row; a console
  /// does so with these two flags (the documentation credits the second with it, the console's
  /// own developers the first). With the second, "\n" only moves down, so every line end goes
  /// out as "\r\n". Consoles older than Windows 10, or set to the legacy console, refuse both.
  bool prepare_screen() override {
    return output_.is_console &&
           SetConsoleMode(output_.handle, output_.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                              DISABLE_NEWLINE_AUTO_RETURN);
  }

 private:
  /// The game's colours reach a console as attributes: a console that took the escape
  /// sequences as they are would show them as characters where it has no terminal emulation
  /// (before Windows 10, with the legacy console switched on, or under Wine), and count them
  /// as cells of the line.
  void write_to(const Stream& stream, std::string_view text) {
    if (!stream.is_console) {
      write_bytes(stream.handle, text);
      return;
    }
    for (const platform::Piece& piece : platform::split_sgr(text)) {
      if (!piece.is_sgr) {
        write_wide(stream.handle, piece.text);
        continue;
      }
      const platform::Attribute next = platform::apply_sgr(attribute_, normal_, piece.text);
      if (next != attribute_ && SetConsoleTextAttribute(stream.handle, next)) {
        attribute_ = next;
      }
    }
  }

  void read_console() {
    wchar_t buffer[4096];
    DWORD count = 0;
    const BOOL read =
        ReadConsoleW(input_.handle, buffer, static_cast<DWORD>(std::size(buffer)), &count, nullptr);
    check_interrupt();
    // Ctrl+C ends the read with nothing in it, sometimes before the handler has run: it must
    // never count as an empty answer.
    if ((!read && GetLastError() == ERROR_OPERATION_ABORTED) || (read && count == 0)) {
      throw Interrupted();
    }
    // Any other failure is a console that has gone away: nothing more will come from it.
    if (!read) {
      lines_.close();
      return;
    }
    std::wstring text = std::exchange(high_surrogate_, std::wstring());
    text.append(buffer, count);
    // A character outside the BMP can arrive in two reads; its halves must meet before UTF-8.
    if (IS_HIGH_SURROGATE(text.back())) {
      high_surrogate_ = text.back();
      text.pop_back();
    }
    lines_.feed(to_utf8(text));
  }

  void read_bytes() {
    char bytes[4096];
    DWORD count = 0;
    const BOOL read = ReadFile(input_.handle, bytes, sizeof bytes, &count, nullptr);
    check_interrupt();
    // A broken pipe is the usual end of piped input; any other failure means nothing more
    // will come either.
    if (!read || count == 0) {
      lines_.close();
      return;
    }
    lines_.feed(std::string_view(bytes, count));
  }

  Stream input_;
  Stream output_;
  Stream error_;
  UINT input_code_page_;
  UINT output_code_page_;
  HANDLE timer_ = nullptr;
  LineBuffer lines_;
  PauseSchedule schedule_;
  std::wstring high_surrogate_;
  /// What the console's attribute was at start, and is now; both streams share one screen.
  platform::Attribute normal_ = 0x07;
  platform::Attribute attribute_ = 0x07;
  bool ended_ = false;
  std::mt19937 random_;
};

}  // namespace

// It raises the flag that the game's waits and reads look at; when the window closes it also
// gives the game a moment to say goodbye and put the console back.
BOOL WINAPI win32::on_console_control(DWORD type) {
  SetEvent(interrupt_event);
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
    // The process is ended as soon as this returns.
    WaitForSingleObject(finished_event, CLOSE_GRACE_MS);
  }
  return TRUE;
}

std::unique_ptr<Console> make_terminal_console() {
  return std::make_unique<WindowsConsole>();
}

}  // namespace lib
