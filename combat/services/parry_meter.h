// What the enemy body asks of the heroes' parry meter (the input hub, heroes/input/playerinput.h)
// when it warns of a blow: whether the meter can answer it. Implemented by PlayerInput, whose
// instance is `Current()`; without an input hub there is no meter and no warning.
#pragma once

#include "engine/core/service.h"

class ParryMeter : public engine::Service<ParryMeter> {
 public:
  // The meter holds at least what one parry spends.
  [[nodiscard]] virtual bool CanParry() const = 0;

 protected:
  ~ParryMeter() = default;
};
