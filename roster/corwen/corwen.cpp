/*
 * Drives a fire hero's moves as a state machine on top of the hero kit base. WhileUpdate first
 * advances the ultimate's charge, the combo timer and the burn, then runs the step of the current
 * state; the Check methods read input and change state, and the enter and exit hooks pay energy,
 * start clips and set or undo gravity and invincibility. The burn works through the body's
 * element, which animcontroller turns into the visible flame and lights. `timer`, `comboTimer` and
 * `attackIndex` are shared by these steps, and an `attackIndex` of -1 marks the launcher.
 */
#include "roster/corwen/corwen.h"

#include <cmath>
#include <numbers>

#include "combat/projectiles/firebird.h"
#include "combat/services/game_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/light2d.h"
#include "heroes/kit/controlable.h"
#include "ui/hud/ingameui.h"

VEL_REGISTER_COMPONENT(Corwen);

namespace {

constexpr float kComboInputFrom = 0.75f;
constexpr float kLauncherFollowUpFrom = 0.2f;
constexpr float kLauncherVelocity = 10;
constexpr float kRiseVelocity = 15;
constexpr float kPlungeVelocity = -10;
constexpr float kPlungePush = 5;
constexpr float kHangGravity = 4;
constexpr float kSlamEarliestEnd = 0.5f;
constexpr float kRecoilPush = -3;
constexpr float kRecoilLift = -3;
constexpr float kAttackEnergy = 3;
constexpr float kJumpAttackEnergy = 5;
constexpr float kPerfectDodgeBonus = 10;
constexpr int kFirstSwingSound = 1;
constexpr int kSwingSoundsEnd = 8;  // exclusive: swing sounds are 1..7
constexpr float kBirdHeight = 1.2f;  // thrown from the chest, not the feet

}  // namespace

void Corwen::Reflect(engine::TypeBuilder<Corwen>& t) {
  t.Field("flametime", &Corwen::flametime)
      .Field("ulttimer", &Corwen::ulttimer)
      .Field("flame", &Corwen::flame)
      .Field("firebird", &Corwen::firebird)
      .Field("portraitIndex", &Corwen::portraitIndex);
  t.Method("releasfirebird", &Corwen::releasfirebird).Method("OnAnimationEnd", &Corwen::OnAnimationEnd);
}

// ------------------------------------------------------------------ bought levels

bool Corwen::Has(int level) const {
  // Without a body no level counts as bought, so the getters below fall back to their base values.
  const Controlable* body = maincode.Get();
  return body && body->HasUpgrade(level);
}

float Corwen::SkillFlameTime() const { return Has(1) ? 6 : kSkillFlame; }
float Corwen::FirebirdShare() const { return Has(2) ? 0.3f : kFirebirdShare; }
float Corwen::SkillCost() const { return Has(3) ? 15 : kSkillCost; }
float Corwen::UltCharge() const { return Has(4) ? 8 : kUltCharge; }
float Corwen::ParryEnergy() const { return Has(5) ? 20 : 10; }

void Corwen::Awake() {
  角色基础代码::Awake();
  Controlable* body = maincode.Get();
  if (!body) return;
  // The hook is installed once but asks Has(6) at each call, so a level bought later takes effect
  // at once. It captures this kit by pointer, so the kit must exist whenever the body calls it.
  body->ShouldConsumeParryCharge = [this] { return !Has(6); };
}

bool Corwen::IsActiveHero() const {
  GameState* gm = GameState::Current();
  return gm && gm->player.Get() == gameObject();
}

// ------------------------------------------------------------------ frame step

void Corwen::Update() {
  animcontroller();
  角色基础代码::Update();
}

void Corwen::animcontroller() {
  Controlable* body = maincode.Get();
  // The look follows the element, not `flametime`, so fire set by something else shows too.
  // Without a body this is false and the flame is switched off.
  const bool burning = body && body->currentElement == Mainbehavier::Element::火;
  if (engine::GameObject* f = flame.Get(); f && f->activeSelf() != burning) f->SetActive(burning);
  if (!body) return;
  for (const auto& ref : body->attackanim)
    if (engine::GameObject* o = ref.Get())
      for (auto* light : o->GetComponents<engine::Light2D>()) light->intensity = burning ? kLightIntensity : 0;
}

void Corwen::WhileUpdate(State state) {
  Controlable* body = maincode.Get();
  // A benched hero gains no charge. From -5 after a use, a full charge takes 15 s, or 13 s once
  // level 4 lowers the limit to 8.
  if (IsActiveHero()) {
    ulttimer += engine::Time::deltaTime();
    if (ulttimer >= UltCharge()) {
      ulttimer = UltCharge();
      if (body) body->SetUltimateButtonReady(true);  // kept playing, not restarted, while full
    }
  }
  UpdateComboTimer();
  // While the burn lasts, fire is written again at each step, over whatever element was set in
  // between. The step that ends it clears the element, unless `weaponenchant` is set.
  if (flametime > 0 && body) {
    flametime -= engine::Time::deltaTime();
    body->currentElement = Mainbehavier::Element::火;
    if (flametime <= 0 && !body->weaponenchant) body->currentElement = Mainbehavier::Element::无;
  }
  // The four attacking states add the frame time themselves because they bypass the base's step,
  // which would do it. A new case here must do the same, or its timer stands still.
  switch (state) {
    case State::Attack: timer += engine::Time::deltaTime(); AttackStepOfCorwen(); break;
    case State::Skill: timer += engine::Time::deltaTime(); SkillStep(); break;
    case State::JumpAttack: timer += engine::Time::deltaTime(); JumpAttackStep(); break;
    case State::ULT: timer += engine::Time::deltaTime(); HandleAttack(1); break;
    default: 角色基础代码::WhileUpdate(state); break;  // the base adds the frame time to `timer`
  }
}

void Corwen::UpdateComboTimer() {
  if (comboTimer < 0) return;  // the launcher holds the combo
  comboTimer -= engine::Time::deltaTime();
  if (comboTimer > 0) return;
  attackIndex = 0;
  // Stored as 0, not as the small negative rest (0.01 - 0.02 = -0.01), because a negative value
  // means the launcher's hold and would stop the countdown at the check above.
  comboTimer = 0;
  skillIndex = 0;
}

// A step that changed state in HandleAttack is over: the next checks would act on the new move.
void Corwen::AttackStepOfCorwen() {
  if (CheckJumping() || CheckUlting()) return;
  const State before = currentState;
  HandleAttack(1);
  // An attack that follows an attack leaves the state unchanged, so the state alone cannot show
  // it. WhileUpdate has just added the frame time, so while time runs a `timer` of 0 means that a
  // new move has begun.
  if (currentState != before || timer == 0) return;
  if (AnimaEnd(kComboInputFrom) && CheckAtacking()) return;
  // The launcher takes its follow-up from 0.2 instead of 0.75, so the jump attack can come while
  // the hero is still rising.
  if (attackIndex == -1 && AnimaEnd(kLauncherFollowUpFrom)) CheckAtacking();
}

void Corwen::SkillStep() {
  if (CheckUlting() || CheckDash() || CheckJumping()) return;
  if (Controlable* body = maincode.Get(); body && body->turnaroundable) FaceInput();
  HandleAttack(1);
}

// `trigger` latches the landing. Until then the hero can steer in the air and HandleAttack is not
// called, so the move does not end by its clip; the first grounded step starts the slam once.
void Corwen::JumpAttackStep() {
  if (!BodyOnGround() && !trigger) {
    Walk();
  } else if (BodyOnGround() && !trigger) {
    trigger = true;
    PlayMove("JA1");
    PlaySwingSound();
  }
  // `timer` is not reset on landing, so time spent in the air counts toward the half second.
  if (trigger && timer > kSlamEarliestEnd) HandleAttack(1);
}

void Corwen::HandleAttack(float offset) {
  // The order matters: before `offset` no input is read, from `offset` on a new move may start,
  // and only a clip that has reached its end without one goes on to idle. When CheckAtacking
  // starts a move, the cleanup below is skipped.
  if (!AnimaEnd(offset) || CheckAtacking() || !AnimaEnd(1)) return;
  ReturnToIdle();
  if (Controlable* body = maincode.Get()) {
    // The flag must be cleared after setelement, which raises it. Clearing the element does not
    // end a running burn: if a skill's 4 s burn has 3 s left, the next WhileUpdate sets fire
    // again.
    body->setelement(0);
    body->weaponenchant = false;
  }
}

// ------------------------------------------------------------------ input gates

bool Corwen::CheckAtacking() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  // Priority is ultimate, skill, attack. A skill press without enough energy falls through, so an
  // attack pressed with it still comes out.
  if (body->IsULT() && ulttimer >= UltCharge()) {
    ChangeState(State::ULT);
  } else if (body->IsAbility() && body->energy >= SkillCost()) {
    ChangeState(State::Skill);
  } else if (body->IsAttacking()) {
    // The launcher's mark is tested before the up input, otherwise holding up would start a second
    // launcher. Up is tested before `jumping`, so up with attack in the air also gives
    // State::Attack.
    if (attackIndex == -1) ChangeState(State::JumpAttack);
    else if (body->VM > 0) ChangeState(State::Attack);
    else if (body->jumping) ChangeState(State::JumpAttack);
    else ChangeState(State::Attack);
  } else {
    return false;
  }
  return true;
}

// The same gates as CheckAtacking without the normal attack, for states where a plain attack must
// not start a move.
bool Corwen::CheckAbility() {
  Controlable* body = maincode.Get();
  if (!body) return false;
  if (body->IsULT() && ulttimer >= UltCharge()) ChangeState(State::ULT);
  else if (body->IsAbility() && body->energy >= SkillCost()) ChangeState(State::Skill);
  else return false;
  return true;
}

bool Corwen::CheckUlting() {
  Controlable* body = maincode.Get();
  if (!body || !body->IsULT() || ulttimer < UltCharge()) return false;
  ChangeState(State::ULT);
  return true;
}

bool Corwen::CheckDashWork() {
  const bool perfect = 角色基础代码::CheckDashWork();
  if (perfect) ChangeEnergy(kPerfectDodgeBonus);
  return perfect;
}

// ------------------------------------------------------------------ states

void Corwen::WhileEnterState(State state) {
  角色基础代码::WhileEnterState(state);
  Controlable* body = maincode.Get();
  engine::Animator* a = animator.Get();
  switch (state) {
    case State::Idle: if (a) a->Play("Idle"); break;
    case State::Walk: if (a) a->Play("R"); break;
    case State::Attack:
      // The energy comes with the start of the swing, whether or not it hits.
      ChangeEnergy(kAttackEnergy);
      EnterAttack();
      break;
    case State::Skill:
      // The time is replaced, not added: a skill cut made with 12 s of the ultimate's burn left
      // brings it down to 4 s, or 6 s with level 1.
      flametime = SkillFlameTime();
      ChangeEnergy(-SkillCost());
      EnterSkill();
      break;
    case State::Parry:
      ChangeEnergy(ParryEnergy());
      if (a) a->Play("P", -1, 0);
      break;
    case State::Jump:
      if (body) body->turnaroundable = true;
      if (a) a->Play("J", -1, 0);
      break;
    case State::Fall: if (a) a->Play("F"); break;
    case State::JumpAttack: {
      ChangeEnergy(kJumpAttackEnergy);
      EnterJumpAttack();
      if (!body) break;
      engine::Rigidbody2D* rb = body->rb.Get();
      const engine::Vec2 v = Velocity();
      // Up sets the vertical speed to 15 under the hang gravity, down sets it to -10 and leaves
      // gravity as it is, and neutral keeps the current speed under the hang gravity.
      // WhileExitState restores gravity.
      if (body->VM > 0) {
        SetVelocity({v.x, kRiseVelocity});
        if (rb) rb->SetGravityScale(kHangGravity);
      } else if (body->VM < 0) {
        SetVelocity({v.x, kPlungeVelocity});
        body->moveforword(kPlungePush);
      } else if (rb) {
        rb->SetGravityScale(kHangGravity);
      }
      break;
    }
    case State::Dash:
      if (a) a->Play("D", -1, 0);
      ResetAttackCombo();
      break;
    case State::ULT:
      flametime = kUltFlame;
      // Spending the charge on entry makes the ultimate's own gates fail, so a held button cannot
      // start it again during the move.
      ulttimer = kUltAfterUse;
      if (body) {
        Controlable::PlayCombatButtonAnimation(body->CanUpdateCombatUI() ? body->cdimage.Get() : nullptr, false);
        // Both flags are undone in WhileExitState, so the ultimate has to be left through a state
        // change.
        body->isInvincible = true;
        body->turnaroundable = false;
      }
      EnterULT();
      break;
    default: break;
  }
}

void Corwen::WhileExitState(State state) {
  角色基础代码::WhileExitState(state);
  Controlable* body = maincode.Get();
  switch (state) {
    case State::Attack:
      // A `comboTimer` left at -1 would not count down any more, so the launcher's hold must end
      // with the state. A normal combo keeps its index for the next swing.
      if (attackIndex == -1) ResetAttackCombo();
      break;
    case State::JumpAttack:
      ResetGravity();
      ResetAttackCombo();
      break;
    case State::ULT:
      if (body) {
        body->isInvincible = false;
        body->turnaroundable = true;
      }
      ResetGravity();
      break;
    default: break;
  }
}

void Corwen::EnterAttack() {
  PlaySwingSound();
  Controlable* body = maincode.Get();
  // The launcher needs both up and attack at the moment of entry; with up alone the state plays
  // the next ground step.
  if (body && body->VM > 0 && body->IsAttacking()) {
    SetVelocity({Velocity().x, kLauncherVelocity});
    PlayMove("JA2");
    comboTimer = -1;
    attackIndex = -1;
    return;
  }
  comboTimer = comboResetTime;
  PlayMove("A " + std::to_string(attackIndex));
  // The index names the next step, so it advances after the clip has started: 0, 1, 2, 3, then 0
  // again.
  attackIndex = attackIndex >= 3 ? 0 : attackIndex + 1;
}

void Corwen::EnterSkill() {
  PlaySwingSound();
  // The skill refills the same timer the swings use and leaves `attackIndex` alone, so a skill cut
  // between two swings does not break the ground combo.
  comboTimer = comboResetTime;
  PlayMove("E " + std::to_string(skillIndex + 1));
  skillIndex = skillIndex >= 2 ? 0 : skillIndex + 1;
}

void Corwen::EnterJumpAttack() {
  ResetAttackCombo();
  PlayMove("JA");
}

void Corwen::EnterULT() {
  ResetAttackCombo();
  PlayMove("ULT");
  if (BodyOnGround()) return;
  Controlable* body = maincode.Get();
  if (engine::Rigidbody2D* rb = body ? body->rb.Get() : nullptr) rb->SetGravityScale(0);
  // In the air the hero drifts on at half speed without gravity: (6, -8) becomes (3, -4).
  // WhileExitState gives the gravity back.
  SetVelocity(Velocity() * 0.5f);
}

// Goes to idle directly, without the element cleanup that HandleAttack does.
void Corwen::OnAnimationEnd() { ChangeState(State::Idle); }

// Every attacking move starts from its first frame and is logged, so a run can follow the combo.
void Corwen::PlayMove(const std::string& state) {
  engine::GameEvents::Emit("move", {{"hero", gameObject()->name()}, {"move", state}});
  if (engine::Animator* a = animator.Get()) a->Play(state, -1, 0);
}

void Corwen::PlaySwingSound() { PlaySelfSound(engine::Random::Range(kFirstSwingSound, kSwingSoundsEnd)); }

// ------------------------------------------------------------------ energy and the switch-in

void Corwen::ChangeEnergy(float amount) {
  角色基础代码::ChangeEnergy(amount);
  Controlable* body = maincode.Get();
  // Checked after the base has changed the energy. With 16 energy the button lights at level 3
  // (cost 15) but not before it (cost 20). A benched hero must not touch the button of the one on
  // the field.
  if (body && IsActiveHero()) body->SetAbilityButtonReady(body->energy >= SkillCost());
}

void Corwen::onreset() {
  角色基础代码::onreset();
  Controlable* body = maincode.Get();
  // Benched, the body lost every action; coming back it may turn and act again at once.
  if (body) body->turnaroundable = body->abilityable = true;
  if (!body || !CanUpdateCombatUI()) return;
  if (InGameUI* hud = InGameUI::instance.Get()) {
    hud->SetPortrait(portraitIndex);
    hud->SetEbar(0);
  }
  // The HUD may still show the previous hero, so text and both buttons are set again from this
  // hero's own values.
  ChangeText(CurrentUltEnergyForUI());
  body->SetUltimateButtonReady(ulttimer >= UltCharge());
  body->SetAbilityButtonReady(body->energy >= SkillCost());
}

// ------------------------------------------------------------------ the firebird

void Corwen::releasfirebird() {
  Controlable* body = maincode.Get();
  if (!body) return;
  const engine::Vec3 p = transform()->position();
  body->CurrentTarget = body->FindClosestTarget(kFirebirdRangeY, kFirebirdRangeX);
  // Without a target the bird flies level in the facing direction: at (5, 2) with an x scale of -1
  // the aim is (4, 2), which gives the direction (-1, 0).
  engine::Vec2 aim{p.x + transform()->localScale().x, p.y};
  if (engine::GameObject* target = body->CurrentTarget.Get()) aim = target->transform()->position().xy();
  const engine::Vec2 dir = releasfirebird360(aim);
  body->moveforword(kRecoilPush);
  // Read after the push, so the horizontal speed it gave is kept. The lift opposes the throw: a
  // bird thrown down with dir.y -0.5 lifts the hero at 1.5, one thrown straight up presses him
  // down at 3.
  SetVelocity({Velocity().x, kRecoilLift * dir.y});
}

engine::Vec2 Corwen::releasfirebird360(engine::Vec2 target) {
  const engine::Vec3 p = transform()->position();
  engine::Vec2 dir{target.x - p.x, target.y - p.y};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  // A target exactly on the hero would divide by zero; the zero direction gives angle 0 and no
  // vertical recoil.
  dir = length > 0 ? engine::Vec2{dir.x / length, dir.y / length} : engine::Vec2{};
  const float angle = std::atan2(dir.y, dir.x) * 180 / std::numbers::pi_v<float>;
  Controlable* body = maincode.Get();
  // The direction is returned even when no bird can be made, so the caller's recoil still happens.
  if (firebird.Empty() || !body) return dir;
  engine::InstantiateParams params;
  params.position = engine::Vec3{p.x, p.y + kBirdHeight, p.z};
  params.rotation = engine::Quat::AngleZ(angle);
  engine::GameObject* o = engine::Instantiate(firebird, params);
  if (!o) return dir;
  // ATK 200 at 100 percent gives 200 x 100 x 0.2 / 100 = 40, or 60 with level 2.
  if (auto* bird = o->GetComponent<火鸟>()) bird->damage = body->ATK * body->ATKpercent * FirebirdShare() / 100;
  engine::Transform* t = o->transform();
  const engine::Vec3 s = t->localScale();
  // A bird turned past 90 degrees would fly upside down, so its y scale is made negative: at 150
  // degrees a y scale of 1 becomes -1. Taking the absolute value first makes the result
  // independent of the template's sign.
  t->SetLocalScale({s.x, std::fabs(angle) > 90 ? -std::fabs(s.y) : std::fabs(s.y), s.z});
  return dir;
}
