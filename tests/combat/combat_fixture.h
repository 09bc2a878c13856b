// A headless fighting scene for the combat tests: a game manager on an object tagged
// "GameController" (water on layer 4, ground on layer 6), the floating-number pool, the combat-feel
// service, and bodies made in code with a rigid body, a box collider and a Mainbehavier whose scene
// fields the test sets before the body wakes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/feel/attacksense.h"
#include "combat/body/mainbehavier.h"
#include "combat/feedback/numberpool.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/text_renderer.h"
#include "game/flow/gamemanager.h"

namespace combat_test {

inline constexpr int kWaterLayer = 4;
inline constexpr int kGroundLayer = 6;

class CombatScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Random::InitState(7);
    engine::GameEvents::ClearRecent();
    scene = engine::World::Get().CreateScene("CombatTest");
    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->colliders = {engine::LayerMask{1 << kWaterLayer}, engine::LayerMask{}, engine::LayerMask{1 << kGroundLayer}};

    engine::GameObject* p = scene->CreateObject("Numbers");
    p->SetActive(false);
    pool = p->AddComponent<NumberPool>();
    pool->ElementPrefrab = engine::AssetRef<engine::Template>("DamageNumber");
    pool->Count = 4;
    p->SetActive(true);

    sense = scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::World::Get().Reset();
  }

  // A body that wakes at `pos` once the next frame starts it. Gravity is switched off after set-up
  // unless the test keeps it, so positions stay where the test put them.
  Mainbehavier* MakeBody(const std::string& name, engine::Vec2 pos, const std::string& tag = "enemy",
                         const std::function<void(Mainbehavier&)>& configure = {}, bool withBody = true) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetActive(false);
    o->SetTag(tag);
    o->transform()->SetPosition({pos.x, pos.y, 0});
    if (withBody) o->AddComponent<engine::Rigidbody2D>();
    o->AddComponent<engine::BoxCollider2D>();
    auto* b = o->AddComponent<Mainbehavier>();
    b->health = 100;
    b->toughnessmax = 1000;
    b->Enemy = tag == "Player" ? "enemy" : "Player";
    if (configure) configure(*b);
    o->SetActive(true);
    return b;
  }

  // Runs the frame that starts pending bodies, then takes gravity away from every body given.
  void Wake(std::initializer_list<Mainbehavier*> bodies) {
    engine::World::Get().RunFrames(1);
    for (Mainbehavier* b : bodies)
      if (engine::Rigidbody2D* r = b->rb.Get()) r->SetGravityScale(0);
  }

  void Frames(int n) { engine::World::Get().RunFrames(n); }
  // Real seconds at the headless clock of 1/60 s per frame.
  void RunSeconds(float realSeconds) { Frames(static_cast<int>(realSeconds * 60 + 0.5f)); }

  // The floating texts now showing, in pool order.
  [[nodiscard]] std::vector<engine::TextRenderer*> ShownTexts() const {
    std::vector<engine::TextRenderer*> out;
    for (const auto& c : pool->gameObject()->children())
      if (c->activeSelf())
        if (auto* t = c->GetComponent<engine::TextRenderer>(); t && t->enabled()) out.push_back(t);
    return out;
  }
  [[nodiscard]] std::vector<std::string> ShownWords() const {
    std::vector<std::string> out;
    for (auto* t : ShownTexts()) out.push_back(t->text);
    return out;
  }

  engine::Scene* scene = nullptr;
  gamemanager* gm = nullptr;
  NumberPool* pool = nullptr;
  AttackSense* sense = nullptr;
};

inline engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

}  // namespace combat_test
