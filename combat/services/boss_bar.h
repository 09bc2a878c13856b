// What a boss body feeds the HUD's boss bar (ui/hud/uimanagercommon.h): the bar shown when the boss
// wakes, its health and maximum each time they change, and its fall, after which the bar goes away
// unless another boss that showed it still stands. `Current()` is the fight screen's HUD manager
// while there is one; a boss in a scene without it fights on unseen.
#pragma once

#include "engine/core/service.h"

namespace engine {
class GameObject;
}

class BossBar : public engine::Service<BossBar> {
 public:
  // The bar's object is shown (when the HUD has a bar) for `boss`, the boss's object.
  virtual void ShowBossBar(engine::GameObject* boss) = 0;
  // `boss` has fallen or is gone: the bar's object is hidden once no boss it was shown for stands.
  virtual void BossFell(engine::GameObject* boss) = 0;
  // UIManagerCommon::setBossHealth: the recorded boss health and the bar take bs of bsmax.
  virtual void setBossHealth(float bs, float bsmax) = 0;
  // The HUD carries a boss bar to show.
  [[nodiscard]] virtual bool HasBossBar() const = 0;

 protected:
  ~BossBar() = default;
};
