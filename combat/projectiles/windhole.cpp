/*
 * Drives a vortex through a short slide, one jump and a working phase that throws shards, pulls
 * and strikes. `frame` sums step time over its whole life and switches the phases, while
 * `counttime` and `ct1` advance after the slide and time the shards and the strikes. The element
 * absorbed from a touched enemy is kept in `Aelement`, from where it colours the shards and the
 * hole and goes into the second pass of a strike.
 */
#include "combat/projectiles/windhole.h"

#include "combat/body/hit_helpers.h"
#include "combat/fx/templatepool.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(WindHole);

namespace {
constexpr float kJump = 30;           // times the remaining slide speed
constexpr float kShardPeriod = 0.05f;
constexpr float kStrikePeriod = 0.5f;
constexpr float kShardScale = 2.8f;
constexpr float kShardAlpha = 0.5f;
constexpr float kPull = 2;
constexpr int kDamageTargets = 3;
constexpr int kElementTargets = 20;
}  // namespace

void WindHole::Reflect(engine::TypeBuilder<WindHole>& t) {
  t.Field("windsword", &WindHole::windsword)
      .Field("hole", &WindHole::hole)
      .Field("Aelement", &WindHole::Aelement)
      .Field("ct1", &WindHole::ct1)
      .Field("active", &WindHole::active);
  t.Method("getelement", &WindHole::getelement);
}

void WindHole::FixedUpdate() {
  const float step = Step();
  frame += step;
  if (frame <= kSlideTime) {
    Slide();
    return;
  }
  // The flag makes the jump happen once. Its length is 30 times the speed Slide left over, so a
  // leftover of 0.1 gives 3 units when the direction's x is 1.
  if (!active) {
    const engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x + speed * kJump * direction.x, p.y, p.z});
    active = true;
  }
  if (engine::Animator* a = anim.Get()) a->SetTrigger("active");
  counttime += step;
  ct1 += step;
  if (counttime > kShardPeriod) {
    // Absorbing comes first so that the shard thrown in the same tick already has the new colour.
    // The pull hangs on this timer too, so changing the shard period changes how often enemies are
    // drawn in.
    getelement();
    ThrowShard();
    gather(damage, kPull);
    counttime = 0;
  }
  if (ct1 > kStrikePeriod) {
    StrikePair();
    ct1 = 0;
  }
  if (frame > kLifetime) Destroy();
}

// Moves by units per step, not per second, then loses a seventh of the speed: 7 becomes 6, then
// about 5.14.
void WindHole::Slide() {
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + speed * direction.x, p.y, p.z});
  speed -= speed / 7;
}

void WindHole::ThrowShard() {
  // Without a shard template the hole is not tinted either, as that happens at the end of this
  // method; pulling and striking go on.
  if (!windsword) return;
  const engine::Vec3 here = transform()->position();
  const engine::Quat turn = engine::Quat::Euler(static_cast<float>(engine::Random::Range(0, 360)),
                                                static_cast<float>(engine::Random::Range(0, 360)),
                                                static_cast<float>(engine::Random::Range(0, 360)));
  // Twenty shards a second, each gone within a fraction of one: spent shards are reused.
  if (!shardPool_) shardPool_ = TemplatePool::Of(gameObject()->scene());
  TemplatePool* pool = shardPool_.Get();
  engine::GameObject* shard = pool ? pool->Take(windsword, {here.x, here.y, 0}, turn) : nullptr;
  if (!shard) return;
  shard->transform()->SetLocalScale({kShardScale, kShardScale, kShardScale});
  if (Aelement == Element::无) return;
  const engine::Color c = Mainbehavier::getcolorcode(Aelement);
  if (auto* s = shard->GetComponent<engine::SpriteRenderer>()) {
    s->color = c;
    s->material()->SetColor("_Color", c);
    // Just the sprite's copy is made half transparent; the material and the hole receive `c`
    // unchanged.
    s->color.a = kShardAlpha;
  }
  if (engine::GameObject* h = hole.Get())
    if (auto* s = h->GetComponent<engine::SpriteRenderer>()) s->color = c;
}

// A damage hit of the vortex's own element on the nearest three, then its absorbed element on up
// to twenty (a 风 vortex lands the first hit twice on each: the wind rule of every projectile).
void WindHole::StrikePair() {
  constexpr auto q轻击 = Mainbehavier::hitmode::q轻击;
  hitnum = kDamageTargets;
  ClearHits();
  data.setdata(damage, 0, 1, direction.x, true, q轻击, CurrentElement, Mainbehavier::AttackType::Normal);
  attack();
  hitnum = kElementTargets;
  // Without this second clearing, the bodies struck by the first pass would still count as hit.
  // The pass runs even while `Aelement` is still 无.
  ClearHits();
  data.setdata(0, 0, 1, direction.x, true, q轻击, Aelement, Mainbehavier::AttackType::Normal);
  attack();
}

void WindHole::getelement() {
  // Once an element is held, later auras are ignored. Until then each shard tick searches the
  // touched enemies again and takes the first that has an aura.
  if (Aelement != Element::无) return;
  hit_helpers::CollectTouchedTagged(smallcircle.Get(), "enemy", candidates_);
  for (engine::GameObject* o : candidates_) {
    Mainbehavier* body = o->GetComponent<Mainbehavier>();
    if (!body || body->Elist[0] == Element::无) continue;
    Aelement = Mainbehavier::elementtransform(body->Elist[0]);
    if (auto* s = GetComponent<engine::SpriteRenderer>()) s->color = Mainbehavier::getcolorcode(Aelement);
    return;
  }
}
