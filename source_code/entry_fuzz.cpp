// Any lines typed at every prompt, from the rules to the rounds (a line "\x03" is Ctrl+C), then
// the end of input. The game must end with status 0, never ask for more input after it ended,
// never run on without reading, and leave a settings file that is valid JSON with every member
// it started with.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "entry.hpp"
#include "fake_console.hpp"
#include "files.hpp"
#include "lib/settings.hpp"
#include "lib/startup.hpp"
#include "run_state.hpp"

namespace {

/// Gives up on a game that keeps drawing or pausing without asking for anything.
class GuardedConsole : public lib::FakeConsole {
 public:
  void write(std::string_view text) override {
    step();
    // Only the tail matters here; the whole output of a long game would only cost memory.
    if (out.size() > 4096) {
      out.erase(0, out.size() - 1024);
      transcript.clear();
    }
    FakeConsole::write(text);
  }
  void pause(double seconds) override {
    step();
    FakeConsole::pause(seconds);
    pauses.clear();
  }
  std::optional<std::string> read_line() override {
    if (ended) {
      std::abort();  // asked again after the input had ended
    }
    since_read = 0;
    std::optional<std::string> line = FakeConsole::read_line();
    ended = !line;
    return line;
  }

  bool ended = false;

 private:
  void step() {
    if (++since_read > 20000) {
      std::abort();
    }
  }
  int since_read = 0;
};

const char SETTINGS[] = R"({
  "animation": true,
  "difficult": "normal",
  "simple_symbols": false,
  "color": true,
  "check_size": false,
  "unknown": [1, "two"],
  "symbols": {
    "default": {"cup": "U", "star": "*"},
    "simple": {"cup": "u", "star": "+"}
  }
})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("zvezdolov-dialogue-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "settings.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << SETTINGS;
  reset_run_state();
  lib::start_up(file);

  GuardedConsole console;
  console.terminal = {size > 0 ? 1 + data[0] % 60 : 24, 39 + (size > 1 ? data[1] % 90 : 41)};
  std::string line;
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == '\n') {
      console.input.push_back(std::exchange(line, std::string()));
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) {
    console.input.push_back(line);
  }
  std::size_t next = 0;
  console.random_source = [&](int low, int high) {
    return low + (size > 0 ? data[next++ % size] : 0) % (high - low + 1);
  };

  const int status = entry::main(console);
  // Input may be left over only when the player declined or pressed Ctrl+C (a line "\x03").
  const bool declined = console.out.ends_with("Ну, тогда до встречи)");
  const bool interrupted = console.out.ends_with("\nДо встречи)\n");
  if (status != 0 || (!console.input.empty() && !declined && !interrupted)) {
    std::abort();
  }
  const lib::json after = lib::json::parse(read_file(file), nullptr, false);
  const lib::json before = lib::json::parse(SETTINGS);
  if (!after.is_object()) {
    std::abort();
  }
  for (const auto& [key, value] : before.items()) {
    if (!after.contains(key)) {
      std::abort();
    }
  }
  return 0;
}
