// A small arena for the drone and mech gunner Ravelle启行, over the game's content: the floor, the
// game manager with Ravelle in slot 1 and a training hero in slot 2 (made from their templates and
// brought in as play starts), the input hub, the combat-feel and effect services, and a tough
// training dummy to shoot at.
#pragma once

#include <string>

#include "combat/audio/soundmanager.h"
#include "combat/feel/attacksense.h"
#include "combat/fx/fxmanager.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/kit/controlable.h"
#include "roster/ravelle/ravelle.h"
#include "tests/heroes/modebody_fixture.h"

namespace ravelle_test {

using engine::GameObject;
using engine::KeyCode;
using nlohmann::json;
using State = 角色基础代码::State;

class RavelleTest : public modebody_test::ModeBodyTest {
 protected:
  void SetUp() override {
    ModeBodyTest::SetUp();
    sense = scene->CreateObject("AttackSense")->AddComponent<AttackSense>();
    scene->CreateObject("Sounds")->AddComponent<SoundManager>();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"发射", engine::AssetRef<engine::Template>("FXMuzzle")},
                  FX2{"蓄力", engine::AssetRef<engine::Template>("FXCharge")},
                  FX2{"冲击", engine::AssetRef<engine::Template>("FXImpact")},
                  FX2{"齿轮特效", engine::AssetRef<engine::Template>("FXGear")},
                  FX2{"大齿轮特效", engine::AssetRef<engine::Template>("FXGearLarge")}};
  }

  // Plays with Ravelle on the field, a dummy `dummyX` to its right (none for 0), and waits for the
  // assist entry of the first switch-in to end.
  void Begin(float dummyX = 6) {
    if (dummyX != 0) dummy = Dummy("Dummy", dummyX, 100000);
    Play({"Ravelle", "TrainingHero"});
    Frames(2);
    kit = Slot(1)->GetComponent<Ravelle启行>();
    ASSERT_NE(kit, nullptr);
    body = kit->maincode.Get();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !kit->enteringAssist && kit->currentState == State::Idle; }, 240));
    Frames(5);
    ASSERT_TRUE(body->isControlable);
    ASSERT_TRUE(body->OnGround);
  }

  [[nodiscard]] std::string Clip() const { return kit->animator.Get()->GetCurrentStateName(0); }
  [[nodiscard]] float NormalizedTime() const {
    return kit->animator.Get()->GetCurrentAnimatorStateInfo(0).normalizedTime;
  }

  // Frames until `done` holds, at most `limit`; true when it did.
  template <class F>
  static bool FramesUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Full energy, Q, and the two transformation clips played out: the mech standing in Idle.
  void Transform() {
    kit->ult_energy = Ravelle启行::MaxUltEnergy;
    Tap(KeyCode::Q);
    ASSERT_EQ(kit->currentState, State::Transform);
    ASSERT_TRUE(FramesUntil([&] { return kit->transformed && kit->currentState == State::Idle; }, 300));
  }

  // One click of Attack and the frames until the attack it started has been left.
  void Click() {
    Tap(KeyCode::Mouse0);
    FramesUntil([&] { return kit->currentState != State::Attack; }, 120);
  }

  static int StatesEntered(State s) {
    int n = 0;
    for (const auto& e : Events("state")) n += e["state"] == 角色基础代码::StateName(s);
    return n;
  }
  static int Objects(const std::string& name) {
    int n = 0;
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>()) n += t->gameObject()->name() == name;
    return n;
  }

  AttackSense* sense = nullptr;
  Enemy* dummy = nullptr;
  Ravelle启行* kit = nullptr;
  Controlable* body = nullptr;
};

}  // namespace ravelle_test
