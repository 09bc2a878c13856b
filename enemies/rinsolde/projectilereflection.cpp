/*
 * Turns a projectile around in flight according to which kind of component shares its object.
 * CanSendBack and SendBack probe the kinds in the same order, so the first match decides both the
 * permission and the handling. SendBack rewrites the shared BulletCode state first, then the
 * kind's own motion, and starts the particles last.
 */
#include "enemies/rinsolde/projectilereflection.h"

#include <cmath>

#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/simplebullet.h"

namespace projectile_reflection {

namespace {

constexpr float kShortest = 0.00001f;  // a direction this short is no direction

bool SendsBackPhysics(const 射弹移动轨迹& p) { return p.tags != "大陨石" && p.tags != "持续攻击"; }

bool Flying(const 飞剑射弹& s) { return !s.stopped && !s.hovering && !s.followingSource && !s.waitingToLaunch; }

// Gives a unit vector whatever the input's length: (3, 4) has length 5 and becomes (-0.6, -0.8). A
// near-zero input yields the zero vector, which avoids dividing by zero.
engine::Vec2 Reversed(engine::Vec2 d) {
  const float length = d.Length();
  return length <= kShortest ? engine::Vec2{} : d * (-1 / length);
}

void FaceAlong(engine::GameObject* o, engine::Vec2 d) {
  o->transform()->SetRotation(engine::Quat::AngleZ(std::atan2(d.y, d.x) * engine::kRad2Deg));
}

}  // namespace

bool CanSendBack(const BulletCode& projectile) {
  const engine::GameObject* o = projectile.gameObject();
  if (const auto* p = o->GetComponent<射弹移动轨迹>()) return SendsBackPhysics(*p);
  if (o->GetComponent<NormalBullet>() || o->GetComponent<HomingBullet>()) return true;
  if (const auto* s = o->GetComponent<飞剑射弹>()) return Flying(*s);
  return false;
}

void SendBack(BulletCode& projectile, engine::GameObject* newOwner, const std::string& opponentTag) {
  engine::GameObject* o = projectile.gameObject();
  const engine::Vec2 back = Reversed(projectile.direction);
  projectile.direction = back;
  projectile.ClearHits();
  projectile.enemytag = opponentTag;
  projectile.owner = newOwner;
  if (auto* p = o->GetComponent<射弹移动轨迹>()) {
    p->Reset();
    // A half turn added to the current angle, so 30 becomes 210; unlike the bullets' facing, it
    // does not depend on `back`.
    p->angle += 180;
    o->transform()->Rotate(180);
  } else if (auto* b = o->GetComponent<NormalBullet>()) {
    b->SetDirection(back);
    FaceAlong(o, b->direction);
  } else if (auto* h = o->GetComponent<HomingBullet>()) {
    h->target.Reset();
    h->SetDirection(back);
    FaceAlong(o, h->direction);
  } else if (auto* s = o->GetComponent<飞剑射弹>()) {
    s->hitTargetIds.clear();
    s->counttime = 0;
    s->SetDirection(back);
  }
  projectile.startparticle();
}

}  // namespace projectile_reflection
