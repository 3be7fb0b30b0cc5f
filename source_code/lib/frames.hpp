#pragma once

#include <array>
#include <string>
#include <vector>

/// The cup rows of a round, built anew from the symbols in force at each call.
namespace lib {

using Frame = std::vector<std::string>;

/// Rows 0 to 2: the star in place of cup 1, 2 or 3; row 3: three cups.
Frame START_POSITION();
/// The middle and right cups change places.
Frame SWAP_RIGHT();
/// The left and middle cups change places.
Frame SWAP_LEFT();
/// The outer cups change places, passing the middle one.
Frame SWAP_EDGE();
/// The three exchanges indexed by kind.
std::array<Frame, 3> SWAPS();

}  // namespace lib
