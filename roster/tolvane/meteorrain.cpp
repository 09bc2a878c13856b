#include "roster/tolvane/meteorrain.h"

#include <cmath>

#include "engine/core/gameobject.h"

namespace meteor_rain {

// The budget's steps, with a margin far below one step so that a budget of whole steps (2 = 10 x 0.2)
// never counts one more for the rounding of 0.2.
int VolleysFor(float i) {
  if (!(i > 0)) return 0;
  return static_cast<int>(std::ceil(static_cast<double>(i) / kBudgetPerVolley - 1e-4));
}

engine::Routine Rain(engine::Ref<engine::GameObject> hero, float i, std::function<void()> volley) {
  const int volleys = VolleysFor(i);
  co_await engine::WaitSeconds(kFirstVolleyAfter);
  for (int n = 0; n < volleys; ++n) {
    if (!hero.Get()) co_return;
    volley();
    co_await engine::WaitSeconds(kBetweenVolleys);
  }
}

}  // namespace meteor_rain
