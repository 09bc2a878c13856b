// EnemyController: the component an enemy group's scene data names for its controller. It holds
// nothing and does nothing at start or per frame; scenes may carry it so that their data keeps its
// place.
#pragma once

#include "engine/core/scene.h"

class EnemyController : public engine::Component {
  VEL_COMPONENT(EnemyController, engine::Component)
};
