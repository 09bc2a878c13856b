// The hero kit base's creation, frame, late and physics steps, switch-in and parking, team and
// ultimate energy, the resource widget, sounds, effects, facing and costumes. The state machine is in
// herokit_states.cpp.
#include "heroes/kit/herokit.h"

#include <algorithm>
#include <cmath>

#include "combat/audio/soundmanager.h"
#include "combat/body/attackdata.h"
#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "heroes/services/hud.h"

// Ties a kit's state code to the Controlable body on the same object and moves the kit between the
// bench and the field. Awake subscribes to the body's events, so the body's reset() ends up in
// onreset(), which places the kit, turns its physics on and takes control. setactivefalse()
// reverses this, and from then on every physics step parks the object above the current hero. Team
// energy is stored in the body and ultimate energy here; both reach the HUD only while the body is
// the hero shown there.
VEL_REGISTER_COMPONENT(角色基础代码);

namespace {

constexpr float kTeamEnergyMaximum = 100;
constexpr float kEffectLifetime = 3;  // seconds a played effect copy stays

engine::GameObject* CurrentHero() {
  GameState* gm = GameState::Current();
  // Null without a game state or a player, so callers test the result.
  return gm ? gm->player.Get() : nullptr;
}

// Puts an object, and its rigid body with it, at `p`.
void PlaceAt(engine::GameObject* o, engine::Vec3 p) {
  // Both are set so that the physics body does not carry on from the old place. The body takes
  // only x and y; depth lives in the transform.
  o->transform()->SetPosition(p);
  if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetPosition({p.x, p.y});
}

}  // namespace

void 角色基础代码::Reflect(engine::TypeBuilder<角色基础代码>& t) {
  using K = 角色基础代码;
  t.Field("animator", &K::animator)
      .Field("maincode", &K::maincode)
      .Field("Resource", &K::Resource)
      .Field("resourceTemplate", &K::resourceTemplate)
      .Field("attackIndex", &K::attackIndex)
      .Field("skillIndex", &K::skillIndex)
      .Field("comboTimer", &K::comboTimer)
      .Field("comboResetTime", &K::comboResetTime)
      .Field("timer", &K::timer)
      .Field("charge", &K::charge)
      .Field("count", &K::count)
      .Field("dashtimer", &K::dashtimer)
      .Field("transformed", &K::transformed)
      .Field("trigger", &K::trigger)
      .Field("oncontrol", &K::oncontrol)
      .Field("ult_energy", &K::ult_energy)
      .Field("spriteLibrary", &K::spriteLibrary)
      .Field("currentState", &K::currentState)
      .Field("lastState", &K::lastState)
      .Field("SoundEffects", &K::SoundEffects)
      .Field("Effects", &K::Effects)
      .Field("Normal", &K::Normal)
      .Field("Transformation", &K::Transformation);
  t.Method("PlaySelfSound", &K::PlaySelfSound)
      .Method("PlayFx", &K::PlayFx)
      .Method("ReturnToIdle", &K::ReturnToIdle)
      .Method("ResetAttackCombo", &K::ResetAttackCombo)
      .Method("FaceToClosestTarget", &K::FaceToClosestTarget)
      .Method("PlayDashEffect", &K::PlayDashEffect)
      .Method("CheckDashEffect", &K::CheckDashEffect)
      .Method("ChangeUltEnergy", &K::ChangeUltEnergy);
}

const char* 角色基础代码::StateName(State s) {
  const std::string* name = engine::EnumNames<State>::Table().NameOf(static_cast<int>(s));
  // The pointer refers to the enum table's own string, so the caller must not free it. A value
  // without a name gives "?" and not null.
  return name ? name->c_str() : "?";
}

// ------------------------------------------------------------------ creation and the steps

void 角色基础代码::Awake() {
  // Keeps the widget given by scene data before the next call can replace Resource with the HUD's
  // instance; later calls still need the original to copy from.
  resourceSource_ = Resource;
  EnsureResourceUI();
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(false);  // shown at switch-in

  spriteLibrary = GetComponent<engine::SpriteLibrary>();
  animator = GetComponent<engine::Animator>();
  maincode = GetComponent<Controlable>();
  if (Controlable* body = maincode.Get()) {
    // Through the virtual slots, so a kit's overrides are the ones that run.
    body->OnParry.Subscribe([this](const Attackdata& data) { ParryAttack(data); }, this);
    body->Resource = Resource;
    body->OnReset.Subscribe([this] { onreset(); }, this);
  }
  // A new kit starts benched, so FixedUpdate parks it until the first reset.
  oncontrol = false;
  currentState = State::Idle;
}

void 角色基础代码::OnDestroy() {
  // The handlers capture this kit, so a body that outlives it would otherwise call into a
  // destroyed object.
  if (Controlable* body = maincode.Get()) {
    body->OnParry.UnsubscribeOwner(this);
    body->OnReset.UnsubscribeOwner(this);
  }
}

void 角色基础代码::Update() {
  WhileUpdate(currentState);
  // Runs after the state's own update, so a dash timer set there already loses this frame's time.
  // The last step can end below 0: 0.01 less 0.016 leaves -0.006, so test for 0 or less, not for
  // equality.
  if (dashtimer > 0) dashtimer -= engine::Time::deltaTime();
}

void 角色基础代码::LateUpdate() {
  UltimateEnergyText* text = UltimateEnergyText::Current();
  if (text && CanUpdateCombatUI()) text->UpdateUltEnergyColor(CurrentUltEnergyForUI(), UltEnergyMaximumForUI());
}

void 角色基础代码::FixedUpdate() {
  if (!oncontrol) ParkAboveCurrentHero();
}

// A benched kit waits out of sight above the hero on the field, so it is there at once when it is
// switched back in and never stands where the fight is.
void 角色基础代码::ParkAboveCurrentHero() {
  engine::GameObject* hero = CurrentHero();
  // Without this test the hero on the field would be lifted by kParkHeight at every physics step.
  if (!hero || hero == gameObject()) return;
  const engine::Vec3 p = hero->transform()->position();
  PlaceAt(gameObject(), {p.x, p.y + kParkHeight, p.z});
}

// ------------------------------------------------------------------ switch-in and switch-out

void 角色基础代码::onreset() {
  // The body sets isControlable before it raises the event, so the answer is already right here.
  const bool hud = CanUpdateCombatUI();
  if (hud) EnsureResourceUI();
  // Also called when the HUD belongs to another hero, because then it hides the widget.
  ShowResourceIfControlled();
  // Brings the kit down from its parking place to the hero it finds on the field. When the game
  // state already names this object there is no one to copy from, and the position stays.
  if (engine::GameObject* hero = CurrentHero(); hero && hero != gameObject()) PlaceAt(gameObject(), hero->transform()->position());
  // Undoes the switch-off in setactivefalse(); without it the body would stay out of the physics
  // simulation.
  if (Controlable* body = maincode.Get())
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(true);
  // From here FixedUpdate no longer parks the object.
  oncontrol = true;
  if (hud) RefreshCombatHud();
}

void 角色基础代码::ShowResourceIfControlled() {
  Controlable* body = maincode.Get();
  // EnsureResourceUI may have swapped the widget, and the body shows and hides the one it holds,
  // so its reference is renewed here.
  if (body) body->Resource = Resource;
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(CanUpdateCombatUI());
}

// The HUD shows this hero: energy-bar style 0, its team energy, its ultimate energy and buttons.
void 角色基础代码::RefreshCombatHud() {
  if (HeroHud* ui = HeroHud::Current()) ui->SetEbar(0);
  Controlable* body = maincode.Get();
  // Adding 0 leaves the stored energy alone but pushes its fill to the bar and its ratio to the
  // team frames.
  if (body) body->ChangeEnergy(0, kTeamEnergyMaximum);
  ChangeText(CurrentUltEnergyForUI());
  if (UltimateEnergyText* text = UltimateEnergyText::Current())
    text->UpdateUltEnergyColor(CurrentUltEnergyForUI(), UltEnergyMaximumForUI());
  if (body) {
    body->SetUltimateButtonReady(CurrentUltEnergyForUI() >= UltEnergyMaximumForUI());
    // The skill button starts as not ready at each refresh, whatever it showed for the hero
    // before.
    body->SetAbilityButtonReady(false);
  }
}

void 角色基础代码::setactivefalse() {
  // A second call does nothing, so a kit already benched is not disabled again.
  if (!oncontrol) return;
  oncontrol = false;
  Controlable* body = maincode.Get();
  if (!body) return;
  // Out of the simulation, the parked body is not pulled down by gravity between two parking
  // steps.
  if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(false);
  body->DisableEverything();
  // With the body's flag cleared, its input queries answer false and its HUD writes stop.
  body->setactivefalse();
}

bool 角色基础代码::CanUpdateCombatUI() const {
  const Controlable* body = maincode.Get();
  return body && body->CanUpdateCombatUI();
}

// ------------------------------------------------------------------ the resource widget

// One widget instance per hero under the persistent HUD, found again by name after a scene change.
void 角色基础代码::EnsureResourceUI() {
  HeroHud* hud = HeroHud::Current();
  if (!hud) return;
  // A widget the HUD already owns is kept. A lost one, or the scene's original, goes on to be
  // fetched or created.
  if (engine::Transform* r = Resource.Get(); r && hud->OwnsUIObject(r)) return;
  // The template wins over the scene's widget. The name is the key for finding the instance again:
  // a template "Bar" is looked up as "Bar(Clone)". With neither source, Resource stays as it is.
  if (engine::Template* tpl = resourceTemplate.Get()) {
    Resource = hud->GetOrCreateCharacterResource(tpl, tpl->name() + "(Clone)");
  } else if (engine::Transform* source = resourceSource_.Get()) {
    Resource = hud->GetOrCreateCharacterResource(source, source->gameObject()->name() + "(Clone)");
  }
}

bool 角色基础代码::Add_Resource(int) {
  setResourceUI();
  return true;
}

// ------------------------------------------------------------------ energy

void 角色基础代码::RecoverPassiveEnergy(float deltaTime, float recoveryMultiplier) {
  const float rate = PassiveEnergyRecoveryPerSecond();
  // A rate of 2 with multiplier 1.5 over 0.02 s adds 0.06. A rate or time of 0 or less adds
  // nothing.
  if (deltaTime > 0 && rate > 0) ChangeEnergy(rate * recoveryMultiplier * deltaTime);
}

void 角色基础代码::ChangeEnergy(float amount) {
  if (Controlable* body = maincode.Get()) body->ChangeEnergy(amount, kTeamEnergyMaximum);
}

void 角色基础代码::ChangeUltEnergy(float amount) {
  // The stored value is capped by kUltEnergyBound, while the button compares it with
  // UltEnergyMaximumForUI(); these are separate limits, hence the test for at least the maximum.
  ult_energy = std::clamp(ult_energy + amount, 0.0f, kUltEnergyBound);
  ChangeText(ult_energy);
  // The energy is already stored at this point, so a benched hero keeps its gain without touching
  // the button.
  if (!CanUpdateCombatUI()) return;
  if (Controlable* body = maincode.Get()) body->SetUltimateButtonReady(ult_energy >= UltEnergyMaximumForUI());
}

void 角色基础代码::ChangeText(float value) {
  UltimateEnergyText* ui = UltimateEnergyText::Current();
  if (!ui || !CanUpdateCombatUI()) return;
  const long long whole = std::llround(value);  // halves away from zero
  // The sign is taken off first so that the zeros go between it and the digits: 86.5 shows as
  // 0087, -7 as -0007. Numbers longer than four digits are not cut.
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  ui->ChangeText((whole < 0 ? "-" : "") + digits);
}

// ------------------------------------------------------------------ combo, sounds, effects

void 角色基础代码::ResetAttackCombo() {
  comboTimer = 0;
  // skillIndex is left alone here, while a combo timer that runs out clears both indexes.
  attackIndex = 0;
}

void 角色基础代码::UpdateComboTimer() {
  // A negative timer freezes both indexes. A timer at 0 passes this test and clears them on every
  // call, so a combo step lasts only if comboTimer is set above 0 with it.
  if (comboTimer < 0) return;
  comboTimer -= engine::Time::deltaTime();
  if (comboTimer > 0) return;
  attackIndex = 0;
  skillIndex = 0;
  comboTimer = 0;
}

void 角色基础代码::PlaySelfSound(int i) {
  SoundManager* sounds = SoundManager::Instance.Get();
  // An index outside the list is ignored, so a kit with fewer sounds stays silent.
  if (!sounds || i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  sounds->PlaySFX(SoundEffects[static_cast<size_t>(i)].Shared());
}

// The effect service destroys its copy after 3 s; the copy follows the hero meanwhile.
void 角色基础代码::PlayFx(int i) {
  FXManager* fx = FXManager::instance.Get();
  if (!fx || i < 0 || i >= static_cast<int>(Effects.size())) return;
  engine::GameObject* copy = fx->PlayFX(Effects[i], transform()->position());
  if (!copy) return;
  copy->SetParent(gameObject(), true);
  engine::Destroy(copy, kEffectLifetime);
}

void 角色基础代码::WearCostume(const engine::AssetRef<engine::SpriteLibraryAsset>& costume) {
  if (engine::SpriteLibrary* library = spriteLibrary.Get()) library->SetLibrary(costume);
}

// ------------------------------------------------------------------ facing and targets

void 角色基础代码::FaceInput() {
  // Without horizontal input HM2 is 0, and the body then keeps its facing.
  if (Controlable* body = maincode.Get()) body->FacetoDirection(body->HM2);
}

void 角色基础代码::FaceToClosestTarget() {
  Controlable* body = maincode.Get();
  // The search only renews a target that is already set; a hero without one does not turn.
  if (!body || !body->CurrentTarget) return;
  body->CurrentTarget = body->FindClosestTarget();
  engine::GameObject* target = body->CurrentTarget.Get();
  if (!target) return;
  const float dx = target->transform()->position().x - transform()->position().x;
  // Within 0.01 of the target's x the facing stays, so the hero does not flip back and forth when
  // the two overlap. A dx of -3 turns it left.
  if (std::fabs(dx) > 0.01f) body->FacetoDirection(dx > 0 ? 1.0f : -1.0f);
}

// ------------------------------------------------------------------ body helpers

engine::Vec2 角色基础代码::Velocity() const {
  const Controlable* body = maincode.Get();
  const engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr;
  return rb ? rb->velocity() : engine::Vec2{};
}

void 角色基础代码::SetVelocity(engine::Vec2 v) {
  Controlable* body = maincode.Get();
  // The horizontal part lasts only until the body's next Update, which rebuilds it from Force,
  // WalkForce and StickForce.x. Lasting sideways motion has to go through those; the vertical part
  // is kept.
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetVelocity(v);
}

bool 角色基础代码::BodyOnGround() const {
  const Controlable* body = maincode.Get();
  // This is the result of the body's last ground test, made once per frame, not a fresh test.
  return body && body->OnGround;
}

float 角色基础代码::InputX() const {
  const Controlable* body = maincode.Get();
  return body ? body->HM2 : 0.0f;
}

bool 角色基础代码::BodyControlled() const {
  const Controlable* body = maincode.Get();
  // Weaker than CanUpdateCombatUI(), which also asks that the game state name this hero as the
  // player.
  return body && body->isControlable;
}
