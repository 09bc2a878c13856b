// A small hall for Kaltheri from her content templates: the fighting scene of the combat tests with
// a floor, the camera controller, the effect and sound services, a stand-in hero (a plain body of
// the Player team that the game manager fields) and the boss. Helpers step game time and watch
// her clones come out of the pool.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "combat/fx/fxmanager.h"
#include "combat/audio/soundmanager.h"
#include "enemies/kaltheri/kaltheri.h"
#include "engine/core/time.h"
#include "game/camera/cameramain.h"
#include "tests/combat/combat_fixture.h"

namespace kaltheri_test {

using State = Kaltheri::State;
inline constexpr int kPlayerLayer = 8;

// One clone coming out of the pool, as a player sees it: when and where it appeared.
struct Arrival {
  float time = 0;
  engine::Vec3 position;
  State state = State::Idle;
  float direction = 0;
  engine::Ref<Kaltheri> clone;
};

class KaltheriHall : public combat_test::CombatScene {
 protected:
  void SetUp() override {
    CombatScene::SetUp();
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(combat_test::kGroundLayer);
    floor->transform()->SetPosition({0, -1, 0});
    floor->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({200, 1});

    camera = scene->CreateObject("Main Camera")->AddComponent<Cameramain>();
    engine::GameObject* services = scene->CreateObject("CombatServices");
    fx = services->AddComponent<FXManager>();
    for (const char* t : {"FXCoin", "FXLockMarker", "FXShockWave", "FXWarmUp", "FXDust", "FXRunning", "WarningParry",
                          "WarningDanger"})
      fx->Fxlist.push_back({t, engine::AssetRef<engine::Template>(t)});
    services->AddComponent<SoundManager>();
  }

  // The stand-in hero at x, fielded by the game manager when `fielded`.
  Mainbehavier* Hero(float x, bool fielded = true) {
    Mainbehavier* h = MakeBody("Hero", {x, -0.5f}, "Player", [](Mainbehavier& b) {
      b.gameObject()->SetLayer(kPlayerLayer);
      b.team = Mainbehavier::Team::Player;
      b.health = 1e6f;
    });
    if (fielded) gm->player = h->gameObject();
    // It stands where it is put, whatever strikes it: the tests measure against its place.
    h->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    return h;
  }

  Kaltheri* Boss(float x) {
    engine::InstantiateParams p;
    p.position = engine::Vec3{x, -0.5f, 0};
    p.name = std::string("Kaltheri");
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("Kaltheri"), p);
    return o ? o->GetComponent<Kaltheri>() : nullptr;
  }

  // A boss already roused (its entrance cut short: gates open, anger held), in `state`, with the
  // hero at `heroX`.
  Kaltheri* AwakeBoss(float x, float heroX, State state) {
    hero = Hero(heroX);
    Kaltheri* k = Boss(x);
    Frames(2);
    k->maincode->anger = 10;
    k->maincode->StopAttacking();
    k->SwitchState(state);
    Frames(1);
    return k;
  }

  static ::Enemy* Body(Kaltheri* k) { return k->maincode.Get(); }

  // The clones of the scene (hidden ones too), in creation order.
  static std::vector<Kaltheri*> Clones() {
    std::vector<Kaltheri*> out;
    for (Kaltheri* k : engine::FindObjectsOfType<Kaltheri>(true))
      if (k->iscopy) out.push_back(k);
    return out;
  }
  static int Shown(const std::vector<Kaltheri*>& clones) {
    int n = 0;
    for (const Kaltheri* c : clones) n += c->gameObject()->activeSelf();
    return n;
  }

  // Runs frames for `seconds` of game time, noting every clone that comes out of the pool, with
  // `each` called after every frame (it may stop early by returning false).
  template <class F>
  std::vector<Arrival> Watch(float seconds, F&& each) {
    std::vector<Arrival> out;
    std::vector<engine::Ref<Kaltheri>> shown;
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
      Frames(1);
      for (Kaltheri* c : Clones()) {
        const bool now = c->gameObject()->activeSelf();
        bool before = false;
        for (const auto& s : shown) before |= s.Get() == c;
        if (now && !before) {
          out.push_back({engine::Time::time(), c->transform()->position(), c->currentState,
                         c->maincode ? c->maincode->direction : 0, c});
        }
      }
      shown.clear();
      for (Kaltheri* c : Clones())
        if (c->gameObject()->activeSelf()) shown.emplace_back(c);
      if (!each()) break;
    }
    return out;
  }
  std::vector<Arrival> Watch(float seconds) {
    return Watch(seconds, [] { return true; });
  }

  void Seconds(float s) {
    const float end = engine::Time::time() + s;
    while (engine::Time::time() < end) Frames(1);
  }

  Cameramain* camera = nullptr;
  FXManager* fx = nullptr;
  Mainbehavier* hero = nullptr;
};

}  // namespace kaltheri_test
