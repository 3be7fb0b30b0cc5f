#pragma once

#include <string>
#include <string_view>

#include "lib/platform/console.hpp"

namespace lib {

/// `text` as one line a screen reader reads out: plain (plain_text), its line ends turned into
/// blanks and the blanks around it taken off; empty when it holds nothing else.
std::string plain_line(std::string_view text);

/// Announces what the screen shows of `text`: each of its lines that holds more than blanks, as
/// a plain line. A prompt's closing colon is left out, as the answer follows it on the screen
/// only.
void announce(Console& console, std::string_view text);

}  // namespace lib
