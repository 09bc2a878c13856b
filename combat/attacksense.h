// The combat-feel service of a scene: hit-stop, camera shake with a priority level, the dash slow
// motion, the bullet time of a perfect dodge (with the dodge immunity against the attacker, the zoom
// and the two effects that go with it) and a slow motion that recovers by itself. It never writes
// the time scale itself: every change goes through gamemanager::SetGameplayTimeScale, which holds
// the scale at 0 while paused.
//
// Lifecycle: one component on a scene object; callers reach it through Instance(), which finds the
// scene's service on first use (and again after a scene change). Its state is its running routines:
// any number of hit-stops and shakes, at most one slow-motion ramp (`bulletTimeRoutine`).
//
// A shake drives the noise channel of the camera rig that the camera controller on the object
// tagged "MainCamera" names. A scene without that rig still runs the shake's countdown, so the
// priority rules hold, and the flags are cleared when it ends: a missing rig never leaves a shake
// "running" for ever.
#pragma once

#include "engine/core/scene.h"

namespace engine {
class CameraNoise;
}

class AttackSense : public engine::Component {
  VEL_COMPONENT(AttackSense, engine::Component)

 public:
  static inline engine::Ref<AttackSense> instance;
  // The scene's service, looked up when `instance` is empty or gone; nullptr without one.
  static AttackSense* Instance();

  engine::Ref<engine::GameObject> camera2;
  engine::Ref<engine::GameObject> gameManager;
  bool isshaking = false;
  bool isslow = false;
  float nowlevel = 0;
  engine::Ref<engine::GameObject> cam;
  engine::RoutineHandle bulletTimeRoutine;
  bool isshake = false;

  // Hit-stop of duration / 55 s of real time at time scale 0.001.
  void hitpause(float duration);
  engine::Routine pause(float duration);
  // A shake unless one runs.
  void camerashake(float duration, float strength);
  // A shake that starts over a running one only with a strictly higher level.
  void camerashake(float duration, float strength, float level);
  engine::Routine shake(float duration, float strength);

  void CMChangetoSlowMotionmode();
  void CMChangetoDefaultmode();
  // Perfect-dodge bullet time around `self`: dodge immunity against the window's attacker, a zoom,
  // effects 2 and 13, and the time-scale ramp down to slowScale, held, and back, on real time.
  void PlayBulletTime(engine::Transform* self, float slowScale, float holdTime, float recoverTime);
  void PlayRecoveringSlowMotion(float slowScale, float recoverTime);
  // `self` ignores the hits of the current attack window's attacker for `duration` real seconds,
  // when the attacker stands within 8 units.
  void GrantDodgedEnemyDamageImmunity(engine::Transform* self, float duration);
  engine::Routine BulletTimeRamp(float slowScale, float holdTime, float recoverTime, float slowInTime);
  void CancelTimeEffectsForPause();

  void Start() override;
  static void Reflect(engine::TypeBuilder<AttackSense>& t);

  // The gains the running shake asks of the camera's noise channel (0 when none runs).
  float amplitudeGain = 0;
  float frequencyGain = 0;

  static constexpr float kDodgeReach = 8;  // the attacker must stand this close for immunity

 private:
  void SetShakeGains(engine::CameraNoise* noise, float amplitude, float frequency);
};
