/*
 * Turns a handful of tuning fields into a looping particle stream and fades that stream in and
 * out. ApplySettings is the full write: it clamps the fields first, because the flight time
 * divides by speed, then configures emission, movement and trails. RestartAndPlay runs it,
 * restarts the system and resets the fade clock; Update then turns the flight direction and feeds
 * the curve value to SetVisibility. The fade state lives in visibilityTime and visibilityPlaying,
 * so a restart midway begins the pass again.
 */
#include "roster/selvaran/selvaran_swordqi.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/particle_system.h"

VEL_REGISTER_COMPONENT(Selvaran剑气特效);

namespace {

// Replaces a curve with fewer than two keys. The same keys initialise the field in the header, so
// a change belongs in both places.
const std::vector<engine::Vec2> kDefaultCurve{{0, 0}, {0.2f, 1}, {0.72f, 1}, {1, 0}};

}  // namespace

void Selvaran剑气特效::Reflect(engine::TypeBuilder<Selvaran剑气特效>& t) {
  using S = Selvaran剑气特效;
  t.Field("ps", &S::ps)
      .Field("trailSprite", &S::trailSprite)
      .Field("travelAngle", &S::travelAngle)
      .Field("swordRotationOffset", &S::swordRotationOffset)
      .Field("swordsPerSecond", &S::swordsPerSecond)
      .Field("spawnLineLength", &S::spawnLineLength)
      .Field("travelDistance", &S::travelDistance)
      .Field("speed", &S::speed)
      .Field("rotationSpeed", &S::rotationSpeed)
      .Field("sizeRange", &S::sizeRange)
      .Field("visibilityDuration", &S::visibilityDuration)
      .Field("visibilityCurve", &S::visibilityCurve)
      .Field("trailLifetime", &S::trailLifetime)
      .Field("trailWidth", &S::trailWidth)
      .Field("trailMinVertexDistance", &S::trailMinVertexDistance)
      .Field("isApplying", &S::isApplying)
      .Field("restartStreamNextUpdate", &S::restartStreamNextUpdate)
      .Field("visibilityPlaying", &S::visibilityPlaying)
      .Field("visibilityTime", &S::visibilityTime);
  t.Method("ApplySettings", &S::ApplySettings).Method("RestartAndPlay", &S::RestartAndPlay);
}

// Keys must be in ascending x, since the first key at or past u ends the search. With the default
// curve, u = 0.1 lies halfway between (0, 0) and (0.2, 1) and gives 0.5; an empty list gives 0,
// fully transparent.
float Selvaran剑气特效::EvaluateCurve(const std::vector<engine::Vec2>& keys, float u) {
  if (keys.empty()) return 0;
  if (u <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    const engine::Vec2 a = keys[i - 1], b = keys[i];
    if (u > b.x) continue;
    // The keys before b were passed, so a.x < u <= b.x and the fraction lies above 0 and at most
    // at 1.
    const float span = b.x - a.x;
    const float s = span > 0 ? engine::mathf::SmoothStep01((u - a.x) / span) : 1.0f;
    return a.y + (b.y - a.y) * s;
  }
  return keys.back().y;
}

// The turn comes from the particle system's clock, not from a sum kept here: travelAngle 30,
// rotationSpeed 90 and a time of 0.5 give 75 degrees. Without a system the base angle stands.
float Selvaran剑气特效::GetCurrentTravelAngle() const {
  const engine::ParticleSystem* system = ps.Get();
  return travelAngle + (system ? system->time() : 0.0f) * rotationSpeed;
}

// ------------------------------------------------------------------ applying the settings

void Selvaran剑气特效::CacheComponents() {
  if (!ps) ps = GetComponent<engine::ParticleSystem>();
}

// Each value below its bound is raised to it; nothing has an upper bound.
void Selvaran剑气特效::ClampSettings() {
  swordsPerSecond = std::max(swordsPerSecond, 0.1f);
  spawnLineLength = std::max(spawnLineLength, 0.01f);
  travelDistance = std::max(travelDistance, 0.01f);
  speed = std::max(speed, 0.01f);
  sizeRange.x = std::max(sizeRange.x, 0.001f);
  // Uses the x raised just above, so the range cannot be inverted: {0.3, 0.1} becomes {0.3, 0.3}.
  sizeRange.y = std::max(sizeRange.y, sizeRange.x);
  visibilityDuration = std::max(visibilityDuration, 0.05f);
  trailLifetime = std::max(trailLifetime, 0.01f);
  trailWidth = std::max(trailWidth, 0.001f);
  trailMinVertexDistance = std::max(trailMinVertexDistance, 0.001f);
  if (visibilityCurve.size() < 2) visibilityCurve = kDefaultCurve;
}

void Selvaran剑气特效::ApplySettings() {
  // The flag is up while the settings are written, so a nested call returns at once.
  if (isApplying) return;
  CacheComponents();
  engine::ParticleSystem* system = ps.Get();
  if (!system) return;
  const bool wasPlaying = system->isPlaying();
  // A playing system is emptied first, so swords born under the old settings do not mix with the
  // new ones. A stopped system stays stopped.
  if (wasPlaying) {
    system->Stop();
    system->Clear();
  }
  isApplying = true;
  ClampSettings();
  ConfigureMainAndEmitter();
  ConfigureMovement();
  ConfigureTrails();
  isApplying = false;
  if (wasPlaying) system->Play();
}

// The budget is twice the live count plus 8, at least 16, so prewarm and emission never run out.
void Selvaran剑气特效::ConfigureMainAndEmitter() {
  engine::ParticleSystem* system = ps.Get();
  const float flight = FlightTime();
  system->duration = std::max(0.05f, flight);
  system->looping = true;
  system->prewarm = true;
  system->playOnAwake = true;
  system->simulationSpace = engine::ParticleSystemSimulationSpace::Local;
  // Lifetime equals flight time, so a sword dies after covering travelDistance: 12 units at speed
  // 18 take about 0.67 s.
  system->startLifetime = flight;
  system->startSpeed = 0;  // all motion comes from the velocity over lifetime
  system->startSize = engine::ParticleValue(sizeRange.x, sizeRange.y);
  system->startColor = engine::Color::White();
  system->randomStartColor = false;
  system->gravityModifier = 0;
  // A flight of 0.5 s at 10 swords per second keeps 5 alive and gives 10 + 8 = 18; at 4 per second
  // the sum is 12 and is raised to 16.
  system->maxParticles = std::max(16, static_cast<int>(std::ceil(flight * swordsPerSecond * 2)) + 8);
  system->shapeEnabled = true;
  system->shapeType = engine::ParticleSystemShapeType::Box;
  system->shapeOffset = {};
  system->boxSize = {0.01f, spawnLineLength};  // a thin line across the flight
  system->emissionEnabled = true;
  system->rateOverTime = swordsPerSecond;
  system->bursts.clear();
}

void Selvaran剑气特效::ConfigureMovement() {
  engine::ParticleSystem* system = ps.Get();
  SyncFlightDirection();
  system->velocityOverLifetimeEnabled = true;
  system->colorOverLifetimeEnabled = false;
  system->sizeOverLifetimeEnabled = false;
  system->rotationOverLifetimeEnabled = false;
}

void Selvaran剑气特效::ConfigureTrails() {
  engine::ParticleSystem* system = ps.Get();
  system->trailsEnabled = true;
  system->trailLifetime = trailLifetime;
  system->trailMinVertexDistance = trailMinVertexDistance;
  system->trailWidth = trailWidth;
  system->trailColor = engine::Color::White();
  if (trailSprite) system->trailSprite = trailSprite;
}

// The line, the velocity of every sword in flight and the picture of new swords follow the
// current flight direction.
void Selvaran剑气特效::SyncFlightDirection() {
  engine::ParticleSystem* system = ps.Get();
  if (!system) return;
  const float a = GetCurrentTravelAngle();
  const float r = a * engine::kDeg2Rad;
  system->boxRotation = a;
  system->shapeAngle = a;
  // At 90 degrees and speed 18 this is about (0, 18).
  system->velocityOverLifetime = {std::cos(r) * speed, std::sin(r) * speed, 0};
  system->startRotation = engine::ParticleValue(a + swordRotationOffset);
}

// ------------------------------------------------------------------ visibility

void Selvaran剑气特效::SetVisibility(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  CacheComponents();
  engine::ParticleSystem* system = ps.Get();
  if (!system) return;
  system->startColor.a = alpha;
  system->tint = {1, 1, 1, alpha};
  system->trailColor.a = alpha;
}

void Selvaran剑气特效::RestartAndPlay() {
  ApplySettings();
  // ApplySettings resumes a system that was playing but leaves a stopped one stopped; from here
  // both cases start alike.
  if (engine::ParticleSystem* system = ps.Get()) {
    system->Stop();
    system->Clear();
    system->Play();
  }
  visibilityTime = 0;
  visibilityPlaying = true;
  // Must follow ApplySettings, which writes opaque white into the start and trail colours.
  SetVisibility(0);
}

void Selvaran剑气特效::OnEnable() { RestartAndPlay(); }

void Selvaran剑气特效::OnDisable() {
  visibilityPlaying = false;
  SetVisibility(0);
}

void Selvaran剑气特效::Update() {
  engine::ParticleSystem* system = ps.Get();
  if (restartStreamNextUpdate) {
    restartStreamNextUpdate = false;
    if (system) system->Play();
  }
  // Runs before the early return, so the direction keeps turning after the fade has ended.
  SyncFlightDirection();
  if (!visibilityPlaying) return;
  visibilityTime += engine::Time::deltaTime();
  const float u = std::clamp(visibilityTime / visibilityDuration, 0.0f, 1.0f);
  SetVisibility(EvaluateCurve(visibilityCurve, u));
  if (u < 1) return;
  visibilityPlaying = false;
  // Ends the pass at 0 even when the curve's last key is higher.
  SetVisibility(0);
}
