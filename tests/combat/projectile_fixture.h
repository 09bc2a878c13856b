// A headless range for the projectile tests, on the combat scene (game manager with ground on
// layer 6, numbers, combat feel): no gravity, so what flies goes straight and targets stay where
// they are put; targets are creature bodies whose every incoming hit is counted (also the ones
// their cooldown swallows); projectiles are made in code as their templates would be — inactive,
// a trigger circle (the small circle), template fields set — then woken and armed by the test as
// a spawner arms them.
#pragma once

#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace projectile_test {

inline constexpr int kBulletLayer = 10;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kPlayerLayer = 8;

class ProjectileRange : public combat_test::CombatScene {
 protected:
  void SetUp() override {
    CombatScene::SetUp();
    engine::Physics2D::SetGravity({0, 0});
    shooter = MakeBody("Shooter", {-30, 0}, "Player", [](Mainbehavier& b) { b.team = Mainbehavier::Team::Player; });
  }

  // A target that counts every hit offered to it; layer "Enemy" for the tag "enemy".
  Mainbehavier* Target(const std::string& name, engine::Vec2 at, const std::string& tag = "enemy",
                       Mainbehavier::Team team = Mainbehavier::Team::Enemy) {
    Mainbehavier* b = MakeBody(name, at, tag, [team](Mainbehavier& m) {
      m.team = team;
      m.health = 1000;
      m.restriction = 1000;  // barely pushed, so it stays where the case put it
    });
    b->gameObject()->SetLayer(tag == "enemy" ? kEnemyLayer : kPlayerLayer);
    const int64_t id = b->GetInstanceID();
    b->OnGetHit += [this, id](Mainbehavier*) { ++hits[id]; };
    return b;
  }
  int Hits(const Mainbehavier* b) { return hits[b->GetInstanceID()]; }

  // A static block on the ground layer, centred at `at`.
  engine::GameObject* Ground(engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* o = scene->CreateObject("Ground");
    o->SetLayer(combat_test::kGroundLayer);
    o->transform()->SetPosition({at.x, at.y, 0});
    o->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return o;
  }

  // A projectile as its template makes it: inactive until `configure` has set the template's
  // values, with a trigger circle as its small circle; woken (Awake) when this returns.
  template <class T>
  T* Make(const std::string& name, engine::Vec2 at, float radius = 0.5f,
          const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetActive(false);
    o->SetLayer(kBulletLayer);
    o->transform()->SetPosition({at.x, at.y, 0});
    auto* circle = o->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetIsTrigger(true);
    T* p = o->AddComponent<T>();
    if constexpr (requires { p->smallcircle; }) {
      p->smallcircle = circle;
      p->bigcircle = circle;
    }
    if (configure) configure(*p);
    o->SetActive(true);
    return p;
  }

  // Frames until `o` is gone, up to `limit` seconds; returns the seconds it took (limit + 1 when it
  // is still there).
  float SecondsUntilGone(const engine::Ref<engine::GameObject>& o, float limit) {
    for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
      Frames(1);
      if (!o) return static_cast<float>(f) / 60.0f;
    }
    return limit + 1;
  }

  // The attackers named by the hit events logged so far, one entry per hit on `target`.
  static std::vector<std::string> LoggedAttackersOf(const std::string& target) {
    std::vector<std::string> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == "hit" && e["target"] == target) out.push_back(e["attacker"]);
    return out;
  }

  Mainbehavier* shooter = nullptr;
  std::map<int64_t, int> hits;  // by the body's instance id
};

}  // namespace projectile_test
