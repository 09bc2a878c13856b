/*
 * Carries melee hits from an attack area to objects with the enemy tag. A caller first fills
 * `data` through setDamageData or setdata; the blow then lands at once, when attack sweeps what
 * the small circle touches, or over time, through OnTriggerStay2D while `attacking` is set. Both
 * routes skip the objects remembered in hitObjects_ until clearid empties it. The trigger enter
 * and exit calls keep a separate list of touching objects, which gather uses for its pull.
 */
#include "combat/melee/attackarea.h"

#include <algorithm>
#include <cmath>

#include "combat/body/hit_helpers.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "combat/services/hero_hits.h"

VEL_REGISTER_COMPONENT(attackarea);

namespace {
// The owner's hero body, which hooks the outgoing damage and hears of every hit; none for others.
HeroHitHooks* HeroOf(const engine::Ref<engine::GameObject>& owner) {
  engine::GameObject* o = owner.Get();
  return o ? o->GetComponent<HeroHitHooks>() : nullptr;
}
}  // namespace

void attackarea::Reflect(engine::TypeBuilder<attackarea>& t) {
  t.Field("touching", &attackarea::touching)
      .Field("attacking", &attackarea::attacking)
      .Field("dirction", &attackarea::dirction)
      .Field("damage", &attackarea::damage)
      .Field("strength", &attackarea::strength)
      .Field("Enemyname", &attackarea::Enemyname)
      .Field("TouchinhEnemy", &attackarea::TouchinhEnemy)
      .Field("bigcircle", &attackarea::bigcircle)
      .Field("smallcircle", &attackarea::smallcircle)
      .Field("enemytag", &attackarea::enemytag)
      .Field("hitenemy", &attackarea::hitenemy)
      .Field("owner", &attackarea::owner)
      .Field("data", &attackarea::data)
      .Field("Aelement", &attackarea::Aelement);
  t.Method("clearid", &attackarea::clearid);
  t.Method("attack", &attackarea::attack);
  t.Method("getelement", &attackarea::getelement);
}

// ---------------------------------------------------------------- lifecycle

void attackarea::Awake() {
  // An owner named by the scene is kept; only an unset one falls back to the parent.
  if (!owner) owner = gameObject()->parent();
  FindCircles();
  data.setdata();
  data.area = gameObject();
  Aelement = Mainbehavier::Element::无;
  // Room for the usual number of targets is taken once, so filling these lists during a fight
  // seldom has to allocate.
  TouchinhEnemy.reserve(hit_helpers::kTypicalTargets);
  hitObjects_.reserve(hit_helpers::kTypicalTargets);
  candidates_.reserve(hit_helpers::kTypicalTargets);
}

void attackarea::Update() {
  // With an owner set, only its body gives the direction, and an owner without a body leaves the
  // last value standing. Without an owner the parent's x scale is used as it is, so the value can
  // then be something other than 1 or -1.
  if (owner) {
    if (Mainbehavier* body = OwnerBody()) dirction = body->direction;
    return;
  }
  if (engine::GameObject* parent = gameObject()->parent()) dirction = parent->transform()->localScale().x;
}

// ---------------------------------------------------------------- arming

void attackarea::setDamageData(float dam, float str, float strengthy, Mainbehavier::Element element,
                               Mainbehavier::hitmode hm, Mainbehavier::AttackType at) {
  // The direction is the one the last Update stored, so a turn made since then is not in it. A
  // hero owner's damage change is applied here, before any target is known.
  data.setdata(OutgoingDamage(dam), str, strengthy, dirction, true, hm, element, at);
  data.setFrom(OwnerBody());
}

void attackarea::setDamageData(float dam, float str, Mainbehavier::Element element) {
  setDamageData(dam, str, 1, element, Mainbehavier::hitmode::q轻击, Mainbehavier::AttackType::Normal);
}

void attackarea::setdata(float dam, float str) {
  // Changes damage and strength alone; the element, hit mode and sender in `data` stay as they
  // were last set. `damage` holds the amount after the hero's change, not the one passed in.
  damage = data.selfdamage = OutgoingDamage(dam);
  strength = data.selfstrength = str;
}

// Lets the same targets be struck again. The names and the objects are two records of the same
// hits, so they are emptied together.
void attackarea::clearid() {
  hit_helpers::ForgetNames(Enemyname);
  hitObjects_.clear();
}

// ---------------------------------------------------------------- hits

bool attackarea::attack() {
  hitenemy = false;
  // Each sweep starts with no memory of earlier ones, so calling attack twice can strike the same
  // enemy twice.
  clearid();
  // Those touched now; SweepOne asks again, as an earlier hit may end a touch.
  hit_helpers::CollectTouchedTagged(smallcircle.Get(), enemytag, candidates_);
  for (engine::GameObject* candidate : candidates_) SweepOne(candidate);
  return hitenemy;
}

// One candidate of the instant sweep; true when it was hit and remembered.
bool attackarea::SweepOne(engine::GameObject* candidate) {
  if (AlreadyHit(candidate)) return false;
  if (!candidate->CompareTag(enemytag) || !hit_helpers::Touches(smallcircle.Get(), candidate)) return false;
  // The touched object may be a part of a creature, with the body on its parent.
  Mainbehavier* target = hit_helpers::BodyOrParentBody(candidate);
  if (!target || !target->TakesHits()) return false;  // a fallen body is no longer struck
  target->gethit(data);
  // A wind blow carrying an absorbed element strikes twice.
  if (data.selfelement == Mainbehavier::Element::风 && Aelement != Mainbehavier::Element::无) target->gethit(data);
  // Read after gethit, so the flag's value at that point decides. An invincible target is neither
  // remembered nor counted: if it is the only one touched, attack returns false although gethit
  // was called.
  if (target->isInvincible) return false;
  Remember(candidate);
  hitenemy = true;
  if (HeroHitHooks* hero = HeroOf(owner)) hero->OnHitEnemy(data, target);
  return true;
}

void attackarea::OnTriggerStay2D(engine::Collider2D* other) {
  if (!attacking || !other) return;
  engine::GameObject* o = other->gameObject();
  // The area can carry the larger pull circle as well, so the touch is checked against the small
  // one; being inside the pull reach alone is no hit.
  if (!o->CompareTag(enemytag) || !smallcircle || !smallcircle->IsTouching(other)) return;
  if (AlreadyHit(o)) return;
  Mainbehavier* target = hit_helpers::BodyOrParentBody(o);
  // A fallen body is not remembered, so it can still be struck in the same swing should it take
  // hits again.
  if (target && !target->TakesHits()) return;  // a fallen body is no longer struck
  Remember(o);  // remembered before the hit: an invincible target counts too
  // A tagged object without a body was remembered above, so later steps drop it at AlreadyHit
  // without looking for a body again.
  if (!target) return;
  target->gethit(data);
  engine::GameObject* ownerObject = owner.Get();
  // The camera effect is kept for blows by an owner tagged Player on a target that is not
  // invincible after the hit.
  if (ownerObject && ownerObject->CompareTag("Player") && !target->isInvincible) {
    if (Mainbehavier* body = OwnerBody()) body->CameraEffect();
  }
}

// ---------------------------------------------------------------- bookkeeping

void attackarea::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  // Counts colliders, not enemies: one enemy entering with two colliders adds 2, and each exit
  // takes 1 away.
  if (o->CompareTag(enemytag)) ++touching;
  // Objects are passed on whatever their tag; gather hands enemytag to PullToward along with the
  // list.
  hit_helpers::AddTouching(TouchinhEnemy, o);
}

void attackarea::OnTriggerExit2D(engine::Collider2D* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  if (o->CompareTag(enemytag)) --touching;
  hit_helpers::RemoveTouching(TouchinhEnemy, o);
}

// ---------------------------------------------------------------- pull and element pick-up

void attackarea::gather(float /*damage*/, float str) {
  // The damage argument has no effect here; the pull is given only the strength.
  hit_helpers::PullToward(TouchinhEnemy, enemytag, bigcircle.Get(), transform()->position(), str);
}

void attackarea::getelement() {
  // An element once picked up is kept: further calls change nothing until Aelement is set back to
  // 无.
  if (Aelement != Mainbehavier::Element::无) return;
  hit_helpers::CollectTouchedTagged(smallcircle.Get(), enemytag, candidates_);
  for (engine::GameObject* o : candidates_) {
    Mainbehavier* body = o->GetComponent<Mainbehavier>();
    if (!body) continue;
    // Only the first aura slot is looked at, and the first touched body that has one decides.
    if (body->Elist[0] == Mainbehavier::Element::无) continue;
    // Derived auras are stored as their base element, so a body under 冰冻 or 烈霜 gives 冰 and one
    // under 燃烧 gives 火.
    Aelement = Mainbehavier::elementtransform(body->Elist[0]);
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = Mainbehavier::getcolorcode(Aelement);
    return;
  }
}

// ---------------------------------------------------------------- helpers

// Content names colliders by their object, so two circles on the area's own object cannot be told
// apart by reference: when the template leaves them unset (or names one twice), the smaller circle
// of the object is the hit reach and the larger one the pull reach.
void attackarea::FindCircles() {
  // Two different circles set by the template are kept, whatever their sizes.
  if (smallcircle && bigcircle && smallcircle != bigcircle) return;
  std::vector<engine::CircleCollider2D*> circles = gameObject()->GetComponents<engine::CircleCollider2D>();
  if (circles.empty()) return;
  std::stable_sort(circles.begin(), circles.end(),
                   [](const engine::CircleCollider2D* a, const engine::CircleCollider2D* b) { return a->radius() < b->radius(); });
  // Radii of 2.5 and 0.8 make the 0.8 circle the hit reach and the 2.5 one the pull reach. A
  // single circle serves as both.
  smallcircle = circles.front();
  bigcircle = circles.back();
}

Mainbehavier* attackarea::OwnerBody() const {
  engine::GameObject* o = owner.Get();
  return o ? o->GetComponent<Mainbehavier>() : nullptr;
}

// Both ways of arming the area pass through here; without a hero body on the owner the damage
// stays unchanged.
float attackarea::OutgoingDamage(float dam) const {
  const HeroHitHooks* hero = HeroOf(owner);
  return hero ? hero->ModifyOutgoingMeleeDamage(dam) : dam;
}

// Compares the objects themselves, so two enemies that share a name are still told apart.
bool attackarea::AlreadyHit(const engine::GameObject* o) const {
  return std::any_of(hitObjects_.begin(), hitObjects_.end(), [o](const engine::Ref<engine::GameObject>& r) { return r == o; });
}

void attackarea::Remember(engine::GameObject* o) {
  hitObjects_.emplace_back(o);
  hit_helpers::RememberName(Enemyname, o->name());
}
