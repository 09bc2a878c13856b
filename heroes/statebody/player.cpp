// Creation, start, set-up, the frame and physics steps, the switch interface, parking and the
// one-way platforms of the state-machine hero body.
#include "heroes/statebody/player.h"

#include <algorithm>
#include <cmath>

#include "combat/body/globle.h"
#include "combat/fx/fxmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "combat/services/training_agent.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/body/hero_body_setup.h"
#include "heroes/input/joystick.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/services/hud.h"
#include "heroes/services/platform.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playeranimationenum.h"
#include "heroes/statebody/playerattackstate.h"
#include "heroes/statebody/playerdashstate.h"
#include "heroes/statebody/playeridlestate.h"
#include "heroes/statebody/playerstatemachine.h"
#include "heroes/statebody/playerwalkstate.h"

VEL_REGISTER_COMPONENT(Player);

namespace {
constexpr int kRunningDustEffect = 5;
}  // namespace

// Both are defined here because the state classes are complete in this file, which destroying
// their unique_ptr members requires.
Player::Player() = default;
Player::~Player() = default;

void Player::Reflect(engine::TypeBuilder<Player>& t) {
  using P = Player;
  PlayerScript::ReflectFields(t);
  t.Field("OneWayPlatform", &P::OneWayPlatform)
      .Field("HM", &P::HM)
      .Field("HM2", &P::HM2)
      .Field("VM", &P::VM)
      .Field("ability_count", &P::ability_count)
      .Field("Running", &P::Running)
      .Field("Falling", &P::Falling)
      .Field("Controlable", &P::Controlable)
      .Field("AttackHoldTime", &P::AttackHoldTime)
      .Field("Resource", &P::Resource)
      .Field("ResourceTemplate", &P::ResourceTemplate)
      .Field("Resource1", &P::Resource1)
      .Field("Resource2", &P::Resource2)
      .Field("skillIcon", &P::skillIcon)
      .Field("ultIcon", &P::ultIcon)
      .Field("energy", &P::energy)
      .Field("ult_energy", &P::ult_energy)
      .Field("required_energy", &P::required_energy)
      .Field("nextSkillIsFree", &P::nextSkillIsFree)
      .Field("chargedAttackTier", &P::chargedAttackTier)
      .Field("ultimateDamageBuffEndTime", &P::ultimateDamageBuffEndTime)
      .Field("dashcd", &P::dashcd)
      .Field("ml_leftclick", &P::ml_leftclick)
      .Field("ml_rightclick", &P::ml_rightclick)
      .Field("ml_eclick", &P::ml_eclick)
      .Field("ml_qclick", &P::ml_qclick)
      .Field("jumpcount", &P::jumpcount)
      .Field("attackcountMax", &P::attackcountMax)
      .Field("Walking", &P::Walking)
      .Field("Jumpattacking", &P::Jumpattacking)
      .Field("DashAble", &P::DashAble)
      .Field("ml_spaceclick", &P::ml_spaceclick)
      .Field("Dashing", &P::Dashing)
      .Field("portraitIndex", &P::portraitIndex)
      .Field("ebarIndex", &P::ebarIndex)
      .Field("stateName", &P::stateName);

  // The cast on Initialize selects the form that takes no arguments and returns nothing.
  t.Method("AnimationTriggerEvent", &P::AnimationTriggerEvent)
      .Method("DoDamage", &P::DoDamage)
      .Method("refreshDirection", &P::refreshDirection)
      .Method("StopAttacking", &P::StopAttacking)
      .Method("StartParry", &P::StartParry)
      .Method("Initialize", static_cast<void (P::*)()>(&P::Initialize))
      .Method("reset", &P::reset)
      .Method("returntoIdle", &P::returntoIdle)
      .Method("setactivefalse", &P::setactivefalse);
}

void Player::DefaultAnimation(int layer) { (void)layer; }

// Gives nullptr until Awake has built the machine, so callers test the result.
PlayerState* Player::CurrentState() const { return StateMachine ? StateMachine->CurrentPlayerState() : nullptr; }

TrainingAgentHooks* Player::Agent() const { return isagent ? GetComponent<TrainingAgentHooks>() : nullptr; }

// ------------------------------------------------------------------ creation and start

void Player::Awake() {
  Mainbehavier::Awake();
  playerAnimationEnum = GetComponent<PlayerAnimationEnum>();
  // The machine comes first because each state is handed its raw pointer along with this body.
  StateMachine = std::make_unique<PlayerStateMachine>();
  PlayerStateMachine* m = StateMachine.get();
  IdleState = std::make_unique<PlayerIdleState>(this, m);
  WalkState = std::make_unique<PlayerWalkState>(this, m);
  AbilityState = std::make_unique<PlayerAbilityState>(this, m);
  AttackState = std::make_unique<PlayerAttackState>(this, m);
  DashState = std::make_unique<PlayerDashState>(this, m);
  // Finding the hooks turns isagent on; not finding them leaves a value set elsewhere as it was.
  if (GetComponent<TrainingAgentHooks>()) isagent = true;
  _Initialize(nullptr);
}

void Player::Start() {
  // The machine gets idle as its first state before set-up runs, so the change to the entrance
  // below has a state to leave.
  StateMachine->Initialize(IdleState.get());
  Initialize();
  // The type is set before the change, so it is already in place when the ability state is
  // entered.
  AbilityState->type = -1;
  StateMachine->ChangeState(AbilityState.get());  // the entrance
}

// ------------------------------------------------------------------ set-up (once)

void Player::Initialize() {
  // Later calls return here, so health, energy and the dust effect are not set up a second time.
  if (Initialized == 1) return;
  FindCameraPoint();
  // The object's z scale is the hero's size; its x and y are not read.
  scale = transform()->localScale().z;
  toughnessmax = 0;
  health = 80;  // the shared set-up keeps it as the maximum unless scene data gave one
  Globle::globles = 0;
  // The target is the opposite side: a body tagged "enemy" hunts "Player", any other hunts
  // "enemy". It is chosen before the first attack area below copies it.
  Enemy = CompareTag("enemy") ? "Player" : "enemy";
  if (!attackarea.empty()) {
    if (engine::GameObject* first = attackarea.front().Get())
      if (auto* area = first->GetComponent<::attackarea>()) area->enemytag = Enemy;
  }

  Mainbehavier::Initialize();

  BindHudAtSetUp();
  required_energy = kSkillCost;
  Add_Resource(3);
  energy = 0;
  SetUpHeroBodyDefaults(*this);
  // Physics steps and frames run at different rates; interpolation keeps the drawn hero from
  // stuttering between steps.
  if (engine::Rigidbody2D* body = rb.Get()) body->SetInterpolation(engine::RigidbodyInterpolation2D::Interpolate);
  auto* sr = GetComponent<engine::SpriteRenderer>();
  spriteRenderer = sr;
  if (sr) sr->sortingOrder = 10;

  if (FXManager* fx = FXManager::instance.Get())
    if (engine::GameObject* dust = fx->PlayFX(kRunningDustEffect, {0.4f, 0, 0}, gameObject()))
      running = dust->GetComponent<engine::ParticleSystem>();
}

void Player::FindCameraPoint() {
  engine::Transform* cmp = transform()->Find("CMP");
  CameraPoint = cmp ? cmp->gameObject() : nullptr;
}

// ------------------------------------------------------------------ frame step

bool Player::IsCurrentHero() const {
  // Without a game manager this is false, so no hero reads input or refreshes the HUD.
  const GameState* gm = GameState::Current();
  return gm && gm->player.Get() == gameObject();
}

// The order matters: parking first, then the state's frame step, then input, then the velocity,
// then landing. Since the state runs before ReadPlayerInput, it works with the axes read in the
// previous frame.
void Player::Update() {
  if (GameState::IsGameplayPaused()) {
    // A pause drops the hold time, so a charge begun before it does not carry on afterwards.
    AttackHoldTime = 0;
    return;
  }
  Mainbehavier::Update();
  ParkWhenBenched();
  if (!gameObject()->activeInHierarchy()) return;  // parked just now

  // Time adds up while Attack() holds and falls to zero in the first frame without it: five held
  // frames of 0.02 s give 0.1, the release gives 0.
  AttackHoldTime = Attack() ? AttackHoldTime + engine::Time::deltaTime() : 0.0f;
  if (PlayerState* s = CurrentState()) s->FrameUpdate();

  if (IsCurrentHero()) {
    RefreshHud();
    if (Controlable) ReadPlayerInput();
  }
  // Must come before the velocity is built, which would otherwise still contain the pushes that
  // this clears.
  GuardLedge();
  if (engine::Rigidbody2D* body = rb.Get()) {
    const engine::Vec2 v = body->velocity();
    // Horizontal speed is rebuilt each frame from three sources, for example Force 0, WalkForce 6
    // and StickForce.x 2 give 8. The vertical speed is passed through so that gravity and jumps
    // keep working.
    body->SetVelocity({Force + WalkForce + StickForce.x, v.y});
    // Marking the fall as a jump lets Land() handle the touchdown, as it ignores a hero that is
    // not jumping.
    if (CurrentState() == IdleState.get() && v.y < -0.1f) jumping = true;  // walked off a ledge
  }
  Land();
  // The hit flag is cleared as it is read, so one hit forces idle once, whatever state was
  // running.
  if (GetBool(Kelm::Clipwright::Parameters::GetHit)) {
    SetBool(Kelm::Clipwright::Parameters::GetHit, false);
    StateMachine->ChangeState(IdleState.get());
  }
  stateName = CurrentState() ? CurrentState()->Name() : "none";
}

// A hero that is not the game manager's current hero finishes its attack, ability or dash and
// parks once it is back in idle or walk. Without a game manager nobody benches the hero.
void Player::ParkWhenBenched() {
  if (!GameState::Current() || IsCurrentHero()) return;
  // Control goes at once, even in the middle of an attack; the state itself still runs until the
  // check below finds idle or walk.
  Controlable = false;
  PlayerState* s = CurrentState();
  if (s == IdleState.get() || s == WalkState.get()) {
    DisableEverything();
    setactivefalse();
  }
}

void Player::ReadPlayerInput() {
  using Action = PlayerKeyBindings::Action;
  // HM is the analogue axis and HM2 the digital one used for facing. Without a held stick both are
  // the key value.
  HM = HM2 = PlayerKeyBindings::GetHorizontal();
  VM = PlayerKeyBindings::GetVertical();
  const Joystick* stick = Joystick::instance.Get();
  const bool stickHeld = stick && stick->pressed;
  if (stickHeld) {
    const engine::Vec2 s = stick->inputVector;
    // Keys and stick add up within -1 to 1: key 1 with stick -0.4 gives 0.6, key 1 with stick 0.5
    // stays at 1.
    HM = std::clamp(HM + s.x, -1.0f, 1.0f);
    VM = std::clamp(VM + s.y, -1.0f, 1.0f);
    // A held stick alone decides HM2, so a stick inside the threshold gives 0 even while a
    // direction key is down.
    HM2 = std::fabs(s.x) > kStickDigital ? (s.x >= 0 ? 1.0f : -1.0f) : 0.0f;
  }
  // With no horizontal input the last facing is kept, so direction does not become 0 here.
  if (turnaroundable && HM2 != 0) direction = HM2;
  // Drop through the platform the hero stands on while down is held.
  const bool down = PlayerKeyBindings::GetKey(Action::MoveDown) || (stick && stick->inputVector.y < 0);
  DropThroughPlatform* platform = PlatformComponent();
  if (down && platform) platform->through();
  // Takes the platform back when its rider is someone else or nobody, which the collision callback
  // alone would not do while the hero just stands there.
  if (platform && platform->Rider() != gameObject()) platform->SetRider(gameObject());
}

// Near an edge the pushes stop, so the hero is not shoved off it.
void Player::GuardLedge() {
  // WalkForce is not part of the test, so the player can still walk off a ledge. Pushes of 0.1 or
  // less are ignored.
  if ((std::fabs(StickForce.x) > 0.1f || std::fabs(Force) > 0.1f) && detectClosetoEdge(2)) {
    StickForce = {0, 0};
    Force = 0;
    return;
  }
  // A comparison with NaN is false, so a NaN Force does not count as a push above and reaches this
  // report. The other two terms are checked only then, to help find the source; no value is
  // changed.
  if (std::isnan(Force)) {
    engine::Log::Error("Force is NaN!");
    if (std::isnan(WalkForce)) engine::Log::Error("WalkForce is NaN!");
    if (std::isnan(StickForce.x)) engine::Log::Error("StickForce.x is NaN!");
  }
}

void Player::Land() {
  if (!jumping) return;
  engine::Rigidbody2D* body = rb.Get();
  // Falling latches once the hero stops rising. A hero that has just taken off may still touch the
  // floor, but with upward speed and Falling unset it is not taken as landed.
  if (body && body->velocity().y <= 0) Falling = true;
  engine::Collider2D* c = coll.Get();
  if (!Falling || !c) return;
  engine::LayerMask floor = ground;
  // Roofs count as floor: the two layer masks are joined bit by bit, so 0100 and 1000 give 1100.
  floor.value |= building.value;
  if (!c->IsTouchingLayers(floor)) return;
  jumping = false;
  jumpable = true;
  Falling = false;
  // A landing during an attack clears only the jump flags; the attack keeps its state, and the
  // lines below, which return to idle and allow switching, are skipped.
  if (attacking) return;
  if (CurrentState() != IdleState.get()) StateMachine->ChangeState(IdleState.get());
  PlayState("OriselleIDLE");
  turnaroundable = true;
  if (GameState* gm = GameState::Current()) gm->changecharacterable = true;
  abilityable = true;
}

void Player::LateUpdate() {
  UltimateEnergyText* text = UltimateEnergyText::Current();
  // The text is shared by the whole team, so only the controlled current hero colours it.
  if (text && Controlable && IsCurrentHero()) text->UpdateUltEnergyColor(ult_energy, kUltimateEnergyMax);
}

// ------------------------------------------------------------------ physics step

void Player::FixedUpdate() {
  Mainbehavier::FixedUpdate();
  // Counts in physics time and does not stop at 0, so a long unused dash leaves a negative value.
  dashcd -= engine::Time::fixedDeltaTime();
  if (PlayerState* s = CurrentState()) s->PhysicsUpdate();
}

// ------------------------------------------------------------------ switch interface

void Player::reset() {
  AttackHoldTime = 0;
  GameState* gm = GameState::Current();
  // Only the current hero goes on from here; another one hides its resource widget and keeps its
  // other flags as they are.
  Controlable = gm && IsCurrentHero();
  if (!Controlable) {
    ShowResource(false);
    return;
  }
  RefreshHudAtSwitchIn();
  ShowHealthBar();
  isInvincible = false;
  Controlable = true;
  attackable = true;
  attacking = false;
  walkable = true;
  jumpable = true;
}

// Gives up control without changing the state. ParkWhenBenched() does the parking later, once the
// running move is back in idle or walk.
void Player::returntoIdle() {
  Controlable = false;
  ShowResource(false);
}

// State, animator and invincibility are put back before the object is switched off, so nothing of
// the old move is left when it is switched on again. stateName is written here because Update
// returns before its own write once the object is inactive.
void Player::setactivefalse() {
  StateMachine->ChangeState(IdleState.get());
  PlayState("OriselleIDLE");
  if (engine::Animator* a = anim.Get()) a->Rebind();
  isInvincible = false;
  stateName = CurrentState()->Name();
  gameObject()->SetActive(false);
}

void Player::AnimationTriggerEvent(AnimationTriggerType t) {
  // The event goes to whatever state is current when it arrives, which need not be the one that
  // started the clip.
  if (PlayerState* s = CurrentState()) s->AnimationTriggerEvent(t);
}

// ------------------------------------------------------------------ one-way platforms

DropThroughPlatform* Player::PlatformComponent() const {
  engine::GameObject* o = OneWayPlatform.Get();
  // Gives nullptr both when no platform is recorded and when the recorded object has no platform
  // component.
  return o ? o->GetComponent<DropThroughPlatform>() : nullptr;
}

void Player::OnCollisionEnter2D(const engine::Collision2D& c) {
  engine::GameObject* other = c.gameObject;
  engine::Collider2D* own = coll.Get();
  // The hero's main collider itself must be touching; contact through another of its colliders
  // does not record the platform.
  if (!other || !own || !c.collider || !other->CompareTag("OneWay") || !own->IsTouching(c.collider)) return;
  OneWayPlatform = other;
  if (DropThroughPlatform* platform = PlatformComponent()) platform->SetRider(gameObject());
}

void Player::OnCollisionExit2D(const engine::Collision2D& c) {
  engine::GameObject* other = c.gameObject;
  // Only leaving the recorded platform counts. If the hero touches B before the exit from A
  // arrives, that exit is ignored and B stays recorded.
  if (!other || OneWayPlatform.Get() != other) return;
  // The rider is cleared first, because PlatformComponent() finds the platform through
  // OneWayPlatform, which the next line empties.
  if (DropThroughPlatform* platform = PlatformComponent()) platform->SetRider(nullptr);
  OneWayPlatform = nullptr;
}
