#pragma once

#include <string>
#include <string_view>

namespace lib {

/// `text` as a screen reader should get it: without escape sequences (colours, cursor moves,
/// window titles) and without control bytes, except the line end; a tab becomes a blank.
std::string plain_text(std::string_view text);

}  // namespace lib
