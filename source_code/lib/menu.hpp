#pragma once

#include <optional>
#include <string_view>

#include "lib/platform/console.hpp"

/// What the settings menu and its pages share: their screens and their numbered answers.
namespace lib {

/// The value of an answer made of decimal digits only (leading zeros allowed), when it is at
/// most `highest`; longer numbers are refused without being parsed.
std::optional<int> choice(std::string_view answer, int highest);

/// Reads answers until one is a number from 0 to `highest`, asking again with `retry` each time.
int ask_choice(Console& console, int highest, std::string_view retry);

/// A fresh screen: the title bar without a line end, then `text` at once.
void show_menu_screen(Console& console, SIZE_TYPE size, std::string_view title,
                      std::string_view text);

}  // namespace lib
