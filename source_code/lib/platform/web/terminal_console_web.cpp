// The console of a terminal emulator on a web page. The game runs on the page's only thread, so
// it never blocks: a read or a pause hands the thread back to the browser (page::wait), and keys
// reach the game through zvezdolov_keys in between, as a terminal's keyboard reaches its line
// discipline (page::receive_keys). What the page provides and what it calls is listed at the head
// of web/game.js.

#include <emscripten.h>

#include <cstdint>
#include <random>
#include <string_view>

#include "lib/platform/terminal_console.hpp"
#include "lib/platform/wait_loops.hpp"
#include "lib/platform/web/line_discipline.hpp"
#include "lib/platform/web/page.hpp"

namespace {

/// Draws from the browser's cryptographic source each time.
struct CryptoRandom {
  using result_type = std::uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT32_MAX; }
  result_type operator()() { return lib::page::random(); }
};

}  // namespace

namespace lib {
namespace {

class WebConsole : public Console, private page::KeyReceiver {
 public:
  WebConsole() { page::receive_keys(*this); }
  ~WebConsole() override { page::stop_receiving_keys(*this); }
  WebConsole(const WebConsole&) = delete;
  WebConsole& operator=(const WebConsole&) = delete;

  void write(std::string_view text) override { page::write(text); }
  void write_error(std::string_view text) override { write(text); }

  std::optional<std::string> read_line() override {
    // The game's stack unwinds to the page in each wait and rewinds when a key wakes it.
    return waits_.read_line([this] { check_interrupt(); },
                            [] { page::wait(page::UNTIL_WOKEN, page::Waiting::for_a_line); });
  }

  void pause(double seconds) override {
    waits_.pause(
        seconds, [] { return now(); }, [this] { check_interrupt(); },
        [](double left) { page::wait(left * 1000, page::Waiting::for_time); });
  }

  SIZE_TYPE size() override { return {page::rows(), page::columns()}; }

  /// A full reset, as a terminal's "ESC c": the screen and what scrolled away are gone.
  void clear_screen() override {
    write("\033c");
    check_interrupt();
  }

  int random_int(int low, int high) override {
    return std::uniform_int_distribution<int>(low, high)(random_);
  }

  bool prepare_screen() override { return true; }

  void announce(std::string_view text) override { page::announce(text); }

 private:
  /// Keys from the page, at any time: their echo shows at once, what they finish waits for the
  /// next read.
  void keys(std::string_view typed) override {
    const std::string echo = discipline_.feed(typed);
    if (!echo.empty()) {
      write(echo);
    }
    waits_.input.feed(discipline_.take_input());
    if (discipline_.ended()) {
      waits_.input.close();
    }
    page::wake();
  }

  static double now() { return emscripten_get_now() / 1000; }

  void check_interrupt() const {
    if (discipline_.interrupted()) {
      throw Interrupted();
    }
  }

  LineDiscipline discipline_;
  WaitLoops waits_;
  CryptoRandom random_;
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() {
  return std::make_unique<WebConsole>();
}

}  // namespace lib
