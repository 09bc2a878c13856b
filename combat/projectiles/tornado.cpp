/*
 * Runs a travelling area effect from the physics step: pull, colour, growth, then drift and timed
 * strikes. `count` is its age and decides between growing and striking; `cd` times the strikes and
 * starts running after the growth. The trigger callbacks maintain the list the pull works on,
 * whereas a strike collects its targets afresh from the small circle. An aura taken up during a
 * strike changes the colour and the second hit from that enemy on.
 */
#include "combat/projectiles/tornado.h"

#include <algorithm>
#include <cmath>

#include "combat/body/hit_helpers.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(tornado);

namespace {
constexpr float kFullScale = 1.7f;
constexpr float kGrowth = 0.1f;      // of the way to full size, per step
constexpr float kGrowTime = 1;
constexpr float kDrift = 3;           // units per second
constexpr float kPulse = 0.5f;
constexpr float kPull = 0.8f;
}  // namespace

void tornado::Reflect(engine::TypeBuilder<tornado>& t) {
  t.Field("direction", &tornado::direction)
      .Field("cd", &tornado::cd)
      .Field("count", &tornado::count)
      .Field("damage", &tornado::damage)
      .Field("scale", &tornado::scale)
      .Field("bigcircle", &tornado::bigcircle)
      .Field("smallcircle", &tornado::smallcircle)
      .Field("TouchinhEnemy", &tornado::TouchinhEnemy)
      .Field("data", &tornado::data)
      .Field("currentelement", &tornado::currentelement);
}

void tornado::Awake() {
  hit_helpers::FindCircles(gameObject(), smallcircle, bigcircle);
  cd = 0;
  count = 0;
  currentelement = Element::风;
  scale = transform();
  transform()->SetLocalScale({0, 0, 0});
  data.carrier = gameObject();
  TouchinhEnemy.reserve(hit_helpers::kTypicalTargets);
  candidates_.reserve(hit_helpers::kTypicalTargets);
}

void tornado::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  gather(0, kPull);
  // TakeUpAura changes the sprite's own colour; the material's colour follows here on the next
  // step.
  if (auto* sprite = GetComponent<engine::SpriteRenderer>())
    sprite->material()->SetColor("_Color", Mainbehavier::getcolorcode(currentelement));
  count += dt;
  if (count <= kGrowTime) {
    Grow();
  } else {
    cd += dt;
    const engine::Vec3 p = transform()->position();
    // The sign of `direction` picks the side and 0 leaves it in place; a step of 0.02 s moves it
    // 0.06 units. Depth is forced to 0.
    transform()->SetPosition({p.x + dt * kDrift * static_cast<float>(direction), p.y, 0});
    // The timer is reset to 0, not reduced by the period, so any overshoot is dropped and the real
    // interval is a whole number of steps. The first strike comes about 1.5 s after the start,
    // growth included.
    if (cd > kPulse) {
      attack(damage, 0);
      cd = 0;
    }
  }
  if (count > kLifetime) engine::Destroy(gameObject());
}

void tornado::Grow() {
  engine::Transform* t = scale.Get();
  if (!t) return;
  const engine::Vec3 s = t->localScale();
  t->SetLocalScale({s.x + (kFullScale - s.x) * kGrowth, s.y + (kFullScale - s.y) * kGrowth,
                    s.z + (kFullScale - s.z) * kGrowth});
}

// The damage argument is ignored: pulling takes just the strength, the touch list and the large
// circle.
void tornado::gather(float /*damage*/, float strength) {
  hit_helpers::PullToward(TouchinhEnemy, kTargetTag, bigcircle.Get(), transform()->position(), strength);
}

// Every enemy touched lands both hits; the wind hit is armed anew for each of them.
void tornado::attack(float dam, float strength) {
  if (!enabled()) return;
  constexpr auto q轻击 = Mainbehavier::hitmode::q轻击;
  constexpr auto Normal = Mainbehavier::AttackType::Normal;
  // Those touched now; each is asked again before its hit, as an earlier hit may end a touch.
  hit_helpers::CollectTouchedTagged(smallcircle.Get(), kTargetTag, candidates_);
  for (engine::GameObject* o : candidates_) {
    Mainbehavier* body = o->GetComponent<Mainbehavier>();
    if (!body || !body->TakesHits() || !o->GetComponent<engine::Collider2D>() || !Touches(smallcircle, o)) continue;
    // Done before the hits, so the aura read is the one the body had when its turn came, and this
    // same enemy's second hit already carries the new element.
    TakeUpAura(*body);
    data.setdata(dam, strength, 1, static_cast<float>(direction), true, q轻击, Element::风, Normal);
    body->gethit(data);
    // One record serves both hits, so it must be refilled between them.
    data.setdata(0, 0, 1, 0, true, q轻击, currentelement, Normal);
    body->gethit(data);
    body->camerashake(1);
  }
}

void tornado::TakeUpAura(const Mainbehavier& body) {
  // The first transformed aura other than 风 stays, as this test then turns later ones away. A body
  // without an aura leaves the element open.
  if (currentelement != Element::风 || body.Elist[0] == Element::无) return;
  currentelement = Mainbehavier::elementtransform(body.Elist[0]);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = Mainbehavier::getcolorcode(currentelement);
}

// No tag is tested here; gather hands the tag to the helper along with the list.
void tornado::OnTriggerEnter2D(engine::Collider2D* other) {
  if (other) hit_helpers::AddTouching(TouchinhEnemy, other->gameObject());
}

void tornado::OnTriggerExit2D(engine::Collider2D* other) {
  if (other) hit_helpers::RemoveTouching(TouchinhEnemy, other->gameObject());
}

bool tornado::Touches(const engine::Ref<engine::Collider2D>& circle, engine::GameObject* target) {
  return hit_helpers::Touches(circle.Get(), target);
}
