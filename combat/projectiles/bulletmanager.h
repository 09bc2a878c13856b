// BulletManager: the component a scene's data names for its projectile bookkeeping. It holds
// nothing and does nothing at start or per frame; scenes may carry it so that their data keeps its
// place.
#pragma once

#include "engine/core/scene.h"

class BulletManager : public engine::Component {
  VEL_COMPONENT(BulletManager, engine::Component)
};
