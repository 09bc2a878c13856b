// Melee over the body's attack areas, the outgoing-damage hook, the hit reports of areas and
// projectiles, and the parry gate of incoming hits.
#include <algorithm>

#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "combat/services/training_agent.h"
#include "engine/core/log.h"
#include "heroes/input/playerinput.h"
#include "heroes/kit/controlable.h"

namespace {

TrainingAgentHooks* AgentOf(const Controlable& body) {
  return body.isagent ? body.GetComponent<TrainingAgentHooks>() : nullptr;
}

std::string NameOf(const Mainbehavier* body) { return body ? body->gameObject()->name() : std::string(); }

}  // namespace

// ------------------------------------------------------------------ melee

// Every listed area is armed and swept in order. What counts is the last area's sweep, and OnHit
// carries the first area's record: kits are built around a single area, where the two agree.
bool Controlable::DoDamage(float extraDamagepercent, float extraStrength) {
  const float damage = (1 + extraDamagepercent / 100) * (ATK * ATKpercent / 100);
  ::attackarea* first = nullptr;
  bool result = false;
  for (const auto& entry : attackarea) {
    engine::GameObject* o = entry.Get();
    auto* area = o ? o->GetComponent<::attackarea>() : nullptr;
    if (!area) continue;
    if (!first) first = area;
    area->setDamageData(damage, strength + extraStrength, strengthy, currentElement, selfhitmode, AttackType::Normal);
    result = area->attack();
  }
  CurrentTarget = FindClosestTarget(10.0f, 10.0f);
  if (result && first) {
    OnHit.Raise(first->data);
    CameraEffect();
  }
  return result;
}

void Controlable::StartAttacking() { StartAttacking(0, 0); }

void Controlable::StartAttacking(float extraDamagepercent, float extraStrength) {
  const bool landed = DoDamage(extraDamagepercent, extraStrength);
  if (landed)
    if (TrainingAgentHooks* agent = AgentOf(*this)) agent->GoalReached();
  Mainbehavier::StartAttacking();
}

void Controlable::KeeepAttacking() {
  if (attackarea.empty()) return;
  const float damage = ATK * ATKpercent / 100;
  for (const auto& entry : attackarea) {
    engine::GameObject* o = entry.Get();
    auto* area = o ? o->GetComponent<::attackarea>() : nullptr;
    if (!area) continue;
    area->setdata(damage, strength);
    area->clearid();
    area->attacking = true;
  }
}

// Only the areas stop: the attack flags and gates are the kit's to restore when its state ends.
void Controlable::StopAttacking() {
  for (const auto& entry : attackarea) {
    engine::GameObject* o = entry.Get();
    if (auto* area = o ? o->GetComponent<::attackarea>() : nullptr) area->attacking = false;
  }
}

float Controlable::ModifyOutgoingMeleeDamage(float damage) const {
  if (!OutgoingMeleeDamageModifier) return damage;
  return std::max(0.0f, OutgoingMeleeDamageModifier(damage));
}

void Controlable::OnHitEnemy(const Attackdata& data) { OnHit.Raise(data); }

void Controlable::OnHitEnemy(const Attackdata& data, Mainbehavier* target) { OnHitTarget.Raise(data, target); }

void Controlable::OnProjectileHitEnemy(BulletCode* projectile, Mainbehavier* target) {
  OnProjectileHit.Raise(projectile, target);
}

// ------------------------------------------------------------------ incoming hits

void Controlable::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                          bool Elementattach, const Attackdata& attackdata) {
  OnGethit.Raise(attackdata);
  if (ParryGateOpen()) {
    if (TrainingAgentHooks* agent = AgentOf(*this)) agent->Reward();
    PlayerInput* hub = PlayerInput::instance.Get();
    // Without an input hub there is no meter to pay with: the hit lands.
    if (hub && hub->ParryTime >= PlayerInput::kParryCost) {
      Parry(attackdata, *hub);
      return;
    }
  }
  if (TrainingAgentHooks* agent = AgentOf(*this)) agent->Reward();
  if (isInvincible) {
    if (GameState* gm = GameState::Current()) gm->avoidhitcount += 1;
    return;
  }
  TakeHit(dam, direction, strength, element, hm, stry, Elementattach, attackdata);
}

bool Controlable::ParryGateOpen() const { return canParry && ((!isInvincible && attacking) || isParrying); }

void Controlable::Parry(const Attackdata& attackdata, PlayerInput& hub) {
  if (parrying) parrying = false;
  OnParry.Raise(attackdata);
  PlayEffect(8);
  Mainbehavier* attacker = attackdata.Source.Get();
  if (attacker) attacker->stiffness = 2;
  if (GameState* gm = GameState::Current()) gm->avoidhitcount += 1;
  if (!ShouldConsumeParryCharge || ShouldConsumeParryCharge()) hub.ChangeParryValue(-1);
  engine::GameEvents::Emit("parry", {{"hero", gameObject()->name()}, {"attacker", NameOf(attacker)}});
}

void Controlable::TakeHit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                          bool Elementattach, const Attackdata& attackdata) {
  if (TrainingAgentHooks* agent = AgentOf(*this)) agent->GetHit();
  const float damage = dam * std::max(0.0f, incomingDamageMultiplier);
  Mainbehavier::gethit2(damage, direction, strength, element, hm, stry, Elementattach, attackdata);
  if (GameState* gm = GameState::Current()) gm->gethitcount += 1;
}
