// A headless scene for the enemies' tests: the combat scene (game manager, numbers, combat feel)
// without gravity, enemies made from their content templates, and plain Player-team bodies for them
// to hunt. `Steps(n)` runs n frames of exactly one physics step each, so that a test counts physics
// steps as the enemies do.
#pragma once

#include <string>

#include "combat/body/enemy.h"
#include "engine/physics/physics2d.h"
#include "tests/combat/combat_fixture.h"

namespace enemy_test {

inline constexpr float kStep = 0.02f;  // the project's physics step

class EnemyScene : public combat_test::CombatScene {
 protected:
  void SetUp() override {
    CombatScene::SetUp();
    engine::Physics2D::SetGravity({0, 0});  // no floor here: everything stays level
  }
  template <class T = ::Enemy>
  T* Spawn(const char* templ, float x, const std::string& name = "") {
    engine::InstantiateParams p;
    p.position = engine::Vec3{x, 0, 0};
    p.name = name.empty() ? std::string(templ) : name;
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>(templ), p);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // A plain body of the Player team standing at x: what the enemies hunt.
  Mainbehavier* Foe(float x, float y = 0) {
    engine::GameObject* o = scene->CreateObject("Foe");
    o->SetTag("Player");
    o->transform()->SetPosition({x, y, 0});
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2.4f});
    box->SetOffset({0, 1.2f});
    auto* b = o->AddComponent<Mainbehavier>();
    b->team = Mainbehavier::Team::Player;
    b->health = 5000;
    b->toughnessmax = 100000;
    return b;
  }
  // A block of ground centred at `at`.
  engine::GameObject* Wall(engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* wall = scene->CreateObject("Wall");
    wall->SetLayer(combat_test::kGroundLayer);
    wall->transform()->SetPosition({at.x, at.y, 0});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return wall;
  }
  void Steps(int n) { engine::World::Get().RunFrames(n, kStep); }
  // Rouses a sleeping enemy as a blow would (anger), without a blow.
  static void Rouse(::Enemy* e) { e->anger = 1000; }
};

}  // namespace enemy_test
