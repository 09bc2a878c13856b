// The mix of 200 projectiles the projectile and heavy-fight benchmarks fire: piercing magic
// bullets and wind areas, standing blade areas, wind vortices (with their shards and pulls), flying
// swords casting their collider every frame, straight and homing bullets, beams, tornadoes and
// firebirds, from the range's own templates. Every kind is armed to stay alive through a measured
// window of under a second: budgets too large to spend, beams that last, damage of 1.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/flyingsword.h"
#include "combat/projectiles/laser.h"
#include "combat/projectiles/physicsprojectile.h"
#include "combat/projectiles/simplebullet.h"
#include "combat/projectiles/tornado.h"
#include "combat/projectiles/windhole.h"
#include "engine/core/world.h"

namespace bench::projectiles {

using engine::Vec3;
using Element = Mainbehavier::Element;

// How many of each kind: 200 in all.
struct Mix {
  const char* templ;
  int count;
  std::function<void(engine::GameObject*, int i, engine::GameObject* shooter, engine::GameObject* target)> arm;
};

inline Vec3 Spot(int i, float spread) {
  // Deterministic positions over the grid of bodies.
  return {-spread + static_cast<float>((i * 37) % 100) * spread / 50, -6 + static_cast<float>((i * 53) % 24) * 0.5f, 0};
}

inline float Angle(int i) { return static_cast<float>((i * 47) % 360); }

inline void ArmPhysics(engine::GameObject* o, engine::GameObject* shooter, const char* kind, float speed, float angle) {
  auto* p = o->GetComponent<射弹移动轨迹>();
  p->setattribute(1, "enemy", shooter->name(), shooter);
  p->setstatus(kind, speed, 0, 1, Element::无, 1000000);
  p->angle = angle;
}

inline std::vector<Mix> Mixes() {
  return {
      {"RangeMagicBullet", 25,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, "MagicBullet", 3, Angle(i)); }},
      {"RangeWindBlade", 25,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, " ", 2, Angle(i)); }},
      {"RangeBladeArea", 15,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) { ArmPhysics(o, s, "持续攻击", 0, 0); }},
      {"RangeWindHole", 10,
       [](engine::GameObject* o, int, engine::GameObject* s, engine::GameObject*) {
         auto* v = o->GetComponent<WindHole>();
         v->setattribute(1, "enemy", s->name(), s);
         v->setstatus("风洞", 0.2f, 0, 1, Element::风);
       }},
      {"RangeFlyingSword", 30,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* sword = o->GetComponent<飞剑射弹>();
         sword->speed = 4;
         const float a = Angle(i) * engine::kDeg2Rad;
         sword->SetDirection({std::cos(a), std::sin(a)});
         sword->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeNormalBullet", 30,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* b = o->GetComponent<NormalBullet>();
         b->speed = 4;
         const float a = Angle(i) * engine::kDeg2Rad;
         b->SetDirection({std::cos(a), std::sin(a)});
         b->hitnum = 1000000;
         b->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeHomingBullet", 25,
       [](engine::GameObject* o, int, engine::GameObject* s, engine::GameObject* target) {
         auto* b = o->GetComponent<HomingBullet>();
         b->speed = 4;
         b->SetDirection({1, 0});
         b->SetTarget(target->transform());
         b->hitnum = 1000000;
         b->setattribute(1, "enemy", s->name(), s);
       }},
      {"RangeLaser", 15,
       [](engine::GameObject* o, int i, engine::GameObject* s, engine::GameObject*) {
         auto* l = o->GetComponent<Laser>();
         l->lifetime = 1000;
         l->setattribute(1, "enemy", s->name(), s);
         const float a = Angle(i) * engine::kDeg2Rad;
         l->SetDirection({std::cos(a), std::sin(a)});
       }},
      {"RangeTornado", 10,
       [](engine::GameObject* o, int i, engine::GameObject*, engine::GameObject*) {
         auto* t = o->GetComponent<tornado>();
         t->direction = i % 2 ? 1 : -1;
         t->damage = 1;
       }},
      {"RangeFirebird", 15,
       [](engine::GameObject* o, int, engine::GameObject*, engine::GameObject*) { o->GetComponent<火鸟>()->damage = 1; }},
  };
}

inline bool IsProjectile(const engine::GameObject* o) {
  return !o->destroyed() && (o->GetComponent<BulletCode>() || o->GetComponent<tornado>() || o->GetComponent<火鸟>());
}

inline int AliveProjectiles() {
  int n = 0;
  for (const auto& root : engine::World::Get().activeScene()->roots()) n += IsProjectile(root.get());
  return n;
}

// The mix, armed and aimed, the i-th one made at spot(i) and aimed (where a kind aims) at one of
// `bodies` in turn; returns how many were made.
inline int Fire(engine::GameObject* shooter, const std::vector<engine::GameObject*>& bodies,
                const std::function<Vec3(int)>& spot) {
  int made = 0;
  for (const Mix& m : Mixes())
    for (int i = 0; i < m.count; ++i, ++made) {
      engine::InstantiateParams p;
      p.position = spot(made);
      engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>(m.templ), p);
      if (o) m.arm(o, made, shooter, bodies[static_cast<size_t>(made) % bodies.size()]);
    }
  return made;
}

inline void ClearProjectiles() {
  for (const auto& root : engine::World::Get().activeScene()->roots())
    if (IsProjectile(root.get())) engine::Destroy(root.get());
}

}  // namespace bench::projectiles
