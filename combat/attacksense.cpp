/*
 * Turns combat moments into time-scale changes and camera-shake gains that coroutines play out
 * over several frames. The public calls test their guards first, then start a routine that sets
 * its values, waits, and puts them back. Time-scale routines count real time, because the scale
 * they lower would stretch their own waits, while a shake counts scaled time. The slow-motion ramp
 * is kept in bulletTimeRoutine, which the other slow-motion methods test or stop.
 */
#include "combat/attacksense.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/gamemanager.h"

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

AttackSense* AttackSense::Instance() {
  if (AttackSense* s = instance.Get()) return s;
  // A search that finds nothing leaves the reference empty, so the next call searches again.
  instance = engine::FindObjectOfType<AttackSense>();
  return instance.Get();
}

void AttackSense::Start() { cam = engine::FindWithTag("Camera"); }

void AttackSense::hitpause(float duration) {
  if (gamemanager::IsGameplayPaused()) return;
  StartRoutine(pause(duration));
}

engine::Routine AttackSense::pause(float duration) {
  gamemanager::SetGameplayTimeScale(0.001f);
  // Real time matters here: at scale 0.001 a scaled wait would last a thousand times longer. A
  // duration of 11 freezes play for 11 / 55 = 0.2 s.
  co_await engine::WaitRealtime(duration / 55.0f);
  gamemanager::SetGameplayTimeScale(1);
}

void AttackSense::camerashake(float duration, float strength) {
  if (isshake) return;
  StartRoutine(shake(duration, strength));
}

void AttackSense::camerashake(float duration, float strength, float level) {
  // With nowlevel at 2, a request of level 2 is dropped and one of level 3 starts.
  if (isshake && !(level > nowlevel)) return;
  nowlevel = level;
  StartRoutine(shake(duration, strength));
}

engine::Routine AttackSense::shake(float duration, float strength) {
  isshake = true;
  isshaking = true;
  gameManager = engine::FindWithTag("GameController");
  amplitudeGain = 4 * strength;
  frequencyGain = 200 * strength;
  // Scaled frame time: a hit-stop or a slow motion stretches the shake, a pause holds it.
  while (duration > 0) {
    duration -= engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  amplitudeGain = 0;
  frequencyGain = 0;
  isshake = false;
  isshaking = false;
  nowlevel = 0;
}

void AttackSense::CMChangetoSlowMotionmode() {
  // A running ramp writes the scale itself and would overwrite the fixed 0.4, so the request is
  // dropped.
  if (gamemanager::IsGameplayPaused() || bulletTimeRoutine) return;
  gamemanager::SetGameplayTimeScale(0.4f);
  isslow = true;
}

void AttackSense::CMChangetoDefaultmode() {
  gamemanager::SetGameplayTimeScale(1);
  isslow = false;
}

void AttackSense::PlayRecoveringSlowMotion(float slowScale, float recoverTime) {
  if (gamemanager* gm = gamemanager::instance.Get(); gm && gm->gameStatus) return;
  // Two ramps would write the scale in turn, and the handle can only name one of them.
  if (bulletTimeRoutine) StopRoutine(bulletTimeRoutine);
  // Hold and slow-in are 0, so the scale drops at once and starts to recover. The lower bound on
  // recoverTime gives the recovery loop at least one pass.
  bulletTimeRoutine =
      StartRoutine(BulletTimeRamp(std::clamp(slowScale, 0.01f, 1.0f), 0, std::max(recoverTime, 0.01f), 0));
}

engine::Routine AttackSense::BulletTimeRamp(float slowScale, float holdTime, float recoverTime, float slowInTime) {
  isslow = true;
  float t = 0;
  const float startScale = 1;
  while (t < slowInTime) {
    t += engine::Time::unscaledDeltaTime();
    // Never divides by zero, as a slowInTime of 0 skips the loop. The clamp stops a long last
    // frame from overshooting slowScale.
    gamemanager::SetGameplayTimeScale(startScale + (slowScale - startScale) * std::clamp(t / slowInTime, 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
  gamemanager::SetGameplayTimeScale(slowScale);
  co_await engine::WaitRealtime(holdTime);
  t = 0;
  while (t < recoverTime) {
    t += engine::Time::unscaledDeltaTime();
    // From slowScale 0.2, halfway through recovery: 0.2 + 0.8 * 0.5 = 0.6.
    gamemanager::SetGameplayTimeScale(slowScale + (1 - slowScale) * std::clamp(t / recoverTime, 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
  gamemanager::SetGameplayTimeScale(1);
  bulletTimeRoutine = {};
  isslow = false;
}

// A stopped ramp never reaches its own clean-up, so the handle and flag are reset here. The time
// scale is not touched, and hit-stops and shakes keep running.
void AttackSense::CancelTimeEffectsForPause() {
  if (bulletTimeRoutine) StopRoutine(bulletTimeRoutine);
  bulletTimeRoutine = {};
  isslow = false;
}
