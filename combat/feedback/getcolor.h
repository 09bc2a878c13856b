// Copies a parent sprite's colour onto this object's sprite when it starts (an outline or a shadow
// that takes its creature's tint).
#pragma once

#include "engine/core/scene.h"

class GetColor : public engine::Component {
  VEL_COMPONENT(GetColor, engine::Component)

 public:
  engine::Ref<engine::GameObject> parent;

  void Start() override;
  static void Reflect(engine::TypeBuilder<GetColor>& t);
};
