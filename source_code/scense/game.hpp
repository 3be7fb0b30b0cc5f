#pragma once

#include <array>
#include <string_view>

#include "lib/platform/console.hpp"

namespace scense {

inline constexpr std::string_view TITLE = "ЗВЕЗДОЛОВ";
/// The goodbye of a player who does not want to play (on).
inline constexpr std::string_view SEE_YOU = "Ну, тогда до встречи)";

/// [wins, losses] of the run; never saved.
inline std::array<int, 2> count = {0, 0};

/// Plays one round; true when the player wants another.
bool game(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
