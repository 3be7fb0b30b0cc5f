#pragma once

#include <string>
#include <string_view>

#include "lib/platform/console.hpp"

/// What the game draws and asks, each heard as it is seen (announce.hpp).
namespace lib {

/// Announces `text` and shows it as it is, in one write.
void show(Console& console, std::string_view text);

/// Announces `text` and draws it over the current line (redraw_line).
void show_line(Console& console, std::string_view text, std::string_view end = "");

/// Reads the answer to what is on the screen; throws InputClosed at the end of input.
std::string read_answer(Console& console);

/// Shows the prompt and reads the answer; throws InputClosed at the end of input.
std::string prompt(Console& console, std::string_view text);

}  // namespace lib
