// A CPU particle system, simulated on the frame step and drawn as one batch (every particle a quad
// of the system's sprite and material, so one draw call per system).
//
// Modules, each a group of fields below: main (duration, looping, start delay / lifetime / speed /
// size / rotation / colour, gravity, simulation space and speed, the particle limit), emission
// (rate over time and bursts), shape (where particles are born and which way they go: circle,
// cone, box, edge, hemisphere (a half disc facing the shape's angle, particles moving out from its
// centre), or the opaque pixels of a sprite), velocity, colour, size and rotation over
// lifetime. Start values are a constant or a random pick between two constants (ParticleValue:
// content writes a number or [min, max]).
//
// Space: in Local space particles live in the system's own frame and move with its object (a
// negative x scale mirrors them); in World space they stay where they were born. Directions point
// along the shape's `shapeAngle` (degrees from +x; 90 is up); `mirrorX` flips the x of every
// direction and velocity (the "Direction" property of a VisualEffect drives it).
//
// Trails: with `trailsEnabled` every particle draws a ribbon through the places it passed in the
// last `trailLifetime` seconds of its own age, `trailWidth` wide at the particle and narrowing
// smoothly to nothing at the tail while its alpha falls from 1 to 0; the ribbon takes the particle's
// colour times `trailColor` and dies with its particle. `tint` multiplies everything the system
// draws, particles and trails, old and new alike (an opacity fade set from code).
//
// Lifecycle: playOnAwake starts it when the object first becomes active; with `prewarm` a looping
// system starts as if it had already played one whole loop. Stop() ends emission
// (particles live out their lifetime); Clear() removes them. When a stopped system has no particle
// left, stopAction may disable or destroy its object (for one-off effects). Time is scaled unless
// useUnscaledTime. Randomness comes from the system's own generator (seeded by randomSeed, or its
// instance id), so particles never draw from the gameplay random sequence.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer;

// A constant (min == max) or a uniform pick in [min, max].
struct ParticleValue {
  float min = 0, max = 0;
  constexpr ParticleValue() = default;
  constexpr ParticleValue(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
  constexpr ParticleValue(float a, float b) : min(a), max(b) {}
  [[nodiscard]] bool isConstant() const { return min == max; }
  [[nodiscard]] float constant() const { return min; }
};
template <>
struct FieldCodec<ParticleValue> {
  static void Load(ParticleValue& v, const Json& j, LoadContext& c, const std::string& p);
  static Json Dump(const ParticleValue& v);
  static void Copy(ParticleValue& d, const ParticleValue& s, CloneContext&) { d = s; }
};

struct ParticleBurst {
  float time = 0;
  int count = 10;
  int cycles = 1;  // 0: every `interval` for as long as the system emits
  float interval = 0.01f;
  float probability = 1;
  static void Reflect(RecordBuilder<ParticleBurst>& b);
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Circle, Cone, Box, Edge, Sprite, Hemisphere };
enum class ParticleSystemStopAction { None, Disable, Destroy };

class ParticleSystem : public Renderer {
  VEL_COMPONENT(ParticleSystem, Renderer)

 public:
  static constexpr size_t kFirstRoom = 32;  // particles a stream has room for at its first spawn
  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0, lifetime = 1;
    float startSize = 1;
    Color startColor = Color::White();
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
  };

  // --- main
  float duration = 1;
  bool looping = true;
  ParticleValue startDelay{0};
  ParticleValue startLifetime{1};
  ParticleValue startSpeed{5};
  ParticleValue startSize{1};
  ParticleValue startRotation{0};  // degrees
  Color startColor = Color::White();
  Color startColor2 = Color::White();
  bool randomStartColor = false;  // a pick between startColor and startColor2
  float gravityModifier = 0;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  bool playOnAwake = true;
  int maxParticles = 1000;
  ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  uint32_t randomSeed = 0;
  float mirrorX = 1;
  bool prewarm = false;
  // --- emission
  bool emissionEnabled = true;
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // --- shape
  bool shapeEnabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 0.5f;
  float shapeAngle = 90;  // the main direction, degrees from +x
  float coneAngle = 25;   // half spread of a cone, degrees
  float arc = 360;        // the share of a circle used, degrees, centred on shapeAngle
  Vec2 boxSize{1, 1};
  float boxRotation = 0;  // degrees: turns the box about the system's z axis (directions stay on shapeAngle)
  Vec3 shapeOffset;
  Ref<SpriteRenderer> shapeSpriteRenderer;  // Sprite shape: born on its sprite's opaque pixels
  // --- over lifetime
  bool velocityOverLifetimeEnabled = false;
  Vec3 velocityOverLifetime;
  bool colorOverLifetimeEnabled = false;
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  bool sizeOverLifetimeEnabled = false;
  float sizeOverLifetimeStart = 1, sizeOverLifetimeEnd = 1;
  bool rotationOverLifetimeEnabled = false;
  ParticleValue rotationOverLifetime{0};  // degrees per second about z
  // --- trails
  bool trailsEnabled = false;
  float trailLifetime = 0.1f;
  float trailMinVertexDistance = 0.05f;
  float trailWidth = 0.2f;
  Color trailColor = Color::White();
  AssetRef<Sprite> trailSprite;  // stretched once along each ribbon; a white square without one
  // --- renderer
  AssetRef<Sprite> sprite;  // a white square without one
  Color tint = Color::White();

  // --- control
  void Play();
  void Stop();   // stops emitting; live particles finish
  void Clear();  // removes every particle
  void Emit(int count);
  // Advances the system by `dt` seconds now (tests, prewarming).
  void Simulate(float dt);
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] bool isEmitting() const { return playing_ && emitting_; }
  [[nodiscard]] bool isStopped() const { return !playing_ && particles_.empty(); }
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  [[nodiscard]] float time() const { return time_; }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // The live particles, to be changed in place (a fade that rewrites their start colours).
  [[nodiscard]] std::vector<Particle>& mutableParticles() { return particles_; }
  // The recorded points of particle `index`'s trail, newest first, in the simulation space.
  [[nodiscard]] int trailPointCount(int index) const;
  // A particle's position, size and colour as drawn this instant.
  [[nodiscard]] Vec3 WorldPosition(const Particle& p) const;
  [[nodiscard]] float CurrentSize(const Particle& p) const;
  [[nodiscard]] Color CurrentColor(const Particle& p) const;

  [[nodiscard]] bool HasContent() const override { return !particles_.empty(); }
  bool BuildQuad(RenderQuad&) override { return false; }
  [[nodiscard]] bool drawsWorldQuads() const override { return true; }
  void BuildWorldQuads(std::vector<TexturedQuad>& out) override;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  float Rand01();
  float Pick(const ParticleValue& v);
  void Spawn(int count);
  void EmitOverTime(float from, float to);
  void SpawnPosition(Vec3& position, Vec3& direction);
  bool SpritePosition(Vec3& local);
  void AfterStep();
  void Prewarm();
  void RecordTrails();
  void RemoveDead();
  void BuildTrailQuads(std::vector<TexturedQuad>& out) const;

  // One ribbon per particle, kept beside it (same index) only while trails are on.
  static constexpr int kTrailPoints = 12;
  struct Trail {
    std::array<Vec3, kTrailPoints> points{};
    std::array<float, kTrailPoints> born{};  // the particle's age when each point was recorded
    int count = 0;                           // points[0] is the newest
  };

  std::vector<Particle> particles_;
  std::vector<Trail> trails_;
  bool playing_ = false;
  bool emitting_ = false;
  bool awakePlayed_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitCarry_ = 0;
  std::vector<int> burstCycles_;  // per burst: cycles fired in this loop
  uint32_t rng_ = 0;
  // The opaque pixels of the last shape sprite, in its local units.
  const Sprite* shapeSpriteCached_ = nullptr;
  std::vector<Vec2> shapePixels_;
};

// Exposed float properties of a visual effect, set from code by name. "Direction" mirrors the
// particle systems on its object and below (the sign of the value: + as made, − mirrored in x).
class VisualEffect final : public Component {
  VEL_COMPONENT(VisualEffect, Component)

 public:
  void SetFloat(const std::string& name, float value);
  [[nodiscard]] float GetFloat(const std::string& name) const;
  [[nodiscard]] bool HasFloat(const std::string& name) const;
  static void Reflect(TypeBuilder<VisualEffect>& t);

 private:
  std::map<std::string, float> floats_;
};

}  // namespace engine

VEL_ENUM(engine::ParticleSystemSimulationSpace, {"Local", 0}, {"World", 1});
VEL_ENUM(engine::ParticleSystemShapeType, {"Circle", 0}, {"Cone", 1}, {"Box", 2}, {"Edge", 3}, {"Sprite", 4},
         {"Hemisphere", 5});
VEL_ENUM(engine::ParticleSystemStopAction, {"None", 0}, {"Disable", 1}, {"Destroy", 2});
