// Set-up, the three steps, facing, and the small helpers the other parts share. The state rules
// are in kaltheri_step.cpp, the entry and exit tables in kaltheri_states.cpp, the pool in
// kaltheri_pool.cpp, the clip events in kaltheri_events.cpp and the following in kaltheri_follow.cpp.
#include "enemies/kaltheri/kaltheri.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "game/camera/cameramain.h"
#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(Kaltheri);

void Kaltheri::Reflect(engine::TypeBuilder<Kaltheri>& t) {
  using K = Kaltheri;
  t.Field("maincode", &K::maincode)
      .Field("turnaroundable", &K::turnaroundable)
      .Field("tp", &K::tp)
      .Field("halfhealth", &K::halfhealth)
      .Field("following", &K::following)
      .Field("recoveryAttackStarted", &K::recoveryAttackStarted)
      .Field("tp2", &K::tp2)
      .Field("statetimer", &K::statetimer)
      .Field("cd", &K::cd)
      .Field("count", &K::count)
      .Field("gravityscale", &K::gravityscale)
      .Field("destroycount", &K::destroycount)
      .Field("recyclecount", &K::recyclecount)
      .Field("isflip", &K::isflip)
      .Field("destroyed", &K::destroyed)
      .Field("attackcount", &K::attackcount)
      .Field("currentState", &K::currentState)
      .Field("Clone", &K::Clone)
      .Field("Effect", &K::Effect)
      .Field("iscopy", &K::iscopy)
      .Field("Owner", &K::Owner)
      .Field("SoundEffects", &K::SoundEffects);
  t.Method("AnimTrigger", &K::AnimTrigger)
      .Method("Warning", &K::Warning)
      .Method("ScreamEffect", &K::ScreamEffect)
      .Method("PlaySound", &K::PlaySound)
      .Method("Move", &K::Move)
      .Method("LockDirection", &K::LockDirection)
      .Method("CloneDestroy", &K::CloneDestroy)
      .Method("CloneRecycle", &K::CloneRecycle)
      .Method("SwitchState", &K::SwitchState)
      .Method("SetNewClone", static_cast<void (K::*)(float)>(&K::SetNewClone));
}

// ------------------------------------------------------------------ creation

void Kaltheri::Awake() { SetUp(); }

void Kaltheri::SetUp() {
  destroyed = false;
  recyclecount = 0;
  maincode = GetComponent<::Enemy>();
  if (::Enemy* body = maincode.Get()) body->scale = transform()->localScale().x;
  attackcount = 1;
  if (iscopy) return;
  currentState = State::Idle;  // no entry actions: the boss waits calm until it wakes
}

// The pool is filled once the body has started, so that the clones share the health the boss
// really has: at creation the body still holds its unscaled health, and four clones made then
// would each have a twentieth (or less) of what every later clone has.
void Kaltheri::Start() {
  if (iscopy) return;
  for (int i = 0; i < kPoolSize; ++i)
    if (Kaltheri* clone = SetNewClone()) ClonePool.emplace_back(clone);
}

// The waiting clones are the boss's alone: they go with it.
void Kaltheri::OnDestroy() {
  for (const auto& ref : ClonePool)
    if (Kaltheri* clone = ref.Get()) engine::Destroy(clone->gameObject());
  ClonePool.clear();
}

// ------------------------------------------------------------------ the three steps

void Kaltheri::FixedUpdate() {
  ::Enemy* body = maincode.Get();
  // A fallen body acts no more, from the blow that fells it: its death is the frame step's to
  // handle, and a clone that went back to the pool first would never be seen to fall.
  if (!body || destroyed || body->health <= 0) return;
  if (iscopy && !OwnerStands()) {
    Vanish();
    return;
  }
  if (!iscopy) Wake(*body);
  turnaroundable = body->turnaroundable;
  tp = body->tp;
  statetimer += engine::Time::fixedDeltaTime();
  facetodirection(-1);
  StepState(*body);
  if (!iscopy) CheckHalfHealth(*body);
}

void Kaltheri::Update() {
  if (::Enemy* body = maincode.Get()) HandleCloneDeath(*body);
}

void Kaltheri::LateUpdate() {
  if (!following || destroyed) return;
  switch (currentState) {
    case State::Charging: FollowCharging(); break;
    case State::ULT: FollowULT(); break;
    case State::ULT2: FollowULT2(); break;
    default: break;
  }
}

// Once awake the boss stays awake; it wakes when the hero on the field comes within reach.
void Kaltheri::Wake(::Enemy& body) {
  if (body.anger > 0) {
    body.anger = 10;
    return;
  }
  const gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  if (!hero) return;
  const engine::Vec3 d = hero->transform()->position() - Position();
  if (std::sqrt(d.x * d.x + d.y * d.y) >= kWakeDistance) return;
  body.anger = 10;
  body.Target = hero;
  SwitchState(State::ShowUp);
}

void Kaltheri::CheckHalfHealth(::Enemy& body) {
  if (halfhealth || body.health > body.MaxHealth / 2) return;
  halfhealth = true;
  SwitchState(State::GetStunk);
}

// ------------------------------------------------------------------ facing

void Kaltheri::facetodirection(float sign) {
  ::Enemy* body = maincode.Get();
  if (!turnaroundable || !body) return;
  body->direction = tp.x > Position().x ? 1.0f : -1.0f;
  engine::Vec3 s = transform()->localScale();
  s.x = std::fabs(s.y) * body->direction * sign * (isflip ? -1.0f : 1.0f);
  transform()->SetLocalScale(s);
}

void Kaltheri::FaceOnce() {
  turnaroundable = true;
  facetodirection(-1);
  turnaroundable = false;
}

bool Kaltheri::HeroBehind() const {
  const ::Enemy* body = maincode.Get();
  if (!body) return false;
  const float x = Position().x;
  return (body->direction > 0 && tp.x < x) || (body->direction < 0 && tp.x > x);
}

// ------------------------------------------------------------------ helpers

engine::Transform* Kaltheri::FirstChild() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
}

::Enemy* Kaltheri::OwnerBody() const {
  const Kaltheri* owner = Owner.Get();
  return owner ? owner->maincode.Get() : nullptr;
}

bool Kaltheri::OwnerStands() const {
  const Kaltheri* owner = Owner.Get();
  return owner && !owner->destroyed && owner->maincode;
}

void Kaltheri::Play(const char* state) {
  if (engine::Animator* a = GetComponent<engine::Animator>()) a->Play(state);
}

void Kaltheri::StartAttack() {
  ::Enemy* body = maincode.Get();
  turnaroundable = false;
  if (!body) return;
  body->walkable = body->attackable = body->turnaroundable = false;
  body->attacking = true;
}

// The camera follows the boss only while it is the first of the follow targets.
void Kaltheri::UnfollowIfFirst() {
  Cameramain* cam = Cameramain::instance.Get();
  if (cam && !cam->Tlist.empty() && cam->Tlist.front().Get() == transform()) cam->removeTarget();
}

void Kaltheri::FollowByCamera() {
  if (Cameramain* cam = Cameramain::instance.Get()) cam->setTarget(transform());
}
