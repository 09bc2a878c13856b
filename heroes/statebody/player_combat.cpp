// The state-machine hero's hits: the parry gate and the dodge of incoming hits with the agent's
// rewards, the blows it deals, the attack and ability starts with their costs and clips, the
// switch parry, the energies and pips, and the upgrade effects on damage.
#include <algorithm>

#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "combat/services/training_agent.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "heroes/input/playerinput.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playeranimationenum.h"
#include "heroes/statebody/playerstatemachine.h"

namespace {

constexpr float kAttackUltimateEnergy = 30;
constexpr float kAttackEnergy = 2;
constexpr float kAbilityUltimateEnergy = 120;
constexpr float kFifthStepEnergy = 10;
constexpr float kUltimateParryGain = 3;  // ChangeParryValue units: 30 of the meter
constexpr float kAirSkillDiscount = 10;
constexpr float kUltimateBuffSeconds = 10;
constexpr float kUltimateBuffFactor = 1.25f;
constexpr float kTierBonus = 0.2f;

const char* NameOf(const Mainbehavier* body) { return body ? body->gameObject()->name().c_str() : ""; }

}  // namespace

// ------------------------------------------------------------------ incoming hits

void Player::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                     bool Elementattach, const Attackdata& attackdata) {
  if (ParryGateOpen()) {
    Parry(attackdata);
    return;
  }
  if (isInvincible) {
    DodgeHit();
    return;
  }
  TakeHit(dam, direction, strength, element, hm, stry, Elementattach, attackdata);
}

// Attacking without invulnerability, or in the ward-off counter, with a charge of the meter.
// Without an input hub there is no meter to pay with.
bool Player::ParryGateOpen() const {
  const PlayerInput* hub = PlayerInput::instance.Get();
  const bool stance = (attacking && !isInvincible) || AbilityState->type == 5;
  return stance && hub && hub->ParryTime >= PlayerInput::kParryCost;
}

void Player::Parry(const Attackdata& attackdata) {
  if (TrainingAgentHooks* agent = Agent()) agent->Reward();
  parrying = false;
  PlayEffect(8);
  Mainbehavier* attacker = attackdata.Source.Get();
  if (attacker) attacker->stiffness = kParryStagger;
  AbilityState->type = 5;
  StateMachine->ChangeState(AbilityState.get());  // the ward-off; it starts over when current
  if (HasUpgrade(4)) {
    Add_Resource(1);
    nextSkillIsFree = true;
  }
  if (GameState* gm = GameState::Current()) gm->avoidhitcount += 1;
  if (PlayerInput* hub = PlayerInput::instance.Get()) hub->ChangeParryValue(-1);
  engine::GameEvents::Emit("parry", {{"hero", gameObject()->name()}, {"attacker", NameOf(attacker)}});
}

void Player::DodgeHit() {
  if (TrainingAgentHooks* agent = Agent()) agent->Reward();
  if (GameState* gm = GameState::Current()) gm->avoidhitcount += 1;
}

// The hit lands; the machine is left without a state until the next frame step.
void Player::TakeHit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                     bool Elementattach, const Attackdata& attackdata) {
  if (TrainingAgentHooks* agent = Agent()) agent->GetHit();
  Mainbehavier::gethit2(dam, direction, strength, element, hm, stry, Elementattach, attackdata);
  if (GameState* gm = GameState::Current()) gm->gethitcount += 1;
  SetBool(Kelm::Clipwright::Parameters::GetHit, true);
  StateMachine->ChangeState(nullptr);
}

// ------------------------------------------------------------------ blows

// Every area is armed and swept; only the last area's sweep decides the camera effect and the
// agent's reward.
void Player::DoDamage() {
  const float damage = UpgradeDamageMultiplier() * (ATK * ATKpercent / 100);
  bool lastHit = false;
  for (const auto& entry : attackarea) {
    engine::GameObject* o = entry.Get();
    auto* area = o ? o->GetComponent<::attackarea>() : nullptr;
    if (!area) continue;
    area->setDamageData(damage, strength, strengthy, currentElement, selfhitmode, AttackType::Normal);
    lastHit = area->attack();
  }
  CurrentTarget = FindClosestTarget(100, 100);
  if (!lastHit) return;
  if (TrainingAgentHooks* agent = Agent()) agent->GoalReached();
  CameraEffect();
}

float Player::UpgradeDamageMultiplier() const {
  float m = 1;
  if (HasUpgrade(3) && chargedAttackTier >= 1) m = 1 + kTierBonus * static_cast<float>(std::min(chargedAttackTier, 3));
  if (HasUpgrade(5) && engine::Time::time() < ultimateDamageBuffEndTime) m *= kUltimateBuffFactor;
  return m;
}

void Player::SetChargedAttackTier(int tier) { chargedAttackTier = std::clamp(tier, 0, 3); }
void Player::ClearChargedAttackTier() { chargedAttackTier = 0; }

void Player::StartUltimateDamageBuff() {
  if (HasUpgrade(5)) ultimateDamageBuffEndTime = engine::Time::time() + kUltimateBuffSeconds;
}

// ------------------------------------------------------------------ energies and pips

bool Player::Add_Resource(int v) {
  bool ok = true;
  const int next = ability_count + v;
  if (next > kMaxPips) {
    ability_count = kMaxPips;
  } else if (next < 0) {
    ok = false;
  } else {
    ability_count = next;
  }
  setResourceUI();
  return ok;
}

void Player::SpendSkillEnergy(float amount) {
  if (nextSkillIsFree && HasUpgrade(4)) {
    nextSkillIsFree = false;
    return;
  }
  energy = std::max(0.0f, energy - std::max(0.0f, amount));
}

void Player::RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) {
  if (deltaTime <= 0) return;
  energy = std::clamp(energy + deltaTime * recoveryMultiplier, 0.0f, kEnergyMax);
}

void Player::AddUltimateEnergy(float amount) {
  ult_energy += amount;
  if (ult_energy >= kUltimateEnergyMax) {
    ult_energy = kUltimateEnergyMax;
    ShowUltimateReachedOrSpent(true);
  }
}

// ------------------------------------------------------------------ attack start

void Player::StartAttacking() {
  Mainbehavier::StartAttacking();  // raises OnAttack
  setBladeColor();
  AddUltimateEnergy(kAttackUltimateEnergy);
  energy += kAttackEnergy;  // capped by the HUD refresh of the frame step
  switch (attackcount) {
    case 1: jumping ? PlayMove("OriselleJA2") : PlayNamed("ATTACK1"); break;
    case 2: jumping ? PlayMove("OriselleJA3") : PlayNamed("ATTACK2"); break;
    case 3: jumping ? PlayMove("OriselleJA4") : PlayNamed("ATTACK3"); break;
    case 4: jumping ? PlayMove("OriselleJA1") : PlayNamed("ATTACK4"); break;
    case 5:
      if (HasUpgrade(2)) {
        Add_Resource(1);
        energy = std::min(kEnergyMax, energy + kFifthStepEnergy);
      }
      PlayNamed("ATTACK5");
      break;
    case 6: PlayNamed("SA1"); break;
    case 7: PlayNamed("SAStamina"); break;
    case -2: PlayMove("OriselleJStamina"); break;
    default: break;
  }
  if (turnaroundable && HM2 != 0) direction = HM2;
  FacetoDirection(direction);
  CloseGatesForAction();
}

void Player::CloseGatesForAction() {
  turnaroundable = false;
  attackable = false;
  attacking = true;
  walkable = false;
}

void Player::StopAttacking() {
  Mainbehavier::StopAttacking();
  attackable = true;  // also in the air, where the shared stop leaves it closed
}

// ------------------------------------------------------------------ ability start

void Player::StartAbility(float type) {
  setBladeColor();
  if (type == -1) {
    PlayMove("OriselleShowUp");
    return;
  }
  AddUltimateEnergy(kAbilityUltimateEnergy);
  if (type == -2) {
    PlayMove("Parry");
  } else if (type == 1 || type == 2) {
    PlayNamed(type == 1 ? "ABILITY1" : "ABILITY2");
    Add_Resource(HasUpgrade(1) ? 3 : 2);
    SpendSkillEnergy(required_energy);
    required_energy = kSkillCost;
  } else if (type == 3) {
    PlayNamed("ULT");
    Add_Resource(HasUpgrade(5) ? 6 : 3);
    ult_energy -= kUltimateEnergyMax;
    ShowUltimateReachedOrSpent(false);
    if (PlayerInput* hub = PlayerInput::instance.Get()) hub->ChangeParryValue(kUltimateParryGain);
  } else if (type == 4) {
    PlayNamed("JA1");
    Add_Resource(1);
    SpendSkillEnergy(required_energy - kAirSkillDiscount);
  } else if (type == 5) {
    if (engine::Animator* a = anim.Get()) a->Play("Wardoff", 0, 0.0f);
    LogMove("Wardoff");
  }
  FacetoDirection(direction);
  CloseGatesForAction();
}

// The switch parry: the stance takes the next hit, which the parry gate turns into a ward-off.
void Player::StartParry() {
  AbilityState->type = -2;
  StateMachine->ChangeState(AbilityState.get());
  parrying = true;
}

// ------------------------------------------------------------------ clips

void Player::PlayNamed(const std::string& shortName, bool asMove) {
  const PlayerAnimationEnum* table = playerAnimationEnum.Get();
  if (!table) return;
  Kelm::Clipwright::AnimationData data;
  data.animation = table->GetAnimation(shortName);
  Play(data, 0);
  if (asMove) LogMove(Kelm::Clipwright::AnimationName(data.animation));
}

void Player::PlayState(const std::string& name) {
  if (engine::Animator* a = anim.Get()) a->Play(name);
}

void Player::PlayMove(const std::string& name) {
  PlayState(name);
  LogMove(name);
}

// Every attack and ability start is logged with the clip it plays, so a run's hits can be told
// apart by the move that dealt them.
void Player::LogMove(const std::string& clip) {
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", clip}});
}
