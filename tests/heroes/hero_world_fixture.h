// A small fighting world for the hero bodies, built in code: a game manager whose ground is layer 6,
// the input hub with its parry meter, and a floor on that layer. Helpers bring a hero in as the game
// manager's switch does, give it attack areas, set opponents in front of it that only stand there and
// can be the source of hits, step frames and seconds, and count the logged events.
// The kit-driven body's tests (controlable_test.cpp) and the state-machine body's (player_fixture.h)
// both stand on it; each makes its own hero.
#pragma once

#include <string>

#include "combat/body/mainbehavier.h"
#include "combat/melee/attackarea.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "tests/heroes/input_fixture.h"

namespace hero_world {

constexpr int kGroundLayer = 6;

class HeroWorldTest : public HeroInputTest {
 protected:
  explicit HeroWorldTest(float floorWidth) : floorWidth_(floorWidth) {}

  void SetUp() override {
    HeroInputTest::SetUp();
    engine::GameEvents::ClearRecent();
    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->colliders = {engine::LayerMask{}, engine::LayerMask{}, engine::LayerMask{1 << kGroundLayer}};
    hub = AddHub();
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(kGroundLayer);
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({floorWidth_, 1});
  }

  // As the game manager's switch brings a hero in: current hero, then Initialize and reset.
  template <class Hero>
  void BringIn(Hero* hero) {
    gm->player = hero->gameObject();
    hero->Initialize();
    hero->reset();
  }

  // An attack area under the hero, `forward` units in front, with a hit reach of `radius` (and twice
  // that for its wider collider). `enemytag`, when given, is what the area strikes: the body sets
  // only its first area's, content sets the others.
  template <class Hero>
  ::attackarea* AddArea(Hero* hero, const std::string& name, float forward, float radius,
                        const std::string& enemytag = "") {
    engine::GameObject* o = scene->CreateObject(name, hero->gameObject());
    o->transform()->SetLocalPosition({forward, 1, 0});
    auto* small = o->AddComponent<engine::CircleCollider2D>();
    small->SetRadius(radius);
    small->SetIsTrigger(true);
    auto* big = o->AddComponent<engine::CircleCollider2D>();
    big->SetRadius(radius * 2);
    big->SetIsTrigger(true);
    auto* area = o->AddComponent<::attackarea>();
    if (!enemytag.empty()) area->enemytag = enemytag;
    hero->attackarea.emplace_back(o);
    return area;
  }

  // An opponent tagged "enemy" at x that stands still: a 0.8 × 2 box raised by `boxRise` from its feet.
  Mainbehavier* MakeOpponent(const std::string& name, float x, float health, float boxRise) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag("enemy");
    o->transform()->SetPosition({x, 0, 0});
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2});
    box->SetOffset({0, boxRise});
    auto* body = o->AddComponent<Mainbehavier>();
    body->health = health;
    body->Enemy = "Player";
    return body;
  }

  static Attackdata HitFrom(Mainbehavier* source, float damage) {
    Attackdata d;
    d.setdata(damage, 0, 0, 1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无);
    d.setFrom(source);
    return d;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  static int EventCount(const std::string& name) {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e["event"] == name;
    return n;
  }

  gamemanager* gm = nullptr;
  PlayerInput* hub = nullptr;

 private:
  float floorWidth_;
};

}  // namespace hero_world
