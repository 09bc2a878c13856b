// Set-up, the frame step, the switch interface, team energy, the HUD buttons and facing.
#include "heroes/kit/controlable.h"

#include <algorithm>
#include <cmath>

#include "combat/body/globle.h"
#include "combat/fx/fxmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/image.h"
#include "heroes/body/hero_body_setup.h"
#include "heroes/body/hud_energy.h"
#include "heroes/kit/controlable_services.h"

// Runs the part of a hero body that its kit does not supply. Each frame the forces set on the body
// become velocity first; then the ground, the axes, the hold timers and the facing are read anew
// for the kit to use. The switch goes through reset(), which takes control only when the game
// state names this object as the player, and through returntoIdle() or setactivefalse(), which
// give it up. Energy is kept and reported for a benched hero too, while the shared bar and buttons
// are written only by the hero on the field.
VEL_REGISTER_COMPONENT(Controlable);

void Controlable::Reflect(engine::TypeBuilder<Controlable>& t) {
  using C = Controlable;
  // PlayerScript is a second base beside Mainbehavier, so its fields are added by hand.
  PlayerScript::ReflectFields(t);
  t.Field("HM", &C::HM)
      .Field("HM2", &C::HM2)
      .Field("VM", &C::VM)
      .Field("Walking", &C::Walking)
      .Field("Running", &C::Running)
      .Field("Dashing", &C::Dashing)
      .Field("Jumpattacking", &C::Jumpattacking)
      .Field("Falling", &C::Falling)
      .Field("OnGround", &C::OnGround)
      .Field("isControlable", &C::isControlable)
      .Field("isParrying", &C::isParrying)
      .Field("canParry", &C::canParry)
      .Field("incomingDamageMultiplier", &C::incomingDamageMultiplier)
      .Field("holdThreshold", &C::holdThreshold)
      .Field("eHoldTime", &C::eHoldTime)
      .Field("attackHoldTime", &C::attackHoldTime)
      .Field("spaceHoldTime", &C::spaceHoldTime)
      .Field("OneWayPlatform", &C::OneWayPlatform)
      .Field("Resource", &C::Resource)
      .Field("abilitycdimage", &C::abilitycdimage)
      .Field("EnergyBar", &C::EnergyBar)
      .Field("cdimage", &C::cdimage)
      .Field("skillIcon", &C::skillIcon)
      .Field("ultIcon", &C::ultIcon)
      .Field("energy", &C::energy)
      .Field("teamEnergyMaximum", &C::teamEnergyMaximum);

  // StartAttacking has two overloads, and the cast picks the one without arguments; a bare member
  // pointer would be ambiguous.
  t.Method("StartAttacking", static_cast<void (C::*)()>(&C::StartAttacking))
      .Method("KeeepAttacking", &C::KeeepAttacking)
      .Method("StopAttacking", &C::StopAttacking)
      .Method("PlayShockWave", &C::PlayShockWave)
      .Method("FacetoDirection", &C::FacetoDirection)
      .Method("FacetoToInput", &C::FacetoToInput)
      .Method("UpdateHoldTimers", &C::UpdateHoldTimers)
      .Method("BindCombatUI", &C::BindCombatUI)
      .Method("SetUltimateButtonReady", &C::SetUltimateButtonReady)
      .Method("SetAbilityButtonReady", &C::SetAbilityButtonReady)
      .Method("Initialize", static_cast<void (C::*)()>(&C::Initialize))
      .Method("reset", &C::reset)
      .Method("returntoIdle", &C::returntoIdle)
      .Method("setactivefalse", &C::setactivefalse);
}

// ------------------------------------------------------------------ set-up

void Controlable::Initialize() {
  // The camera point is known from the first switch-in on: the game manager reads it right after
  // this set-up, before the deferred start.
  FindCameraPoint();
  // Start calls this again after an early set-up. Once Initialized reads 1 the call ends here, so
  // health and the flags below are not put back to their starting values.
  if (Initialized == 1) return;
  OnGround = true;
  Jumpattacking = false;
  scale = transform()->localScale().z;
  toughnessmax = 0;
  // The shared set-up takes this as the maximum unless scene data gave one.
  health = 80;
  Globle::globles = 0;
  if (!attackarea.empty()) {
    if (engine::GameObject* first = attackarea.front().Get())
      if (auto* area = first->GetComponent<::attackarea>()) area->enemytag = "enemy";
  }

  Mainbehavier::Initialize();

  SetUpHeroBodyDefaults(*this);
  // Written after both shared set-ups, so this value stands whatever they put there.
  Enemy = "enemy";
}

void Controlable::Start() {
  Initialize();
  // The size, not the facing: a hero that came in facing left must not take -1 for its size.
  scale = std::fabs(transform()->localScale().x);
  FindCameraPoint();
}

void Controlable::Land() {
  jumping = false;
  jumpable = true;
  Falling = false;
}

void Controlable::FindCameraPoint() {
  // A hero without this child gets a null CameraPoint, so no earlier object is left in the field.
  engine::Transform* cmp = transform()->Find("CMP");
  CameraPoint = cmp ? cmp->gameObject() : nullptr;
}

// ------------------------------------------------------------------ steps

void Controlable::Update() {
  // The order below matters. The ledge guard must clear a push before it enters the velocity, and
  // the axes must be read before the timers and the facing, which use this frame's VM and HM2.
  Mainbehavier::Update();
  GuardLedge();
  ApplyHorizontalVelocity();
  TestGround();
  ReadAxes();
  UpdateHoldTimers();
  TurnToInput();
  RequestDropThrough();
  ShowHeroEnergyOnHud(gameObject(), TeamEnergyRatio());
}

void Controlable::FixedUpdate() { Mainbehavier::FixedUpdate(); }

// A push that would carry the hero over a ledge is dropped.
void Controlable::GuardLedge() {
  // Only pushes are judged: WalkForce is not looked at, so a hero can still walk off a ledge. A
  // Force of 0.05 alone returns here, one of -0.5 goes on to the edge test.
  if (std::fabs(StickForce.x) <= 0.1f && std::fabs(Force) <= 0.1f) return;
  if (!detectClosetoEdge(2)) return;
  StickForce = {0, 0};
  Force = 0;
}

void Controlable::ApplyHorizontalVelocity() {
  engine::Rigidbody2D* body = rb.Get();
  if (!body) return;
  // The vertical speed is handed back unchanged, so jumps and falls survive. Force 2, WalkForce 5
  // and StickForce.x -1 give a horizontal speed of 6.
  body->SetVelocity({Force + WalkForce + StickForce.x, body->velocity().y});
}

void Controlable::TestGround() {
  engine::Collider2D* c = coll.Get();
  OnGround = c && (c->IsTouchingLayers(ground) || c->IsTouchingLayers(building));
}

// The object's scale is not flipped here: the kits face by FacetoDirection / FacetoToInput.
void Controlable::TurnToInput() {
  // With no horizontal input the last direction stays, so direction does not become 0 here.
  if (turnaroundable && HM2 != 0) direction = HM2;
}

// ------------------------------------------------------------------ the switch

void Controlable::reset() {
  GameState* gm = GameState::Current();
  // The caller must make this object the game state's player before reset(); otherwise the hero
  // stays benched, although the rest of the method still runs.
  isControlable = gm && gm->player.Get() == gameObject();
  playerController = controlable_services::TeamFramesObject();
  // This has to come before OnReset: the kit's handler writes the energy bar and the buttons
  // through the images bound here.
  if (isControlable) {
    ShowResource(true);
    BindCombatUI();
    controlable_services::UpdatePlayer(playerController.Get(), gameObject(), SelfElement);
  }
  OnReset.Raise();
  if (CanUpdateCombatUI()) {
    TintCombatButtons();
  }
  ShowHealthBar();
  // Whatever state the hero was switched out in, it comes back vulnerable and free to move, attack
  // and jump.
  isInvincible = false;
  walkable = attackable = jumpable = true;
  attacking = false;
}

void Controlable::returntoIdle() {
  if (!isControlable) return;
  DisableEverything();
  isInvincible = false;
  isControlable = false;
  ShowResource(false);
}

// Clears the flag alone. The widget and the invulnerability stay as they are, unlike in
// returntoIdle().
void Controlable::setactivefalse() { isControlable = false; }

void Controlable::ShowResource(bool shown) {
  if (engine::Transform* r = Resource.Get()) r->gameObject()->SetActive(shown);
}

void Controlable::TintCombatButtons() {
  const engine::Color c = getcolorcode(SelfElement, 255);
  if (engine::Image* q = cdimage.Get()) q->color = c;
  if (engine::Image* e = abilitycdimage.Get()) e->color = c;
}

// ------------------------------------------------------------------ team energy

float Controlable::TeamEnergyRatio() const {
  // The floor of 0.01 keeps the division valid. 50 of 100 gives 0.5, and energy above the maximum
  // still reads 1.
  return std::clamp(energy / std::max(teamEnergyMaximum, 0.01f), 0.0f, 1.0f);
}

bool Controlable::CanUpdateCombatUI() const {
  GameState* gm = GameState::Current();
  // Both tests are needed: setactivefalse() can clear the flag while the game state still names
  // this hero.
  return isControlable && gm && gm->player.Get() == gameObject();
}

void Controlable::ChangeEnergy(float amount, float fullamount) {
  if (!EnergyBar) EnergyBar = controlable_services::CurrentEnergyBar();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. 95 plus 10 with a full amount of 100 ends at 100.
  energy = std::clamp(energy + amount, 0.0f, std::max(fullamount, 0.0f));
  teamEnergyMaximum = std::max(fullamount, 0.01f);
  // Reported ahead of the HUD test, so a benched hero's gain reaches the team frames too.
  controlable_services::ReportCharacterEnergy(gameObject(), TeamEnergyRatio());
  engine::Image* bar = EnergyBar.Get();
  if (!CanUpdateCombatUI() || !bar) return;
  if (energy < fullamount) {
    // Energy is at least 0, so fullamount is above 0 in this branch and the division is valid.
    bar->SetFillAmount(energy / fullamount);
  } else {
    bar->SetFillAmount(1);
    energy = fullamount;
  }
}

// ------------------------------------------------------------------ HUD buttons

void Controlable::BindCombatUI() {
  cdimage = FindFirstTaggedImage("Q");
  abilitycdimage = FindFirstTaggedImage("E");
  EnergyBar = controlable_services::CurrentEnergyBar();
}

engine::Image* Controlable::FindFirstTaggedImage(const std::string& tagName) {
  for (engine::GameObject* o : engine::FindGameObjectsWithTag(tagName))
    if (auto* image = o->GetComponent<engine::Image>()) return image;
  return nullptr;
}

void Controlable::PlayCombatButtonAnimation(engine::Image* image, bool ready) {
  if (!image) return;
  // The animator sits on the parent of the image's object; without a parent or an animator nothing
  // plays.
  engine::GameObject* parent = image->gameObject()->parent();
  engine::Animator* a = parent ? parent->GetComponent<engine::Animator>() : nullptr;
  if (a) a->Play(ready ? "Activate" : "Default");
}

void Controlable::SetUltimateButtonReady(bool ready) {
  if (CanUpdateCombatUI()) PlayCombatButtonAnimation(cdimage.Get(), ready);
}

void Controlable::SetAbilityButtonReady(bool ready) {
  if (CanUpdateCombatUI()) PlayCombatButtonAnimation(abilitycdimage.Get(), ready);
}

// ------------------------------------------------------------------ facing and effects

void Controlable::FacetoDirection(float d) {
  // Pass -1, 0 or 1, as the value is multiplied into the width. With scale 1.5, -1 gives (-1.5,
  // 1.5, 1.5), and 0 keeps the last facing.
  if (d != 0) direction = d;
  transform()->SetLocalScale({direction * scale, scale, scale});
}

void Controlable::FacetoToInput() { FacetoDirection(HM2); }

void Controlable::PlayShockWave() {
  if (FXManager* fx = FXManager::instance.Get()) fx->PlayFX(2, transform()->position());
}
