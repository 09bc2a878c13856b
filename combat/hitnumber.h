// The motion of one floating number or word (`受击特效`): it pops up, rises, slows, falls back and
// returns to the NumberPool after 0.1 + lifetime × 0.1 s of physics time. The text and its colour
// are the object's TextRenderer's, written by whoever summons it.
//
// Numbers that overlap stay readable: each Summon draws its number (and the shadow under it, one
// order below) over the numbers summoned before it, in the pool's next pair of orders above the
// template's own.
//
// Lifecycle: pooled. The first use takes the object's scale as `size` (at the first Summon or at
// Start, whichever comes first: a caller that halves a word after summoning it must not shrink
// every later use) and Start draws the sideways speed once; every Summon restarts the motion from
// where the caller placed the object at the scale `size`.
#pragma once

#include "engine/core/scene.h"

class 受击特效 : public engine::Component {
  VEL_COMPONENT(受击特效, engine::Component)

 public:
  float Key = 0;  // age in seconds
  float pivotadjust = 0;
  float speed = 0;
  float lifetime = 0;
  engine::Vec3 size{1, 1, 1};
  float xveloctiy = 0;

  void Summon(float t);
  void Summon() { Summon(6); }
  void ReturnToPoor();

  void Start() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<受击特效>& t);

 private:
  void TakeBaseSize();
  void DrawOverEarlierNumbers();
  bool sized_ = false;
  int baseOrder_ = 0;  // the template's sorting order of the text
};
