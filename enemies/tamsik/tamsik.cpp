/*
 * Alternates short walks and pauses, and shoots only in the pauses. The sign of `walkcd` picks the
 * half that runs in a physics step, and `walkable` gates both: a shot closes it and `ability1`,
 * raised by the clip, opens it again. While it is closed neither the walk nor the pause timers
 * move. Burst state lives in `attackcount` and `attackcd`, which carry over from one pause to the
 * next.
 */
#include "enemies/tamsik/tamsik.h"

#include <cmath>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"

VEL_REGISTER_COMPONENT(Tamsik);

namespace {

// The middle of a body: the centre of its collider, or a unit above its position without one.
engine::Vec2 BodyMiddle(const engine::GameObject& o) {
  if (const auto* c = o.GetComponent<engine::Collider2D>()) return c->bounds().center;
  return o.transform()->position().xy() + engine::Vec2{0, 1};
}

}  // namespace

void Tamsik::Reflect(engine::TypeBuilder<Tamsik>& t) {
  t.Field("pointleft", &Tamsik::pointleft)
      .Field("pointright", &Tamsik::pointright)
      .Field("leftx", &Tamsik::leftx)
      .Field("leftx2", &Tamsik::leftx2)
      .Field("energyball", &Tamsik::energyball)
      .Field("attackcd", &Tamsik::attackcd)
      .Field("walkcd", &Tamsik::walkcd)
      .Field("Count", &Tamsik::Count)
      .Field("walking", &Tamsik::walking)
      .Field("destination", &Tamsik::destination);
  t.Method("ability1", &Tamsik::ability1);
}

void Tamsik::Start() {
  ::Enemy::Start();
  const float x = transform()->position().x;
  engine::GameObject* left = pointleft.Get();
  engine::GameObject* right = pointright.Get();
  // Both x are read before the markers are destroyed; from here on the walk range is fixed,
  // wherever the Tamsik is pushed.
  leftx = left ? left->transform()->position().x : x;
  leftx2 = right ? right->transform()->position().x : x;
  if (left) engine::Destroy(left);
  if (right) engine::Destroy(right);
  walking = false;
  walkable = true;
  walkcd = kPause;
}

void Tamsik::FixedUpdate() {
  ::Enemy::FixedUpdate();
  if (!walkable) return;
  const float step = engine::Time::fixedDeltaTime();
  if (walkcd <= 0) WalkStep(step);
  else PauseStep(step);
}

void Tamsik::WalkStep(float step) {
  const engine::Vec2 here = transform()->position().xy();
  if (!walking) {
    // The destination takes the current height, so the distance starts out purely horizontal. A
    // draw nearer than 2.5 units ends the walk in this same step, after a single Move.
    destination = {engine::Random::Range(leftx, leftx2), here.y};
    walking = true;
    if (engine::Animator* a = anim.Get()) a->SetBool("Walking", true);
    setdirection(destination);
    Count = 0;
  }
  Move(speed);
  Count += step;
  // The time limit ends a walk that cannot arrive, for example one held up by a wall.
  if (engine::Vec2::Distance(here, destination) < kWalkEnd || Count > kLongestWalk) {
    walking = false;
    walkcd = kPause;
    Count = 0;
    if (engine::Animator* a = anim.Get()) a->SetBool("Walking", false);
    // Shots come in the pause that starts here, so it turns from its walking direction to its
    // target.
    if (Target) setdirection(tp);
  }
}

// Shots come only in pauses: one per shooting clip; a burst of 1 or 2 is drawn a second after the
// last burst ended.
void Tamsik::PauseStep(float step) {
  walkcd -= step;
  if (attackcd < 0 && Target) {
    if (engine::Animator* a = anim.Get()) {
      a->SetTrigger("Attacking");
      a->SetInteger("AN", 1);
    }
    walkable = false;
    attackcount -= 1;
    // The cooldown starts only with the last ball. In a burst of 2 the first shot leaves
    // `attackcount` at 1 and `attackcd` below zero, so the next pause step after `ability1` may
    // shoot again.
    if (attackcount <= 0) attackcd = kBurstPause;
    return;
  }
  // This runs in pauses only, so time spent walking does not shorten the wait between bursts.
  if (attackcd >= 0) {
    attackcd -= step;
    if (attackcd < 0) attackcount = engine::Random::Range(1, 3);
  }
}

void Tamsik::setdirection(engine::Vec2 v) {
  if (!turnaroundable) return;
  const engine::Vec3 s = transform()->localScale();
  // The sign goes on the absolute width, so repeated calls never flip it back. A point at exactly
  // its own x counts as left.
  direction = transform()->position().x < v.x ? 1.0f : -1.0f;
  transform()->SetLocalScale({std::fabs(s.x) * direction, s.y, s.z});
}

void Tamsik::ability1() {
  const engine::Vec3 at = transform()->position();
  engine::InstantiateParams p;
  p.position = engine::Vec3{at.x, at.y + kBallHeight, 0};
  engine::GameObject* o = energyball ? engine::Instantiate(energyball, p) : nullptr;
  if (auto* ball = o ? o->GetComponent<射弹移动轨迹>() : nullptr) {
    // A target gone since the burst began leaves the ball flying the way the Tamsik faces.
    if (engine::GameObject* target = Target.Get()) {
      const engine::Vec2 from = p.position->xy();
      const engine::Vec2 to = BodyMiddle(*target);
      // A body middle 3 units right of and 3 above the ball's start gives 45 degrees.
      ball->angle = std::atan2(to.y - from.y, to.x - from.x) * engine::kRad2Deg;
    } else {
      ball->angle = direction < 0 ? 180.0f : 0.0f;
    }
    // The percentage scales the attack value: 150 percent of 200 gives 300.
    ball->setattribute(ATKpercent * 0.01f * ATK, Mainbehavier::Enemy, gameObject()->name(), gameObject());
    const Element element = getelement(engine::Random::Range(1, 8));
    ball->setstatus("TK", kBallSpeed, direction, element);
    ball->changeelement(element);
  }
  // Reopened even when no ball could be made; otherwise it would neither walk nor shoot again.
  walkable = true;
}
