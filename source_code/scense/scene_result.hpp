#pragma once

namespace scense {

/// What the rules screen and the settings menu hand back to the opening loop.
enum class SceneResult { back, yes, no };

}  // namespace scense
