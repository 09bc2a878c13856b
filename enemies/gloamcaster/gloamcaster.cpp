// Set-up, the behaviour step and facing of the shielded caster; its attacks are in
// gloamcaster_attacks.cpp.
#include "enemies/gloamcaster/gloamcaster.h"

#include <algorithm>
#include <cmath>

#include "combat/body/attackdata.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "enemies/summor/summor.h"

VEL_REGISTER_COMPONENT(Gloamcaster);

namespace {
// The shield's rim when the caster has no element: orange (255, 162, 0).
constexpr engine::Color kPlainShieldRim{1, 0.63529414f, 0, 1};
}  // namespace

void Gloamcaster::Reflect(engine::TypeBuilder<Gloamcaster>& t) {
  t.Field("turnaroundable", &Gloamcaster::turnaroundable)
      .Field("hasshield", &Gloamcaster::hasshield)
      .Field("gethit", &Gloamcaster::gethit)
      .Field("tp", &Gloamcaster::tp)
      .Field("direction", &Gloamcaster::direction)
      .Field("isflip", &Gloamcaster::isflip)
      .Field("attackCDMax", &Gloamcaster::attackCDMax)
      .Field("attackCD", &Gloamcaster::attackCD)
      .Field("bullet", &Gloamcaster::bullet)
      .Field("Shield", &Gloamcaster::Shield)
      .Field("Weaktime", &Gloamcaster::Weaktime)
      .Field("BulletTexture", &Gloamcaster::BulletTexture)
      .Field("selfElement", &Gloamcaster::selfElement)
      .Field("SummorCode", &Gloamcaster::SummorCode)
      .Field("SummonMonster", &Gloamcaster::SummonMonster)
      .Field("shieldStrength", &Gloamcaster::shieldStrength)
      .Range(0);
  t.Method("StartsAttacking", &Gloamcaster::StartsAttacking)
      .Method("ShootBullet", &Gloamcaster::ShootBullet)
      .Method("SummonGrubkin", &Gloamcaster::SummonGrubkin)
      .Method("Move", &Gloamcaster::Move)
      .Method("facetodirection", &Gloamcaster::facetodirection);
}

// ------------------------------------------------------------------ set-up

void Gloamcaster::Start() {
  ::Enemy* body = GetComponent<::Enemy>();
  maincode = body;
  if (!body) return;
  // The behaviour step reads what the body's step chose in the same physics step.
  if (!body->started())
    engine::Log::Warning("Gloamcaster on \"" + gameObject()->name() + "\": put its Enemy before it on the object");
  body->Initialize();
  anim = GetComponent<engine::Animator>();
  rb = GetComponent<engine::Rigidbody2D>();
  attackCD = 0;
  body->gethitcount = 10;  // no flash at the first step
  RaiseShield(*body);
  gethit = false;
  ColourShield();
}

void Gloamcaster::RaiseShield(::Enemy& body) {
  SelfShield = body.addShield(shieldStrength, selfElement, kShieldDuration);
  hasshield = true;
  body.toughness = body.toughnessmax;
  body.restriction = kShieldedRestriction;
  body.Elist[0] = selfElement;
}

void Gloamcaster::ColourShield() {
  engine::GameObject* shield = Shield.Get();
  auto* sprite = shield ? shield->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  sprite->color = Mainbehavier::getcolorcode(selfElement);
  if (const auto& m = sprite->material())
    m->SetColor("_Color", selfElement == Element::无 ? kPlainShieldRim : Mainbehavier::getcolorcode(selfElement));
}

// ------------------------------------------------------------------ the behaviour step

void Gloamcaster::FixedUpdate() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  const float step = engine::Time::fixedDeltaTime();
  ShieldHitReaction(*body, step);
  if (ShieldHolds(*body)) {
    KeepAuraUp(*body);
  } else if (hasshield) {
    BreakShield(*body);
  }
  if (!hasshield) RunWeakPhase(*body, step);
  if (attackCD > 0) attackCD = std::max(0.0f, attackCD - step);
  turnaroundable = body->turnaroundable;
  tp = body->tp;
  facetodirection();
  const float dx = std::fabs(tp.x - transform()->position().x);
  if (body->peace) {
    if (dx > kWalkDistance) {
      SetWalk(true);
      body->WalkForce = body->speed * static_cast<float>(direction);
    } else {
      SetWalk(false);
    }
    return;
  }
  Walk(*body, dx);
  ChooseAttack(*body, dx);
}

// A hit within the last step flashes the shield, never in two steps running.
void Gloamcaster::ShieldHitReaction(::Enemy& body, float step) {
  if (!gethit && body.gethitcount <= step) {
    if (engine::GameObject* shield = Shield.Get())
      if (auto* a = shield->GetComponent<engine::Animator>()) a->SetTrigger("gethit");
    gethit = true;
  } else {
    gethit = false;
  }
}

bool Gloamcaster::ShieldHolds(const ::Enemy& body) const {
  if (!SelfShield || SelfShield->shieldAmount() <= 0) return false;
  return std::find(body.AllShield.begin(), body.AllShield.end(), SelfShield) != body.AllShield.end();
}

// Toughness pinned; the caster's own element kept on it. A reaction that took the aura away gets it
// put back through the hit entry (no damage, no knockback); a standing aura never runs out.
void Gloamcaster::KeepAuraUp(::Enemy& body) {
  body.toughness = kShieldedToughness;
  const Element slot0 = Mainbehavier::elementtransform(body.Elist[0]);
  const Element slot1 = Mainbehavier::elementtransform(body.Elist[1]);
  if (slot0 != selfElement && slot1 != selfElement) {
    body.gethit(0, 0, 0, selfElement, Mainbehavier::hitmode::q轻击, 0, true);
  } else if (body.Elist[0] == selfElement) {
    body.Ecd1 = kAuraTime;
  } else {
    body.Ecd2 = kAuraTime;
  }
}

void Gloamcaster::BreakShield(::Enemy& body) {
  if (engine::Animator* a = anim.Get()) a->SetBool("isweak", true);
  if (engine::GameObject* shield = Shield.Get()) shield->SetActive(false);
  hasshield = false;
  SetGravity(kWeakGravity);
  body.toughness = 0;
  body.stiffness = kWeakStiffness;
  body.restriction = 0;
  Weaktime = kWeakTime;
}

void Gloamcaster::RunWeakPhase(::Enemy& body, float step) {
  body.DisableEverything();
  attackCD = 1;
  Weaktime -= step;
  if (Weaktime <= 0) Recover(body);
}

void Gloamcaster::Recover(::Enemy& body) {
  if (engine::GameObject* shield = Shield.Get()) shield->SetActive(true);
  if (engine::Animator* a = anim.Get()) a->SetBool("isweak", false);
  Weaktime = 0;
  RaiseShield(body);
  SetGravity(kRecoveredGravity);
  body.attackable = body.walkable = true;
  body.EnableEverything();
  ColourShield();
}

// Roused: walking while the body may and has a target; inside 2 units the walking force is left as
// it was.
void Gloamcaster::Walk(::Enemy& body, float dx) {
  if (body.walkable && body.Target) {
    SetWalk(true);
    if (dx > kWalkDistance) body.WalkForce = body.speed * static_cast<float>(direction);
  } else {
    SetWalk(false);
  }
}

// One draw per step while an attack may start: 0 the shot, 1 the summon (only while the summoner has
// room; otherwise nothing this step and the draw comes again next step).
void Gloamcaster::ChooseAttack(::Enemy& body, float dx) {
  if (!body.attackable || dx >= kAttackRange || attackCD != 0) return;
  int kind = 0;
  if (engine::Random::Range(0, 2) == 0) {
    kind = kShot;
  } else if (const Summor* summoner = SummorCode.Get();
             summoner && static_cast<int>(summoner->Summon.size()) < summoner->maxcount) {
    kind = kSummon;
  } else {
    return;
  }
  attackCD = static_cast<float>(attackCDMax);
  if (engine::Animator* a = anim.Get()) {
    a->SetTrigger("attack");
    a->SetInteger("attackcount", kind);
  }
  StartsAttacking();
}

void Gloamcaster::StartsAttacking() {
  ::Enemy* body = maincode.Get();
  if (!body) return;
  SetWalk(false);
  body->walkable = body->attackable = body->turnaroundable = false;
  turnaroundable = false;
  body->attacking = true;
}

// ------------------------------------------------------------------ facing and helpers

void Gloamcaster::facetodirection() {
  ::Enemy* body = maincode.Get();
  if (!body || !turnaroundable) return;
  engine::Transform* t = transform();
  const engine::Vec3 s = t->localScale();
  direction = tp.x > t->position().x ? 1 : -1;
  const int artSign = isflip ? -1 : 1;
  t->SetLocalScale({std::fabs(s.y) * static_cast<float>(direction * artSign), s.y, s.z});
  body->direction = static_cast<float>(direction);
}

void Gloamcaster::Move(float speed) {
  if (::Enemy* body = maincode.Get()) body->WalkForce = speed;
}

void Gloamcaster::SetWalk(bool walking) {
  if (engine::Animator* a = anim.Get()) a->SetBool("walk", walking);
}

void Gloamcaster::SetGravity(float scale) {
  if (engine::Rigidbody2D* body = rb.Get()) body->SetGravityScale(scale);
}
