// Tolvane's creation, frame and physics steps, passive energy, Ember and team energy, the pip widget
// and the ultimate-energy text, the costumes and the switch in and out. The state machine is in
// tolvane_states.cpp.
#include "roster/tolvane/tolvane.h"

#include <algorithm>

#include "combat/body/attackdata.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/image.h"
#include "heroes/kit/controlable.h"
#include "heroes/services/hud.h"

// Runs the hero's life around its state machine: Awake ties the kit to its body and leaves it
// benched, onreset puts it on the field and setactivefalse benches it again. Update runs the
// current state and the two clocks, while FixedUpdate keeps a benched kit parked and refreshes the
// energy text. Ember and energy changes pass through Add_Resource and ChangeEnergy, which also
// keep the button states current. The pips serve two displays: Ember in the normal form, time left
// while transformed. HUD elements are shared between heroes, so writes to them are guarded by
// CanUpdateCombatUI or IsCurrentHero.
VEL_REGISTER_COMPONENT(Tolvane);

namespace {

// The same upgrade number also enables the parry finisher in tolvane_parry.cpp, so one upgrade has
// two effects on this kit.
constexpr int kUpgradeUncappedEmber = 6;
constexpr const char* kPipAppears = "Tolvane大招ui";

// Looked up on each call because the hero on the field changes with switches; null when there is
// no game state or no player.
engine::GameObject* CurrentHero() {
  GameState* gm = GameState::Current();
  return gm ? gm->player.Get() : nullptr;
}

// Sets the transform and, if there is one, the rigidbody, so the two agree at once. The 2D body
// takes x and y; z lives in the transform alone.
void PlaceAt(engine::GameObject* o, engine::Vec3 p) {
  o->transform()->SetPosition(p);
  if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetPosition({p.x, p.y});
}

}  // namespace

// The strings are the registered names, odd spellings included, and are separate from the C++
// identifiers. Renaming a member does not rename its entry, and changing a string changes what a
// lookup by name finds. Ember is not registered; Awake sets its starting value.
void Tolvane::Reflect(engine::TypeBuilder<Tolvane>& t) {
  using K = Tolvane;
  t.Field("animator", &K::animator)
      .Field("maincode", &K::maincode)
      .Field("Resource", &K::Resource)
      .Field("resourceTemplate", &K::resourceTemplate)
      .Field("attacktype", &K::attacktype)
      .Field("abilitycount", &K::abilitycount)
      .Field("timer", &K::timer)
      .Field("charge", &K::charge)
      .Field("count", &K::count)
      .Field("dashtimer", &K::dashtimer)
      .Field("ulttimer", &K::ulttimer)
      .Field("transformed", &K::transformed)
      .Field("trigger", &K::trigger)
      .Field("oncontrol", &K::oncontrol)
      .Field("destructionSpentThisTransform", &K::destructionSpentThisTransform)
      .Field("ultParryCount", &K::ultParryCount)
      .Field("ultParryFinisherApplied", &K::ultParryFinisherApplied)
      .Field("stabCounterPending", &K::stabCounterPending)
      .Field("switchParryCounterBoosted", &K::switchParryCounterBoosted)
      .Field("waiveNextParryCharge", &K::waiveNextParryCharge)
      .Field("switchParryPending", &K::switchParryPending)
      .Field("switchParryExpireTime", &K::switchParryExpireTime)
      .Field("spriteLibrary", &K::spriteLibrary)
      .Field("currentState", &K::currentState)
      .Field("SoundEffects", &K::SoundEffects)
      .Field("Effects", &K::Effects)
      .Field("Meteorite", &K::Meteorite)
      .Field("HugeMateorite", &K::HugeMateorite)
      .Field("Normal", &K::Normal)
      .Field("Transformation", &K::Transformation)
      .Field("transformedAttackSpeedMultiplier", &K::transformedAttackSpeedMultiplier)
      .Field("meteorDamageBonusPerDestruction", &K::meteorDamageBonusPerDestruction)
      .Field("switchParryCounterDamageMultiplier", &K::switchParryCounterDamageMultiplier)
      .Field("vulnerabilityBonus", &K::vulnerabilityBonus)
      .Field("vulnerabilityDuration", &K::vulnerabilityDuration)
      .Field("ultParryDamageMultiplier", &K::ultParryDamageMultiplier)
      .Field("portraitIndex", &K::portraitIndex);
  // What the clips call.
  t.Method("PlaySound", &K::PlaySound)
      .Method("PlaySelfEffect", &K::PlaySelfEffect)
      .Method("ChangeCameraSize", &K::ChangeCameraSize)
      .Method("AddCameraSize", &K::AddCameraSize)
      .Method("SummonHugelMeteorite", &K::SummonHugelMeteorite)
      .Method("StartStabCounterAttack", &K::StartStabCounterAttack)
      .Method("ApplySwitchParryCounterBoost", &K::ApplySwitchParryCounterBoost)
      .Method("RestoreSwitchParryCounterBoost", &K::RestoreSwitchParryCounterBoost);
}

// The pointer refers to the enum table's own string, so callers must not free it. A value without
// an entry gives "?".
const char* Tolvane::StateName(State s) {
  const std::string* name = engine::EnumNames<State>::Table().NameOf(static_cast<int>(s));
  return name ? name->c_str() : "?";
}

// ------------------------------------------------------------------ creation and the steps

void Tolvane::Awake() {
  // Kept before EnsureResourceUI replaces Resource with the HUD's copy; later calls still need the
  // original to copy from.
  resourceSource_ = Resource;
  EnsureResourceUI();
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(false);  // shown at switch-in
  attacktype = 0;
  spriteLibrary = GetComponent<engine::SpriteLibrary>();
  animator = GetComponent<engine::Animator>();
  maincode = GetComponent<Controlable>();
  Controlable* body = maincode.Get();
  if (body) {
    // Each subscription carries this as its owner, which is what OnDestroy uses to remove it.
    body->OnParry.Subscribe([this](const Attackdata& data) { ParryAttack(data); }, this);
    body->OnHitTarget.Subscribe([this](const Attackdata& data, Mainbehavier* target) { HandleMeleeHitTarget(data, target); }, this);
    body->OnProjectileHit.Subscribe([this](BulletCode* projectile, Mainbehavier* target) { HandleProjectileHitTarget(projectile, target); }, this);
    // Unlike the events, these two hooks hold a single function each, so OnDestroy resets them to
    // null instead of unsubscribing.
    body->ShouldConsumeParryCharge = [this] { return ShouldConsumeParryCharge(); };
    body->OutgoingMeleeDamageModifier = [this](float damage) { return ModifyOutgoingMeleeDamage(damage); };
    body->Resource = Resource;
  }
  // The cap is decided before the starting value, which is Ember::kStartWithUpgrade with the
  // upgrade and 0 without.
  ember.uncapped = body && body->HasUpgrade(kUpgradeUncappedEmber);
  ember.value = ember.uncapped ? Ember::kStartWithUpgrade : 0;
  Add_Resource(0);
  transformed = false;
  // Reads transformed, so the form has to be set first.
  SwitchCustume();
  ChangeState(State::Idle);
  if (body) body->OnReset.Subscribe([this] { onreset(); }, this);
  // Benched from the start: FixedUpdate parks the kit, and setactivefalse does nothing until
  // onreset has run.
  oncontrol = false;
}

// The body's events and hooks capture this kit, so they must be cut before it goes. OnGethit is
// subscribed by the transformed parry stance, not by Awake; removing it here covers a kit
// destroyed in the middle of a stance.
void Tolvane::OnDestroy() {
  Controlable* body = maincode.Get();
  if (body) {
    body->OnParry.UnsubscribeOwner(this);
    body->OnHitTarget.UnsubscribeOwner(this);
    body->OnProjectileHit.UnsubscribeOwner(this);
    body->OnGethit.UnsubscribeOwner(this);
    body->OnReset.UnsubscribeOwner(this);
    body->ShouldConsumeParryCharge = nullptr;
    body->OutgoingMeleeDamageModifier = nullptr;
  }
  freeze_.Thaw();  // a kit removed mid-transformation leaves no enemy frozen
}

void Tolvane::Update() {
  // An open switch-parry window holds the whole step: the state does not advance, and neither the
  // transformation time nor the dash cooldown runs down.
  if (SwitchParryStep()) return;
  WhileUpdate(currentState);
  // Checked after the state's own step, so a state that finishes in this frame is already left
  // when the end is considered. When the transformation ends, the clocks below are skipped for the
  // frame.
  if (EndTransformationWhenTimeIsUp()) return;
  if (transformed && ulttimer > 0) {
    ulttimer -= engine::Time::deltaTime();
    setResourceUIforUlt();
  }
  if (dashtimer > 0) dashtimer -= engine::Time::deltaTime();
}

void Tolvane::FixedUpdate() {
  if (!oncontrol) ParkAboveCurrentHero();
  if (IsCurrentHero()) ChangeText(static_cast<float>(ember.value));
}

// Out of sight above the hero on the field, so a switch-in finds it close and it never stands in
// the fight while benched.
void Tolvane::ParkAboveCurrentHero() {
  // Nothing moves when no hero is known or when this kit is itself the current hero. With the hero
  // at (4, 1) the kit goes to (4, 201).
  engine::GameObject* hero = CurrentHero();
  if (!hero || hero == gameObject()) return;
  const engine::Vec3 p = hero->transform()->position();
  PlaceAt(gameObject(), {p.x, p.y + kParkHeight, p.z});
}

bool Tolvane::IsCurrentHero() const {
  engine::GameObject* hero = CurrentHero();
  return hero && hero == gameObject();
}

bool Tolvane::CanUpdateCombatUI() const {
  const Controlable* body = maincode.Get();
  return body && body->CanUpdateCombatUI();
}

// ------------------------------------------------------------------ energy and Ember

void Tolvane::RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) {
  // Rate times multiplier times time: a multiplier of 2 over half a second gives 3 * 2 * 0.5 = 3
  // energy.
  if (transformed || deltaTime <= 0) return;
  ChangeEnergy(kPassivePerSecond * recoveryMultiplier * deltaTime);
}

void Tolvane::ChangeEnergy(float amount) {
  Controlable* body = maincode.Get();
  if (!body) return;
  const float before = body->energy;
  body->ChangeEnergy(amount, EnergyMaximum());
  // Counts what really left the body, not the amount asked for. A drop from 7 to 3 adds 4, which
  // at 0.15 a point makes SummonHugelMeteorite's damage 1.6 times as large.
  if (amount < 0 && transformed && body->HasUpgrade(2)) destructionSpentThisTransform += before - body->energy;
  if (IsCurrentHero()) body->SetAbilityButtonReady(body->energy >= SkillNeed());
}

bool Tolvane::Add_Resource(int v) {
  // When Ember's Add returns false, the HUD is left alone and the caller gets the false.
  if (!ember.Add(v)) return false;
  if (CanUpdateCombatUI()) {
    setResourceUI();
    ChangeText(static_cast<float>(ember.value));
    // Ember is a whole number, so more than 11 means the full price of 12. The button stays off
    // while transformed, however much Ember there is.
    if (Controlable* body = maincode.Get()) body->SetUltimateButtonReady(!transformed && ember.value > 11);
  }
  return true;
}

// ------------------------------------------------------------------ the HUD

void Tolvane::EnsureResourceUI() {
  // Can be called repeatedly: a widget the HUD already owns is kept. Otherwise the template comes
  // first and the widget saved in Awake is the fallback. Without a HUD, Resource stays as it was.
  HeroHud* hud = HeroHud::Current();
  if (!hud) return;
  if (engine::Transform* r = Resource.Get(); r && hud->OwnsUIObject(r)) return;
  if (engine::Template* tpl = resourceTemplate.Get()) {
    Resource = hud->GetOrCreateCharacterResource(tpl, tpl->name() + "(Clone)");
  } else if (engine::Transform* source = resourceSource_.Get()) {
    Resource = hud->GetOrCreateCharacterResource(source, source->gameObject()->name() + "(Clone)");
  }
}

// Pip `i` is child i of the widget (child 0 is its frame); a widget with fewer children shows what
// it has. A pip that appears plays its little flash.
void Tolvane::SetPip(int i, bool shown) {
  engine::Transform* r = Resource.Get();
  if (!r || i < 0 || i >= r->childCount()) return;
  engine::GameObject* pip = r->GetChild(i)->gameObject();
  // Read before SetActive so that the flash plays only on the change from hidden to shown.
  // setResourceUIforUlt comes here every frame, and without this check visible pips would restart
  // their flash each time.
  const bool was = pip->activeSelf();
  pip->SetActive(shown);
  if (shown && !was)
    if (auto* a = pip->GetComponent<engine::Animator>()) a->Play(kPipAppears, -1, 0);
}

void Tolvane::setResourceUI() {
  // While transformed the pips show remaining time, so an Ember change must not draw over them.
  if (transformed || !CanUpdateCombatUI()) return;
  for (int i = 1; i <= Ember::kPips; ++i) SetPip(i, Ember::PipShown(i, static_cast<float>(ember.value)));
}

void Tolvane::setResourceUIforUlt() {
  if (!CanUpdateCombatUI()) return;
  for (int i = 1; i <= Ember::kPips; ++i) SetPip(i, Ember::PipShownForTime(i, ulttimer, kTransformDuration));
}

void Tolvane::ChangeText(float value) {
  UltimateEnergyText* ui = UltimateEnergyText::Current();
  if (!ui || !CanUpdateCombatUI()) return;
  ui->ChangeText(Ember::TwoDigits(value));
}

void Tolvane::SwitchCustume() {
  // The sprites change even on the bench; the energy bar belongs to whoever is on the field, so it
  // is touched only when the HUD may be updated.
  if (engine::SpriteLibrary* library = spriteLibrary.Get()) library->SetLibrary(transformed ? Transformation : Normal);
  if (CanUpdateCombatUI())
    if (HeroHud* hud = HeroHud::Current()) hud->SetEbar(transformed ? 1 : 0);
}

// ------------------------------------------------------------------ switch in and out

void Tolvane::onreset() {
  stabCounterPending = false;
  const bool hud = CanUpdateCombatUI();
  // Must come before the body's Resource is set, since it may replace the widget.
  if (hud) EnsureResourceUI();
  Controlable* body = maincode.Get();
  if (body) body->Resource = Resource;
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(hud);
  setResourceUI();
  // If the game state still names another hero, the kit drops from its parking height to that
  // hero's position. If it already names this one, the position is kept.
  if (engine::GameObject* hero = CurrentHero(); hero && hero != gameObject())
    PlaceAt(gameObject(), hero->transform()->position());
  if (body)
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(true);
  // Stops FixedUpdate from parking the kit and lets the next setactivefalse take effect.
  oncontrol = true;
  if (hud) RefreshCombatHud();
}

// Does not ask CanUpdateCombatUI for the portrait, bar and buttons, so the caller has to; onreset
// does.
void Tolvane::RefreshCombatHud() {
  if (HeroHud* ui = HeroHud::Current()) {
    ui->SetPortrait(portraitIndex);
    ui->SetEbar(transformed ? 1 : 0);
  }
  Controlable* body = maincode.Get();
  if (!body) return;
  // The maximum depends on the form: 50 of 100 and 3.5 of 7 both fill half the bar. The clamp
  // shows a full bar for energy above the current maximum.
  if (engine::Image* bar = body->EnergyBar.Get()) bar->SetFillAmount(std::clamp(body->energy / EnergyMaximum(), 0.0f, 1.0f));
  ChangeText(static_cast<float>(ember.value));
  body->SetUltimateButtonReady(!transformed && ember.value > 11);
  body->SetAbilityButtonReady(body->energy >= SkillNeed());
}

void Tolvane::setactivefalse() {
  // Makes the switch-out happen once per time on the field; further calls return here until
  // onreset sets oncontrol again.
  if (!oncontrol) return;
  oncontrol = false;
  Controlable* body = maincode.Get();
  if (!body) return;
  if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(false);
  body->DisableEverything();
  body->setactivefalse();
}
