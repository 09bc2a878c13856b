/*
 * Lands the hits of a projectile or blast and holds the target-search helpers they rest on. Arming
 * writes one hit record, and the sweeps and the contact path hand that record to each target's
 * body. Every path asks the hit memory first, so a target struck once is passed over until the
 * memory is cleared. The sweeps also draw on a shared budget of hits and tell the owner about
 * them, which the contact path does not do. Trigger callbacks keep a list of objects inside, and
 * the pull works from that list, while the touching sweep reads the circle's physics contacts
 * directly.
 */
#include "combat/projectiles/bulletcode.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "combat/body/hit_helpers.h"
#include "engine/core/world.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "combat/services/game_state.h"
#include "combat/services/hero_hits.h"

VEL_REGISTER_COMPONENT(BulletCode);

void BulletCode::Reflect(engine::TypeBuilder<BulletCode>& t) {
  t.Field("hitnum", &BulletCode::hitnum)
      .Field("Enemy", &BulletCode::Enemy)
      .Field("touching", &BulletCode::touching)
      .Field("attacking", &BulletCode::attacking)
      .Field("damage", &BulletCode::damage)
      .Field("strength", &BulletCode::strength)
      .Field("direction", &BulletCode::direction)
      .Field("Enemyname", &BulletCode::Enemyname)
      .Field("TouchinhEnemy", &BulletCode::TouchinhEnemy)
      .Field("bigcircle", &BulletCode::bigcircle)
      .Field("smallcircle", &BulletCode::smallcircle)
      .Field("enemytag", &BulletCode::enemytag)
      .Field("e", &BulletCode::e)
      .Field("owner", &BulletCode::owner)
      .Field("particle", &BulletCode::particle)
      .Field("tags", &BulletCode::tags)
      .Field("data", &BulletCode::data)
      .Field("bulletGround", &BulletCode::bulletGround)
      .Field("bulletCollider", &BulletCode::bulletCollider);
  t.Method("Destroy", &BulletCode::Destroy);
  t.Method("startparticle", &BulletCode::startparticle);
}

// ---------------------------------------------------------------- lifecycle

void BulletCode::Awake() {
  hit_helpers::FindCircles(gameObject(), smallcircle, bigcircle);
  // Arming has to come after this call: it passes q轻击 as the hit mode, so a mode set earlier
  // through `setattribute` would be replaced.
  data.setdata(damage, strength, 1, direction.x, true, Mainbehavier::hitmode::q轻击, e, Mainbehavier::AttackType::Normal);
  data.carrier = gameObject();
  Enemyname.reserve(hit_helpers::kTypicalTargets);
  TouchinhEnemy.reserve(hit_helpers::kTypicalTargets);
  hitObjects_.reserve(hit_helpers::kTypicalTargets);
  candidates_.reserve(hit_helpers::kTypicalTargets);
}

void BulletCode::Update() {
  // Only direction and knockback are refreshed here. Writing to `damage` or `e` directly after
  // Awake does not change the hits; use a `setattribute` form, which writes both the field and the
  // record.
  data.selfdirection = direction.x;
  data.selfstrength = strength;
}

void BulletCode::Destroy() { engine::Destroy(gameObject()); }

// ---------------------------------------------------------------- arming

void BulletCode::setattribute(float dam, const std::string& ename, const std::string& name, engine::GameObject* o) {
  // The name goes into two lists: `Enemyname` is for display, while `excludedNames_` is the one
  // `AlreadyHit` consults. Knockback and element stay as they were.
  damage = dam;
  data.selfdamage = dam;
  enemytag = ename;
  hit_helpers::RememberName(Enemyname, name);
  hit_helpers::RememberName(excludedNames_, name);
  owner = o;
}

void BulletCode::setattribute(float dam, const std::string& ename, const std::string& name, engine::GameObject* o,
                              float str, Mainbehavier::hitmode hm) {
  // The hit mode enters the record at once; the new knockback reaches it through the base
  // `Update`.
  setattribute(dam, ename, name, o);
  strength = str;
  data.selfhm = hm;
}

// No name is excluded in this form, so an owner that itself carries the tag `ename` can be hit by
// its own projectile.
void BulletCode::setattribute(float dam, const std::string& ename, engine::GameObject* o) {
  damage = dam;
  data.selfdamage = dam;
  enemytag = ename;
  owner = o;
}

// Tag, owner and excluded names are left alone, so this form can change the power of a projectile
// that is already armed.
void BulletCode::setattribute(float dam, float str, Element element) {
  damage = dam;
  strength = str;
  e = element;
  data.selfdamage = dam;
  data.selfstrength = str;
  data.selfelement = element;
}

// Changes the record only and leaves `e` as it was. Hits follow the record, so switching to 风 here
// is enough to make `attackTarget` land twice.
void BulletCode::SetElement(Element E) { data.selfelement = E; }

void BulletCode::setdirection(engine::Vec2 direction2) {
  data.selfdirection = direction.x;
  direction = direction2;
}

// ---------------------------------------------------------------- hitting

bool BulletCode::startattacking(float dam, float str, Element element) {
  setattribute(dam, str, element);
  return attack();
}

// The element of the last arming stays in force.
bool BulletCode::startattacking(float dam, float str) {
  damage = data.selfdamage = dam;
  strength = data.selfstrength = str;
  return attack();
}

bool BulletCode::startattacking(float dam) {
  damage = data.selfdamage = dam;
  return attack();
}

bool BulletCode::startattacking() { return attack(); }

bool BulletCode::attack() {
  if (!enabled() || hitnum <= 0) return false;
  // Only what the circle touches can be hit: taking just those keeps their order (the sort keeps
  // ties in their earlier order) and spares sorting the whole tag.
  hit_helpers::CollectTouchedTagged(smallcircle.Get(), enemytag, candidates_);
  // Distance decides who gets the remaining budget. With `hitnum` 2 and targets at distances 6, 1
  // and 4, those at 1 and 4 are hit, `hitnum` falls to 0 and the one at 6 is skipped.
  CompareDistance(candidates_);
  bool hit = false;
  for (engine::GameObject* o : candidates_) {
    if (hitnum <= 0 || AlreadyHit(o) || hit_helpers::Fallen(o)) continue;
    // The target and the owner's hooks run inside this loop. They must not start another sweep on
    // this projectile, because that would refill `candidates_` while it is being walked.
    attackTarget(BodyOrParentBody(o));
    Remember(o);
    --hitnum;
    hit = true;
  }
  return hit;
}

bool BulletCode::AOEattack() {
  if (!enabled()) return false;
  const int layer = engine::ProjectSettings::Get().NameToLayer(kAreaLayer);
  // An unknown layer name must stop here, since shifting by a negative count below is undefined.
  if (layer < 0) return false;
  const engine::Vec3 here = Position();
  // The mask has one bit per layer: layer 3 gives 1 << 3 = 8.
  engine::Physics2D::OverlapCircleAll(here.xy(), kAreaRadius, 1 << layer, overlaps_);
  bool hit = false;
  for (engine::Collider2D* c : overlaps_) {
    if (hitnum <= 0) break;
    engine::GameObject* o = c->gameObject();
    // An object with several colliders can turn up more than once in the overlaps; the memory lets
    // only the first count. There is no sorting here, so the overlap order decides who is hit when
    // the budget is short.
    if (AlreadyHit(o)) continue;
    Mainbehavier* target = BodyOrParentBody(o);
    // Checked before the hit is booked, so scenery and bodies that take no hits cost nothing from
    // the budget.
    if (!target || !target->TakesHits()) continue;
    attackTarget(target);
    Remember(o);
    --hitnum;
    hit = true;
  }
  return hit;
}

// Neither the budget nor the hit memory is touched here, so direct callers must look after both. A
// 风 record lands twice but is reported to the owner once.
void BulletCode::attackTarget(Mainbehavier* target) {
  if (!target) return;
  target->gethit(data);
  if (data.selfelement == Element::风) target->gethit(data);
  NotifyOwnerHit(target);
}

void BulletCode::NotifyOwnerHit(Mainbehavier* target) {
  engine::GameObject* o = owner.Get();
  // The owner may be gone before the projectile lands, or may not be a hero; in both cases the hit
  // stands and nobody is told.
  HeroHitHooks* hero = o ? o->GetComponent<HeroHitHooks>() : nullptr;
  if (!hero) return;
  hero->OnHitEnemy(data);
  hero->OnProjectileHitEnemy(this, target);
}

void BulletCode::gather(float /*damage*/, float str) {
  hit_helpers::PullToward(TouchinhEnemy, enemytag, bigcircle.Get(), Position(), str);
}

// ---------------------------------------------------------------- contacts

void BulletCode::OnTriggerStay2D(engine::Collider2D* other) {
  if (attacking && enabled() && other) ContactHit(other);
}

// Works apart from the sweeps: the record lands once whatever its element, `hitnum` is neither
// checked nor lowered, and the owner's hooks are not called.
void BulletCode::ContactHit(engine::Collider2D* other) {
  engine::GameObject* o = other->gameObject();
  Mainbehavier* body = o->GetComponent<Mainbehavier>();
  if (!o->CompareTag(enemytag) || !body || !body->TakesHits()) return;
  engine::Collider2D* circle = smallcircle.Get();
  // The trigger callback may come from the big circle too, so the small one is tested by itself.
  // The stay callback repeats while contact lasts, and the memory keeps that down to one hit.
  if (!circle || !circle->IsTouching(other) || AlreadyHit(o)) return;
  // The record's direction follows at the next frame step: this hit pushes the old way.
  direction.x = o->transform()->position().x > Position().x ? 1.0f : -1.0f;
  // Done before `gethit`, so whatever the hit sets off already finds this target marked.
  Remember(o);
  // A blast attaches its element from its first victim on, unless that victim is its owner.
  if (!data.selfElementattach && o != owner.Get()) data.selfElementattach = true;
  body->gethit(data);
}

void BulletCode::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  if (o->CompareTag(enemytag)) ++touching;
  hit_helpers::AddTouching(TouchinhEnemy, o);
}

void BulletCode::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  if (o->CompareTag(enemytag)) --touching;
  hit_helpers::RemoveTouching(TouchinhEnemy, o);
}

// ---------------------------------------------------------------- search

std::vector<engine::GameObject*>& BulletCode::CompareDistance(std::vector<engine::GameObject*>& x) const {
  hit_helpers::SortNearestFirst(x, Position());
  return x;
}

// Unlike the sort, this needs a list without null entries. With `direction.x` 1, the projectile at
// x 0, targets level with it at x -1, 3 and 5, and `distance` 4, it returns the one at 3. The
// limit is exclusive, and null means nobody fits.
engine::GameObject* BulletCode::ReturnNearestFacingTarget(const std::vector<engine::GameObject*>& x,
                                                          float distance) const {
  const engine::Vec2 here = Position().xy();
  float best = 100000;
  engine::GameObject* result = nullptr;
  for (engine::GameObject* o : x) {
    const engine::Vec2 there = o->transform()->position().xy();
    // The product is positive only when target and direction lie on the same side. A target at
    // exactly the same x, or a `direction.x` of 0, finds nothing.
    if (!(direction.x * (there.x - here.x) > 0)) continue;
    const float d = engine::Vec2::Distance(here, there);
    if (d < best && d < distance) {
      result = o;
      best = d;
    }
  }
  return result;
}

// ---------------------------------------------------------------- presentation

void BulletCode::camerashake(int level) {
  // Level 2 passes 0.14 and 0.25. The form without a level is not the same as level 1, which
  // passes 0.11 and 0.15.
  if (AttackSense* s = AttackSense::Instance())
    s->camerashake(0.08f + 0.03f * static_cast<float>(level), 0.05f + 0.1f * static_cast<float>(level));
}

void BulletCode::camerashake() {
  if (AttackSense* s = AttackSense::Instance()) s->camerashake(0.11f, 0.1f);
}

// Changes the look only; the record and `e` keep their element. Without a `GameState` on the
// controller even the tint is left alone.
void BulletCode::changeelement(Element el) {
  engine::GameObject* controller = engine::FindWithTag("GameController");
  GameState* gm = controller ? controller->GetComponent<GameState>() : nullptr;
  if (!gm) return;
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  if (!sprite) return;
  // Set before the switch, so an element without a sprite entry still gets its colour.
  sprite->color = Mainbehavier::getcolorcode(el);
  int entry = -1;
  switch (el) {
    case Element::火: case Element::燃烧: entry = 3; break;
    case Element::冰: entry = 0; break;
    case Element::雷: entry = 5; break;
    case Element::水: entry = 2; break;
    case Element::风: entry = 6; break;
    case Element::岩: entry = 1; break;
    case Element::草: entry = 4; break;
    default: return;
  }
  // A short sprite table or an empty slot keeps the present sprite.
  if (entry < static_cast<int>(gm->elementsprite.size()) && gm->elementsprite[static_cast<size_t>(entry)])
    sprite->SetSprite(gm->elementsprite[static_cast<size_t>(entry)]);
}

void BulletCode::startparticle() {
  if (engine::ParticleSystem* p = particle.Get()) p->Play();
}

void BulletCode::PlayNamedEffect(const std::string& name, float lifetime) const {
  FXManager* fx = FXManager::instance.Get();
  if (name.empty() || !fx) return;
  if (engine::GameObject* o = fx->PlayFX(name, Position())) engine::Destroy(o, lifetime);
}

// ---------------------------------------------------------------- helpers

void BulletCode::CollectTagged(const std::string& tag, std::vector<engine::GameObject*>& out) {
  hit_helpers::CollectTagged(tag, out);
}

Mainbehavier* BulletCode::BodyOrParentBody(engine::GameObject* o) { return hit_helpers::BodyOrParentBody(o); }

// Targets are known by identity, so two opponents of one name can both be hit. Excluded names work
// the other way: every object sharing such a name is spared.
bool BulletCode::AlreadyHit(const engine::GameObject* o) const {
  if (std::any_of(hitObjects_.begin(), hitObjects_.end(), [o](const engine::Ref<engine::GameObject>& r) { return r == o; }))
    return true;
  return o && std::find(excludedNames_.begin(), excludedNames_.end(), o->name()) != excludedNames_.end();
}

void BulletCode::Remember(engine::GameObject* o) {
  hitObjects_.emplace_back(o);
  hit_helpers::RememberName(Enemyname, o->name());
}

// The budget is not refilled, and a shooter excluded by name can be hit again until it is armed
// anew.
void BulletCode::ClearHits() {
  hit_helpers::ForgetNames(Enemyname);
  hitObjects_.clear();
  hit_helpers::ForgetNames(excludedNames_);
}

BulletCode::~BulletCode() {
  hit_helpers::ForgetNames(Enemyname);
  hit_helpers::ForgetNames(excludedNames_);
}

bool BulletCode::Touches(const engine::Ref<engine::Collider2D>& circle, engine::GameObject* target) {
  return hit_helpers::Touches(circle.Get(), target);
}

engine::Vec3 BulletCode::Position() const { return transform()->position(); }

void hit_helpers::CollectTagged(const std::string& tag, std::vector<engine::GameObject*>& out) {
  out.clear();
  for (engine::GameObject* o : engine::World::Get().ObjectsWithTag(tag))
    if (!o->destroyed() && o->activeInHierarchy()) out.push_back(o);
}

void hit_helpers::CollectTouchedTagged(const engine::Collider2D* circle, const std::string& tag,
                                       std::vector<engine::GameObject*>& out) {
  out.clear();
  if (!circle) return;
  static std::vector<engine::Collider2D*> touching;  // filled and read within this call
  circle->GetContacts(touching);
  for (engine::Collider2D* c : touching) {
    engine::GameObject* o = c->gameObject();
    if (o->destroyed() || !o->activeInHierarchy() || !o->CompareTag(tag)) continue;
    // Accepting only the object's first collider lists each object at most once, even when several
    // of its colliders touch.
    if (o->GetComponent<engine::Collider2D>() == c) out.push_back(o);
  }
  // Makes the result independent of the order in which physics reports contacts.
  std::sort(out.begin(), out.end(),
            [](const engine::GameObject* a, const engine::GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

// References already set are kept. With radii 2 and 0.5 the 0.5 circle becomes `small` and the 2
// circle `big`; a single circle serves as both.
void hit_helpers::FindCircles(engine::GameObject* o, engine::Ref<engine::Collider2D>& small,
                              engine::Ref<engine::Collider2D>& big) {
  if (small && big) return;
  std::vector<engine::CircleCollider2D*> circles = o->GetComponents<engine::CircleCollider2D>();
  if (circles.empty()) return;
  std::stable_sort(circles.begin(), circles.end(), [](const engine::CircleCollider2D* a, const engine::CircleCollider2D* b) {
    return a->radius() < b->radius();
  });
  if (!small) small = circles.front();
  if (!big) big = circles.back();
}

// Null entries count as infinitely far and end up last. The swap sends the displaced object to the
// nearer one's old place: a, b and c at distances 5, 5 and 1 come out as c, b, a.
void hit_helpers::SortNearestFirst(std::vector<engine::GameObject*>& x, engine::Vec3 from) {
  auto dist = [from](const engine::GameObject* o) {
    return o ? engine::Vec2::Distance(from.xy(), o->transform()->position().xy()) : std::numeric_limits<float>::infinity();
  };
  for (size_t i = 0; i < x.size(); ++i) {
    size_t best = i;
    float bestDistance = dist(x[i]);
    for (size_t j = i + 1; j < x.size(); ++j) {
      const float d = dist(x[j]);
      if (d < bestDistance) {
        best = j;
        bestDistance = d;
      }
    }
    if (best != i) std::swap(x[i], x[best]);
  }
}

void hit_helpers::PullToward(const std::vector<engine::Ref<engine::GameObject>>& inside, const std::string& tag,
                             const engine::Collider2D* reach, engine::Vec3 to, float strength) {
  // By index: a pulled body may change the list under us, and a copy would cost every step.
  for (size_t i = 0; i < inside.size(); ++i) {
    engine::GameObject* o = inside[i].Get();
    if (!o || !o->CompareTag(tag)) continue;
    Mainbehavier* body = o->GetComponent<Mainbehavier>();
    if (!body || !Touches(reach, o)) continue;
    const engine::Vec3 there = o->transform()->position();
    // The angle is in radians and points from the body to the centre: a body 3 units to the right
    // of it gets pi, straight left.
    body->getgather(std::atan2(to.y - there.y, to.x - there.x), strength);
  }
}

// Duplicates are kept on purpose of the count: an object with two colliders inside has two
// entries, and each exit takes one away, so it stays listed until both have left.
void hit_helpers::AddTouching(std::vector<engine::Ref<engine::GameObject>>& inside, engine::GameObject* o) {
  inside.emplace_back(o);
}

void hit_helpers::RemoveTouching(std::vector<engine::Ref<engine::GameObject>>& inside, const engine::GameObject* o) {
  // Takes out the first match only and keeps the order of the rest; an object that is not listed
  // changes nothing.
  auto it = std::find_if(inside.begin(), inside.end(), [o](const engine::Ref<engine::GameObject>& r) { return r.Get() == o; });
  if (it != inside.end()) inside.erase(it);
}
