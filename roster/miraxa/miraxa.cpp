// Miraxa's lifecycle, frame step, HUD and input checks; the states are in miraxa_states.cpp and the
// shots, sword, laser and drones in miraxa_shots.cpp.
#include "roster/miraxa/miraxa.h"

#include <algorithm>

#include "combat/body/attackdata.h"
#include "combat/services/game_state.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "heroes/kit/controlable.h"
#include "heroes/kit/controlable_services.h"
#include "heroes/services/hud.h"

VEL_REGISTER_COMPONENT(Miraxa);

void Miraxa::Reflect(engine::TypeBuilder<Miraxa>& t) {
  t.Field("heat", &Miraxa::heat)
      .Field("overheatTimer", &Miraxa::overheatTimer)
      .Field("flyTimer", &Miraxa::flyTimer)
      .Field("skillCD", &Miraxa::skillCD)
      .Field("overheat", &Miraxa::overheat)
      .Field("bladeScript", &Miraxa::bladeScript)
      .Field("portraitIndex", &Miraxa::portraitIndex);
  // The clips' events.
  t.Method("Animtrigger", &Miraxa::Animtrigger)
      .Method("Skill3", &Miraxa::Skill3)
      .Method("OnAnimationEnd", &Miraxa::OnAnimationEnd)
      .Method("SendMultiDrawnToTarget", static_cast<void (Miraxa::*)()>(&Miraxa::SendMultiDrawnToTarget))
      .Method("SendMultiDrawnToTarget", static_cast<void (Miraxa::*)(int)>(&Miraxa::SendMultiDrawnToTarget))
      .Method("ActivateDrawns", static_cast<void (Miraxa::*)()>(&Miraxa::ActivateDrawns))
      .Method("CommandDrawnsToAttack", &Miraxa::CommandDrawnsToAttack);
}

// ------------------------------------------------------------------ bought levels

bool Miraxa::Has(int level) const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(level);
}

float Miraxa::BulletFactor() const { return Has(1) ? 0.25f : kBulletFactor; }
float Miraxa::HeatPerSecond() const { return Has(2) ? 24 : kHeatPerSecond; }
float Miraxa::OverheatTime() const { return Has(3) ? 4 : kOverheatTime; }
float Miraxa::SkillCooldown() const { return Has(4) ? 3 : kSkillCooldown; }
float Miraxa::UltShare() const { return Has(5) ? 0.35f : kUltShare; }
float Miraxa::LaserFactor() const { return Has(6) ? 5.5f : kLaserFactor; }

// ------------------------------------------------------------------ lifecycle

void Miraxa::Awake() {
  角色基础代码::Awake();
  currentState = State::Idle;
}

// Every hit this hero owns (blows, bullets, laser, sword, drones) comes back through the body.
void Miraxa::Start() {
  if (Controlable* body = maincode.Get()) body->OnHit.Subscribe([this](const Attackdata& a) { OnHit(a); }, this);
}

void Miraxa::OnDestroy() {
  if (Controlable* body = maincode.Get()) body->OnHit.UnsubscribeOwner(this);
  角色基础代码::OnDestroy();
}

void Miraxa::OnHit(const Attackdata& a) { ChangeUltEnergy(a.selfdamage * UltShare()); }

Mainbehavier* Miraxa::SquadBody() { return maincode.Get(); }

// ------------------------------------------------------------------ frame step

void Miraxa::Update() {
  角色基础代码::Update();
  const float dt = engine::Time::deltaTime();
  if (overheat) {
    overheatTimer -= dt;
    if (overheatTimer <= 0) EndOverheat();
  }
  // A benched hero's cooldown waits for it.
  if (!CanUpdateCombatUI()) return;
  RefreshEnergyBar();
  if (skillCD > 0) {
    skillCD -= dt;
    if (skillCD <= 0)
      if (Controlable* body = maincode.Get()) body->SetAbilityButtonReady(true);
  }
}

float Miraxa::EnergyBarFill() const { return overheat ? overheatTimer / OverheatTime() : heat / kOverheatAt; }

// The heat takes the place of team energy everywhere the HUD shows this hero's energy: her own bar
// in the team frames (also as the ratio the frames keep for her) and the HUD's big bar, which
// otherwise shows the team energy she has no use for, under the heat bar's style.
void Miraxa::RefreshEnergyBar() {
  Controlable* body = maincode.Get();
  if (!body) return;
  const float fill = std::clamp(EnergyBarFill(), 0.0f, 1.0f);
  if (engine::Image* bar = body->EnergyBar.Get()) bar->SetFillAmount(fill);
  if (HeroHud* hud = HeroHud::Current())
    if (engine::Image* big = hud->EbarImage()) big->SetFillAmount(fill);
  if (fill != reportedFill_) {
    reportedFill_ = fill;
    controlable_services::ReportCharacterEnergy(gameObject(), fill);
  }
}

void Miraxa::ShowEbar(int style) {
  if (!CanUpdateCombatUI()) return;
  if (HeroHud* hud = HeroHud::Current()) hud->SetEbar(style);
}

void Miraxa::StartOverheat() {
  overheat = true;
  overheatTimer = OverheatTime();
  ShowEbar(kEbarOverheat);
  engine::GameEvents::Emit("overheat", {{"hero", gameObject()->name()}, {"heat", heat}});
}

void Miraxa::EndOverheat() {
  overheat = false;
  heat = 0;
  ShowEbar(kEbarNormal);
  engine::GameEvents::Emit("overheat_end", {{"hero", gameObject()->name()}});
}

// The base writes the team energy into the team frames; the heat goes back there next frame.
void Miraxa::ChangeEnergy(float amount) {
  角色基础代码::ChangeEnergy(amount);
  reportedFill_ = -1;
}

// ------------------------------------------------------------------ the switch-in

void Miraxa::onreset() {
  角色基础代码::onreset();
  if (!CanUpdateCombatUI()) return;
  if (HeroHud* hud = HeroHud::Current()) {
    hud->SetPortrait(portraitIndex);
    hud->SetEbar(overheat ? kEbarOverheat : kEbarNormal);
  }
  RefreshEnergyBar();
  ChangeText(ult_energy);
  if (Controlable* body = maincode.Get()) {
    body->SetUltimateButtonReady(ult_energy >= kUltCost);
    body->SetAbilityButtonReady(skillCD <= 0);
  }
}

// ------------------------------------------------------------------ input checks

bool Miraxa::CheckAtacking() {
  if (CheckUlting() || CheckAbility()) return true;
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsHoldingAttack()) ChangeState(State::SpecialAttack);
  else if (body->IsAttacking()) ChangeState(State::Attack);
  else return false;
  return true;
}

bool Miraxa::CheckAbility() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsAbility() || skillCD > 0) return false;
  ChangeState(State::Skill);
  return true;
}

bool Miraxa::CheckUlting() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsULT() || ult_energy < kUltCost) return false;
  ChangeUltEnergy(-kUltCost);
  ChangeState(State::ULT);
  return true;
}
