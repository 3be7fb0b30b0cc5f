#include "screen.hpp"

#include "game_under_test.hpp"

namespace e2e {

Launch game_with(std::optional<std::string> settings, unsigned short columns,
                 std::vector<std::string> arguments) {
  Launch launch;
  launch.binary = game_under_test().binary;
  launch.launcher = game_under_test().launcher;
  launch.arguments = std::move(arguments);
  if (settings) {
    launch.settings_text = std::move(settings);
  } else {
    launch.settings_source = SHIPPED;
  }
  launch.columns = columns;
  launch.echo = false;
  // Colours and the screen-reader mode must not depend on the environment the tests run in;
  // empty counts as unset for both.
  launch.environment = {{"NO_COLOR", ""}, {"ACCESSIBLE", ""}};
  return launch;
}

std::string on_terminal(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

std::string without_colour(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.substr(at, 2) == "\x1b[") {
      const std::size_t end = text.find('m', at);
      if (end != std::string_view::npos) {
        at = end;
        continue;
      }
    }
    plain += text[at];
  }
  return plain;
}

std::string tail(const std::string& text) {
  return text.substr(text.size() > 300 ? text.size() - 300 : 0);
}

}  // namespace e2e
