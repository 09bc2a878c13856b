// BattleUI: a marker on the fight screen's boss-bar canvas, with no fields and no behaviour; its
// list names the battle widgets.
#pragma once

#include "engine/core/scene.h"

class BattleUI : public engine::Component {
  VEL_COMPONENT(BattleUI, engine::Component)

 public:
  enum class BattleUIList { BossHealthBar = 0 };

  static void Reflect(engine::TypeBuilder<BattleUI>&) {}
};

VEL_ENUM(BattleUI::BattleUIList, {"BossHealthBar", 0});
