/*
 * Builds a crack's points and visuals once, redraws its reveal from a progress value, and turns it
 * into a timed blast. Configure must come first: it stores the path and fills crackPoints, which
 * the trail and the particle chain both read through EvaluateCrackPoint. Reveal keeps no progress
 * of its own, so its caller sets the pace. Explode raises a flag that ends revealing, deals the
 * damage within the same call and leaves the fade to a routine.
 */
#include "roster/ravelle/ravellerift.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/kit/controlable.h"
#include "roster/ravelle/endskillstrike.h"

VEL_REGISTER_COMPONENT(RavelleRift);

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegenerate = 0.001f;   // squared length of a crack too short to have a direction
constexpr float kSwell = 0.3f;
constexpr float kComposedSortingAbove = 10;

// A missing sprite counts as size zero, so callers floor the size at 0.01 before dividing by it.
engine::Vec2 SpriteSize(const engine::Sprite* s) { return s ? s->SizeInUnits() : engine::Vec2{}; }

}  // namespace

void RavelleRift::Reflect(engine::TypeBuilder<RavelleRift>& t) {
  using R = RavelleRift;
  t.Field("riftTexture", &R::riftTexture)
      .Field("explosionTexture", &R::explosionTexture)
      .Field("trailLength", &R::trailLength)
      .Field("explosionParticleTemplate", &R::explosionParticleTemplate)
      .Field("explosionParticleSpacing", &R::explosionParticleSpacing)
      .Field("explosionParticleLifetime", &R::explosionParticleLifetime)
      .Field("explosionParticleScale", &R::explosionParticleScale)
      .Field("compositeExplosionTemplate", &R::compositeExplosionTemplate)
      .Field("compositeExplosionLifetime", &R::compositeExplosionLifetime)
      .Field("compositeExplosionScale", &R::compositeExplosionScale)
      .Field("explosionDamageMultiplier", &R::explosionDamageMultiplier)
      .Field("explosionWidth", &R::explosionWidth)
      .Field("exploded", &R::exploded);
}

// The order matters: the line and sprites copy the sorting layer as they are built, and Reveal(0)
// returns early without crack points. That first Reveal collapses the trail onto the start and
// gives the crack sprite zero length.
void RavelleRift::Configure(Controlable* source, engine::Vec2 crackStart, engine::Vec2 crackEnd,
                            float linkedExplosionDamageMultiplier, float width) {
  explosionDamageMultiplier = linkedExplosionDamageMultiplier;
  explosionWidth = width;
  owner = source;
  start = crackStart;
  end = crackEnd;
  ResolveEffectSortingLayer();
  InitializeLine();
  BuildCrackPoints();
  InitializeSpriteVisuals();
  Reveal(0);
  engine::Destroy(gameObject(), kLifetime);
}

// ------------------------------------------------------------------ set-up

void RavelleRift::ResolveEffectSortingLayer() {
  // The first renderer in the particle template decides the layer; the owner's sprite and then
  // "Default" are fallbacks.
  if (engine::Template* tpl = explosionParticleTemplate.Get()) {
    std::vector<engine::Renderer*> renderers = tpl->root()->GetComponentsInChildren<engine::Renderer>(true);
    if (!renderers.empty()) {
      effectSortingLayer = renderers.front()->sortingLayerName;
      return;
    }
  }
  const Controlable* body = owner.Get();
  if (const auto* sprite = body ? body->GetComponent<engine::SpriteRenderer>() : nullptr) {
    effectSortingLayer = sprite->sortingLayerName;
    return;
  }
  effectSortingLayer = "Default";
}

void RavelleRift::InitializeLine() {
  auto* l = GetComponent<engine::LineRenderer>();
  if (!l) l = gameObject()->AddComponent<engine::LineRenderer>();
  line = l;
  if (auto shader = engine::Shader::Find("Sprites/Default")) {
    runtimeMaterial = std::make_shared<engine::Material>(shader, "RavelleRift");
    l->SetMaterial(runtimeMaterial);
  }
  l->useWorldSpace = true;
  l->SetPositionCount(PointCount);
  // Reveal puts the tail at position 0 and the tip at the last one, so the trail gets wider and
  // more opaque towards the tip.
  l->startWidth = 0.04f;
  l->endWidth = 0.18f;
  l->startColor = {1, 0.18f, 0.02f, 0.05f};
  l->endColor = {1, 0.65f, 0.1f, 0.95f};
  l->sortingLayerName = effectSortingLayer;
  l->sortingOrder = RiftTrailSortingOrder;
}

void RavelleRift::BuildCrackPoints() {
  const engine::Vec2 d = end - start;
  const float len2 = d.x * d.x + d.y * d.y;
  // A crack shorter than about 0.03 units, the square root of kDegenerate, keeps this upward
  // normal.
  engine::Vec2 n{0, 1};
  if (len2 > kDegenerate) {
    const float len = std::sqrt(len2);
    n = len > 0.00001f ? engine::Vec2{-d.y / len, d.x / len} : engine::Vec2{};
  }
  for (int i = 0; i < PointCount; ++i) {
    const float t = static_cast<float>(i) / (PointCount - 1);
    // Both ends stay exactly on the path. Inner points shift sideways by at most 0.28: with start
    // at (0, 0), point 1 moves by 0.28 * sin(12.9898), about 0.115, and point 2 by about 0.21.
    const float offset = i == 0 || i == PointCount - 1 ? 0.0f
                                                        : kJag * std::sin(4.13f * start.x + 12.9898f * i + 7.17f * start.y);
    const engine::Vec2 p = start + d * t + n * offset;
    crackPoints[static_cast<size_t>(i)] = {p.x, p.y, 0};
  }
  hasCrackPoints = true;
}

void RavelleRift::InitializeSpriteVisuals() {
  const engine::Vec2 d = end - start;
  // In degrees, and shared by the sprite roots and the damage capsule so that they turn together.
  pathAngle = std::atan2(d.y, d.x) * 180 / kPi;
  const float length = std::max(d.Length(), 0.01f);
  if (riftTexture) {
    riftRenderer = CreateSpriteVisual("RiftTexture_Frame5", riftTexture, RiftTextureSortingOrder, riftVisualRoot);
    // Stretches the sprite to the crack: a length of 6 over a sprite 4 units wide gives 1.5.
    riftVisualScaleX = length / std::max(SpriteSize(riftTexture.Get()).x, 0.01f);
    if (engine::Transform* root = riftVisualRoot.Get()) {
      root->SetRotation(engine::Quat::AngleZ(pathAngle));
      root->SetLocalScale({0, 1, 1});
    }
  }
  if (explosionTexture) {
    explosionRenderer =
        CreateSpriteVisual("RiftTexture_Frame6", explosionTexture, ExplosionVisualSortingOrder, explosionVisualRoot);
    const engine::Vec2 size = SpriteSize(explosionTexture.Get());
    explosionVisualScaleX = length / std::max(size.x, 0.01f);
    explosionVisualScaleY = explosionWidth / std::max(size.y, 0.01f);
    if (engine::Transform* root = explosionVisualRoot.Get()) {
      const engine::Vec2 c = Center();
      root->SetPosition({c.x, c.y, 0});
      root->SetRotation(engine::Quat::AngleZ(pathAngle));
      root->SetLocalScale({explosionVisualScaleX, explosionVisualScaleY, 1});
      root->gameObject()->SetActive(false);
    }
  }
}

// The sprite sits on a child placed so that its centre, not its pivot, is on the root.
engine::SpriteRenderer* RavelleRift::CreateSpriteVisual(const std::string& visualName,
                                                        const engine::AssetRef<engine::Sprite>& sprite, int sortingOrder,
                                                        engine::Ref<engine::Transform>& visualRoot) {
  engine::Scene* scene = gameObject()->scene();
  if (!scene) return nullptr;
  engine::GameObject* root = scene->CreateObject(visualName, gameObject());
  root->transform()->SetLocalPosition({0, 0, 0});
  root->transform()->SetLocalRotation(engine::Quat{});
  visualRoot = root->transform();
  engine::GameObject* child = scene->CreateObject("Sprite", root);
  engine::Vec2 centre{};
  if (const engine::Sprite* s = sprite.Get()) {
    // The bounds are read as two opposite corners: 0, 0, 4, 2 gives the centre (2, 1), so the
    // child moves to (-2, -1).
    const engine::Vec4 b = s->LocalBounds();
    centre = {(b.x + b.z) / 2, (b.y + b.w) / 2};
  }
  child->transform()->SetLocalPosition({-centre.x, -centre.y, 0});
  auto* r = child->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(sprite);
  r->sortingLayerName = effectSortingLayer;
  r->sortingOrder = sortingOrder;
  return r;
}

// ------------------------------------------------------------------ reveal and explosion

engine::Vec3 RavelleRift::EvaluateCrackPoint(float progress) const {
  // Splits progress into a segment index and a remainder: 0.37 becomes 3.7, which lies 0.7 of the
  // way from point 3 to point 4.
  const float f = std::clamp(progress, 0.0f, 1.0f) * (PointCount - 1);
  const int i = static_cast<int>(std::floor(f));
  // Progress 1 gives index 10, which has no next point to blend with.
  if (i > PointCount - 2) return crackPoints[PointCount - 1];
  const engine::Vec3 a = crackPoints[static_cast<size_t>(i)], b = crackPoints[static_cast<size_t>(i + 1)];
  const float k = std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
  return a + (b - a) * k;
}

void RavelleRift::Reveal(float progress) {
  engine::LineRenderer* l = line.Get();
  // After the explosion a late call must not switch the trail back on. Without a line the crack
  // sprite is not updated either.
  if (!l || !hasCrackPoints || exploded) return;
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // At p 0.5 with the default trailLength the trail runs from 0.28 to 0.5. Until p passes
  // trailLength the tail waits at the start, so the trail grows before it travels.
  const float tail = std::max(p - trailLength, 0.0f);
  for (int k = 0; k < PointCount; ++k)
    l->SetPosition(k, EvaluateCrackPoint(tail + (p - tail) * static_cast<float>(k) / (PointCount - 1)));
  l->SetEnabled(p < 0.999f);
  if (engine::Transform* root = riftVisualRoot.Get()) {
    // The sprite is centred on its root, so the root stands halfway to the tip: at p 0.6 it sits
    // at 0.3 of the path with 0.6 of the full length, covering 0 to 0.6.
    const engine::Vec2 at = start + (end - start) * std::clamp(p * 0.5f, 0.0f, 1.0f);
    root->SetPosition({at.x, at.y, 0});
    root->SetRotation(engine::Quat::AngleZ(pathAngle));
    root->SetLocalScale({p * riftVisualScaleX, 1, 1});
    root->gameObject()->SetActive(true);
  }
}

// The flag is raised before any other step, so a repeated call cannot strike or spawn again.
void RavelleRift::Explode() {
  if (exploded) return;
  exploded = true;
  if (engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
  DamageTargets();
  SpawnExplosionParticleChain();
  SpawnCompositeExplosion();
  if (engine::Transform* root = explosionVisualRoot.Get()) root->gameObject()->SetActive(true);
  StartRoutine(ExplosionVisual());
}

void RavelleRift::DamageTargets() {
  Controlable* body = owner.Get();
  if (!body) return;
  const engine::Vec2 d = end - start;
  const std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapCapsuleAll(
      Center(), {d.Length(), explosionWidth}, engine::CapsuleDirection2D::Horizontal, pathAngle);
  std::set<int64_t> hit;
  for (engine::Collider2D* c : found) {
    if (!c || c->gameObject()->tag() != body->Enemy) continue;
    Mainbehavier* target = c->gameObject()->GetComponentInParent<Mainbehavier>();
    // Colliders that share one Mainbehavier parent lead to a single strike, because insert reports
    // an ID it already holds.
    if (!target || !hit.insert(target->GetInstanceID()).second) continue;
    EndSkillStrike(*body, *target, gameObject(), explosionDamageMultiplier, 8, 4, Mainbehavier::hitmode::z重击);
  }
}

// Rounds up so that the gap along the path stays within the spacing: length 7 at 1.5 gives
// ceil(4.67) + 1 = 6 particles, 1.4 apart. The minimum of 2 keeps the chain's division by n - 1
// valid even for a crack of zero length.
int RavelleRift::ParticleCount() const {
  const float length = (end - start).Length();
  const int n = static_cast<int>(std::ceil(length / std::max(explosionParticleSpacing, 0.1f))) + 1;
  return std::max(n, 2);
}

void RavelleRift::SpawnExplosionParticleChain() {
  engine::Template* tpl = explosionParticleTemplate.Get();
  if (!tpl || !hasCrackPoints) return;
  const int n = ParticleCount();
  for (int i = 0; i < n; ++i) {
    engine::InstantiateParams params;
    params.position = EvaluateCrackPoint(static_cast<float>(i) / static_cast<float>(n - 1));
    params.rotation = engine::Quat{};
    engine::GameObject* o = engine::Instantiate(tpl, params);
    if (!o) continue;
    o->transform()->SetLocalScale(o->transform()->localScale() * explosionParticleScale);
    // Each particle needs its own timer: the rift goes about 0.28 s after exploding, while
    // particles last 2 s by default.
    engine::Destroy(o, explosionParticleLifetime);
  }
}

void RavelleRift::SpawnCompositeExplosion() {
  engine::Template* tpl = compositeExplosionTemplate.Get();
  if (!tpl) return;
  const engine::Vec2 c = Center();
  engine::InstantiateParams params;
  params.position = {c.x, c.y, 0};
  params.rotation = engine::Quat{};
  engine::GameObject* o = engine::Instantiate(tpl, params);
  if (!o) return;
  o->transform()->SetLocalScale(o->transform()->localScale() * compositeExplosionScale);
  for (engine::Renderer* r : o->GetComponentsInChildren<engine::Renderer>(true)) {
    r->sortingLayerName = effectSortingLayer;
    // Adding instead of assigning keeps the effect's inner layering: orders 3 and 5 become 13 and
    // 15.
    r->sortingOrder += static_cast<int>(kComposedSortingAbove);
  }
  engine::Destroy(o, compositeExplosionLifetime);
}

// Scaled time: the slow motion of the end skill slows the fade too.
engine::Routine RavelleRift::ExplosionVisual() {
  float elapsed = 0;
  for (;;) {
    // Tested before time is added, so the fully faded state is still set and the rift goes on the
    // next frame.
    if (elapsed >= kExplosionVisualTime) {
      engine::Destroy(gameObject());
      co_return;
    }
    elapsed += engine::Time::deltaTime();
    const float a = std::clamp(elapsed / kExplosionVisualTime, 0.0f, 1.0f);
    // Half a sine wave, so the swell returns to zero while alpha falls steadily. At 0.07 s a is
    // 0.25, giving a scale of about 1.21 and alpha 0.75; the peak of 1.3 comes at 0.14 s.
    const float pulse = std::sin(a * kPi);
    const engine::Color faded{1, 1, 1, 1 - a};
    if (engine::SpriteRenderer* r = riftRenderer.Get()) r->color = faded;
    if (engine::SpriteRenderer* r = explosionRenderer.Get()) r->color = faded;
    if (engine::Transform* root = explosionVisualRoot.Get())
      root->SetLocalScale(engine::Vec3{explosionVisualScaleX, explosionVisualScaleY, 1} * (1 + kSwell * pulse));
    co_await engine::NextFrame();
  }
}

// Gives up this component's share of the material; shared_ptr frees it once no other holder is
// left.
void RavelleRift::OnDestroy() { runtimeMaterial.reset(); }
