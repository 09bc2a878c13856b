// The combat-feel service of a scene: hit-stop, camera shake with a priority level, the dash slow
// motion, the bullet time of a perfect dodge (with the dodge immunity against the attacker, the zoom
// and the two effects that go with it) and a slow motion that recovers by itself. It never writes
// the time scale itself: each effect holds a gameplay time-scale request while it runs (the lowest
// running request wins, combat/feel/gameplaytimescale.h), so the end of one effect gives back what the
// others still ask, and the game manager's gate holds the scale at 0 while paused.
//
// Lifecycle: one component on a scene object; callers reach it through Instance(), which finds the
// scene's service on first use (and again after a scene change). Its state is its running routines:
// any number of hit-stops and shakes, at most one slow-motion ramp (`bulletTimeRoutine`), and the
// dash slow motion's request. Disabling the service ends its slow-downs.
//
// Shakes overlap: the newest running shake drives the camera, and each shake's end removes only
// itself, so a long shake goes on after a short one ends; the camera goes quiet, the flags clear and
// `nowlevel` drops to 0 when the last one ends (meanwhile `nowlevel` is the highest running level).
//
// A shake drives the noise channel of the camera rig that the camera controller on the object
// tagged "MainCamera" names. A scene without that rig still runs the shake's countdown, so the
// priority rules hold, and the flags are cleared when it ends: a missing rig never leaves a shake
// "running" for ever.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/scene.h"
#include "combat/feel/gameplaytimescale.h"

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
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<AttackSense>& t);

  // The gains the running shake asks of the camera's noise channel (0 when none runs).
  float amplitudeGain = 0;
  float frequencyGain = 0;

  static constexpr float kDodgeReach = 8;  // the attacker must stand this close for immunity
  // No dash lasts this long in real time: a dash slow motion that its dash never ended (the hero
  // switched out or stopped mid-dash) ends by itself then.
  static constexpr float kDashSlowLimit = 1;

 private:
  struct RunningShake {
    uint64_t id;
    float amplitude, frequency, level;
    engine::Ref<engine::CameraNoise> noise;
  };
  // Ends its shake when the shake routine finishes or is stopped.
  struct ShakeEnd {
    engine::Ref<AttackSense> sense;
    uint64_t id;
    ~ShakeEnd();
  };

  uint64_t BeginShake(float strength);
  void EndShake(uint64_t id);
  void SetShakeGains(engine::CameraNoise* noise, float amplitude, float frequency);
  engine::Routine DashSlowLimit();

  std::vector<RunningShake> shakes_;  // oldest first
  uint64_t nextShakeId_ = 0;
  GameplayTimeScaleRequest dashSlow_;
  engine::RoutineHandle dashSlowLimit_;
  GameplayTimeScaleRequest bulletTime_;  // the ramp's scale while `bulletTimeRoutine` runs
};
