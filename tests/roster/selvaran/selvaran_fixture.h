// A small arena for the flying-sword hero Selvaran, over the game's content: the floor, the game
// manager with Selvaran in slot 1 and a training hero in slot 2 (made from their templates and
// brought in as play starts), the input hub, the combat-feel and effect services, and tough
// training dummies to strike. Upgrade levels are bought by storing them before play starts.
#pragma once

#include <string>
#include <vector>

#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"
#include "tests/heroes/modebody_fixture.h"

namespace selvaran_test {

using engine::GameObject;
using engine::KeyCode;
using nlohmann::json;
using State = 角色基础代码::State;
using Move = Selvaran::MingxinMove;

class SelvaranTest : public modebody_test::ModeBodyTest {
 protected:
  void SetUp() override {
    ModeBodyTest::SetUp();
    sense = scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"发射", engine::AssetRef<engine::Template>("FXMuzzle")},
                  FX2{"蓄力", engine::AssetRef<engine::Template>("FXCharge")}};
  }

  // Plays with Selvaran on the field at upgrade `level`, a dummy `dummyX` to its right.
  void Begin(int level = 0, float dummyX = 3, float gmX = 0) {
    if (level > 0) engine::Settings::SetInt("HeroUpgrade.Selvaran.Level", level);
    if (dummyX != 0) dummy = Dummy("Dummy", gmX + dummyX, 100000);
    Play({"Selvaran", "TrainingHero"}, gmX);
    Frames(10);  // started and standing on the floor
    kit = Slot(1)->GetComponent<Selvaran>();
    ASSERT_NE(kit, nullptr);
    body = kit->maincode.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->isControlable);
    ASSERT_TRUE(body->OnGround);
  }

  [[nodiscard]] engine::Animator* Anim() const { return kit->animator.Get(); }
  [[nodiscard]] std::string Clip() const { return Anim()->GetCurrentStateName(0); }
  [[nodiscard]] engine::Vec2 Velocity() const { return body->rb.Get()->velocity(); }
  [[nodiscard]] float X() const { return kit->transform()->position().x; }

  // Frames until `done` holds, at most `limit`; true when it did.
  template <class F>
  static bool FramesUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Presses Attack and lets it go one frame later.
  static void Click() { Tap(KeyCode::Mouse0); }

  // A hold transformation from Idle: six pips, Attack held to 0.5 s, the Transform clip played out.
  void TransformByHold() {
    kit->transformCounter = kit->maxTransformCounter;
    ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle; }, 120));
    Hold(KeyCode::Mouse0, 34);
    ASSERT_TRUE(kit->isTransformed);
    ASSERT_TRUE(FramesUntil([&] { return kit->currentState != State::Transform; }, 120));
  }

  // Hits logged so far by the hero itself (`exactly`) or by anything it spawned (its prefix).
  static int HitsByHero() { return static_cast<int>(HitsBy("Selvaran(Clone)").size()); }
  static int HitsByName(const std::string& attacker) {
    int n = 0;
    for (const auto& e : Events("hit")) n += e["attacker"] == attacker;
    return n;
  }

  AttackSense* sense = nullptr;
  Enemy* dummy = nullptr;
  Selvaran* kit = nullptr;
  Controlable* body = nullptr;
};

}  // namespace selvaran_test
