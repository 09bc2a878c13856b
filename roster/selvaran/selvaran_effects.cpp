// Selvaran's small operations that animation events call: effects by index (the FenShui3 one kept
// for its move), the sword flow with its particle fade, sounds, showing and hiding the figure,
// facing the nearest enemy and the gravity of the hovering hero.
//
// Every effect is held by a handle: the effect service destroys its copies 3 s after it spawns
// them whatever the kit does, so a kept effect or a fading one may be gone by the time it is used.
#include <algorithm>
#include <cmath>

#include "combat/fx/fxmanager.h"
#include "combat/audio/soundmanager.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr float kEffectLife = 1.5f;
constexpr int kFenShui3Effect = 3;
constexpr int kFlowRight = 7;
constexpr int kFlowLeft = 8;
constexpr float kFlowWait = 0.5f;
constexpr float kFlowFade = 0.5f;
constexpr const char* kFlowPoint = "Eposition";

}  // namespace

bool Selvaran::ValidEffectIndex(const std::vector<engine::AssetRef<engine::Template>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)];
}

void Selvaran::PlayFx(int i) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx || !ValidEffectIndex(Effects, i)) return;
  engine::GameObject* copy = fx->PlayFX(Effects[static_cast<size_t>(i)], transform()->position());
  if (!copy) return;
  copy->SetParent(gameObject(), true);
  if (i == kFenShui3Effect && currentMingxinMove == MingxinMove::FenShui3) {
    DestroyFenShui3Effect();
    fenShui3Effect = copy;  // kept until the move ends (or until the service's own 3 s run out)
    return;
  }
  engine::Destroy(copy, kEffectLife);
}

void Selvaran::DestroyFenShui3Effect() {
  if (engine::GameObject* kept = fenShui3Effect.Get()) engine::Destroy(kept);
  fenShui3Effect = {};
}

// Facing left, the flow of index 7 is drawn by effect 8 and every other flow by effect 7.
void Selvaran::SummonSwordFlow(int i) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx || !ValidEffectIndex(Effects, i)) return;
  const bool right = transform()->localScale().x >= 0;
  const int index = right ? i : (i == kFlowRight ? kFlowLeft : kFlowRight);
  if (!ValidEffectIndex(Effects, index)) return;
  const engine::GameObject* point = gameObject()->FindDescendant(kFlowPoint);
  const engine::Vec3 at = point ? point->transform()->position() : transform()->position();
  engine::GameObject* copy = fx->PlayFX(Effects[static_cast<size_t>(index)], at);
  if (copy) FadeOutParticles(copy, kFlowWait, kFlowFade);
}

void Selvaran::FadeOutParticles(engine::GameObject* fx, float waitTime, float fadeDuration) {
  StartRoutine(FadeOutParticlesRoutine(fx, waitTime, fadeDuration));
}

// The effect is checked again every frame: it may be destroyed by someone else mid-fade.
engine::Routine Selvaran::FadeOutParticlesRoutine(engine::Ref<engine::GameObject> fx, float waitTime, float fadeDuration) {
  co_await engine::WaitSeconds(waitTime);
  engine::GameObject* o = fx.Get();
  if (!o) co_return;
  std::vector<engine::Ref<engine::ParticleSystem>> systems;
  for (engine::ParticleSystem* ps : o->GetComponentsInChildren<engine::ParticleSystem>(true)) systems.emplace_back(ps);
  float t = 0;
  while (fx.Get()) {
    if (t >= fadeDuration) {
      engine::Destroy(fx.Get());
      co_return;
    }
    t += engine::Time::deltaTime();
    const float share = fadeDuration > 0 ? std::clamp(t / fadeDuration, 0.0f, 1.0f) : 1.0f;
    const float alpha = std::floor((1 - share) * 255) / 255;
    for (const auto& ref : systems)
      if (engine::ParticleSystem* ps = ref.Get())
        for (engine::ParticleSystem::Particle& p : ps->mutableParticles()) p.startColor.a = alpha;
    co_await engine::NextFrame();
  }
}

void Selvaran::PlaySound2(int i) {
  SoundManager* sounds = SoundManager::Instance.Get();
  if (!sounds || i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  sounds->PlaySFX(SoundEffects[static_cast<size_t>(i)].Shared());
}

void Selvaran::SetCharacterVisible(bool visible) {
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->SetEnabled(visible);
  for (engine::LineRenderer* r : gameObject()->GetComponentsInChildren<engine::LineRenderer>(true)) r->SetEnabled(visible);
}

void Selvaran::facetoneartarget() {
  Controlable* body = maincode.Get();
  engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
  if (!target) return;
  body->FacetoDirection(target->transform()->position().x > transform()->position().x ? 1.0f : -1.0f);
}

void Selvaran::ResetGravity() {
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(isInAirMode ? 0.0f : kGravityScale);
}
