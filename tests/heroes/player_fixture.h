// A small world for the state-machine hero: a game manager (ground on layer 6, no roster, so no
// passive energy unless a test asks for it), the input hub with its parry meter, a floor, and
// Oriselle built in code: a rigid body and box, an animator whose states carry the names the body
// plays (no clips: the tests raise the clips' events themselves), the name table, the blade
// template and one attack area. Helpers bring her in as the game manager's switch does, press
// keys, step frames and seconds, and name the current state.
#pragma once

#include <functional>
#include <string>

#include "combat/melee/attackarea.h"
#include "combat/projectiles/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/statebody/oriselle.h"
#include "heroes/statebody/player.h"
#include "heroes/statebody/playerabilitystate.h"
#include "heroes/statebody/playerattackstate.h"
#include "heroes/statebody/playerstatemachine.h"
#include "tests/heroes/hero_world_fixture.h"

namespace player_test {

using engine::KeyCode;
using Trigger = Player::AnimationTriggerType;

using hero_world::kGroundLayer;

inline const char* kController = R"({
  "parameters": [{"name": "gethit", "type": "trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "OriselleIDLE", "states": [
    {"name": "OriselleIDLE"}, {"name": "OriselleWALK"}, {"name": "OriselleJUMP"}, {"name": "OriselleDASH"},
    {"name": "OriselleATTACK1"}, {"name": "OriselleATTACK2"}, {"name": "OriselleATTACK3"},
    {"name": "OriselleATTACK4"}, {"name": "OriselleATTACK5"}, {"name": "OriselleJA1"}, {"name": "OriselleJA2"},
    {"name": "OriselleJA3"}, {"name": "OriselleJA4"}, {"name": "OriselleJStamina"}, {"name": "OriselleSAttack1"},
    {"name": "OriselleStamina"}, {"name": "OriselleAbility"}, {"name": "OriselleAbility2"}, {"name": "OriselleULT"},
    {"name": "OriselleShowUp"}, {"name": "Parry"}, {"name": "Wardoff"}, {"name": "OriselleHurt"}]}]})";

class PlayerTest : public hero_world::HeroWorldTest {
 protected:
  PlayerTest() : HeroWorldTest(200) {}
  void SetUp() override {
    HeroWorldTest::SetUp();
    gm->character.clear();
  }

  // Oriselle, standing on the floor at x, not yet active; `configure` sets scene fields first.
  Player* MakeHero(float x = 0, const std::function<void(Player&, Oriselle&)>& configure = {}) {
    engine::GameObject* o = scene->CreateObject("Oriselle");
    o->SetActive(false);
    o->SetTag("Player");
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<engine::SpriteRenderer>();
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2.4f});
    box->SetOffset({0, 1.2f});
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::FromJson("player_test", engine::Json::parse(kController), "player_test"));
    auto* kit = o->AddComponent<Oriselle>();
    kit->bladeHeight = 1.2f;
    for (auto [name, a] : {std::pair{"ATTACK1", "OriselleATTACK1"}, {"ATTACK2", "OriselleATTACK2"},
                          {"ATTACK3", "OriselleATTACK3"}, {"ATTACK4", "OriselleATTACK4"}, {"ATTACK5", "OriselleATTACK5"},
                          {"SA1", "OriselleSAttack1"}, {"SAStamina", "OriselleStamina"}, {"ULT", "OriselleULT"},
                          {"JA1", "OriselleJA1"}, {"JUMP", "OriselleJUMP"}, {"ABILITY1", "OriselleAbility"},
                          {"ABILITY2", "OriselleAbility2"}}) {
      NewDictItem item;
      item.name = name;
      item.animations = static_cast<Kelm::Clipwright::Animations>(
          *engine::EnumNames<Kelm::Clipwright::Animations>::Table().ValueOf(a));
      kit->animationlist.push_back(item);
    }
    engine::GameObject* cmp = scene->CreateObject("CMP", o);
    cmp->transform()->SetLocalPosition({0, 1.5f, 0});
    auto* hero = o->AddComponent<Player>();
    hero->team = Mainbehavier::Team::Player;
    hero->MaxHealth = 500;
    hero->speed = 8;
    hero->baseATK = 20;
    AddArea(hero, "BladeArea", 1.2f, 1.2f);
    if (configure) configure(*hero, *kit);
    o->SetActive(true);
    return hero;
  }

  ::attackarea* AddArea(Player* hero, const std::string& name, float forward, float radius) {
    return HeroWorldTest::AddArea(hero, name, forward, radius, "enemy");
  }

  // A dummy opponent tagged "enemy" that only stands there and can be the source of hits.
  Mainbehavier* MakeOpponent(const std::string& name, float x, float health = 1000) {
    return HeroWorldTest::MakeOpponent(name, x, health, 1);
  }

  // Made, brought in, started (the entrance), the entrance clip ended: idle on the floor.
  Player* HeroInIdle(float x = 0, const std::function<void(Player&, Oriselle&)>& configure = {}) {
    Player* hero = MakeHero(x, configure);
    BringIn(hero);
    Frame();  // Start: idle, then the entrance
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    Frames(3);
    return hero;
  }

  static void Hold(KeyCode k) { engine::Input::QueueKey(k, true); }
  static void Release(KeyCode k) { engine::Input::QueueKey(k, false); }
  static void Tap(KeyCode k) {
    Hold(k);
    Frame();
    Release(k);
  }

  static std::string StateOf(const Player* hero) {
    const PlayerState* s = hero->CurrentState();
    return s ? s->Name() : "none";
  }
  static std::string ClipOf(const Player* hero) { return hero->anim.Get()->GetCurrentStateName(0); }
};

}  // namespace player_test
