// Tolvane's meteor rain: half a second after it is called, a volley every tenth of a second while
// its count lasts, each volley what `volley` does (two straight meteors around the hero).
//
// The count is a budget that falls by 0.2 a volley and goes on while it is above 0, so 2 gives 10
// volleys. Counted in double precision, 2 - 10 x 0.2 leaves a tiny positive remainder and an 11th
// volley would fire; the volleys are therefore counted as a whole number up front.
//
// The rain runs as a routine on another object (the game manager, which outlives a hero switch and
// a scene load) and would outlive its hero too: each volley first asks whether the hero's object is
// still there, and the rain ends when it is gone.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
}

namespace meteor_rain {

inline constexpr float kFirstVolleyAfter = 0.5f;  // seconds of game time
inline constexpr float kBetweenVolleys = 0.1f;
inline constexpr float kBudgetPerVolley = 0.2f;

// The volleys a budget of `i` gives: 10 for 2, none for 0 or less.
[[nodiscard]] int VolleysFor(float i);

// The rain itself; start it with StartRoutine on the object that should carry it.
engine::Routine Rain(engine::Ref<engine::GameObject> hero, float i, std::function<void()> volley);

}  // namespace meteor_rain
