#pragma once

#include <string>

#include "../lib/console.hpp"

namespace scense {

/// What the rules screen and the settings menu hand back to the opening loop.
enum class SceneResult { back, yes, no };

/// The part of the title shown so far and the width of the growing bar; they outlive every
/// call, so the banner is animated once per run.
inline std::string title;
inline int index = 0;

/// The title banner: a growing bar, then the title letter by letter, then the finished bar.
void start(lib::Console& console, lib::SIZE_TYPE size);

/// The rules and the question whether to start; a settings key opens the menu.
SceneResult render_doc(lib::Console& console, lib::SIZE_TYPE size);

/// The settings menu, until the player leaves it; always `back`.
SceneResult settings(lib::Console& console, lib::SIZE_TYPE size);

}  // namespace scense
