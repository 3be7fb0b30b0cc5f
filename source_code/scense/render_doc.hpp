#pragma once

#include "lib/platform/console.hpp"
#include "scense/scene_result.hpp"

namespace scense {

/// The rules and the question whether to start; a settings key opens the menu.
SceneResult render_doc(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
