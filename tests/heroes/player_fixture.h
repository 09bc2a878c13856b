// A small world for the state-machine hero: a game manager (ground on layer 6, no roster, so no
// passive energy unless a test asks for it), the input hub with its parry meter, a floor, and
// Oriselle built in code: a rigid body and box, an animator whose states carry the names the body
// plays (no clips: the tests raise the clips' events themselves), the name table, the blade
// template and one attack area. Helpers bring her in as the game manager's switch does, press
// keys, step frames and seconds, and name the current state.
#pragma once

#include <functional>
#include <string>

#include "combat/attackarea.h"
#include "combat/physicsprojectile.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "heroes/player.h"
#include "heroes/playerabilitystate.h"
#include "heroes/playerattackstate.h"
#include "heroes/playerstatemachine.h"
#include "roster/oriselle/oriselle.h"
#include "tests/heroes/input_fixture.h"

namespace player_test {

using engine::KeyCode;
using Trigger = Player::AnimationTriggerType;

constexpr int kGroundLayer = 6;

inline const char* kController = R"({
  "parameters": [{"name": "gethit", "type": "trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "OriselleIDLE", "states": [
    {"name": "OriselleIDLE"}, {"name": "OriselleWALK"}, {"name": "OriselleJUMP"}, {"name": "OriselleDASH"},
    {"name": "OriselleATTACK1"}, {"name": "OriselleATTACK2"}, {"name": "OriselleATTACK3"},
    {"name": "OriselleATTACK4"}, {"name": "OriselleATTACK5"}, {"name": "OriselleJA1"}, {"name": "OriselleJA2"},
    {"name": "OriselleJA3"}, {"name": "OriselleJA4"}, {"name": "OriselleJStamina"}, {"name": "OriselleSAttack1"},
    {"name": "OriselleStamina"}, {"name": "OriselleAbility"}, {"name": "OriselleAbility2"}, {"name": "OriselleULT"},
    {"name": "OriselleShowUp"}, {"name": "Parry"}, {"name": "Wardoff"}, {"name": "OriselleHurt"}]}]})";

class PlayerTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::GameEvents::ClearRecent();
    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    gm->character.clear();
    gm->colliders = {engine::LayerMask{}, engine::LayerMask{}, engine::LayerMask{1 << kGroundLayer}};
    hub = AddHub();
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->SetLayer(kGroundLayer);
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider2D>()->SetSize({200, 1});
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
    engine::GameObject* o = scene->CreateObject(name, hero->gameObject());
    o->transform()->SetLocalPosition({forward, 1, 0});
    auto* small = o->AddComponent<engine::CircleCollider2D>();
    small->SetRadius(radius);
    small->SetIsTrigger(true);
    auto* big = o->AddComponent<engine::CircleCollider2D>();
    big->SetRadius(radius * 2);
    big->SetIsTrigger(true);
    auto* area = o->AddComponent<::attackarea>();
    area->enemytag = "enemy";  // the body sets only its first area's; content sets the others
    hero->attackarea.emplace_back(o);
    return area;
  }

  // A dummy opponent tagged "enemy" that only stands there and can be the source of hits.
  Mainbehavier* MakeOpponent(const std::string& name, float x, float health = 1000) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag("enemy");
    o->transform()->SetPosition({x, 0, 0});
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 2});
    box->SetOffset({0, 1});
    auto* body = o->AddComponent<Mainbehavier>();
    body->health = health;
    body->Enemy = "Player";
    return body;
  }

  // As the game manager's switch brings a hero in: current hero, then Initialize and reset.
  void BringIn(Player* hero) {
    gm->player = hero->gameObject();
    hero->Initialize();
    hero->reset();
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

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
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

  static Attackdata HitFrom(Mainbehavier* source, float damage) {
    Attackdata d;
    d.setdata(damage, 0, 0, 1, false, Mainbehavier::hitmode::q轻击, Mainbehavier::Element::无);
    d.setFrom(source);
    return d;
  }

  static int EventCount(const std::string& name) {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e["event"] == name;
    return n;
  }

  gamemanager* gm = nullptr;
  PlayerInput* hub = nullptr;
};

}  // namespace player_test
