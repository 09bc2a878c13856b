// NewBehaviourScript, the fire-claymore hero on the mode-driven hero body, driven through its
// animator's parameters: a heavy plunging jump attack (poise filled and knockback resistance +10
// while it lasts, a blow on landing), a three-step skill whose third step (or any step in the air)
// leaves a half cooldown, an ultimate that sets the blade on fire for 13 s, a firebird, the blade's
// flame tied to the clips, and a parry of its own: a hit that arrives while it attacks (not in the
// plunge) with the parry meter at 10 or more is parried, spending 10.
//
// Jump, movement, attack, ultimate and skill run in the frame step; facing and walking in the
// physics step, with the flame. The firebird's reduced percentage (×0.6) is the firebird's damage
// only; the body's ATKpercent stays as it was.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "heroes/modebody/playermaincode.h"

namespace engine {
class AnimationClip;
}

class NewBehaviourScript : public 玩家主要代码 {
  VEL_COMPONENT(NewBehaviourScript, 玩家主要代码)

 public:
  static constexpr float kFlameTime = 13;
  static constexpr float kFirebirdFactor = 0.6f;
  static constexpr int kParryEffect = 8;
  static constexpr const char* kAttackState = "攻击动画名";
  static constexpr const char* kIdleState = "待机";

  using Mainbehavier::PlaySound;

  // --- fields, in declaration order
  engine::Ref<engine::GameObject> flame;
  engine::AssetRef<engine::Template> firebird;
  int abilitycount = 1;
  float flametime = 0;
  bool fallingattack = false;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundEffects;  // played by index from the clips

  void Start() override;
  void StartAttacking() override;
  void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& from) override;
  void FixedUpdate() override;
  void Update() override;
  void StopAttacking() override;
  void StartParry() override;
  bool AttackMode() override;
  void JumpAttackMode() override;
  void StartSkill() override;

  void AbilityMode();
  void StartAbility();
  void StartUsingAbility(int type);
  void animcontroller();
  engine::Routine WaitAndSwitchToIdle();
  void releasfirebird();
  void Floating();
  void PlaySound(int i);
  // The frame of `clip` shown at `normalizedTime`: floor(time × frames) modulo the clip's frame count
  // (its length × frame rate); a clip too short for one frame, or none, counts as frame 0.
  [[nodiscard]] static int FrameIndex(const engine::AnimationClip* clip, float normalizedTime);

  static void Reflect(engine::TypeBuilder<NewBehaviourScript>& t);

 private:
  void RunFireWeapon();
  void RunPlunge();
  void Parry(const Attackdata& from);
  void ShowFlame(bool shown);
  [[nodiscard]] float NormalizedTime() const;

  engine::RoutineHandle idleRoutine_;
};
