// Ravelle启行's end skill, fired when the mech has spent its six grounded attacks: the mech stands
// still and untouchable while "机甲skill2" plays, three beams sweep out at 31 %, 50 % and 56 % of the
// clip, each cutting a rift (one vertical, two diagonals 38.16 degrees below the horizontal, crossing
// near the target); at the clip's end the hero turns back and, as it leaves the state, every rift
// explodes at once with slow motion, a camera kick and a full-screen impact drawn through seven
// global shader values. The impact runs on real time, so the slow motion does not stretch it.
#include <algorithm>
#include <cmath>

#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "heroes/kit/controlable.h"
#include "roster/ravelle/ravelle.h"
#include "roster/ravelle/ravellerift.h"
#include "roster/ravelle/ravellesweeplaser.h"

namespace {

// Compared each frame with the clip's normalized time, which reads 1 at the clip's end. The values
// rise with the index, so the loop in EndSkillStep fires the earlier beam first: a frame that
// lands on 0.52 gives beams 0 and 1 and leaves beam 2 for later.
constexpr float kBeamAt[3] = {0.31f, 0.5f, 0.56f};
constexpr float kLaterSweepDuration = 0.13f;
constexpr float kBeamDamage = 0.6f;
constexpr float kRiftWidth = 2.4f;
constexpr float kAhead = 8, kAbove = 2;
constexpr float kCameraKick = 6, kShakeLevel = 3;
constexpr float kEffectLifetime = 3;
constexpr const char* kChargeFlash = "蓄力";

// Unit vectors, so FireEndSkillLaser can scale them by a half length directly. Each points from
// the start of its sweep to the end: beam 0 runs upwards, beam 1 down to the right, beam 2 down to
// the left.
const engine::Vec2 kDirections[3] = {{0, 1}, {0.78631836f, -0.6178216f}, {-0.78631836f, -0.6178216f}};

}  // namespace

// ------------------------------------------------------------------ the state

void Ravelle启行::EnterEndSkill() {
  // Rifts still listed from an earlier run are destroyed without exploding. The mask and the flag
  // must be reset too: left set, they would suppress the new beams and the final explosion.
  ClearEndSkillRifts();
  endSkillLaserMask = 0;
  endSkillRiftsExploded = false;
  mechComboIndex = 0;
  Controlable* body = maincode.Get();
  if (body) body->isInvincible = true;
  Play("机甲skill2");
  StartRoutine(PlayEndSkillChargeEffectNextFrame());
  LookUpClosestTarget();
  FaceCurrentTarget();
  SetGravity(0);
  SetVelocity({0, 0});
  engine::GameEvents::Emit("end_skill", {{"hero", gameObject()->name()}});
}

// When one frame carries the clip past several thresholds, the beams fire in their order.
void Ravelle启行::EndSkillStep() {
  Controlable* body = maincode.Get();
  if (body && !body->CurrentTarget) LookUpClosestTarget();
  FaceCurrentTarget();
  const engine::Animator* a = animator.Get();
  if (!a || !ClipIs("机甲skill2")) return;
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // A threshold stays passed for the rest of the clip, so FireEndSkillLaser is called again every
  // frame; its bit in endSkillLaserMask limits each beam to one shot.
  for (int k = 0; k < 3; ++k)
    if (t >= kBeamAt[k]) FireEndSkillLaser(k);
  // EndTransformation leaves the state, and that exit sets off the rifts, so it has to follow the
  // loop: a long frame that jumps to 1 still fires its remaining beams first.
  if (t >= 1 && !a->IsInTransition(0)) EndTransformation();
}

engine::Routine Ravelle启行::PlayEndSkillChargeEffectNextFrame() {
  co_await engine::NextFrame();
  FXManager* fx = FXManager::instance.Get();
  // A frame has passed since the state was entered, so the state is tested again: a hero that has
  // already left it gets no glow. The size test must come before Effects[1] is read.
  if (currentState != State::EndTransform || !fx || Effects.size() < 2 || !Effects[1]) co_return;
  const engine::Transform* pivot = Attackpivot.Get();
  const engine::Vec3 at = pivot ? pivot->position() : transform()->position() + engine::Vec3{0, 1.5f, 0};
  if (engine::GameObject* glow = fx->PlayFX(Effects[1], at)) {
    glow->SetParent(gameObject(), true);
    engine::Destroy(glow, kEffectLifetime);
  }
}

// ------------------------------------------------------------------ beams and rifts

void Ravelle启行::FireEndSkillLaser(int pattern) {
  engine::Template* laserTemplate = EndSkillLaserTemplate.Get();
  engine::Template* riftTemplate = EndSkillRiftTemplate.Get();
  // Tested before the bit is set, so a beam that can't be built doesn't use up its shot.
  if (!laserTemplate || !riftTemplate) return;
  const int k = std::clamp(pattern, 0, 2);
  if (endSkillLaserMask & (1 << k)) return;
  endSkillLaserMask |= 1 << k;
  Controlable* body = maincode.Get();
  const engine::Vec2 muzzle = MuzzlePosition();
  if (FXManager* fx = FXManager::instance.Get())
    if (engine::GameObject* o = fx->PlayFX(std::string(kChargeFlash), {muzzle.x, muzzle.y, 0})) engine::Destroy(o, kEffectLifetime);
  engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr;
  engine::Vec2 c = target ? target->transform()->position().xy() : HeroPosition() + engine::Vec2{kAhead * Facing(), kAbove};
  const engine::Vec2 u = kDirections[k];
  // Raising the third line by 1 keeps the diagonals from crossing on the centre itself. If c is
  // the same for both, they meet about 0.64 to the left of it and 0.5 above it.
  if (k == 2) c = c + engine::Vec2{0, 1};
  // Half the sweep lies on each side of c: a length of 12 gives h = 6. The floor of 0.1 keeps
  // start and end apart when the setting is zero or negative.
  const float h = std::max(EndSkillLaserSweepLength, 0.1f) / 2;
  const engine::Vec2 crackStart = c - u * h, crackEnd = c + u * h;

  engine::InstantiateParams params;
  params.position = {c.x, c.y, 0};
  params.rotation = engine::Quat{};
  RavelleRift* rift = nullptr;
  if (engine::GameObject* o = engine::Instantiate(riftTemplate, params)) rift = o->GetComponent<RavelleRift>();
  // The rift is made before the beam because the beam's Configure takes its pointer. Without a
  // RavelleRift that pointer stays null and the beam is fired all the same.
  if (rift) {
    rift->Configure(body, crackStart, crackEnd, CurrentRiftDamage(), kRiftWidth);
    endSkillRifts.emplace_back(rift);
  }
  params.position = {muzzle.x, muzzle.y, 0};
  if (engine::GameObject* o = engine::Instantiate(laserTemplate, params))
    if (auto* beam = o->GetComponent<RavelleSweepLaser>()) {
      engine::Transform* from = Attackpivot.Get() ? Attackpivot.Get() : transform();
      const bool first = k == 0;
      beam->Configure(body, from, crackStart, crackEnd, rift, first ? FirstEndSkillLaserSweepDuration : kLaterSweepDuration,
                      kBeamDamage, first);
    }
  engine::GameEvents::Emit("end_skill_beam", {{"hero", gameObject()->name()}, {"pattern", k}});
}

void Ravelle启行::ExplodeEndSkillRifts() {
  if (endSkillRiftsExploded) return;
  endSkillRiftsExploded = true;
  if (AttackSense* sense = AttackSense::Instance())
    sense->PlayRecoveringSlowMotion(EndSkillExplosionTimeScale, EndSkillExplosionTimeRecoverDuration);
  engine::Vec2 sum{};
  int live = 0;
  // The impact lies at the mean of the rifts that still exist: centres (10, 2), (10, 2) and (10,
  // 3) give (10, 2.33). References that yield null are not counted, and the test for live > 0
  // guards the division.
  for (const auto& ref : endSkillRifts)
    if (const RavelleRift* r = ref.Get()) {
      sum = sum + r->Center();
      ++live;
    }
  engine::Vec3 impact;
  const Controlable* body = maincode.Get();
  if (live > 0) {
    impact = {sum.x / live, sum.y / live, 0};
  } else if (engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr) {
    impact = target->transform()->position();
  } else {
    impact = transform()->position() + engine::Vec3{kAhead * Facing(), kAbove, 0};
  }
  TriggerEndSkillCameraEffects(impact);
  for (const auto& ref : endSkillRifts)
    if (RavelleRift* r = ref.Get()) r->Explode();
  endSkillRifts.clear();
  engine::GameEvents::Emit("end_skill_explode", {{"hero", gameObject()->name()}, {"rifts", live}});
}

void Ravelle启行::ClearEndSkillRifts() {
  for (const auto& ref : endSkillRifts)
    if (RavelleRift* r = ref.Get()) engine::Destroy(r->gameObject());
  endSkillRifts.clear();
}

// ------------------------------------------------------------------ the impact

void Ravelle启行::TriggerEndSkillCameraEffects(engine::Vec3 impactPosition) {
  if (Controlable* body = maincode.Get()) {
    // CameraEffect takes no argument, so the kick's strength is lent to it through the body's
    // field and the body's own value is put back afterwards.
    const float kept = body->cameraeffect;
    body->cameraeffect = kCameraKick;
    body->CameraEffect();
    body->camerashake(kShakeLevel);
    body->cameraeffect = kept;
  }
  // Two impacts at once would write the same shader globals in turn, so a running one is stopped
  // first.
  StopImpact();
  endSkillFlashRoutine_ = StartRoutine(EndSkillMangaImpact(impactPosition));
}

void Ravelle启行::StopImpact() {
  if (IsRoutineRunning(endSkillFlashRoutine_)) StopRoutine(endSkillFlashRoutine_);
  endSkillFlashRoutine_ = {};
  CleanupEndSkillFlash();
}

engine::Routine Ravelle启行::EndSkillMangaImpact(engine::Vec3 impactPosition) {
  using engine::Shader;
  engine::Vec2 centre{0.5f, 0.5f};
  if (engine::GameObject* o = engine::FindWithTag("Camera"))
    if (const auto* camera = o->GetComponent<engine::Camera>()) {
      const engine::Vec3 v = camera->WorldToViewportPoint(impactPosition);
      // For a point that is not in front of the camera the middle of the screen stays in use; a
      // point off screen is pulled to the nearest edge.
      if (v.z > 0) centre = {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
    }
  Shader::SetGlobalVector(MangaImpactCenter, {centre.x, centre.y, 0, 0});
  Shader::SetGlobalFloat(MangaImpactThreshold, EndSkillMangaThreshold);
  Shader::SetGlobalFloat(MangaImpactBlackFrame, 1);
  co_await engine::NextFrame();
  Shader::SetGlobalFloat(MangaImpactBlackFrame, 0);
  Shader::SetGlobalFloat(MangaImpactStrength, 1);
  Shader::SetGlobalFloat(MangaImpactInkStrength, EndSkillMangaInkStrength);
  Shader::SetGlobalFloat(MangaImpactRadialBlur, EndSkillMangaRadialBlur);
  float elapsed = 0;
  while (elapsed < EndSkillMangaHoldDuration) {
    elapsed += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  Shader::SetGlobalFloat(MangaImpactWhiteFrame, 1);
  co_await engine::NextFrame();
  Shader::SetGlobalFloat(MangaImpactWhiteFrame, 0);
  elapsed = 0;
  // A duration of zero skips the loop, so the division below never meets it. With 0.2 s and 0.05 s
  // elapsed, f is 0.75; the last pass clamps it to 0.
  while (elapsed < EndSkillMangaFadeDuration) {
    elapsed += engine::Time::unscaledDeltaTime();
    const float f = 1 - std::clamp(elapsed / EndSkillMangaFadeDuration, 0.0f, 1.0f);
    Shader::SetGlobalFloat(MangaImpactStrength, f);
    Shader::SetGlobalFloat(MangaImpactInkStrength, f * EndSkillMangaInkStrength);
    Shader::SetGlobalFloat(MangaImpactRadialBlur, f * EndSkillMangaRadialBlur);
    co_await engine::NextFrame();
  }
  CleanupEndSkillFlash();
  endSkillFlashRoutine_ = {};
}

void Ravelle启行::CleanupEndSkillFlash() {
  // Called after the fade and by StopImpact, so an impact cut off midway leaves none of these
  // switched on. Centre and threshold keep their values; the next impact writes them anew before
  // its black frame.
  engine::Shader::SetGlobalFloat(MangaImpactStrength, 0);
  engine::Shader::SetGlobalFloat(MangaImpactInkStrength, 0);
  engine::Shader::SetGlobalFloat(MangaImpactRadialBlur, 0);
  engine::Shader::SetGlobalFloat(MangaImpactBlackFrame, 0);
  engine::Shader::SetGlobalFloat(MangaImpactWhiteFrame, 0);
}
