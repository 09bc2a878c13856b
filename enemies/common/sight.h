// What an enemy sees: an opponent within reach across and up or down, with no ground between their
// eyes (1.5 units above each one's feet). Shared by the melee behaviour's `sight` and by
// `WakeOnSight`, so every enemy that wakes on sight sees the same way.
#pragma once

#include <vector>

#include "engine/core/scene.h"

class Mainbehavier;

namespace enemy_sight {

inline constexpr float kEyeHeight = 1.5f;

// True when an object carrying the body's opponent tag stands within `across` units horizontally
// and `upDown` vertically with a clear line of sight; `scratch` is reused between calls.
[[nodiscard]] bool SeesOpponent(const Mainbehavier& body, float across, float upDown,
                                std::vector<engine::GameObject*>& scratch);

}  // namespace enemy_sight
