#pragma once

#include <array>
#include <string_view>

#include "../lib/console.hpp"

namespace scense {

inline constexpr std::string_view TITLE = "ЗВЕЗДОЛОВ";

/// [wins, losses] of the run; never saved.
inline std::array<int, 2> count = {0, 0};

/// Pause between frames when the stored level is unknown and no flag picks one.
inline constexpr double FALLBACK_SPEED = 0.1;

/// Plays one round; true when the player wants another.
bool game(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
