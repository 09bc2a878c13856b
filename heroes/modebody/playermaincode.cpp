// Set-up, the frame and physics steps, the switch interface, the HUD buttons, drop-through platforms
// and the weapon of the mode-driven hero body.
#include "heroes/modebody/playermaincode.h"

#include <algorithm>
#include <cmath>

#include "combat/body/globle.h"
#include "combat/feedback/healthbar.h"
#include "combat/fx/fxmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "heroes/body/hud_energy.h"
#include "heroes/data/characterdata.h"
#include "heroes/data/itemdata.h"
#include "heroes/input/joystick.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/kit/controlable_services.h"
#include "heroes/services/hud.h"
#include "heroes/services/platform.h"

// Runs the common work of a hero body around the modes that drive it. Each frame it turns the
// stored pushes into horizontal velocity, moves the cooldown ratios on and files input that no
// physics step has seen yet; each physics step stamps its frame number, which that filing relies
// on, and runs the short timers down. The modes read the filed input back through ModeKeyDown,
// ModeKey and ModeAttackHeld. Heroes find the same HUD buttons by tag, so the frame step animates
// them for a controlled hero alone. A switch goes through reset and cdadjust on the way in and
// through returntoIdle and the delayed setactivefalse on the way out, with iscontrolable deciding
// whether the late call still acts.
VEL_REGISTER_COMPONENT(玩家主要代码);

namespace {

using Action = PlayerKeyBindings::Action;

constexpr int kRunningDustEffect = 5;

// The actions some hero reads in a physics step (the attack input has its own test).
constexpr std::array<Action, 4> kStepReadActions{Action::Jump, Action::Skill, Action::Ultimate, Action::Dash};

size_t Index(Action a) { return static_cast<size_t>(a); }
constexpr float kUltEnergyMaximum = 3000;

// Null both without a stick and with an idle one, so a single pointer test tells whether the
// player is steering by stick.
const Joystick* PressedStick() {
  const Joystick* stick = Joystick::instance.Get();
  return stick && stick->pressed ? stick : nullptr;
}

// Without an event system the pointer counts as off the UI, so the attack key is not blocked.
bool PointerOverUI() {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && events->IsPointerOverGameObject();
}

}  // namespace

玩家主要代码::玩家主要代码() = default;
玩家主要代码::~玩家主要代码() = default;

void 玩家主要代码::Reflect(engine::TypeBuilder<玩家主要代码>& t) {
  using P = 玩家主要代码;
  // PlayerScript is a second base and the component macro names Mainbehavier alone, so its fields
  // are added here by hand.
  PlayerScript::ReflectFields(t);
  t.Field("Skillcooldown", &P::Skillcooldown)
      .Field("abilitycooldown", &P::abilitycooldown)
      .Field("Skillcooldownnow", &P::Skillcooldownnow)
      .Field("abilitycooldownnow", &P::abilitycooldownnow)
      .Field("soundcount", &P::soundcount)
      .Field("jumpcount", &P::jumpcount)
      .Field("Dashing", &P::Dashing)
      .Field("MaxAttacknum", &P::MaxAttacknum)
      .Field("cdimage", &P::cdimage)
      .Field("abilitycdimage", &P::abilitycdimage)
      .Field("OneWayPlatform", &P::OneWayPlatform)
      .Field("HM", &P::HM)
      .Field("HM2", &P::HM2)
      .Field("JAcd", &P::JAcd)
      .Field("VM", &P::VM)
      .Field("lastVM", &P::lastVM)
      .Field("vmJustWentAboveThreshold", &P::vmJustWentAboveThreshold)
      .Field("defaultsound", &P::defaultsound)
      .Field("jumpattacking", &P::jumpattacking)
      .Field("mousedown", &P::mousedown)
      .Field("DashAble", &P::DashAble)
      .Field("JumpAttackable", &P::JumpAttackable)
      .Field("Running", &P::Running)
      .Field("DashTime", &P::DashTime)
      .Field("jumpattacktime", &P::jumpattacktime)
      .Field("DashCD", &P::DashCD)
      .Field("TargetLock", &P::TargetLock)
      .Field("EnergyBar", &P::EnergyBar)
      .Field("energy", &P::energy)
      .Field("ult_energy", &P::ult_energy)
      .Field("cdata", &P::cdata)
      .Field("Weapon", &P::Weapon)
      .Field("WeaponInst", &P::WeaponInst)
      .Field("portraitIndex", &P::portraitIndex)
      .Field("abilityIcon", &P::abilityIcon)
      .Field("skillIcon", &P::skillIcon)
      .Field("bodyCentre", &P::bodyCentre);

  // The casts pick the signature without arguments where a name may be overloaded. returntoIdle
  // refers to setactivefalse by its string, so that name has to change in both places together.
  t.Method("StartAttacking", static_cast<void (P::*)()>(&P::StartAttacking))
      .Method("KeeepAttacking", &P::KeeepAttacking)
      .Method("StopAttacking", &P::StopAttacking)
      .Method("setactivefalse", &P::setactivefalse)
      .Method("resetJAcd", &P::resetJAcd)
      .Method("resetGravity", &P::resetGravity)
      .Method("FallingStatus", &P::FallingStatus)
      .Method("Initialize", static_cast<void (P::*)()>(&P::Initialize))
      .Method("reset", &P::reset)
      .Method("returntoIdle", &P::returntoIdle);
}

// ------------------------------------------------------------------ set-up

void 玩家主要代码::Initialize() {
  // A second call must change nothing, or it would give a hero already in play its starting
  // health, air jump and attack values again.
  if (Initialized == 1) return;
  if (engine::Transform* cmp = transform()->Find("CMP")) CameraPoint = cmp->gameObject();
  jumpattacking = false;
  jumpcount = 1;
  DashAble = true;
  // Read from z because Mirror puts the facing sign into x; z keeps the plain size.
  scale = transform()->localScale().z;
  defaultsound = true;
  toughnessmax = 8;
  health = 80;  // before the creature's set-up, so the maximum health defaults to 80
  Globle::globles = 0;
  for (const auto& ref : attackarea)
    if (engine::GameObject* o = ref.Get())
      if (auto* area = o->GetComponent<::attackarea>()) area->enemytag = "enemy";

  Mainbehavier::Initialize();

  BindCombatUI();
  PlaySkillUIAnimation(cdimage.Get(), "Activate");
  PlaySkillUIAnimation(abilitycdimage.Get(), "Activate");
  EnergyBar = controlable_services::CurrentEnergyBar();

  attackcount = 1;
  pivotadjust = -1;
  // Zero names no side, and a zero multiplied into the x scale, as Mirror does with its argument,
  // would flatten the sprite to no width.
  if (direction == 0) direction = 1;
  strength = 10;
  ATK = baseATK;
  ShowHealthBar();
  Enemy = "enemy";
  // Interpolation smooths the drawn pose between physics steps, and it is the reason Mirror avoids
  // needless transform writes.
  if (engine::Rigidbody2D* body = rb.Get()) body->SetInterpolation(engine::RigidbodyInterpolation2D::Interpolate);
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (engine::SpriteRenderer* sr = spriteRenderer.Get()) sr->sortingOrder = 10;

  if (FXManager* fx = FXManager::instance.Get()) {
    if (engine::GameObject* dust = fx->PlayFX(kRunningDustEffect, transform()->position(), gameObject())) {
      // The dust rides with the hero, a little ahead of its feet.
      dust->SetParent(gameObject(), false);
      // The offset is local, so a mirrored parent flips it too: at scale 1 the dust sits 0.4 to
      // the right of a hero facing right and 0.4 to the left of one with x scale -1.
      dust->transform()->SetLocalPosition({0.4f, 0, 0});
      running = dust->GetComponentInChildren<engine::ParticleSystem>(true);
    }
  }
}

// ------------------------------------------------------------------ frame step

void 玩家主要代码::Update() {
  Mainbehavier::Update();
  ApplyHorizontalVelocity();
  GuardLedge();
  UpdateAttackLatch();
  cdcount();
  // Comes after the base step, so whatever that step did to attackable, a stiffened body leaves
  // this line unable to attack.
  if (stiffness > 0) attackable = false;
  if (attacking) SticktoGround();
  if (CType == CreatureType::Normal)
    if (HealthBar* bar = healthbar.Get()) bar->setHealth(health);
  RequestDropThrough();
  KeepPressesForNextStep();
  ShowHeroEnergyOnHud(gameObject(), TeamEnergyRatio());
}

// Horizontal speed is rebuilt from its parts each frame while the vertical speed is kept: Force 3,
// WalkForce 5 and StickForce.x -2 give 6. An x velocity written straight to the body elsewhere
// therefore lasts until the next frame step at most; a lasting push has to go into one of the
// three parts.
void 玩家主要代码::ApplyHorizontalVelocity() {
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return;
  body->SetVelocity({Force + WalkForce + StickForce.x, body->velocity().y});
}

// Pushes stop at a ledge. The velocity is already set for this frame, so a push still moves the
// body for the frame in which it meets the ledge.
void 玩家主要代码::GuardLedge() {
  // Pushes of 0.1 or less skip the edge test. WalkForce is not looked at, so walking is not
  // stopped here.
  if (std::fabs(StickForce.x) <= 0.1f && std::fabs(Force) <= 0.1f) return;
  if (!detectClosetoEdge(2)) return;
  StickForce = {0, 0};
  Force = 0;
}

// The touch flag is tested first and counts on any platform, without the stick and UI tests. The
// key has to pass all of them: holding Attack on a desktop with the pointer over a HUD button
// gives false.
bool 玩家主要代码::AttackHeld() {
  if (const PlayerInput* hub = PlayerInput::instance.Get(); hub && hub->attackPressed) return true;
  if (engine::Input::platform() != engine::PlatformKind::Desktop) return false;
  return PlayerKeyBindings::GetKey(Action::Attack) && !PressedStick() && !PointerOverUI();
}

void 玩家主要代码::UpdateAttackLatch() {
  if (!AttackHeld()) mousedown = false;
}

// ------------------------------------------------------------------ input for the modes

void 玩家主要代码::KeepPressesForNextStep() {
  if (lastStepFrame_ == engine::Time::frameCount()) return;  // this frame's steps have seen it all
  // Presses are filed under a step number instead of a flag, so nothing has to be cleared
  // afterwards. With 49 steps done they go under 50, match while step 50 runs and are stale at 51.
  // Several frames without a step write the same number, so a tap in the first of them survives to
  // the step.
  const int64_t next = engine::Time::fixedStepCount() + 1;
  for (Action a : kStepReadActions) {
    if (PlayerKeyBindings::GetKeyDown(a)) downForStep_[Index(a)] = next;
    if (PlayerKeyBindings::GetKey(a)) heldForStep_[Index(a)] = next;
  }
  if (AttackHeld()) heldForStep_[Index(Action::Attack)] = next;
}

// The step counter keeps its value after the step ends, so without the first test a frame step
// that follows would see the same press again. Entries still at 0 match no step, because steps
// count from 1.
bool 玩家主要代码::DueThisStep(int64_t step) {
  return engine::Time::inFixedTimeStep() && step == engine::Time::fixedStepCount();
}

// The live key answers first, then the filed press. IsAction stands before the array access so
// that a value that is no action is not used as an index. Actions outside kStepReadActions have no
// filed press, so for them this equals the plain key query.
bool 玩家主要代码::ModeKeyDown(Action action) const {
  if (PlayerKeyBindings::GetKeyDown(action)) return true;
  return PlayerKeyBindings::IsAction(action) && DueThisStep(downForStep_[Index(action)]);
}

bool 玩家主要代码::ModeKey(Action action) const {
  if (PlayerKeyBindings::GetKey(action)) return true;
  return PlayerKeyBindings::IsAction(action) && DueThisStep(heldForStep_[Index(action)]);
}

bool 玩家主要代码::ModeAttackHeld() const {
  return AttackHeld() || DueThisStep(heldForStep_[Index(Action::Attack)]);
}

void 玩家主要代码::cdcount() {
  // The references can be empty when the HUD is absent or replaced; while either is, the tag
  // search is repeated every frame.
  if (!cdimage || !abilitycdimage) BindCombatUI();
  UpdateCooldown(Skillcooldownnow, Skillcooldown, cdimage.Get());
  UpdateCooldown(abilitycooldownnow, abilitycooldown, abilitycdimage.Get());
}

// A cooldown of no length (or a negative one) is over at once: dividing by it would give an
// infinite step, and 1 - 0/0 in a frame of no time would leave the ratio NaN and the move unusable.
void 玩家主要代码::UpdateCooldown(float& ratio, float length, engine::Image* button) {
  if (ratio > 0) {
    // The ratio falls by the share of the length that has passed: with a length of 8 s, a frame of
    // 0.02 s takes off 0.0025. The last subtraction may end slightly below 0, so readiness has to
    // be tested as zero or less. The button still shows "Default" in that frame and turns to
    // "Activate" in the next.
    ratio = length > 0 ? ratio - engine::Time::deltaTime() / length : 0;
    if (iscontrolable) PlaySkillUIAnimation(button, "Default");
  } else if (iscontrolable) {
    PlaySkillUIAnimation(button, "Activate");
  }
}

// The energy text is shared, so just the hero the game state names as player writes it; otherwise
// several active heroes would overwrite each other's value.
void 玩家主要代码::LateUpdate() {
  GameState* gm = GameState::Current();
  UltimateEnergyText* text = UltimateEnergyText::Current();
  if (text && gm && gm->player.Get() == gameObject()) text->UpdateUltEnergyColor(ult_energy, kUltEnergyMaximum);
}

// ------------------------------------------------------------------ physics step

void 玩家主要代码::FixedUpdate() {
  Mainbehavier::FixedUpdate();
  // KeepPressesForNextStep compares this stamp with the current frame. A derived hero that
  // overrides FixedUpdate has to call this version, or its presses are filed again although a step
  // has already read them.
  lastStepFrame_ = engine::Time::frameCount();
  const float step = engine::Time::fixedDeltaTime();
  // The outer test makes resetJAcd run once, in the step that crosses zero, and not in every later
  // step, where it would cut off a new jump attack. A cooldown of 0.55 s at 0.02 s a step ends in
  // the 28th step.
  if (JAcd > 0) {
    JAcd -= step;
    if (JAcd <= 0) resetJAcd();
  }
  if (DashCD > 0) DashCD -= step;
  // Not stopped at zero: it goes on falling, so "may play" has to be tested as zero or less, not
  // as equal to zero.
  soundcount -= step;
}

void 玩家主要代码::resetJAcd() {
  SetBool("jumpattacking", false);
  JAcd = 0;
  jumpattacking = false;
}

// ------------------------------------------------------------------ gates

void 玩家主要代码::DisableEverything() {
  Mainbehavier::DisableEverything();
  SetBool("walk", false);
  jumpattacking = false;
  SetBool("jumpattacking", false);
}

void 玩家主要代码::EnableEverything() {
  Mainbehavier::EnableEverything();
  JumpAttackable = true;
}

void 玩家主要代码::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                          bool Elementattach, const Attackdata& from) {
  // Simulation, gravity and drag are restored before the hit is handled, so the knock-back acts on
  // a normally moving body even if a move had changed them.
  resetGravity();
  Mainbehavier::gethit2(dam, direction, strength, element, hm, stry, Elementattach, from);
}

// ------------------------------------------------------------------ the switch

void 玩家主要代码::reset() {
  // Without the team frames there is nobody to tell; the hero still comes in.
  controlable_services::UpdatePlayer(playerController.Get(), gameObject(), SelfElement);
  if (HeroHud* hud = HeroHud::Current()) hud->SetPortrait(portraitIndex);
  BindCombatUI();
  ShowHealthBar();
  resetGravity();
  // Undoes the disabling done by setactivefalse.
  if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
  // A hero switched back in before its attack ended is still attacking, and its gates are left as
  // they are here.
  if (!attacking) EnableEverything();
  FallingStatus();
  iscontrolable = true;
}

void 玩家主要代码::cdadjust(float time) {
  BindCombatUI();
  // The seconds on the bench become a share of the cooldown: 0.75 left of 12 s, after 6 s away,
  // gives 0.75 - 0.5 = 0.25. A longer absence may take the ratio below 0, which UpdateCooldown
  // treats as over. A length of 0 skips the division.
  Skillcooldownnow = Skillcooldown > 0 ? Skillcooldownnow - time / Skillcooldown : 0;
  abilitycooldownnow = abilitycooldown > 0 ? abilitycooldownnow - time / abilitycooldown : 0;
  PlaySkillUIAnimation(cdimage.Get(), Skillcooldownnow <= 0 ? "Activate" : "Default");
  PlaySkillUIAnimation(abilitycdimage.Get(), abilitycooldownnow < 0 ? "Activate" : "Default");
}

void 玩家主要代码::returntoIdle() {
  iscontrolable = false;
  DisableEverything();
  float delay = 0.01f;
  if (attacking) {
    if (const engine::Animator* a = anim.Get()) {
      const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
      // normalizedTime is the played share of the clip, so a 0.8 s clip at 0.25 leaves 0.8 - 0.2 =
      // 0.6 s.
      delay = info.length - info.normalizedTime * info.length;
    }
  }
  Invoke("setactivefalse", delay);
}

void 玩家主要代码::setactivefalse() {
  if (iscontrolable) return;  // switched back in meanwhile
  if (engine::Animator* a = anim.Get()) {
    // Rebound while still enabled and active, so the next switch-in does not carry on from the
    // pose and state of this one.
    a->Rebind();
    a->SetEnabled(false);
  }
  gameObject()->SetActive(false);
}

// ------------------------------------------------------------------ HUD buttons

void 玩家主要代码::BindCombatUI() {
  cdimage = FindFirstTaggedImage("Q");
  abilitycdimage = FindFirstTaggedImage("E");
  EnergyBar = controlable_services::CurrentEnergyBar();
}

// Tagged objects without an Image are passed over, so the tag may also sit on other objects. Null
// when none has one, which the callers accept.
engine::Image* 玩家主要代码::FindFirstTaggedImage(const std::string& tag) {
  for (engine::GameObject* o : engine::FindGameObjectsWithTag(tag))
    if (auto* image = o->GetComponent<engine::Image>()) return image;
  return nullptr;
}

// The animator sits on the button's parent, not on the image itself. A missing image, parent or
// animator makes this do nothing.
void 玩家主要代码::PlaySkillUIAnimation(engine::Image* image, const std::string& stateName) {
  if (!image) return;
  engine::GameObject* parent = image->gameObject()->parent();
  if (auto* a = parent ? parent->GetComponent<engine::Animator>() : nullptr) a->Play(stateName);
}

// Energy counts against 100 and is held to 0..1: 40 gives 0.4 and 250 gives 1.
float 玩家主要代码::TeamEnergyRatio() const { return std::clamp(energy / 100, 0.0f, 1.0f); }

// ------------------------------------------------------------------ weapon

void 玩家主要代码::ChangeWeapon(const engine::AssetRef<ItemData>& weapon) {
  Weapon = weapon;
  const ItemData* item = weapon.Get();
  // Computed from baseATK, not from the current ATK, so bonuses do not pile up: with a base of 20,
  // a weapon of 5 followed by one of 8 gives 28, not 33. No weapon gives the base value.
  ATK = baseATK + (item ? item->ATK : 0);
  engine::GameObject* inst = WeaponInst.Get();
  auto* sr = inst ? inst->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (sr && item && item->profo) sr->SetSprite(item->profo.Shared());
}

// ------------------------------------------------------------------ drop-through platforms

DropThroughPlatform* 玩家主要代码::Platform() const {
  engine::GameObject* o = OneWayPlatform.Get();
  return o ? o->GetComponent<DropThroughPlatform>() : nullptr;
}

// Any downward pull of the stick asks, as does a held MoveDown; the request repeats every frame.
void 玩家主要代码::RequestDropThrough() {
  DropThroughPlatform* platform = Platform();
  if (!platform) return;
  const Joystick* stick = Joystick::instance.Get();
  const bool down = PlayerKeyBindings::GetKey(Action::MoveDown) || (stick && stick->inputVector.y < 0);
  if (down) platform->through();
  // Claims the platform again whenever its rider is no longer this hero, for example after another
  // body took or cleared it while this one stayed on.
  if (platform->Rider() != gameObject()) platform->SetRider(gameObject());
}

void 玩家主要代码::OnCollisionEnter2D(const engine::Collision2D& c) {
  engine::GameObject* other = c.gameObject;
  engine::Collider2D* mine = coll.Get();
  // The touch test asks the body's main collider, so a contact made just by another collider of
  // the hero does not count as standing on the platform.
  if (!other || !mine || !c.collider || !other->CompareTag("OneWay") || !mine->IsTouching(c.collider)) return;
  OneWayPlatform = other;
  if (DropThroughPlatform* platform = Platform()) platform->SetRider(gameObject());
}

void 玩家主要代码::OnCollisionExit2D(const engine::Collision2D& c) {
  // Leaving some other object must not clear the platform. After stepping from A to B the field
  // already holds B, so a late exit from A is ignored here.
  if (!c.gameObject || c.gameObject != OneWayPlatform.Get()) return;
  if (DropThroughPlatform* platform = Platform()) platform->SetRider(nullptr);
  OneWayPlatform = nullptr;
}

// ------------------------------------------------------------------ helpers

bool 玩家主要代码::OnGroundOrBuilding() const {
  const engine::Collider2D* c = coll.Get();
  return c && (c->IsTouchingLayers(ground) || c->IsTouchingLayers(building));
}

void 玩家主要代码::SetBool(const char* name, bool v) const {
  if (engine::Animator* a = anim.Get()) a->SetBool(name, v);
}
void 玩家主要代码::SetInt(const char* name, int v) const {
  if (engine::Animator* a = anim.Get()) a->SetInteger(name, v);
}
void 玩家主要代码::SetTrigger(const char* name) const {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}
bool 玩家主要代码::GetBool(const char* name) const {
  const engine::Animator* a = anim.Get();
  return a && a->GetBool(name);
}

engine::Vec3 玩家主要代码::BodyCentre() const {
  const engine::Vec3 p = transform()->position();
  return {p.x, p.y + bodyCentre, 0};
}

// The inverse of BodyCentre: with bodyCentre 1.2, a target height of 5 puts the feet at 3.8.
// Transform and physics body are both written so that neither keeps the old place. The depth
// becomes 0.
void 玩家主要代码::PlaceCentreAt(engine::Vec3 p) {
  const engine::Vec2 feet{p.x, p.y - bodyCentre};
  transform()->SetPosition({feet.x, feet.y, 0});
  if (engine::Rigidbody2D* body = rb.Get()) body->SetPosition(feet);
}

const engine::AnimationClip* 玩家主要代码::CurrentClip() const {
  const engine::Animator* a = anim.Get();
  return a ? a->GetCurrentAnimatorClipInfo(0).clip : nullptr;
}

std::string 玩家主要代码::CurrentClipName() const {
  const engine::AnimationClip* clip = CurrentClip();
  return clip ? clip->name() : std::string();
}

void 玩家主要代码::SetFill(const engine::Ref<engine::Image>& image, float fill) {
  if (engine::Image* i = image.Get()) i->SetFillAmount(fill);
}

engine::GameObject* 玩家主要代码::Spawn(const engine::AssetRef<engine::Template>& tpl, engine::Vec3 at) {
  if (tpl.Empty()) return nullptr;
  engine::InstantiateParams p;
  p.position = at;
  return engine::Instantiate(tpl, p);
}

// Only a change of facing touches the transform: a touched transform sends its pose to the body,
// and with interpolation on that pose lags the body, so touching it every frame held the hero back.
void 玩家主要代码::Mirror(float d) {
  // Meant for a facing of 1 or -1: at scale 1.5, -1 gives (-1.5, 1.5, 1.5). The exact comparison
  // below works because the same product was written last time.
  const engine::Vec3 s{d * scale, scale, scale};
  if (transform()->localScale() != s) transform()->SetLocalScale(s);
}
