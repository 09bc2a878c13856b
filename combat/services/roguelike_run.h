// What a falling enemy gives the roguelike run it fell in (game/roguelike/rougelikemanager.h): the
// coins it drops go into the run's `Money`. Implemented by RougelikeManager, whose instance is
// `Current()`: outside a roguelike level there is none and no coin drops.
#pragma once

#include "engine/core/service.h"

class RoguelikeRun : public engine::Service<RoguelikeRun> {
 public:
  // The run's `Money` grows by `amount`.
  virtual void AddMoney(float amount) = 0;

 protected:
  ~RoguelikeRun() = default;
};
