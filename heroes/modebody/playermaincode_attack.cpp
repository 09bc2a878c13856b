// The attack events of the mode-driven hero body (the clips call StartAttacking, KeeepAttacking and
// StopAttacking), the target-lock marker and the body's gravity.
#include "combat/fx/fx.h"
#include "combat/fx/fxmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/modebody/playermaincode.h"

namespace {

constexpr int kTargetLockEffect = 1;

::attackarea* AreaOf(const engine::Ref<engine::GameObject>& ref) {
  engine::GameObject* o = ref.Get();
  return o ? o->GetComponent<::attackarea>() : nullptr;
}

}  // namespace

// Every area is armed and swept; only the last area's sweep decides whether the swing landed.
void 玩家主要代码::StartAttacking() {
  Mainbehavier::StartAttacking();
  bool hit = false;
  for (const auto& ref : attackarea) {
    ::attackarea* area = AreaOf(ref);
    if (!area) continue;
    area->setDamageData(ATK * ATKpercent / 100, strength, strengthy, currentElement, selfhitmode, AttackType::Normal);
    hit = area->attack();
  }
  CurrentTarget = FindClosestTarget(100, 100);
  refreshTLUI();
  if (!hit) return;
  CameraEffect();
  if (jumpattacking) {  // a jump attack that lands bounces the hero a little
    resetGravity();
    jumpattacking = false;
    if (engine::Rigidbody2D* body = rb.Get()) body->SetVelocity({body->velocity().x, 3});
  }
}

void 玩家主要代码::KeeepAttacking() {
  for (const auto& ref : attackarea) {
    ::attackarea* area = AreaOf(ref);
    if (!area) continue;
    area->setdata(ATK * ATKpercent / 100, strength);
    area->clearid();
    area->attacking = true;
  }
}

void 玩家主要代码::StopAttacking() {
  Mainbehavier::StopAttacking();
  resetGravity();
  SetBool("walk", false);
  jumpattacking = false;
  if (GameState* gm = GameState::Current()) gm->changecharacterable = true;
  DashAble = true;
  isInvincible = false;
  for (const auto& ref : attackarea)
    if (::attackarea* area = AreaOf(ref)) area->attacking = false;
}

void 玩家主要代码::resetGravity() {
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return;
  body->SetSimulated(true);
  body->SetGravityScale(kGravity);
  const engine::Collider2D* head = upcoll.Get();
  const bool inWater = head && !colliders.empty() && head->IsTouchingLayers(colliders[0]);
  body->SetLinearDrag(inWater ? 13.0f : 1.0f);
}

// The marker is made once for a hero, hidden; it shows on the current target and plays "Lock" when
// the target it shows changes.
void 玩家主要代码::refreshTLUI() {
  if (!TargetLock && team == Team::Player) {
    if (FXManager* fx = FXManager::instance.Get()) {
      if (engine::GameObject* marker = fx->PlayFX(kTargetLockEffect, transform()->position(), self.Get())) {
        marker->SetActive(false);
        TargetLock = marker;
      }
    }
  }
  engine::GameObject* marker = TargetLock.Get();
  if (!marker) return;
  engine::GameObject* target = CurrentTarget.Get();
  if (!target) {
    marker->SetActive(false);
    return;
  }
  marker->SetActive(true);
  if (lockedTarget_.Get() != target) {
    if (auto* a = marker->GetComponent<engine::Animator>()) a->SetTrigger("Lock");
  }
  lockedTarget_ = target;
  // The marker's effect keeps to the target's main body from here on.
  if (FX* effect = marker->GetComponent<FX>()) effect->setTarget(target);
  marker->transform()->SetPosition(target->transform()->position());
}
