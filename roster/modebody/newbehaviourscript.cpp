/*
 * Drives a fire hero's melee, plunge, three-step skill, firebird and parry on top of the shared
 * body. Input modes run in the frame step, facing and walking in the physics step, both only for a
 * controllable hero of the player's team. `fallingattack` carries a plunge from JumpAttackMode to
 * RunPlunge, and `currentElement` carries the timed enchantment from RunFireWeapon to the flame's
 * look. Skill steps and Floating grant invincibility, which StopAttacking takes away, so a move
 * that grants it has to end there.
 */
#include "roster/modebody/newbehaviourscript.h"

#include <cmath>

#include "combat/audio/soundmanager.h"
#include "combat/melee/attackarea.h"
#include "combat/projectiles/firebird.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/light2d.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "heroes/input/playerkeybindings.h"
#include "roster/modebody/camera_zoom.h"

VEL_REGISTER_COMPONENT(NewBehaviourScript);

namespace {
gamemanager* Manager() { return gamemanager::instance.Get(); }
}  // namespace

void NewBehaviourScript::Reflect(engine::TypeBuilder<NewBehaviourScript>& t) {
  using N = NewBehaviourScript;
  t.Field("flame", &N::flame)
      .Field("firebird", &N::firebird)
      .Field("abilitycount", &N::abilitycount)
      .Field("flametime", &N::flametime)
      .Field("fallingattack", &N::fallingattack)
      .Field("SoundEffects", &N::SoundEffects);
  t.Method("StartAttacking", static_cast<void (N::*)()>(&N::StartAttacking))
      .Method("StopAttacking", &N::StopAttacking)
      .Method("releasfirebird", &N::releasfirebird)
      .Method("Floating", &N::Floating)
      .Method("PlaySound", static_cast<void (N::*)(int)>(&N::PlaySound));
}

// The start comes after the first switch-in, which brought the hero in falling; clearing `jumping`
// alone would leave the animator's falling pose with no landing to end it (the landing needs
// `jumping`), and a hero that may not walk until it jumps. The pose is cleared with it.
void NewBehaviourScript::Start() {
  flametime = 0;
  Mainbehavier::Start();
  defaultsound = false;
  jumping = false;
  SetBool("jumping", false);
  SetBool("falling", false);
  selfhitmode = hitmode::z重击;
  abilitycount = 1;
  EnableEverything();
}

void NewBehaviourScript::Update() {
  玩家主要代码::Update();
  if (ai && team == Team::Player && iscontrolable) {
    movement();
    JumpMode();
    JumpAttackMode();
    AttackMode();
    SkillMode();
    AbilityMode();
  }
  // Both stay outside the control check, so an enchantment or plunge already begun still runs to
  // its end when control is lost.
  RunFireWeapon();
  RunPlunge();
}

void NewBehaviourScript::FixedUpdate() {
  // Repeated each physics step while `parrying` holds, so that the falling and jump attack poses
  // cannot take over from the parry clip.
  if (parrying) {
    if (engine::Animator* a = anim.Get()) a->Play("Parry");
    SetBool("falling", false);
    SetBool("jumpattacking", false);
    DisableEverything();
  }
  玩家主要代码::FixedUpdate();
  if (ai && team == Team::Player && iscontrolable) {
    FaceDirection();
    WalkMode();
  }
  animcontroller();
}

// ------------------------------------------------------------------ melee and the plunge

void NewBehaviourScript::StartAttacking() {
  animsound(4);
  ::attackarea* area = nullptr;
  // Only the first entry of `attackarea` strikes. Without one the blow counts as a miss, but the
  // target and its display are still refreshed below.
  if (!attackarea.empty())
    if (engine::GameObject* o = attackarea.front().Get()) area = o->GetComponent<::attackarea>();
  bool hit = false;
  if (area) {
    // `ATKpercent` is a percentage: an ATK of 200 at 150 gives 300 damage.
    area->setDamageData(ATK * ATKpercent / 100, strength, strengthy, currentElement, selfhitmode, AttackType::Spread);
    hit = area->attack();
  }
  CurrentTarget = FindClosestTarget(100, 100);
  refreshTLUI();
  if (!hit) return;
  CameraEffect();
  const engine::Animator* a = anim.Get();
  // A jump attack that connects while the animator's count is 0 ends at once. The plunge sets the
  // count to 2, so its hits do not take this way out.
  if (jumpattacking && a && a->GetInteger("attackcount") == 0) {
    SetInt("attackcount", 3);
    StopAttacking();
  }
}

bool NewBehaviourScript::AttackMode() { return 玩家主要代码::AttackMode(); }

void NewBehaviourScript::JumpAttackMode() {
  // `mousedown` marks the press as used, so a button kept down does not start another plunge by
  // itself.
  if (fallingattack || !jumping || !JumpAttackable || !AttackHeld() || jumpattacking || mousedown) return;
  turnaroundable = false;
  mousedown = true;
  SticktoClosestTarget(1);
  JumpAbove(10);
  SetInt("attackcount", 2);
  SetBool("jumpattacking", true);
  SetTrigger("jumpingattack");
  JumpAttackable = false;
  attacking = true;
  fallingattack = true;
  jumpcount = 0;
  jumpattacking = true;
  jumpable = false;
  toughness = toughnessmax;
  // Taken back once by RunPlunge, on landing or when cut short. Both branches also clear
  // `fallingattack`, which prevents a second subtraction.
  restriction += 10;
}

void NewBehaviourScript::RunPlunge() {
  if (!fallingattack) return;
  const engine::Animator* a = anim.Get();
  // Count 2 is the dive set by JumpAttackMode. During it she is pushed 0.3 forward per frame under
  // a gravity scale of 3, until resetGravity in one of the branches below.
  if (a && a->GetInteger("attackcount") == 2) {
    moveforword(0.3f);
    if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(3);
  }
  // Landing is tested before the interruption, so touching down gives the landing blow even if
  // `attacking` was dropped in the same frame. The flag is raised again for that blow.
  if (!jumping) {  // landed: the landing blow
    SetTrigger("jumpingattack");
    attackable = false;
    attacking = true;
    fallingattack = false;
    walkable = jumpable = turnaroundable = false;
    resetGravity();
    restriction -= 10;
    return;
  }
  if (!attacking) {  // cut short
    fallingattack = false;
    restriction -= 10;
    resetGravity();
  }
}

// ------------------------------------------------------------------ the skill and the ultimate

void NewBehaviourScript::AbilityMode() {
  // The key is read as held, so keeping it down runs on into the next step as soon as
  // `abilityable` and the cooldown allow.
  if (!PlayerKeyBindings::GetKey(PlayerKeyBindings::Action::Skill) || !abilityable || abilitycooldownnow > 0) return;
  FaceDirection();
  DisableEverything();
  usingskill();
  SetTrigger("ability");
  abilitycooldownnow = 1;
  StartAbility();
}

// The skill pose has already cleared `jumping`, so "in the air" is read from the ground contact.
void NewBehaviourScript::StartAbility() {
  isInvincible = true;
  toughness = toughnessmax;
  SetInt("abilitycount", abilitycount);
  abilitycount += 1;
  // On the ground the counter goes 1, 2, 3, and the third step raises it to 4, which ends the
  // series and restarts it at 1. A step in the air ends the series whatever the count, so a first
  // step there already costs the half cooldown.
  if (abilitycount > 3 || !OnGroundOrBuilding()) {
    Mainbehavier::PlaySound(DeterminSound(Audio::Type::heavyattack));
    abilitycooldownnow = 0.5f;  // half the cooldown remains
    abilitycount = 1;
  } else {
    Mainbehavier::PlaySound(DeterminSound(Audio::Type::ability));
    abilitycooldownnow = 0;  // the next step is ready at once
  }
  SetFill(abilitycdimage, 1);
}

void NewBehaviourScript::StartSkill() {
  玩家主要代码::StartSkill();
  flametime = kFlameTime;
}

void NewBehaviourScript::RunFireWeapon() {
  if (flametime <= 0) return;
  // Written every frame, so nothing else changes the element for long while the flame burns. On
  // the frame the time runs out it is cleared, except when `weaponenchant` keeps the weapon
  // enchanted.
  currentElement = Element::火;
  flametime -= engine::Time::deltaTime();
  if (flametime <= 0 && !weaponenchant) currentElement = Element::无;
}

// ------------------------------------------------------------------ the flame

int NewBehaviourScript::FrameIndex(const engine::AnimationClip* clip, float normalizedTime) {
  if (!clip) return 0;
  const int frames = static_cast<int>(clip->length() * clip->frameRate());
  // Guards the remainder below against a division by zero for an empty or very short clip.
  if (frames <= 0) return 0;
  // The remainder folds loops back into the clip: with 12 frames, a time of 1.75 gives 21 and so
  // frame 9. A negative time is brought into range on the next line: -0.25 gives -3, then 9.
  const int index = static_cast<int>(std::floor(normalizedTime * static_cast<float>(frames))) % frames;
  return index < 0 ? index + frames : index;
}

float NewBehaviourScript::NormalizedTime() const {
  const engine::Animator* a = anim.Get();
  return a ? a->GetCurrentAnimatorStateInfo(0).normalizedTime : 0;
}

void NewBehaviourScript::animcontroller() {
  const std::string clip = CurrentClipName();
  // The flame shows during the skill clips, in the ultimate from frame index 8 on, and whenever
  // the element is 火, whatever the clip.
  const bool lit = clip.find("技能") != std::string::npos ||
                   (clip.find("大招") != std::string::npos && FrameIndex(CurrentClip(), NormalizedTime()) >= 8) ||
                   currentElement == Element::火;
  ShowFlame(lit);
}

void NewBehaviourScript::ShowFlame(bool shown) {
  // Called every physics step, so the object is switched only when its state really differs.
  if (engine::GameObject* f = flame.Get(); f && f->activeSelf() != shown) f->SetActive(shown);
  for (const auto& ref : attackanim)
    if (engine::GameObject* o = ref.Get())
      for (auto* light : o->GetComponents<engine::Light2D>()) light->intensity = shown ? 0.9f : 0;
}

// ------------------------------------------------------------------ events

// The firebird flies along its own heading (its rotation) and takes its facing from the sign of
// its y scale. Mirroring it by the hero's x scale, as the hero itself is mirrored, would leave its
// heading to the right: a hero facing left would send it backwards, pushing the wrong way. So a
// bird for the left is turned half round and given a negative y scale, which draws it upright,
// looking left.
void NewBehaviourScript::releasfirebird() {
  const engine::Vec3 c = BodyCentre();
  engine::InstantiateParams p;
  p.position = engine::Vec3{c.x, c.y - 1, transform()->position().z};
  // The bird inherits the hero's rotation as its heading; a mirrored hero shows only in the x
  // scale, hence the correction below.
  p.rotation = transform()->rotation();
  engine::GameObject* o = firebird.Empty() ? nullptr : engine::Instantiate(firebird, p);
  if (!o) return;
  if (auto* bird = o->GetComponent<火鸟>()) bird->damage = ATK * ATKpercent * kFirebirdFactor / 100;
  if (!(transform()->localScale().x < 0)) return;
  engine::Transform* t = o->transform();
  t->Rotate(180);
  // Absolute values make the result independent of the signs in the template: a scale of (2, 2) or
  // (-2, 2) becomes (2, -2).
  const engine::Vec3 s = t->localScale();
  t->SetLocalScale({std::fabs(s.x), -std::fabs(s.y), s.z});
}

void NewBehaviourScript::Floating() { isInvincible = true; }

void NewBehaviourScript::PlaySound(int i) {
  // An index outside the list plays nothing, so an event with a wrong number does no harm.
  if (i < 0 || i >= static_cast<int>(SoundEffects.size())) return;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFX(SoundEffects[static_cast<size_t>(i)].Shared());
}

// ------------------------------------------------------------------ hits and the parry

void NewBehaviourScript::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                                 bool Elementattach, const Attackdata& from) {
  gamemanager* gm = Manager();
  // The order decides what a hit does: invincibility comes first and costs no parry value, then
  // the parry, and only then the base's hit handling. The first two count as avoided, the last as
  // taken.
  if (isInvincible) {
    if (gm) gm->avoidhitcount += 1;
    return;
  }
  PlayerInput* hub = PlayerInput::instance.Get();
  // A parry needs an attack under way that is not the plunge, and enough stored parry value. The
  // hit then never reaches the base.
  if (attacking && !fallingattack && hub && hub->ParryTime >= PlayerInput::kParryCost) {
    Parry(from);
    hub->ChangeParryValue(-1);
    return;
  }
  玩家主要代码::gethit2(dam, direction, strength, element, hm, stry, Elementattach, from);
  if (gm) gm->gethitcount += 1;
}

void NewBehaviourScript::Parry(const Attackdata& from) {
  // Cleared first, or the next physics step would replay "Parry" over the pose that
  // StartUsingAbility plays.
  parrying = false;
  PlayEffect(kParryEffect);
  modebody_camera::ZoomTo(2.5f);
  // The attacker may be gone by now; the parry still works, and the event then carries an empty
  // name.
  Mainbehavier* attacker = from.Source.Get();
  if (attacker) attacker->stiffness = 2;
  StartUsingAbility(0);
  if (gamemanager* gm = Manager()) gm->avoidhitcount += 1;
  engine::GameEvents::Emit("parry", {{"hero", gameObject()->name()},
                                     {"attacker", attacker ? attacker->gameObject()->name() : std::string()}});
}

void NewBehaviourScript::StartUsingAbility(int type) {
  (void)type;  // one kind: the parry pose
  DisableEverything();
  usingskill();
  if (engine::Animator* a = anim.Get()) a->Play("Corwen招架");
}

void NewBehaviourScript::StartParry() {
  Mainbehavier::StartParry();
  attackable = false;
  engine::Animator* a = anim.Get();
  if (!a) return;
  // Resetting every parameter by its type leaves no raised trigger or set flag behind that could
  // start a transition out of the parry.
  for (const auto& param : a->parameters()) {
    switch (param.type) {
      case engine::AnimatorControllerParameterType::Float: a->SetFloat(param.nameHash, 0); break;
      case engine::AnimatorControllerParameterType::Int: a->SetInteger(param.nameHash, 0); break;
      case engine::AnimatorControllerParameterType::Bool: a->SetBool(param.nameHash, false); break;
      case engine::AnimatorControllerParameterType::Trigger: a->ResetTrigger(param.nameHash); break;
    }
  }
}

void NewBehaviourScript::StopAttacking() {
  玩家主要代码::StopAttacking();
  StopRoutine(idleRoutine_);  // only the latest return to idle may play
  idleRoutine_ = StartRoutine(WaitAndSwitchToIdle());
  isInvincible = false;
}

engine::Routine NewBehaviourScript::WaitAndSwitchToIdle() {
  engine::Animator* a = anim.Get();
  if (!a) co_return;
  const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  // Only the attack state is allowed to play out; from any other state idle follows at once.
  if (info.IsName(kAttackState)) {
    // The time left in the clip: 0.8 s long at 0.75 leaves 0.2 s. Past its end the value is
    // negative and the wait is skipped.
    const float rest = info.length * (1 - info.normalizedTime);
    if (rest > 0) co_await engine::WaitSeconds(rest);
  }
  // The animator is fetched again because it may have been destroyed during the wait.
  if (engine::Animator* again = anim.Get()) again->Play(kIdleState);
}
