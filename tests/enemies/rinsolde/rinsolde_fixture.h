// A headless duel with the boss Rinsolde made from its template (its animator, clips and blade area
// are the game's own content) on the projectile range's scene: no gravity, so bodies stay level
// where they are put; a hero body tagged "Player" that the game manager fields; the effect service
// with the boss's clash spark as effect 8 and the sound service. The boss's course through its
// states is read back from its `boss_state` log lines.
#pragma once

#include <string>
#include <vector>

#include "combat/audio/soundmanager.h"
#include "combat/fx/fxmanager.h"
#include "enemies/rinsolde/rinsolde.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "tests/combat/projectile_fixture.h"

namespace rinsolde_test {

using State = Rinsolde::State;

class Duel : public projectile_test::ProjectileRange {
 protected:
  void SetUp() override {
    ProjectileRange::SetUp();
    engine::GameObject* services = scene->CreateObject("CombatServices");
    fx = services->AddComponent<FXManager>();
    for (int i = 0; i <= Rinsolde::kClashEffect; ++i)
      fx->Fxlist.push_back(FX2{"格挡火花", engine::AssetRef<engine::Template>("RinsoldeClash")});
    services->AddComponent<SoundManager>();
  }

  // The boss from its template at `x`, woken (its start has run).
  Rinsolde* SpawnBoss(float x = 0) {
    engine::InstantiateParams p;
    p.position = engine::Vec3{x, 0, 0};
    p.name = "Rinsolde";
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("Rinsolde"), p);
    Rinsolde* boss = o ? o->GetComponent<Rinsolde>() : nullptr;
    if (boss) Wake({boss->maincode.Get()});
    return boss;
  }
  // The hero the game manager fields, standing at `at` (switched out when not `onField`).
  Mainbehavier* Hero(engine::Vec2 at, bool onField = true) {
    Mainbehavier* h = Target("Hero", at, "Player", Mainbehavier::Team::Player);
    h->gameObject()->SetActive(onField);
    gm->player = h->gameObject();
    Frames(1);
    return h;
  }
  Mainbehavier* Hero(float x) { return Hero(engine::Vec2{x, 0}); }
  // Roused against `hero` and standing in Idle, fresh (a hero coming near wakes it into a taunt,
  // which this skips); its walk point is the hero's from the next physics step on.
  void Rouse(Rinsolde* boss, Mainbehavier* hero) {
    ::Enemy* body = boss->maincode.Get();
    body->anger = Rinsolde::kAngerHeld;
    body->Target = hero->gameObject();
    boss->ChangeState(State::Idle);
    Frames(1);
  }
  // A light blow of 1 through the hit entry (the record form, which raises the hit event).
  static void Strike(Mainbehavier* body, float damage = 1) {
    Attackdata rec;
    rec.setdata(damage, 0, 0, 1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无);
    body->gethit(rec);
  }
  static void HoldAttack(bool down) { engine::Input::QueueMouseButton(0, down); }

  // Marks the log: States() lists the states entered after the mark.
  void MarkLog() { mark_ = engine::GameEvents::Recent().size(); }
  [[nodiscard]] std::vector<std::string> States() const {
    std::vector<std::string> out;
    const auto& recent = engine::GameEvents::Recent();
    for (size_t i = mark_; i < recent.size(); ++i)
      if (recent[i]["event"] == "boss_state") out.push_back(recent[i]["state"]);
    return out;
  }
  [[nodiscard]] static std::string Name(State s) { return *engine::EnumNames<State>::Table().NameOf(static_cast<int>(s)); }
  // Frames until the boss is in `s` (true), or `seconds` have run out.
  bool RunUntil(const Rinsolde* boss, State s, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (boss->currentstate == s) return true;
      Frames(1);
    }
    return boss->currentstate == s;
  }
  // Clash sparks spawned so far (every entry of this effect list is the spark).
  [[nodiscard]] size_t Clashes() const { return fx->CurrentFxlist.size(); }

  FXManager* fx = nullptr;
  size_t mark_ = 0;
};

}  // namespace rinsolde_test
