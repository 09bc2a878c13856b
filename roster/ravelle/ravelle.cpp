// Ravelle启行's fields, creation and destruction, the frame step, switch-in and switch-out, its own
// ultimate energy and the HUD.
#include "roster/ravelle/ravelle.h"

#include <algorithm>
#include <cmath>

#include "combat/body/attackdata.h"
#include "combat/services/game_state.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/shader.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "heroes/kit/controlable.h"
#include "heroes/services/hud.h"
#include "roster/ravelle/ravellerift.h"

VEL_REGISTER_COMPONENT(Ravelle启行);

// These ids are looked up during static initialisation and shared by all instances; the strings
// must match the names the shader uses.
const int Ravelle启行::MangaImpactStrength = engine::Shader::PropertyToID("_RavelleImpactStrength");
const int Ravelle启行::MangaImpactInkStrength = engine::Shader::PropertyToID("_RavelleImpactInkStrength");
const int Ravelle启行::MangaImpactRadialBlur = engine::Shader::PropertyToID("_RavelleImpactRadialBlur");
const int Ravelle启行::MangaImpactThreshold = engine::Shader::PropertyToID("_RavelleImpactThreshold");
const int Ravelle启行::MangaImpactBlackFrame = engine::Shader::PropertyToID("_RavelleImpactBlackFrame");
const int Ravelle启行::MangaImpactWhiteFrame = engine::Shader::PropertyToID("_RavelleImpactWhiteFrame");
const int Ravelle启行::MangaImpactCenter = engine::Shader::PropertyToID("_RavelleImpactCenter");

Ravelle启行::Ravelle启行() { comboResetTime = 3.2f; }

void Ravelle启行::Reflect(engine::TypeBuilder<Ravelle启行>& t) {
  using R = Ravelle启行;
  // The rift list, the widget and slider references, the two UI-ready flags, the squad and the
  // routine handles are not registered here.
  t.Field("assistCharges", &R::assistCharges)
      .Field("enhancementPoints", &R::enhancementPoints)
      .Field("skillCD", &R::skillCD)
      .Field("SkillCooldownUITemplate", &R::SkillCooldownUITemplate)
      .Field("EndSkillLaserTemplate", &R::EndSkillLaserTemplate)
      .Field("EndSkillRiftTemplate", &R::EndSkillRiftTemplate)
      .Field("EndSkillLaserSweepLength", &R::EndSkillLaserSweepLength)
      .Field("FirstEndSkillLaserSweepDuration", &R::FirstEndSkillLaserSweepDuration)
      .Field("EndSkillExplosionTimeScale", &R::EndSkillExplosionTimeScale)
      .Field("EndSkillExplosionTimeRecoverDuration", &R::EndSkillExplosionTimeRecoverDuration)
      .Field("EndSkillMangaThreshold", &R::EndSkillMangaThreshold)
      .Field("EndSkillMangaRadialBlur", &R::EndSkillMangaRadialBlur)
      .Field("EndSkillMangaInkStrength", &R::EndSkillMangaInkStrength)
      .Field("EndSkillMangaHoldDuration", &R::EndSkillMangaHoldDuration)
      .Field("EndSkillMangaFadeDuration", &R::EndSkillMangaFadeDuration)
      .Field("bullets", &R::bullets)
      .Field("Attackpivot", &R::Attackpivot)
      .Field("portraitIndex", &R::portraitIndex)
      .Field("energyBarStyle", &R::energyBarStyle)
      .Field("mechAttackCount", &R::mechAttackCount)
      .Field("mechComboIndex", &R::mechComboIndex)
      .Field("damageBuffActive", &R::damageBuffActive)
      .Field("damageBuffTimer", &R::damageBuffTimer)
      .Field("normalSpeed", &R::normalSpeed)
      .Field("enteringAssist", &R::enteringAssist)
      .Field("assistEntryPending", &R::assistEntryPending)
      .Field("assistEntryWaitTime", &R::assistEntryWaitTime)
      .Field("dashRunActive", &R::dashRunActive)
      .Field("finishAfterEnhancedAttack", &R::finishAfterEnhancedAttack)
      .Field("aerialMechAttack", &R::aerialMechAttack)
      .Field("mechCameraActive", &R::mechCameraActive)
      .Field("mechCameraSize", &R::mechCameraSize)
      .Field("healthBeforeTransformation", &R::healthBeforeTransformation)
      .Field("damageMultiplierBeforeTransformation", &R::damageMultiplierBeforeTransformation)
      .Field("canParryBeforeTransformation", &R::canParryBeforeTransformation)
      .Field("restrictionBeforeTransformation", &R::restrictionBeforeTransformation)
      .Field("lastShotSoundTime", &R::lastShotSoundTime)
      .Field("endSkillRiftsExploded", &R::endSkillRiftsExploded)
      .Field("endSkillLaserMask", &R::endSkillLaserMask);
  // What animation events call, by name.
  t.Method("Animtrigger", &R::AnimtriggerIndex)
      .Method("Skill3", &R::Skill3)
      .Method("OnAnimationEnd", &R::OnAnimationEnd)
      .Method("FinishAssistEntry", &R::FinishAssistEntry)
      .Method("TriggerAssistEntry", &R::TriggerAssistEntry)
      .Method("ApplyDamageBuff", &R::ApplyDamageBuff)
      .Method("ResetMechCombo", &R::ResetMechCombo)
      .Method("SendMultiDrawnToTarget", static_cast<void (R::*)()>(&R::SendMultiDrawnToTarget))
      .Method("ActivateDrawns", static_cast<void (R::*)()>(&R::ActivateDrawns))
      .Method("CommandDrawnsToAttack", &R::CommandDrawnsToAttack)
      .Method("KillDrawns", static_cast<void (R::*)()>(&R::KillDrawns))
      .Method("RavelleSendDrawn", &R::RavelleSendDrawn)
      .Method("FireEndSkillLaser", &R::FireEndSkillLaser)
      .Method("ExplodeEndSkillRifts", &R::ExplodeEndSkillRifts);
}

// ------------------------------------------------------------------ creation and destruction

void Ravelle启行::Awake() {
  角色基础代码::Awake();
  // A pivot set in the scene wins over the child found by name. With neither, MuzzlePosition falls
  // back to a point above the hero.
  if (!Attackpivot)
    if (engine::Transform* pivot = transform()->Find("Attackpivot")) Attackpivot = pivot;
}

void Ravelle启行::Start() {
  // The second argument marks this kit as the handler's owner, which is what OnDestroy uses to
  // remove it.
  if (Controlable* body = maincode.Get()) body->OnHit.Subscribe([this](const Attackdata& a) { OnHit(a); }, this);
  InitializeSkillCooldownUI();
  // Must follow InitializeSkillCooldownUI, which fills the reference ShowWidget acts on.
  ShowWidget(BodyControlled());
}

// The body may outlive its kit: the hit handler must not stay behind, and the impact effect's
// global values must not stay lit.
void Ravelle启行::OnDestroy() {
  if (Controlable* body = maincode.Get()) body->OnHit.UnsubscribeOwner(this);
  DisableMechCamera();
  // The impact values are global, so they are cleared only if this kit's own impact is running;
  // otherwise another hero's effect could be wiped.
  if (ImpactRunning()) CleanupEndSkillFlash();
  ClearEndSkillRifts();
  角色基础代码::OnDestroy();
}

Mainbehavier* Ravelle启行::SquadBody() { return maincode.Get(); }

// ------------------------------------------------------------------ the frame step

void Ravelle启行::Update() {
  角色基础代码::Update();
  const float dt = engine::Time::deltaTime();
  // Stops at exactly 0, with 0.01 s left and a 0.016 s frame for instance. It runs before
  // UpdateAbilityUI so that the icon can turn ready in the same frame.
  if (skillCD > 0) skillCD = std::max(skillCD - dt, 0.0f);
  UpdateDamageBuff();
  UpdateResourceSliderUI();
  UpdateAbilityUI(false);
  UpdateEnergyBarFill();
}

void Ravelle启行::UpdateDamageBuff() {
  if (!damageBuffActive) return;
  damageBuffTimer -= engine::Time::deltaTime();
  if (damageBuffTimer > 0) return;
  damageBuffActive = false;
  damageBuffTimer = 0;
  // Takes back the flat amount instead of restoring a saved ATK, so other changes made meanwhile
  // survive: 100 becomes 130, a gain of 20 makes it 150, and the end of the bonus leaves 120.
  if (Controlable* body = maincode.Get()) body->ATK -= DamageBuffAmount;
}

// A second skill during the bonus renews its time without adding a second 30.
void Ravelle启行::ApplyDamageBuff() {
  // The flag is set only when a body received the bonus, so UpdateDamageBuff never subtracts an
  // amount that was not added.
  if (!damageBuffActive)
    if (Controlable* body = maincode.Get()) {
      body->ATK += DamageBuffAmount;
      damageBuffActive = true;
    }
  // Set, not added to: with 4 s left, a new skill brings the timer back to 10 s, or 14 s with the
  // upgrade.
  damageBuffTimer = CurrentDamageBuffDuration();
}

// Without a body the plain value applies, as in the four getters below.
float Ravelle启行::CurrentSkillCooldown() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(1) ? kUpgradedSkillCooldown : SkillCooldown;
}

// Energy per point of damage: a hit of 1000 gives 30, or 40 with the upgrade, so filling 120 takes
// 4000 or 3000 damage.
float Ravelle启行::CurrentUltEnergyFromDamage() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(2) ? kUpgradedUltEnergyFromDamage : UltEnergyFromDamage;
}

float Ravelle启行::CurrentMechDamageTaken() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(5) ? kUpgradedMechDamageTaken : MechDamageTakenMultiplier;
}

float Ravelle启行::CurrentRiftDamage() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(6) ? kUpgradedRiftDamage : 2.2f;
}

float Ravelle启行::CurrentDamageBuffDuration() const {
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(3) ? kUpgradedDamageBuffDuration : DamageBuffDuration;
}

// ------------------------------------------------------------------ switch-in and switch-out

void Ravelle启行::onreset() {
  角色基础代码::onreset();
  if (CanUpdateCombatUI()) {
    if (HeroHud* hud = HeroHud::Current()) {
      // A negative index, the default, leaves the HUD's portrait as it is.
      if (portraitIndex >= 0) hud->SetPortrait(portraitIndex);
      hud->SetEbar(energyBarStyle);
    }
    // Tried again here because Start may have found no HUD, or the HUD may no longer own the
    // widget; it returns early when the widget is still good.
    InitializeSkillCooldownUI();
    ShowWidget(true);
    // Forced, because the ready flags only remember what this kit last drew, not what the shared
    // icons show now.
    UpdateUltUI(true);
    UpdateAbilityUI(true);
    UpdateEnergyBarFill();
    if (UltimateEnergyText* text = UltimateEnergyText::Current()) text->ChangeText(FormatUltEnergy(ult_energy));
    // setactivefalse turns the mech camera off, so a hero that comes back still transformed needs
    // it on again.
    if (transformed) EnableMechCamera();
  }
  // Outside the HUD check: the entry is played whether or not this hero may draw on the HUD.
  TriggerAssistEntry();
}

// Each switch-in spends a charge on the assist entry, played from the next frame on.
void Ravelle启行::TriggerAssistEntry() {
  // Cleared first, so that an entry cut short earlier leaves no flag or waiting time behind when
  // there is no charge for a new one.
  enteringAssist = assistEntryPending = false;
  assistEntryWaitTime = 0;
  mechComboIndex = 0;
  if (assistCharges <= 0) {
    ReturnToIdle();
    return;
  }
  enteringAssist = assistEntryPending = true;
  const Controlable* body = maincode.Get();
  // The upgrade waives the cost, not the need for a charge: at 0 the method has already returned.
  // Otherwise 3 charges become 2.
  if (!(body && body->HasUpgrade(4))) assistCharges -= 1;
  // The event carries the charges left after the entry was paid for.
  engine::GameEvents::Emit("assist_entry", {{"hero", gameObject()->name()}, {"charges", assistCharges}});
}

void Ravelle启行::FinishAssistEntry() {
  enteringAssist = assistEntryPending = false;
  assistEntryWaitTime = 0;
  ReturnToIdle();
}

void Ravelle启行::setactivefalse() {
  // Camera, impact values and HUD widget reach beyond this object, so they are wound down here
  // before the base switches the hero out.
  DisableMechCamera();
  dashRunActive = false;
  enteringAssist = assistEntryPending = false;
  assistEntryWaitTime = 0;
  StopImpact();
  ShowWidget(false);
  角色基础代码::setactivefalse();
}

// ------------------------------------------------------------------ ultimate energy

void Ravelle启行::OnHit(const Attackdata& a) { ChangeUltEnergy(a.selfdamage * CurrentUltEnergyFromDamage()); }

void Ravelle启行::ChangeUltEnergy(float amount) {
  // Clamped at both ends: at 119, a hit of 100 adds 3 and stops at 120, and a negative amount
  // cannot go below 0. Energy is gained even when the HUD may not be drawn on.
  ult_energy = std::clamp(ult_energy + amount, 0.0f, MaxUltEnergy);
  if (CanUpdateCombatUI())
    if (UltimateEnergyText* text = UltimateEnergyText::Current()) text->ChangeText(FormatUltEnergy(ult_energy));
  UpdateUltUI(false);
}

std::string Ravelle启行::FormatUltEnergy(float value) {
  // llround rounds halves away from zero. The padding works on the bare digits and the sign goes
  // on last, so 7.4 gives "007" and -5 gives "-005".
  const long long whole = std::llround(value);
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return (whole < 0 ? "-" : "") + digits;
}

// ------------------------------------------------------------------ the HUD

void Ravelle启行::InitializeSkillCooldownUI() {
  engine::Template* tpl = SkillCooldownUITemplate.Get();
  HeroHud* hud = HeroHud::Current();
  if (!tpl || !hud) return;
  // Kept only while the current HUD still owns the widget and the slider is alive; if either
  // fails, both are fetched again.
  if (engine::GameObject* ui = skillCooldownUI.Get(); ui && hud->OwnsUIObject(ui->transform()) && skillCooldownSlider) return;
  // Dropped before the steps that may fail, so that UpdateResourceSliderUI skips its work instead
  // of writing to a stale slider.
  skillCooldownSlider = {};
  engine::Transform* widget = hud->GetOrCreateCharacterResource(tpl, kWidgetKey);
  if (!widget) return;
  skillCooldownUI = widget->gameObject();
  // Children 2 and 3 are the ones shown; a template of only three children has no child 3.
  for (int i = 0; i < widget->childCount(); ++i) widget->GetChild(i)->gameObject()->SetActive(i == 2 || i == 3);
  // Without child 2 the widget stays but has no slider, and the next call tries again.
  if (widget->childCount() < 3) return;
  if (auto* slider = widget->GetChild(2)->gameObject()->GetComponent<engine::Slider>()) {
    // The range is 0 to 1 because UpdateResourceSliderUI writes fractions.
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    skillCooldownSlider = slider;
  }
}

void Ravelle启行::ShowWidget(bool shown) {
  if (engine::GameObject* ui = skillCooldownUI.Get()) ui->SetActive(shown);
}

void Ravelle启行::UpdateResourceSliderUI() {
  engine::Slider* slider = skillCooldownSlider.Get();
  if (!slider || !CanUpdateCombatUI()) return;
  // Despite its name this slider does not show the cooldown: in the mech it shows the attacks left
  // before the end skill, otherwise the assist charges. After 2 of 6 attacks it stands at 4/6,
  // about 0.67. The cast comes before the division, which would otherwise drop the fraction.
  if (transformed) slider->SetValue(std::clamp(static_cast<float>(MaxMechAttacks - mechAttackCount) / MaxMechAttacks, 0.0f, 1.0f));
  else slider->SetValue(static_cast<float>(assistCharges) / MaxAssistCharges);
}

void Ravelle启行::UpdateEnergyBarFill() {
  if (!CanUpdateCombatUI()) return;
  Controlable* body = maincode.Get();
  engine::Image* bar = body ? body->EnergyBar.Get() : nullptr;
  if (!bar) return;
  // The mech's bar shows enhancement points, 2 of 3 being about 0.67. In the normal form it
  // refills as the cooldown runs out: 2 s left of 5 gives 0.6. The clamp matters if the upgrade
  // arrives during a cooldown, since 4.5 s left of 4 would give a negative fill.
  if (transformed) bar->SetFillAmount(static_cast<float>(enhancementPoints) / MaxEnhancementPoints);
  else bar->SetFillAmount(1 - std::clamp(skillCD / CurrentSkillCooldown(), 0.0f, 1.0f));
}

// Serves both forms: the points count only in the mech, while the cooldown holds in either.
bool Ravelle启行::MechMayUseSkill() const { return skillCD <= 0 && (!transformed || enhancementPoints > 0); }

void Ravelle启行::UpdateAbilityUI(bool force) {
  if (!CanUpdateCombatUI()) return;
  const bool ready = MechMayUseSkill();
  // Called each frame, so the button animation is played only when readiness changes, or when
  // forced.
  if (!force && ready == abilityUIReady) return;
  Controlable* body = maincode.Get();
  engine::Image* icon = body ? body->abilitycdimage.Get() : nullptr;
  if (!icon) return;
  Controlable::PlayCombatButtonAnimation(icon, ready);
  // Stored only after the icon was found and animated; a missing icon leaves the change pending
  // for the next call.
  abilityUIReady = ready;
}

void Ravelle启行::UpdateUltUI(bool force) {
  if (!CanUpdateCombatUI()) return;
  // Never ready while transformed, even with full energy. Update does not call this method, so
  // code that changes transformed or sets ult_energy directly must call it itself.
  const bool ready = ult_energy >= MaxUltEnergy && !transformed;
  if (!force && ready == ultUIReady) return;
  Controlable* body = maincode.Get();
  engine::Image* icon = body ? body->cdimage.Get() : nullptr;
  if (!icon) return;
  Controlable::PlayCombatButtonAnimation(icon, ready);
  ultUIReady = ready;
}

// ------------------------------------------------------------------ small helpers

engine::Template* Ravelle启行::BulletTemplate(size_t i) const { return i < bullets.size() ? bullets[i].Get() : nullptr; }

engine::Vec2 Ravelle启行::HeroPosition() const { return transform()->position().xy(); }

engine::Vec2 Ravelle启行::MuzzlePosition() const {
  if (const engine::Transform* pivot = Attackpivot.Get()) return pivot->position().xy();
  return HeroPosition() + engine::Vec2{0, 1.5f};
}

float Ravelle启行::Facing() const {
  const Controlable* body = maincode.Get();
  // No body, or a direction of 0, counts as facing right.
  return body && body->direction < 0 ? -1.0f : 1.0f;
}
