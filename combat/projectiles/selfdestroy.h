// 删除: a component whose `destroy` removes its object (or gives it back to the pool that made it,
// combat/fx/templatepool.h); animation clips end effects and links with it. 电磁 is one (electrolink.h).
#pragma once

#include "engine/core/scene.h"

class 删除 : public engine::Component {
  VEL_COMPONENT(删除, engine::Component)

 public:
  void destroy();

  static void Reflect(engine::TypeBuilder<删除>& t) { t.Method("destroy", &删除::destroy); }
};
