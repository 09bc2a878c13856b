#include "combat/feel/attacksense.h"

#include <algorithm>
#include <cmath>

#include "combat/fx/fxmanager.h"
#include "combat/body/mainbehavier.h"
#include "combat/body/parryproperty.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "combat/services/camera.h"
#include "combat/services/game_state.h"

VEL_REGISTER_COMPONENT(AttackSense);

void AttackSense::Reflect(engine::TypeBuilder<AttackSense>& t) {
  t.Field("camera2", &AttackSense::camera2)
      .Field("gameManager", &AttackSense::gameManager)
      .Field("isshaking", &AttackSense::isshaking)
      .Field("isslow", &AttackSense::isslow)
      .Field("nowlevel", &AttackSense::nowlevel)
      .Field("cam", &AttackSense::cam)
      .Field("isshake", &AttackSense::isshake)
      .Field("amplitudeGain", &AttackSense::amplitudeGain)
      .Field("frequencyGain", &AttackSense::frequencyGain);
  t.Method("CMChangetoSlowMotionmode", &AttackSense::CMChangetoSlowMotionmode);
  t.Method("CMChangetoDefaultmode", &AttackSense::CMChangetoDefaultmode);
}

namespace {

// The noise channel of the rig named by the camera controller on the object tagged "MainCamera";
// nullptr when any link is missing. `rigObject` gets the rig's object when there is one.
engine::CameraNoise* FindNoiseChannel(engine::Ref<engine::GameObject>& rigObject) {
  engine::GameObject* cam = engine::FindWithTag("MainCamera");
  CameraControl* camera = CameraControl::Current();
  engine::GameObject* rig = cam && camera ? camera->CameraRigOn(cam) : nullptr;
  rigObject = rig;
  if (!rig || !rig->GetComponent<engine::VirtualCamera>()) return nullptr;
  return rig->GetComponent<engine::CameraNoise>();
}

Mainbehavier* BodyOn(engine::Transform* t) {
  for (engine::Transform* p = t; p; p = p->parent())
    if (auto* b = p->gameObject()->GetComponent<Mainbehavier>()) return b;
  return nullptr;
}

}  // namespace

AttackSense* AttackSense::Instance() {
  if (AttackSense* s = instance.Get()) return s;
  instance = engine::FindObjectOfType<AttackSense>();
  return instance.Get();
}

void AttackSense::Start() { cam = engine::FindWithTag("Camera"); }

// Its routines have stopped with it; the slow-downs it holds outside them end too.
void AttackSense::OnDisable() {
  dashSlow_.End();
  bulletTime_.End();
  bulletTimeRoutine = {};
  isslow = false;
}

void AttackSense::hitpause(float duration) {
  if (GameState::IsGameplayPaused()) return;
  StartRoutine(pause(duration));
}

// Hit-stops overlap freely: each holds its own request, and the end of one gives back whatever the
// others, a slow motion or a bullet time still ask.
engine::Routine AttackSense::pause(float duration) {
  GameplayTimeScaleRequest stop(0.001f);
  co_await engine::WaitRealtime(duration / 55.0f);
}

void AttackSense::camerashake(float duration, float strength) {
  if (isshake) return;
  StartRoutine(shake(duration, strength));
}

void AttackSense::camerashake(float duration, float strength, float level) {
  if (isshake && !(level > nowlevel)) return;
  nowlevel = level;
  StartRoutine(shake(duration, strength));
}

engine::Routine AttackSense::shake(float duration, float strength) {
  const ShakeEnd end{this, BeginShake(strength)};
  // Scaled frame time: a hit-stop or a slow motion stretches the shake, a pause holds it.
  while (duration > 0) {
    duration -= engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
}

AttackSense::ShakeEnd::~ShakeEnd() {
  if (AttackSense* s = sense.Get()) s->EndShake(id);
}

uint64_t AttackSense::BeginShake(float strength) {
  isshake = true;
  isshaking = true;
  gameManager = engine::FindWithTag("GameController");
  engine::Ref<engine::CameraNoise> noise = FindNoiseChannel(camera2);
  // A plain shake starts only when none runs, so its level is the idle level 0.
  shakes_.push_back({++nextShakeId_, 4 * strength, 200 * strength, nowlevel, noise});
  SetShakeGains(noise.Get(), shakes_.back().amplitude, shakes_.back().frequency);
  return nextShakeId_;
}

// Only this shake ends: the newest one still running drives the camera again.
void AttackSense::EndShake(uint64_t id) {
  const auto it = std::find_if(shakes_.begin(), shakes_.end(), [id](const RunningShake& s) { return s.id == id; });
  if (it == shakes_.end()) return;
  const RunningShake ended = *it;
  shakes_.erase(it);
  if (shakes_.empty()) {
    SetShakeGains(ended.noise.Get(), 0, 0);
    isshake = false;
    isshaking = false;
    nowlevel = 0;
    return;
  }
  const RunningShake& newest = shakes_.back();
  if (engine::CameraNoise* own = ended.noise.Get(); own && own != newest.noise.Get())
    own->amplitudeGain = own->frequencyGain = 0;
  SetShakeGains(newest.noise.Get(), newest.amplitude, newest.frequency);
  nowlevel = 0;
  for (const RunningShake& s : shakes_) nowlevel = std::max(nowlevel, s.level);
}

void AttackSense::SetShakeGains(engine::CameraNoise* noise, float amplitude, float frequency) {
  amplitudeGain = amplitude;
  frequencyGain = frequency;
  if (!noise) return;
  noise->amplitudeGain = amplitude;
  noise->frequencyGain = frequency;
}

void AttackSense::CMChangetoSlowMotionmode() {
  if (GameState::IsGameplayPaused() || bulletTimeRoutine) return;
  dashSlow_.Set(0.4f);
  isslow = true;
  if (dashSlowLimit_) StopRoutine(dashSlowLimit_);
  dashSlowLimit_ = StartRoutine(DashSlowLimit());
}

// The dash's end: its slow motion ends, and the scale becomes what the other effects still ask
// (full speed when none runs; a bullet time that runs keeps its scale).
void AttackSense::CMChangetoDefaultmode() {
  dashSlow_.End();
  GameplayTimeScaleRequest::Apply();
  if (dashSlowLimit_) StopRoutine(dashSlowLimit_);
  dashSlowLimit_ = {};
  isslow = static_cast<bool>(bulletTimeRoutine);
}

engine::Routine AttackSense::DashSlowLimit() {
  co_await engine::WaitRealtime(kDashSlowLimit);
  dashSlowLimit_ = {};
  dashSlow_.End();
  isslow = static_cast<bool>(bulletTimeRoutine);
}

void AttackSense::PlayBulletTime(engine::Transform* self, float slowScale, float holdTime, float recoverTime) {
  if (GameState::IsGameplayPaused()) return;
  // The protection covers the whole slow-down and a quarter of a second more, in real time.
  GrantDodgedEnemyDamageImmunity(self, std::max(holdTime, 0.0f) + 0.15f + std::max(recoverTime, 0.0f) + 0.1f);
  if (CameraControl* camera = CameraControl::Current()) camera->ZoomFromBase(1.5f);  // two thirds of the base size
  if (FXManager* fx = FXManager::instance.Get()) {
    const engine::Vec3 at = self ? self->position() : engine::Vec3{};
    fx->PlayFX(2, at);
    fx->PlayFX(13, at);
  }
  if (bulletTimeRoutine) StopRoutine(bulletTimeRoutine);
  bulletTimeRoutine = StartRoutine(BulletTimeRamp(slowScale, holdTime, recoverTime, 0.15f));
}

void AttackSense::GrantDodgedEnemyDamageImmunity(engine::Transform* self, float duration) {
  const ParryProperty* window = ParryProperty::GetCurrentParryProperty();
  engine::Transform* attacker = window ? window->t.Get() : nullptr;
  if (!self || !attacker) return;
  if (engine::Vec2::Distance(attacker->position().xy(), self->position().xy()) > kDodgeReach) return;
  Mainbehavier* dodger = BodyOn(self);
  Mainbehavier* source = BodyOn(attacker);
  if (dodger && source) dodger->GrantDodgeDamageImmunity(source, duration);
}

void AttackSense::PlayRecoveringSlowMotion(float slowScale, float recoverTime) {
  if (GameState::IsGameplayPaused()) return;
  if (bulletTimeRoutine) StopRoutine(bulletTimeRoutine);
  bulletTimeRoutine =
      StartRoutine(BulletTimeRamp(std::clamp(slowScale, 0.01f, 1.0f), 0, std::max(recoverTime, 0.01f), 0));
}

engine::Routine AttackSense::BulletTimeRamp(float slowScale, float holdTime, float recoverTime, float slowInTime) {
  isslow = true;
  float t = 0;
  const float startScale = 1;
  while (t < slowInTime) {
    t += engine::Time::unscaledDeltaTime();
    bulletTime_.Set(startScale + (slowScale - startScale) * std::clamp(t / slowInTime, 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
  bulletTime_.Set(slowScale);
  co_await engine::WaitRealtime(holdTime);
  t = 0;
  while (t < recoverTime) {
    t += engine::Time::unscaledDeltaTime();
    bulletTime_.Set(slowScale + (1 - slowScale) * std::clamp(t / recoverTime, 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
  bulletTime_.End();
  bulletTimeRoutine = {};
  isslow = dashSlow_.running();
}

// Bullet time ends; hit-stops and shakes go on (and a dash slow motion, which its dash ends).
void AttackSense::CancelTimeEffectsForPause() {
  if (bulletTimeRoutine) StopRoutine(bulletTimeRoutine);
  bulletTimeRoutine = {};
  bulletTime_.End();
  isslow = false;
}
