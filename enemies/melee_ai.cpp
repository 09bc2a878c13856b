#include "enemies/melee_ai.h"

#include <cmath>

#include "combat/body/hit_helpers.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"

VEL_REGISTER_COMPONENT(Melee_AI);

namespace {
constexpr float kStopDistance = 2;  // horizontal units from the walk point where walking stops
constexpr float kReachBonus = 2.5f;
}  // namespace

void Melee_AI::Reflect(engine::TypeBuilder<Melee_AI>& t) {
  t.Field("direction", &Melee_AI::direction)
      .Field("isflip", &Melee_AI::isflip)
      .Field("AttackMaxNum", &Melee_AI::AttackMaxNum)
      .Field("isAttackRandomly", &Melee_AI::isAttackRandomly)
      .Field("attackcount", &Melee_AI::attackcount)
      .Field("range", &Melee_AI::range)
      .Field("sight", &Melee_AI::sight)
      .Field("turnaroundable", &Melee_AI::turnaroundable)
      .Field("tp", &Melee_AI::tp);
  t.Method("Move", &Melee_AI::Move).Method("facetodirection", &Melee_AI::facetodirection);
}

void Melee_AI::Awake() {
  maincode = GetComponent<::Enemy>();
  attackcount = 1;
  if (::Enemy* body = maincode.Get()) body->Target.Reset();
}

void Melee_AI::FixedUpdate() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  // Without a target it stands still (its point is where it is) and calms down fast.
  if (!body->Target) {
    body->anger *= 0.8f;
    body->tp = body->transform()->position().xy();
  }
  // Seen, a foe rouses it like a hit; the body takes it as its target on its next step.
  if (sight > 0 && body->anger < kSightMemory && SeesOpponent(*body)) body->anger = kSightMemory;
  turnaroundable = body->turnaroundable;
  tp = body->tp;
  const float dx = std::fabs(tp.x - body->transform()->position().x);
  if (body->peace) {
    if (dx > kStopDistance) {
      SetWalk(*body, true);
      body->WalkForce = body->speed * static_cast<float>(direction);
    } else {
      SetWalk(*body, false);
    }
    facetodirection();
    return;
  }
  facetodirection();
  if (body->walkable && body->Target) {
    SetWalk(*body, true);
    if (dx > kStopDistance) body->WalkForce = body->speed * static_cast<float>(direction);
  } else {
    SetWalk(*body, false);
  }
  if (body->attackable && dx < range + kReachBonus) Swing(*body, dx);
}

void Melee_AI::Swing(::Enemy& body, float dx) {
  (void)dx;
  if (engine::Animator* a = body.anim.Get()) {
    a->SetInteger("attackcount", attackcount);
    a->SetTrigger("attack");
  }
  SetWalk(body, false);
  body.walkable = body.attackable = body.turnaroundable = false;
  turnaroundable = false;
  body.attacking = true;
  if (isAttackRandomly) {
    attackcount = engine::Random::Range(1, AttackMaxNum + 1);
  } else if (++attackcount > AttackMaxNum) {
    attackcount = 1;
  }
}

void Melee_AI::SetWalk(::Enemy& body, bool walking) {
  if (engine::Animator* a = body.anim.Get()) a->SetBool("walk", walking);
}

// Faces the walk point; level with it, it keeps the side it faces now (an unmirrored picture counts
// as facing right). The picture's size is taken from its height; art drawn facing left (`isflip`) is
// mirrored the other way, while `direction` always points where the body faces and walks.
void Melee_AI::facetodirection() {
  ::Enemy* body = maincode.Get();
  if (!body || !turnaroundable) return;
  engine::Transform* t = body->transform();
  const engine::Vec3 s = t->localScale();
  const float x = t->position().x;
  const int artSign = isflip ? -1 : 1;
  if (tp.x > x) direction = 1;
  else if (tp.x < x) direction = -1;
  else direction = (s.x < 0 ? -1 : 1) * artSign;
  body->direction = static_cast<float>(direction);
  t->SetLocalScale({std::fabs(s.y) * static_cast<float>(direction * artSign), s.y, s.z});
}

void Melee_AI::Move(float speed) {
  if (::Enemy* body = maincode.Get()) body->WalkForce = speed;
}

bool Melee_AI::SeesOpponent(const ::Enemy& body) {
  constexpr float kEyeHeight = 1.5f;
  const engine::Vec2 eye = body.transform()->position().xy() + engine::Vec2{0, kEyeHeight};
  const engine::LayerMask walls = engine::LayerMask::GetMask({"Ground"});
  hit_helpers::CollectTagged(body.Mainbehavier::Enemy, opponents_);
  for (engine::GameObject* o : opponents_) {
    const engine::Vec2 them = o->transform()->position().xy() + engine::Vec2{0, kEyeHeight};
    const engine::Vec2 d = them - eye;
    if (std::fabs(d.x) > sight || std::fabs(d.y) > kSightHeight) continue;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0 || !engine::Physics2D::Raycast(eye, d, length, walls)) return true;
  }
  return false;
}
