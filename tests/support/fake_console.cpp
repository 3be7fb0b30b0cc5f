#include "fake_console.hpp"

#include <numeric>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace lib {

double FakeConsole::elapsed() const {
  return std::accumulate(pauses.begin(), pauses.end(), 0.0);
}

void FakeConsole::write(std::string_view text) {
  if (fail_writes) {
    throw std::system_error(std::make_error_code(std::errc::io_error), "write");
  }
  out += text;
  transcript += text;
}

void FakeConsole::write_error(std::string_view text) {
  err += text;
}

std::optional<std::string> FakeConsole::read_line() {
  ++reads;
  if (input.empty()) {
    transcript += "[end of input]";
    return std::nullopt;
  }
  std::string line = std::move(input.front());
  input.pop_front();
  if (line == CTRL_C) {
    transcript += "[Ctrl+C]";
    throw Interrupted();
  }
  transcript += "[read " + line + "]";
  return line;
}

void FakeConsole::pause(double seconds) {
  if (static_cast<int>(pauses.size()) == interrupt_at_pause || seconds == interrupt_on_pause) {
    transcript += "[Ctrl+C]";
    throw Interrupted();
  }
  pauses.push_back(seconds);
  std::ostringstream mark;
  mark << "[pause " << seconds << "]";
  transcript += mark.str();
}

SIZE_TYPE FakeConsole::size() {
  if (!is_terminal) {
    throw std::system_error(std::make_error_code(std::errc::inappropriate_io_control_operation),
                            "ioctl");
  }
  return terminal;
}

void FakeConsole::clear_screen() {
  const std::string command = system == System::windows ? "cls" : "printf \"\\033c\"";
  shell_commands.push_back(command);
  transcript += "[shell " + command + "]";
}

int FakeConsole::random_int(int low, int high) {
  random_ranges.emplace_back(low, high);
  if (randoms.empty()) {
    if (!random_source) {
      throw std::logic_error("the test gave no more random numbers");
    }
    return random_source(low, high);
  }
  const int value = randoms.front();
  randoms.pop_front();
  return value;
}

bool FakeConsole::prepare_screen() {
  ++screen_requests;
  return screen_ready;
}

std::vector<std::string> FakeConsole::heard() const {
  std::vector<std::string> texts;
  for (const Announcement& announcement : announcements) {
    texts.push_back(announcement.text);
  }
  return texts;
}

void FakeConsole::announce(std::string_view text) {
  announcements.push_back({std::string(text), pauses.size(), out.size()});
}

}  // namespace lib
