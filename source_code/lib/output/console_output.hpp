#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/platform/console.hpp"

namespace lib {

/// Pads `text` to the middle of the terminal, measuring it without escape sequences.
std::string center_text(SIZE_TYPE size, std::string_view text, bool add_right = true);

/// `text` centred across the terminal, black on white.
std::string title_bar(SIZE_TYPE size, std::string_view text);

/// Draws `text` over the current line, in one write: "\r", the text and `end`.
void redraw_line(Console& console, std::string_view text, std::string_view end = "");

/// Clears the screen through the console, with the system's own command.
void clear(Console& console);

SIZE_TYPE get_size(Console& console);

/// Whether the answer, lower-cased but not trimmed, is a yes.
bool if_yes(std::string_view answer);

}  // namespace lib
