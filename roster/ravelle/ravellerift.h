// One rift of Ravelle启行's end skill: a straight jagged crack from `start` to `end`, revealed by its
// beam (a glowing trail just behind the beam's tip and a crack sprite growing with it), and then
// blown up once: every opponent in a capsule along the crack is hit, a chain of particles runs along
// it, a big explosion stands at its centre, and its explosion sprite swells by up to 30 % and fades
// out with the crack sprite in 0.28 s, after which the rift destroys itself. A rift that never
// explodes destroys itself 8 s after it was configured.
//
// The jag pattern depends only on the crack's start, so the same crack always looks the same. A rift
// whose owner is gone explodes without damage; missing sprites or templates leave their visual out.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
class LineRenderer;
class Material;
class Sprite;
class SpriteRenderer;
}  // namespace engine

class Controlable;

class RavelleRift : public engine::Component {
  VEL_COMPONENT(RavelleRift, engine::Component)

 public:
  static constexpr int PointCount = 11;
  static constexpr int ExplosionVisualSortingOrder = 20;
  static constexpr int RiftTextureSortingOrder = 60;
  static constexpr int RiftTrailSortingOrder = 61;
  static constexpr float kLifetime = 8;
  static constexpr float kExplosionVisualTime = 0.28f;
  static constexpr float kJag = 0.28f;

  engine::AssetRef<engine::Sprite> riftTexture;
  engine::AssetRef<engine::Sprite> explosionTexture;
  float trailLength = 0.22f;
  engine::AssetRef<engine::Template> explosionParticleTemplate;
  float explosionParticleSpacing = 1.5f;
  float explosionParticleLifetime = 2;
  float explosionParticleScale = 1;
  engine::AssetRef<engine::Template> compositeExplosionTemplate;
  float compositeExplosionLifetime = 3;
  float compositeExplosionScale = 0.7f;

  engine::Ref<Controlable> owner;
  engine::Ref<engine::LineRenderer> line;
  std::shared_ptr<engine::Material> runtimeMaterial;
  std::array<engine::Vec3, PointCount> crackPoints{};
  bool hasCrackPoints = false;
  engine::Ref<engine::Transform> riftVisualRoot, explosionVisualRoot;
  engine::Ref<engine::SpriteRenderer> riftRenderer, explosionRenderer;
  engine::Vec2 start, end;
  float riftVisualScaleX = 1, explosionVisualScaleX = 1, explosionVisualScaleY = 1;
  float pathAngle = 0;
  float explosionDamageMultiplier = 0;
  float explosionWidth = 0;
  bool exploded = false;
  std::string effectSortingLayer = "Default";

  void Configure(Controlable* source, engine::Vec2 crackStart, engine::Vec2 crackEnd, float linkedExplosionDamageMultiplier,
                 float width);
  void Reveal(float progress);
  void Explode();
  [[nodiscard]] engine::Vec2 Center() const { return (start + end) * 0.5f; }
  [[nodiscard]] engine::Vec3 EvaluateCrackPoint(float progress) const;
  // How many chain particles the explosion spawns along the crack.
  [[nodiscard]] int ParticleCount() const;

  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<RavelleRift>& t);

 private:
  void ResolveEffectSortingLayer();
  void InitializeLine();
  void BuildCrackPoints();
  void InitializeSpriteVisuals();
  engine::SpriteRenderer* CreateSpriteVisual(const std::string& visualName, const engine::AssetRef<engine::Sprite>& sprite,
                                             int sortingOrder, engine::Ref<engine::Transform>& visualRoot);
  void DamageTargets();
  void SpawnExplosionParticleChain();
  void SpawnCompositeExplosion();
  engine::Routine ExplosionVisual();
};
