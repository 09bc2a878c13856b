#include "heroes/statebody/playerabilitystate.h"

#include "combat/feel/gameplaytimescale.h"
#include "combat/fx/fxmanager.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/statebody/player_services.h"
#include "heroes/statebody/playeridlestate.h"

namespace {

constexpr float kParryStance = -2;
constexpr float kEntrance = -1;
constexpr float kSkill = 1;
constexpr float kFollowUp = 2;
constexpr float kUltimate = 3;
constexpr float kAirSkill = 4;
constexpr float kWardOff = 5;
constexpr int kShockWaveEffect = 2;
constexpr const char* kTowerScene = "爬塔";

void SetGravityScale(const Player& p, float g) {
  if (engine::Rigidbody2D* b = p.rb.Get()) b->SetGravityScale(g);
}

void SetSwitching(bool allowed) {
  if (GameState* gm = GameState::Current()) gm->changecharacterable = allowed;
}

}  // namespace

void PlayerAbilityState::EnterState() {
  Player& p = *player;
  if (type == kSkill && p.jumping) {
    type = kAirSkill;
    const engine::Vec2 v = p.SticktoClosestTargetForce(4);
    p.Force = v.x * 1.3f;
    if (engine::Rigidbody2D* b = p.rb.Get()) b->SetVelocity({b->velocity().x, v.y * 1.3f});
  }
  if (type != kParryStance && p.HM2 != 0) p.FacetoDirection(p.HM2);
  if (type == kUltimate) StartSlowTime();
  if (type == kWardOff) {
    if (std::vector<float>* sizes = player_services::CameraSizes(); sizes && !sizes->empty())
      player_services::SetCameraSize(sizes->front() / kWardOffZoom);
  }
  if (!wth) {
    wth = true;
    p.StartAbility(type);
  }
  free = false;
  p.isInvincible = type != kParryStance;  // the stance stays hittable so the parry can take the hit
  if (type != kEntrance && type != kWardOff) p.attackcount = 4;
  engine::Rigidbody2D* body = p.rb.Get();
  gravity = body ? body->gravityScale() : 0;
  temptype = type;
}

void PlayerAbilityState::ExitState(PlayerState* next) {
  Player& p = *player;
  wth = false;
  if (next == p.IdleState.get()) {
    type = kSkill;
  } else if (type == kParryStance && p.parrying) {
    p.parrying = false;
  }
  if (temptype == kWardOff) p.StopAttacking();
  else p.StartRoutine(STOPAttack());
  SetGravityScale(p, gravity);
  free = false;
  p.isInvincible = false;
  p.Move(0);
}

void PlayerAbilityState::FrameUpdate() {
  Player& p = *player;
  if (type == kSkill) {
    if (free && p.Ability()) type = kFollowUp;
  } else if (type == kAirSkill) {
    if (free && p.Ability()) type = kFollowUp;
    else SetGravityScale(p, 0);  // the air skill hovers
  } else if (type == kWardOff) {
    p.Dash();  // a dash may cancel the ward-off
  }
  if (IsCurrent() && (type == kUltimate || type == kAirSkill)) SetGravityScale(p, 0);
}

// No rising during an ability.
void PlayerAbilityState::PhysicsUpdate() {
  engine::Rigidbody2D* b = player->rb.Get();
  if (b && b->velocity().y > 0) b->SetVelocity({b->velocity().x, 0});
}

void PlayerAbilityState::AnimationTriggerEvent(Player::AnimationTriggerType t) {
  Player& p = *player;
  if (t == Player::AnimationTriggerType::Combo) {
    free = true;
    return;
  }
  if (t != Player::AnimationTriggerType::StopAttacking) return;
  if (type == kFollowUp) {
    if (p.HM2 != 0) p.direction = p.HM2;
    p.StartAbility(kFollowUp);
    free = false;
    type = kSkill;  // the follow-up clip's own StopAttacking ends the state
    return;
  }
  if (type == kUltimate) p.StartUltimateDamageBuff();
  playerStateMachine->ChangeState(p.IdleState.get());
}

// ------------------------------------------------------------------ routines

// On the game manager when there is one: a hero parked before the two seconds are over would
// otherwise stop the routine with its object and leave the game slowed and switching blocked.
void PlayerAbilityState::StartSlowTime() {
  if (GameState* gm = GameState::Current()) gm->StartRoutine(SlowTime());
  else player->StartRoutine(SlowTime());
}

engine::Routine PlayerAbilityState::SlowTime() {
  engine::Ref<engine::Animator> animator = player->anim;
  SetSwitching(false);
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene || scene->name() != kTowerScene)
    if (FXManager* fx = FXManager::instance.Get()) fx->PlayFX(kShockWaveEffect, player->transform()->position());
  {
    // Held for the slow time only; its end gives back what any other effect still asks.
    GameplayTimeScaleRequest slow(kSlowScale);
    if (engine::Animator* a = animator.Get()) a->speed = 1 / kSlowScale;  // the hero keeps its real-time pace
    co_await engine::WaitRealtime(kSlowSeconds);
  }
  if (engine::Animator* a = animator.Get()) a->speed = 1;
  SetSwitching(true);
}

engine::Routine PlayerAbilityState::STOPAttack() {
  co_await engine::WaitRealtime(kStopAttackDelay);
  if (player->CurrentState() == player->IdleState.get()) player->StopAttacking();
}
