// A small arena for the wind dragon: the game manager of the combat tests, a floor (its top at
// y = 0), a hero stand-in (a Player-team body the game manager holds as its current hero) and the
// dragon made from its real template, with its animator, clips, head, beam and hit areas. Helpers
// wake it without the opening dive, put it in a stance, start an attack and read the hits the run
// logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "enemies/vyrmoth/vyrmoth.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/combat/combat_fixture.h"

namespace vyrmoth_test {

struct Hit {
  std::string attacker;
  float damage = 0;
  int frame = 0;
};

class DragonArena : public combat_test::CombatScene {
 protected:
  void SetUp() override {
    CombatScene::SetUp();
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(combat_test::kGroundLayer);
    floor->transform()->SetPosition({0, -2, 0});
    floor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({400, 4});
    gm->Particle = {engine::AssetRef<engine::Template>("CreatureBurst")};  // the bodies' burst emitter
  }

  // The hero stand-in, feet at (x, y); `floating` holds it where it is put, whatever strikes it.
  Mainbehavier* MakeHero(float x, float y = 0, bool floating = false) {
    engine::GameObject* o = scene->CreateObject("Hero");
    o->SetTag("Player");
    o->SetLayer(engine::ProjectSettings::Get().NameToLayer("Player"));
    o->transform()->SetPosition({x, y, 0});
    auto* r = o->AddComponent<engine::Rigidbody2D>();
    r->SetFreezeRotation(true);
    if (floating) r->SetBodyType(engine::RigidbodyType2D::Static);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2.4f});
    box->SetOffset({0, 1.2f});
    auto* b = o->AddComponent<Mainbehavier>();
    b->team = Mainbehavier::Team::Player;
    b->Enemy = "enemy";
    b->health = 100000;
    b->toughnessmax = 100000;
    b->restriction = 1000;
    hero = b;
    gm->player = o;
    return b;
  }

  // The dragon from its template at (x, y), started; gravity as its body's set-up left it.
  Vyrmoth* MakeDragon(float x, float y) {
    engine::InstantiateParams p;
    p.position = engine::Vec3{x, y, 0};
    p.name = std::string("Vyrmoth");
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("Vyrmoth"), p);
    dragon = o ? o->GetComponent<Vyrmoth>() : nullptr;
    body = o ? o->GetComponent<::Enemy>() : nullptr;
    Frames(1);
    return dragon;
  }

  // Awake without its opening dive, vulnerable, in the given stance, its animator idle there.
  void Rouse(bool side = false) {
    body->anger = 10;
    body->isInvincible = false;
    dragon->side = side;
    if (engine::Rigidbody2D* r = dragon->rb.Get()) r->SetGravityScale(0);
    dragon->anim->Play(side ? "SideIdle" : "FrontIdle", 0, 0);
    Frames(2);
  }
  // Runs frames until `done` holds or `limit` frames have passed; true when it held.
  template <class F>
  bool RunUntil(int limit, F&& done) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Frames until the dragon's current attack has run out.
  void FinishAttack(int limit = 800) {
    RunUntil(limit, [&] { return dragon->attacktime <= 0; });
  }

  // The hits on the hero logged since the last call.
  std::vector<Hit> NewHitsOnHero() {
    std::vector<Hit> out;
    const auto& recent = engine::GameEvents::Recent();
    for (size_t i = seen_; i < recent.size(); ++i) {
      const auto& e = recent[i];
      if (e.value("event", "") == "hit" && e.value("target", "") == "Hero")
        out.push_back({e.value("attacker", ""), e.value("damage", 0.0f), e.value("frame", 0)});
    }
    seen_ = recent.size();
    return out;
  }

  Mainbehavier* hero = nullptr;
  Vyrmoth* dragon = nullptr;
  ::Enemy* body = nullptr;

 private:
  size_t seen_ = 0;
};

}  // namespace vyrmoth_test
