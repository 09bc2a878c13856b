// Selvaran's timed sword patterns, each a routine of the kit on scaled time (slow motion stretches
// them, a paused game holds them): the skill volley behind the hero, the Mie sword rain, the
// transformed blade rain, the rows of hovering swords the ultimate builds and drops, the upward
// stream, and the tracking blades of upgrade 5. The volley, both rains and the stream run one at a
// time each: starting one again stops the one running. The landing request of the transformed Mie
// is here too.
#include <algorithm>
#include <cmath>

#include "combat/projectiles/flyingsword.h"
#include "combat/fx/fxmanager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

// Floor under the wait between spawns, so an interval tuned to zero or below still spreads the
// spawns over time.
constexpr float kShortestWait = 0.01f;
// Sideways units per unit of fall before normalising: 0.18 leans a sword about 10 degrees from
// vertical at most.
constexpr float kRainSlope = 0.18f;
constexpr float kBladeRainMinimumSlope = 0.1f;
constexpr float kBladeRainNearShare = 0.15f;
constexpr float kUpStreamSpread = 2;
constexpr float kUpStreamRise = 2;
constexpr float kUpStreamSpan = 1;  // the stream's own bound: one second of frames spent spawning
constexpr float kChargeEffectLife = 3;
constexpr float kLandingGravity = 7;
constexpr const char* kChargeEffect = "蓄力";

// A vector too short to have a usable direction gives zero instead of a division by nearly zero.
engine::Vec2 UnitOrZero(engine::Vec2 v) { return v.Length() > 1e-5f ? v / v.Length() : engine::Vec2{}; }

}  // namespace

// ------------------------------------------------------------------ the skill volley

void Selvaran::Skill1() {
  // The old routine is stopped before its handle is overwritten; otherwise both volleys would fire
  // side by side.
  StopRoutine(skill1Routine_);
  skill1Routine_ = StartRoutine(Skill1SwordVolleyRoutine());
}

engine::Routine Selvaran::Skill1SwordVolleyRoutine() {
  const int count = std::max(1, skill1SwordCount);
  const Controlable* body = maincode.Get();
  // Facing is read once, so the volley keeps its side even if the hero turns midway. A missing
  // body counts as facing right.
  const float facing = !body || body->direction >= 0 ? 1.0f : -1.0f;
  const float low = std::min(skill1SwordVerticalRange.x, skill1SwordVerticalRange.y);
  const float high = std::max(skill1SwordVerticalRange.x, skill1SwordVerticalRange.y);
  for (int i = 0; i < count; ++i) {
    const engine::Vec2 offset{-facing * std::max(0.0f, skill1SwordBackDistance), engine::Random::Range(low, high)};
    // The hero's position is read anew for each sword, so a moving hero carries the volley along.
    // Facing right with a back distance of 2, the sword appears 2 units to the left.
    const engine::Vec2 spawn = HeroPosition() + offset;
    if (FXManager* fx = FXManager::instance.Get())
      if (engine::GameObject* charge = fx->PlayFX(kChargeEffect, engine::Vec3(spawn))) engine::Destroy(charge, kChargeEffectLife);
    // The body is fetched again because it may have gone during the wait, and the target is chosen
    // again for each sword.
    Controlable* b = maincode.Get();
    engine::GameObject* target = b ? b->FindClosestFacedTarget() : nullptr;
    // The aim runs from the sword's own spawn point, not from the hero, so swords at different
    // heights converge on the target. Without a target they fly level along the facing.
    const engine::Vec2 aim = target ? UnitOrZero(target->transform()->position().xy() - spawn) : engine::Vec2{facing, 0};
    if (engine::GameObject* copy = ShootSword(aim, offset, 0))
      if (auto* sword = copy->GetComponent<飞剑射弹>()) sword->HoldBeforeLaunch(std::max(0.0f, skill1SwordHoldDuration));
    // There is no wait after the last sword, so the handle is cleared as soon as the volley is
    // complete.
    if (i + 1 < count) co_await engine::WaitSeconds(std::max(kShortestWait, skill1SwordSpawnInterval));
  }
  skill1Routine_ = {};
}

// ------------------------------------------------------------------ the Mie rain

void Selvaran::Skill2() {
  StopRoutine(dropRainRoutine_);
  dropRainRoutine_ = StartRoutine(DropSwordRainRoutine());
}

engine::Routine Selvaran::DropSwordRainRoutine() {
  // Count and width are settled before the first sword; enhancedMieActive changing during the rain
  // affects only the next one.
  int count = dropSwordCount;
  float widthFactor = 1;
  if (enhancedMieActive) {
    // Halves go to the even neighbour: 10 x 1.5 = 15, 3 x 1.5 = 4.5 gives 4.
    count = static_cast<int>(std::nearbyint(std::max(1.0f, enhancedMieSwordCountMultiplier) * static_cast<float>(count)));
    widthFactor = std::max(1.0f, enhancedMieWidthMultiplier);
  }
  // Clamped after the scaling, so a count of zero or less still drops one sword.
  count = std::max(1, count);
  const float width = dropSwordRainWidth * widthFactor;
  for (int i = 0; i < count; ++i) {
    const float x = engine::Random::Range(-width / 2, width / 2);
    const float slope = engine::Random::Range(-kRainSlope, kRainSlope);
    ShootSword(UnitOrZero({slope, -1}), {x, dropSwordRainHeight}, 0);
    co_await engine::WaitSeconds(std::max(kShortestWait, dropSwordInterval));
  }
  dropRainRoutine_ = {};
}

// ------------------------------------------------------------------ the transformed blade rain

void Selvaran::StartTransformBladeRain() {
  // These checks come before the stop, so a refused call leaves a rain already running untouched.
  if (!isTransformed || isClone || !blade) return;
  StopRoutine(bladeRainRoutine_);
  bladeRainRoutine_ = StartRoutine(TransformBladeRainRoutine());
}

// Blades fall on alternating sides of the hero (world left first), drifting outward on their side.
engine::Routine Selvaran::TransformBladeRainRoutine() {
  const int count = std::max(1, transformBladeCount);
  for (int k = 0; k < count; ++k) {
    const float side = k % 2 == 0 ? -1.0f : 1.0f;
    const float half = std::max(0.0f, transformBladeRainWidth) * 0.5f;
    // The near share keeps blades from falling straight over the hero: a width of 8 gives a half
    // of 4 and distances from 0.6 to 4, negated on the left.
    const float distance = engine::Random::Range(kBladeRainNearShare * half, half);
    // The inner maximum keeps the range in order when the spread is tuned below 0.1; the slope is
    // then simply 0.1.
    const float slope = engine::Random::Range(kBladeRainMinimumSlope, std::max(kBladeRainMinimumSlope, transformBladeDownwardSpread));
    Blade(UnitOrZero({side * slope, -1}), 1, 1, {side * distance, transformBladeRainHeight});
    co_await engine::WaitSeconds(std::max(kShortestWait, transformBladeInterval));
  }
  bladeRainRoutine_ = {};
}

// ------------------------------------------------------------------ the ultimate rings

void Selvaran::SpawnUltTransformSwordRing() {
  engine::Template* sword = FlyingSwordTemplate();
  // Each accepted call lays one row and advances the index, so after rows 0, 1 and 2 further calls
  // do nothing until the index is lowered again.
  if (!transformedByUlt || currentState != State::Transform || ultTransformRingIndex > 2 || !sword) return;
  const int k = ultTransformRingIndex++;
  // Rows without a configured radius fall back to 2, 4 and 6.
  const float r = k < static_cast<int>(ultTransformRingRadii.size()) ? std::max(0.0f, ultTransformRingRadii[static_cast<size_t>(k)])
                                                                    : static_cast<float>(k + 1) * 2;
  const float m = r * std::max(0.0f, ultTransformRingWidthMultiplier);
  const int n = std::max(1, ultTransformSwordsPerRing);
  const engine::Vec2 hero = HeroPosition();
  for (int i = 0; i < n; ++i) {
    // Spaces the swords evenly from edge to edge: five swords with m = 4 stand at -4, -2, 0, 2 and
    // 4 from the hero. A single sword takes the middle, which also avoids dividing by zero.
    const float t = ultTransformSwordsPerRing < 2 ? 0.5f : static_cast<float>(i) / static_cast<float>(ultTransformSwordsPerRing - 1);
    const engine::Vec2 place{hero.x - m + 2 * m * std::clamp(t, 0.0f, 1.0f), hero.y + ultTransformRingHeightStep * static_cast<float>(k)};
    SpawnRingSword(sword, hero, place);
  }
}

// The sword is created at the hero and then sent to its place by HoverAt, so a row fans out from
// the hero.
void Selvaran::SpawnRingSword(engine::Template* tpl, engine::Vec2 from, engine::Vec2 place) {
  engine::InstantiateParams params;
  params.position = engine::Vec3(from);
  params.rotation = engine::Quat{};
  engine::GameObject* copy = engine::Instantiate(tpl, params);
  if (!copy) return;
  auto* sword = copy->GetComponent<飞剑射弹>();
  // A copy without the projectile component could be neither armed nor released later, so it is
  // destroyed at once.
  if (!sword) {
    engine::Destroy(copy);
    return;
  }
  Arm(sword, ultTransformSwordDamagePercent);
  ConfigureSwordTrail(copy);
  const float aMin = ultTransformSwordHoverAmplitudeMin, fMin = ultTransformSwordHoverFrequencyMin;
  const float amplitude = engine::Random::Range(aMin, std::max(aMin, ultTransformSwordHoverAmplitudeMax));
  const float frequency = engine::Random::Range(fMin, std::max(fMin, ultTransformSwordHoverFrequencyMax));
  // A random phase over a full turn keeps neighbouring swords from bobbing in unison.
  const float phase = engine::Random::Range(0.0f, 2 * engine::kPi);
  sword->HoverAt(place, std::max(0.01f, ultTransformSwordSpreadDuration), amplitude, frequency, phase);
  ultTransformSwords.emplace_back(copy);
}

void Selvaran::ReleaseUltTransformSwords() {
  // Goes from the newest sword to the oldest, skipping any that vanished while hovering. Each
  // draws its own delay, so the row breaks up instead of dropping as one.
  for (auto it = ultTransformSwords.rbegin(); it != ultTransformSwords.rend(); ++it) {
    engine::GameObject* o = it->Get();
    auto* sword = o ? o->GetComponent<飞剑射弹>() : nullptr;
    if (!sword) continue;
    sword->FallDown(ultTransformSwordFallSpeed, engine::Random::Range(0.0f, std::max(0.0f, ultTransformSwordFallRandomDelay)));
  }
  ultTransformSwords.clear();  // released swords are on their own now
}

// ------------------------------------------------------------------ the upward stream

void Selvaran::StartSpawningUpSwords() { StartSpawningUpSwords2(std::max(kShortestWait, upSwordSpawnInterval), upSwordSpawnSpeed); }

void Selvaran::StartSpawningUpSwords2(float interval, float speed) {
  // The position is passed by value at the start, which is what pins the stream to that spot.
  StopRoutine(upSwordRoutine_);
  upSwordRoutine_ = StartRoutine(SpawnUpSwordsRoutine(transform()->position(), interval, speed));
}

void Selvaran::StopSpawningUpSwords() {
  if (!upSwordRoutine_) return;
  StopRoutine(upSwordRoutine_);
  upSwordRoutine_ = {};
}

// The stream stays where it started. Its own bound counts the frame time of the frames that spawned
// a sword, so it never cuts a stream shorter than the clip that stops it.
engine::Routine Selvaran::SpawnUpSwordsRoutine(engine::Vec3 position, float interval, float speed) {
  float spent = 0;
  while (spent < kUpStreamSpan) {
    if (engine::Template* tpl = FlyingSwordTemplate()) {
      engine::InstantiateParams params;
      params.position = position + engine::Vec3{engine::Random::Range(-kUpStreamSpread, kUpStreamSpread), 0, 0};
      params.rotation = engine::Quat{};
      engine::GameObject* copy = engine::Instantiate(tpl, params);
      if (auto* sword = copy ? copy->GetComponent<飞剑射弹>() : nullptr) {
        sword->speed = speed;
        sword->SetDirection({engine::Random::Range(-1.0f, 1.0f), kUpStreamRise});  // not rescaled
        Arm(sword, 1);
        ConfigureSwordTrail(copy);
      }
      // Adds the frame's time, not the interval waited: at 60 frames per second the stream ends
      // after about 60 swords, roughly three seconds at an interval of 0.05.
      spent += engine::Time::deltaTime();
    }
    co_await engine::WaitSeconds(std::max(kShortestWait, interval));
  }
  upSwordRoutine_ = {};
}

// ------------------------------------------------------------------ tracking blades

void Selvaran::SpawnUpgradeTrackingBlades(int bladeCount) { StartRoutine(TrackingBladesRoutine(bladeCount)); }

// No handle is kept, so a second call runs alongside the first. A count of zero or less spawns
// nothing.
engine::Routine Selvaran::TrackingBladesRoutine(int bladeCount) {
  for (int i = 0; i < bladeCount; ++i) {
    Controlable* body = maincode.Get();
    // Looked up for each blade, so a target lost between two blades is replaced by the next
    // closest.
    engine::GameObject* target = body ? body->FindClosestTarget() : nullptr;
    const engine::Transform* from = Eposition.Get();
    // Expressed relative to the hero because the spawn call takes an offset; without Eposition it
    // is zero.
    const engine::Vec2 offset = from ? from->position().xy() - HeroPosition() : engine::Vec2{};
    engine::Vec2 direction;
    if (target) direction = UnitOrZero(target->transform()->position().xy() - (HeroPosition() + offset));
    else direction = {body ? body->direction : 0.0f, 0};
    SpawnBladeProjectile(direction, 1, 1, offset, std::max(0.0f, upgradeTrackingBladeDamagePercent),
                         target ? target->transform() : nullptr);
    if (i + 1 < bladeCount) co_await engine::WaitSeconds(std::max(kShortestWait, upgradeTrackingBladeInterval));
  }
}

// ------------------------------------------------------------------ the Mie landing

void Selvaran::BeginDropLanding() {
  if (currentMingxinMove != MingxinMove::Mie || !isTransformed) return;
  // The transformed Mie can be under way in either of these states; in any other the request is
  // dropped.
  if (currentState != State::Attack && currentState != State::Skill) return;
  forceLandingDuringSkill = true;
  Controlable* body = maincode.Get();
  // The heavier gravity pulls the hero down quickly. Neither it nor the flag is undone here.
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(kLandingGravity);
}
