// 电磁: the electro link drawn from an electro-charged creature (`owner`) to each creature its
// reaction strikes (`target`). Each frame it sits at the owner's pivot, turns toward the target's
// pivot and stretches its x scale to a quarter of the distance — its art is 4 units long at scale
// 1 with its pivot at the owner's end, so it reaches the target. With either end gone it stays as
// it was. It hits nothing; its animation ends it through `destroy` (from 删除).
#pragma once

#include "combat/projectiles/selfdestroy.h"

class 电磁 : public 删除 {
  VEL_COMPONENT(电磁, 删除)

 public:
  static constexpr float kArtLength = 4;

  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> owner;
  engine::Quat rotation;  // the last rotation applied

  void Update() override;

  static void Reflect(engine::TypeBuilder<电磁>& t);
};
