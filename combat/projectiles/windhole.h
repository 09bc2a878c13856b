// WindHole: the wind vortex — a physics projectile (kind "风洞") that slides out a short way for
// 0.3 s, jumps forward once, then stands for the rest of its 7 s: every 0.05 s it takes up the aura
// element of a touched enemy (once), throws off a wind shard tinted with it and pulls opponents in;
// every 0.5 s it strikes the three nearest opponents in its small circle with a damage hit of its
// own element, then up to twenty of them with a zero-damage hit of the absorbed element.
//
// It keeps everything of 射弹移动轨迹 (set-up, arming, record, sweeps) and replaces the physics step
// only. `frame` is its age in seconds, `counttime` counts toward the next shard, `speed` is the
// slide per physics step (not scaled by time: the fixed step makes it steady). Shards come from the
// scene's TemplatePool and go back to it when their clip ends.
#pragma once

#include "combat/projectiles/physicsprojectile.h"

class TemplatePool;

class WindHole : public 射弹移动轨迹 {
  VEL_COMPONENT(WindHole, 射弹移动轨迹)

 public:
  static constexpr float kSlideTime = 0.3f;
  static constexpr float kLifetime = 7;

  engine::AssetRef<engine::Template> windsword;  // the shard
  engine::Ref<engine::GameObject> hole;          // the part tinted with the absorbed element
  Element Aelement = Element::无;
  float ct1 = 0;
  bool active = false;

  // Takes up the aura of the first touched object tagged "enemy" (whatever `enemytag` says).
  void getelement();

  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<WindHole>& t);

 private:
  void Slide();
  void ThrowShard();
  void StrikePair();

  engine::Ref<TemplatePool> shardPool_;  // the scene's, found at the first shard
};
