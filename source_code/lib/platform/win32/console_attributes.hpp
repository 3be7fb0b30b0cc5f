#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// For consoles that take colours as character attributes rather than escape sequences: the
/// Windows console API, the only form that every Windows console shows alike.
namespace lib::platform {

/// Four bits of foreground (blue 1, green 2, red 4, bright 8), four of background, and the
/// underline and reverse-video bits, as the Windows console keeps them.
using Attribute = std::uint16_t;

/// One stretch of text to write, or the codes of one SGR sequence ("\x1b[" codes "m").
struct Piece {
  bool is_sgr;
  std::string_view text;
};

/// `text` cut at its SGR sequences, in order; any other escape sequence stays in the text.
std::vector<Piece> split_sgr(std::string_view text);

/// The attribute after the SGR `codes` ("30;47", or "" for a reset), from `current`; `normal` is
/// what the console had before the game changed anything, which a reset goes back to.
Attribute apply_sgr(Attribute current, Attribute normal, std::string_view codes);

/// Every bare "\n" as "\r\n": with DISABLE_NEWLINE_AUTO_RETURN, a console moves down on "\n"
/// without going back to the start of the line.
std::string with_carriage_returns(std::string_view text);

}  // namespace lib::platform
