// Attack: a five-step ground combo and a four-step air combo advanced by a 0.2 s input buffer at
// each clip's StopAttacking event; a hold-to-charge attack (the input held 0.3 s) that spends two
// pips per stage, pushes a zoom request per stage and ends in a frozen release with blade volleys
// or, when the charge clip runs out, in the charged slash; and an aimed blade on the third step.
//
// The combo step lives in the body's `attackcount` and is copied here at entry: 1..5 ground steps,
// 1..4 air steps, 6 the charged slash, 7 the ground charge, -2 the air charge.
//
// Leaving early: a skill or ultimate (not while charging), a dash (also while charging), or a hit.
// A charge left before its release gives back the zoom requests its stages pushed, so the camera
// does not stay zoomed in.
#pragma once

#include "engine/core/object.h"
#include "heroes/statebody/playerstatemachine.h"

class Oriselle;

class PlayerAttackState : public PlayerState {
 public:
  PlayerAttackState(Player* player, PlayerStateMachine* playerStateMachine);
  using PlayerState::ExitState;

  static constexpr float kBufferTime = 0.2f;
  static constexpr float kChargeHold = 0.3f;
  static constexpr float kReleaseFreeze = 0.3f;
  static constexpr float kZoomPerStage = 1.3f;
  static constexpr int kPipsPerStage = 2;

  [[nodiscard]] const char* Name() const override { return "Attack"; }
  void EnterState() override;
  void ExitState() override;
  void FrameUpdate() override;
  void PhysicsUpdate() override;
  void AnimationTriggerEvent(Player::AnimationTriggerType type) override;

  // One blade volley toward i (+1 right, -1 left): three blades 0.1 s of game time apart.
  engine::Routine ShootBlade(int i);

  // ---------------------------------------------------------------- fields, in declaration order
  float holdingtime = 0;
  float timer = 0;        // game seconds since entry, restarted at a charged release
  float pressedtimer = 0;  // the input buffer
  float gravity = 0;       // the gravity scale at entry, restored at exit
  bool charged = false;
  bool charging = false;
  bool released = false;
  bool chargeRequested = false;
  int count = 0;          // charge stages reached (and zoom requests pushed)
  int spentResource = 0;  // pips spent on the charge, 2 per stage
  bool blade = false;     // released on a stage event: the clip is frozen until the state is left
  bool walkable = false;  // the hero may walk during this attack (air step 1)
  engine::Ref<Oriselle> uniccode;
  int attackcount = 0;

 private:
  void EnterInAir();
  void OnStopAttacking();
  void OnCombo();
  void FinishCharge();  // the charge clip ended before a release: the charged slash
  bool TryStartCharge();
  void StartCharge();
  void NextComboStep();
  void EndCombo();
  void ChargeStage();
  void ReleaseCharge();
  void ThrowAimedBlade();
  void SetStep(int step);
  // Removes `n` zoom requests from the front of the camera's size list.
  static void PopZoomRequests(int n);
};
