#pragma once

#include "lib/platform/console.hpp"
#include "scense/scene_result.hpp"

namespace scense {

/// The settings menu, until the player leaves it; always `back`.
SceneResult settings(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
