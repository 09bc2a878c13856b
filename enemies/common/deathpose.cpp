/*
 * Plays a list of sprites once over a dead body, choosing each frame from the time elapsed.
 */
#include "enemies/common/deathpose.h"

#include <algorithm>

#include "combat/body/mainbehavier.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(DeathPose);

void DeathPose::Reflect(engine::TypeBuilder<DeathPose>& t) {
  t.Field("frames", &DeathPose::frames).Field("frameRate", &DeathPose::frameRate).Range(0.01, 1000).Field("elapsed", &DeathPose::elapsed);
}

void DeathPose::Update() {
  const auto* body = GetComponent<Mainbehavier>();
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  // The empty check also protects the clamp below, where `size() - 1` would wrap around.
  if (!body || !sprite || !body->isdead || frames.empty()) return;
  const auto shown = static_cast<size_t>(elapsed * frameRate);
  // At rate 10, 0.25 s shows index 2; with four frames, 0.4 s gives 4, held at 3.
  sprite->SetSprite(frames[std::min(shown, frames.size() - 1)]);
  elapsed += engine::Time::deltaTime();
}
