#pragma once

#include <string>
#include <string_view>

namespace lib {

/// `text` as a screen reader should get it: valid UTF-8 without escape sequences (colours, cursor
/// moves, window titles, in their seven- and eight-bit forms) and without control characters
/// (C0, DEL, C1), except the line end; a tab becomes a blank, bytes that are not UTF-8 U+FFFD.
std::string plain_text(std::string_view text);

}  // namespace lib
