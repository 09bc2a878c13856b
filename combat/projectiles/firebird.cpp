/*
 * Steers a bird through a curl and then a slowing drift, and strikes what its trigger touches.
 * Start fixes the hit record, FixedUpdate moves the bird and empties the list of struck names, and
 * the contact callback fills that list again until the next step.
 */
#include "combat/projectiles/firebird.h"

#include <algorithm>

#include "combat/body/hit_helpers.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(火鸟);

namespace {
constexpr float kCurlTime = 1.1f;
constexpr float kCurlRate = 40;  // degrees per second
constexpr float kStartTilt = 10;
constexpr float kKnockback = 30;
constexpr float kTopDrift = 0.5f;
}  // namespace

void 火鸟::Reflect(engine::TypeBuilder<火鸟>& t) {
  t.Field("cd1", &火鸟::cd1)
      .Field("cd2", &火鸟::cd2)
      .Field("cd3", &火鸟::cd3)
      .Field("speed", &火鸟::speed)
      .Field("damage", &火鸟::damage)
      .Field("Enemyname", &火鸟::Enemyname)
      .Field("anim", &火鸟::anim)
      .Field("data", &火鸟::data)
      .Field("moveVector", &火鸟::moveVector);
  t.Method("Destroy", &火鸟::Destroy);
}

// A y scale of exactly 0 counts as mirrored too.
bool 火鸟::Mirrored() const { return !(transform()->localScale().y > 0); }

void 火鸟::Start() {
  speed = 20;
  moveVector = transform()->right();
  anim = GetComponent<engine::Animator>();
  cd3 = -0.15f;
  cd2 = 0;
  const float facing = Mirrored() ? -1.0f : 1.0f;
  data.setdata(damage, kKnockback, 1, facing, true, Mainbehavier::hitmode::z重击, Mainbehavier::Element::火,
               Mainbehavier::AttackType::Normal);
  data.carrier = gameObject();
  // Unmirrored, it turns by -10 degrees here and then curls by 40 * 1.1 = 44, ending about 34
  // degrees past its first heading.
  transform()->Rotate(Mirrored() ? kStartTilt : -kStartTilt);
}

void 火鸟::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  hit_helpers::ForgetNames(Enemyname);
  cd2 += dt;
  const bool curling = !(cd2 > kCurlTime);
  if (!curling) speed -= speed / 100;
  transform()->Translate(transform()->right() * (speed * dt));
  if (!curling) {
    // cd3 starts at -0.15 and grows by 1 per second, so the drift points down for the first 0.15
    // s; its growth stops just past 0.5.
    transform()->Translate(engine::Vec3{0, cd3 * dt, 0});
    if (cd3 <= kTopDrift) cd3 += dt;
  } else {
    transform()->Rotate(Mirrored() ? -kCurlRate * dt : kCurlRate * dt);
  }
}

void 火鸟::OnTriggerStay2D(engine::Collider2D* other) {
  if (!enabled() || !other || !other->gameObject()->CompareTag(kTargetTag)) return;
  engine::GameObject* o = other->gameObject();
  if (std::find(Enemyname.begin(), Enemyname.end(), o->name()) != Enemyname.end()) return;
  // The name is stored before the body is looked up, so a second collider of the same name is
  // skipped in this step.
  hit_helpers::RememberName(Enemyname, o->name());
  if (Mainbehavier* body = hit_helpers::BodyOrParentBody(o)) body->gethit(data);
}

void 火鸟::Destroy() { engine::Destroy(gameObject()); }
