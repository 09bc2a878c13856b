// What a boss body feeds the HUD's boss bar (ui/hud/uimanagercommon.h): the bar shown when the boss
// wakes, and its health and maximum each time they change. `Current()` is the fight screen's HUD
// manager while there is one; a boss in a scene without it fights on unseen.
#pragma once

#include "engine/core/service.h"

class BossBar : public engine::Service<BossBar> {
 public:
  // The bar's object is shown (when the HUD has a bar).
  virtual void ShowBossBar() = 0;
  // UIManagerCommon::setBossHealth: the recorded boss health and the bar take bs of bsmax.
  virtual void setBossHealth(float bs, float bsmax) = 0;
  // The HUD carries a boss bar to show.
  [[nodiscard]] virtual bool HasBossBar() const = 0;

 protected:
  ~BossBar() = default;
};
