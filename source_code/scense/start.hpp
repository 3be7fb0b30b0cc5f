#pragma once

#include <string>

#include "lib/platform/console.hpp"

namespace scense {

/// The part of the title shown so far and the width of the growing bar; they outlive every
/// call, so the banner is animated once per run.
inline std::string title;
inline int index = 0;

/// The title banner: a growing bar, then the title letter by letter, then the finished bar.
void start(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
