// A marker component that collectable objects may carry; it does nothing.
#pragma once

#include "engine/core/component.h"

class CollectableEnums : public engine::Component {
  VEL_COMPONENT(CollectableEnums, engine::Component)

 public:
  static void Reflect(engine::TypeBuilder<CollectableEnums>&) {}
};
