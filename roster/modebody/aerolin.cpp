#include "roster/modebody/aerolin.h"

#include <string>

#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/windhole.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Aerolin);

void Aerolin::Reflect(engine::TypeBuilder<Aerolin>& t) {
  t.Field("Arrow", &Aerolin::Arrow)
      .Field("Wind", &Aerolin::Wind)
      .Field("windhole", &Aerolin::windhole)
      .Field("isability", &Aerolin::isability)
      .Field("abilitying", &Aerolin::abilitying)
      .Field("abilitycharge", &Aerolin::abilitycharge);
  t.Method("StartAttacking", static_cast<void (Aerolin::*)()>(&Aerolin::StartAttacking))
      .Method("StopAttacking", &Aerolin::StopAttacking)
      .Method("skill", &Aerolin::skill)
      .Method("ability", &Aerolin::ability)
      .Method("ability2", &Aerolin::ability2);
}

void Aerolin::Update() {
  玩家主要代码::Update();
  if (!ai) return;
  JumpAttackMode();
  JumpMode();
  movement();
  FaceDirection();
  AttackMode();
  SkillMode();
  AbilityMode();
  WalkMode();
  RestorePhysics();
}

// ------------------------------------------------------------------ the arrow

void Aerolin::StartAttacking() {
  engine::GameObject* o = Spawn(Arrow, transform()->position());
  auto* arrow = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!arrow) return;
  arrow->setattribute(ATK * ATKpercent / 100, "enemy", gameObject()->name(), gameObject());
  arrow->setstatus("Arrow", 100, 5, direction, currentElement);
  engine::GameObject* target = FindClosestTarget();
  arrow->angle = directionfacetotarget(target);
  arrow->FaceAtAngle(arrow->angle);
  // From the bow: the first light object's place (the hero's own without one).
  engine::GameObject* bow = attackanim.empty() ? nullptr : attackanim.front().Get();
  if (bow) o->transform()->SetPosition(bow->transform()->position());
  if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) sr->color = getcolorcode(currentElement);
}

// ------------------------------------------------------------------ the charged skill

// The charge follows the key bound to Skill (E unless the player rebinds it) and the touch skill
// button, like every other hero's skill, so one key set works for the whole team; a paused game or
// an open panel does not start a charge.
bool Aerolin::SkillHeld() const { return PlayerKeyBindings::GetKey(PlayerKeyBindings::Action::Skill); }

void Aerolin::AbilityMode() {
  const bool held = SkillHeld();
  if (held && abilityable && abilitycooldownnow <= 0) {
    isability = true;
    attackable = abilityable = false;
    abilitycharge = 0;
    resetattackcount();
    StartAbility();
    SetInt("abilitycount", 0);
  }
  if (!isability) return;
  if (held && abilitycharge <= kLongCharge) {
    abilitycharge += engine::Time::deltaTime();
    return;
  }
  if (abilitycharge > kMinCharge) {
    abilitying = true;
    abilityable = true;
    attackable = false;
    releasewind();
  } else {
    abilitycharge += engine::Time::deltaTime();
  }
}

void Aerolin::releasewind() {
  isability = false;
  if (abilitycharge > kFullCharge) {
    SetInt("abilitycount", 2);
    ability2();
    if (engine::Rigidbody2D* body = rb.Get()) {
      body->SetGravityScale(0);
      body->SetLinearDrag(2);
      body->SetVelocity({0, 9});
    }
  } else {
    SetInt("abilitycount", 1);
    ability();
  }
}

void Aerolin::MakeWind(engine::Vec3 at, float percent, float knock, float strengthOfBlast) {
  engine::GameObject* o = Spawn(Wind, at);
  auto* wind = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!wind) return;
  wind->setattribute(percent / 100 * ATK, "enemy", gameObject()->name(), gameObject());
  wind->setstatus(" ", 0, knock, direction, Element::风);
  wind->strength = strengthOfBlast;
  engine::Vec3 s = o->transform()->localScale();
  o->transform()->SetLocalScale({s.x * direction, s.y, s.z});
  if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) sr->color = getcolorcode(Element::风);
}

// The short burst: on the nearest opponent, or 2 ahead and 1.5 below the hero.
void Aerolin::ability() {
  const engine::Vec3 c = BodyCentre();
  engine::Vec3 at{c.x + 2 * direction, c.y - 1.5f, 0};
  if (engine::GameObject* target = FindClosestTarget()) {
    const engine::Vec3 p = target->transform()->position();
    at = {p.x, p.y, 0};
  }
  MakeWind(at, kShortPercent, 5, 10);
}

// The full burst, under the hero.
void Aerolin::ability2() {
  attacking = false;
  const engine::Vec3 c = BodyCentre();
  MakeWind({c.x, c.y - 2, 0}, kFullPercent, 10, 15);
}

// The floating burst keeps gravity off until the skill clip is over and the dash cooldown ran out.
void Aerolin::RestorePhysics() {
  if (DashCD > 0 || !abilitying || CurrentClipName().find("AerolinAbility") != std::string::npos) return;
  if (engine::Rigidbody2D* body = rb.Get()) {
    body->SetSimulated(true);
    body->SetGravityScale(5);
    body->SetLinearDrag(1);
  }
  abilitying = false;
}

// An interrupted attack (a jump, a dash) lets a charging skill go with the charge it reached.
void Aerolin::StopAttacking() {
  if (isability) releasewind();
  玩家主要代码::StopAttacking();
}

// ------------------------------------------------------------------ the ultimate

void Aerolin::skill() {
  const engine::Vec3 c = BodyCentre();
  engine::GameObject* o = Spawn(windhole, {c.x, c.y - 0.5f, 0});
  auto* hole = o ? o->GetComponent<射弹移动轨迹>() : nullptr;
  if (!hole) return;
  hole->setattribute(ATK * kHolePercent / 100, "enemy", gameObject()->name(), gameObject());
  hole->setstatus("风洞", 1, 2, direction, Element::风);
  const engine::Vec3 s = o->transform()->localScale();
  o->transform()->SetLocalScale({direction < 0 ? -1.0f : 1.0f, s.y, s.z});
  if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) sr->color = getcolorcode(Element::风);
}
