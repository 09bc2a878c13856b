// The training arena "实战演练" from content with its hero team: two training heroes from the roster
// (bodies driven by the training heroes' kit), the persistent HUD with a portrait per slot and the
// energy-bar styles, and the committed run tests/runs/switching.json played against it — keys 1
// and 2 and the wheel switch, the cooldown holds a second switch, and the team falling to the
// sparring partner restarts the scene with a fresh team — and what a switch does to the HUD and to
// the benched hero.
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "combat/body/enemy.h"
#include "combat/body/parryproperty.h"
#include "combat/feedback/healthbar.h"
#include "combat/melee/attackarea.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "heroes/kit/controlable.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"

namespace {

using nlohmann::json;

class TrainingTeamTest : public content_run::ContentRun {
 protected:
  void SetUp() override {
    ContentRun::SetUp();
    Load("实战演练");
    Frames(1);
    gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
  }
  static Controlable* Hero(const gamemanager* g, int slot) {
    engine::GameObject* o = g->Team[slot - 1].Get();
    return o ? o->GetComponent<Controlable>() : nullptr;
  }

  gamemanager* gm = nullptr;
};

TEST_F(TrainingTeamTest, TheArenaPlaysATeamOfThreeFromTheRosterWithItsHud) {
  ASSERT_EQ(gm->Team.size(), 3u);
  Controlable* first = Hero(gm, 1);
  Controlable* second = Hero(gm, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->gameObject()->name(), "TrainingHero(Clone)");
  EXPECT_EQ(second->gameObject()->name(), "TrainingHero2(Clone)");
  engine::GameObject* third = gm->Team[2].Get();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->name(), "Oriselle(Clone)") << "the state-machine hero in slot 3";
  EXPECT_FALSE(third->activeSelf());
  EXPECT_EQ(gm->player.Get(), first->gameObject());
  EXPECT_TRUE(first->isControlable);
  EXPECT_FALSE(second->gameObject()->activeSelf()) << "benched until switched in";
  EXPECT_FLOAT_EQ(first->transform()->position().x, -7) << "at the manager's place";

  InGameUI* hud = InGameUI::instance.Get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->gameObject(), gm->GetUI(4)) << "the manager holds the HUD as its UI entry 4";
  ASSERT_GE(hud->Portrait.size(), 4u);
  // Each hero's tool writes its portrait at the slot reserved for it: every slot has its hero.
  for (size_t i = 0; i < hud->Portrait.size(); ++i) EXPECT_TRUE(hud->Portrait[i]) << "portrait " << i;
  ASSERT_GE(hud->EBarimage.size(), 6u);
  for (int style = 0; style < 6; ++style) EXPECT_NE(hud->GetEbarSprite(style), nullptr) << style;
  EXPECT_TRUE(hud->Ebar);
  ASSERT_GE(hud->MobileControllers.size(), 2u);
  EXPECT_TRUE(hud->MobileControllers[0] && hud->MobileControllers[1]);
  EXPECT_FALSE(hud->MobileControllers[1]->activeSelf()) << "the interact button waits for a zone";
  EXPECT_TRUE(gm->BattleSummary);
  EXPECT_FALSE(gm->BattleSummary->activeSelf()) << "the battle summary is made hidden";

  engine::Input::QueueKey(engine::KeyCode::Alpha2, true);
  engine::World::Get().Frame(1.0f / 60);
  EXPECT_EQ(gm->player.Get(), second->gameObject());
  EXPECT_TRUE(second->isControlable);
  EXPECT_FALSE(first->isControlable);
  EXPECT_FLOAT_EQ(second->health, 80) << "set up as it came in";
}

// The HUD shows the active hero: its portrait alone and its energy-bar style, after every switch.
TEST_F(TrainingTeamTest, TheHudShowsThePortraitAndEnergyBarOfTheHeroOnTheField) {
  InGameUI* hud = InGameUI::instance.Get();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->Ebar);
  auto shown = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < hud->Portrait.size(); ++i)
      if (hud->Portrait[i] && hud->Portrait[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  };
  struct Step {
    engine::KeyCode key;
    int slot;      // the hero on the field afterwards
    int portrait;  // the one portrait shown, also the energy-bar style
  };
  const Step steps[] = {{engine::KeyCode::Alpha2, 2, 1}, {engine::KeyCode::Alpha1, 1, 0}, {engine::KeyCode::Alpha2, 2, 1}};
  EXPECT_EQ(shown(), std::vector<int>{0}) << "slot 1's hero as play starts";
  EXPECT_EQ(hud->Ebar->sprite(), hud->GetEbarSprite(0).get());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.slot);
    engine::Input::QueueKey(s.key, true);
    engine::World::Get().Frame(1.0f / 60);
    engine::Input::QueueKey(s.key, false);
    ASSERT_EQ(gm->player.Get(), Hero(gm, s.slot)->gameObject());
    EXPECT_EQ(shown(), std::vector<int>{s.portrait});
    EXPECT_EQ(hud->Ebar->sprite(), hud->GetEbarSprite(s.portrait).get());
    for (int f = 0; f < 40; ++f) engine::World::Get().Frame(1.0f / 60);  // past the switch cooldown
  }
}

// A benched hero leaves the field, so the two never stand on one spot: it finishes its move, then
// waits parked high above the hero on the field. One benched in the middle of a dash comes back
// whole, with its weight back and able to walk and turn.
TEST_F(TrainingTeamTest, ABenchedHeroLeavesTheFieldAndComesBackFromADashWhole) {
  Controlable* first = Hero(gm, 1);
  Controlable* second = Hero(gm, 2);
  ASSERT_TRUE(first && second);
  auto frames = [](int n) {
    for (int f = 0; f < n; ++f) engine::World::Get().Frame(1.0f / 60);
  };
  auto tap = [&](engine::KeyCode k) {
    engine::Input::QueueKey(k, true);
    frames(1);
    engine::Input::QueueKey(k, false);
  };
  auto parkedAbove = [](const Controlable* benched, const Controlable* onField) {
    const engine::Vec3 b = benched->transform()->position(), f = onField->transform()->position();
    return std::fabs(b.x - f.x) < 0.01f && b.y > f.y + 90 && !benched->rb->simulated();
  };

  tap(engine::KeyCode::LeftShift);
  ASSERT_TRUE(first->Dashing) << "the dash runs when the switch comes";
  const float at = first->transform()->position().x;
  tap(engine::KeyCode::Alpha2);
  ASSERT_EQ(gm->player.Get(), second->gameObject());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_NEAR(second->transform()->position().x, at, 1.5f) << "at the outgoing hero's place";
  frames(40);
  EXPECT_FALSE(first->Dashing) << "the benched hero finished its dash";
  EXPECT_TRUE(parkedAbove(first, second)) << "benched, off the field";

  const float secondAt = second->transform()->position().x;
  tap(engine::KeyCode::Alpha1);
  ASSERT_EQ(gm->player.Get(), first->gameObject());
  EXPECT_NEAR(first->transform()->position().x, secondAt, 0.01f);
  EXPECT_LT(std::fabs(first->transform()->position().y - second->transform()->position().y), 0.5f);
  frames(2);
  EXPECT_TRUE(parkedAbove(second, first));
  EXPECT_FALSE(first->Dashing);
  EXPECT_FALSE(first->isInvincible);
  ASSERT_NE(first->rb.Get(), nullptr);
  EXPECT_TRUE(first->rb->simulated());
  EXPECT_FLOAT_EQ(first->rb->gravityScale(), 7);

  frames(20);
  const float before = first->transform()->position().x;
  engine::Input::QueueKey(engine::KeyCode::D, true);
  frames(20);
  engine::Input::QueueKey(engine::KeyCode::D, false);
  EXPECT_GT(first->transform()->position().x, before + 1) << "it walks again";
  EXPECT_TRUE(first->OnGround);

  // And it turns: a hero back on the field faces the way it walks.
  const float facingRight = first->transform()->localScale().x;
  engine::Input::QueueKey(engine::KeyCode::A, true);
  frames(10);
  engine::Input::QueueKey(engine::KeyCode::A, false);
  frames(1);
  EXPECT_LT(first->transform()->localScale().x * facingRight, 0) << "walking left turns it round";
}

TEST_F(TrainingTeamTest, TheSwitchingRunSwitchesHoldsTheCooldownAndRestartsTheLostTeam) {
  Restart();
  engine::GameEvents::ClearRecent();
  Play("实战演练", "switching.json", 760);

  const auto switches = Lines("switch");
  ASSERT_GE(switches.size(), 5u);
  const std::vector<std::pair<int, std::string>> expected = {
      {30, "TrainingHero2(Clone)"}, {80, "TrainingHero(Clone)"}, {120, "TrainingHero2(Clone)"},
      {160, "TrainingHero(Clone)"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(switches[i]["frame"], expected[i].first) << i;
    EXPECT_EQ(switches[i]["to"], expected[i].second) << i;
  }
  for (const auto& s : switches) EXPECT_NE(s["frame"], 40) << "key 1 at frame 40 falls in the cooldown";

  const auto deaths = Lines("death");
  ASSERT_EQ(deaths.size(), 3u);
  EXPECT_EQ(deaths[0]["target"], "TrainingHero(Clone)");
  EXPECT_EQ(deaths[1]["target"], "TrainingHero2(Clone)");
  EXPECT_EQ(deaths[2]["target"], "Oriselle(Clone)");
  EXPECT_EQ(switches[4]["from"], "TrainingHero(Clone)") << "the fallen hero is replaced";
  EXPECT_EQ(switches[4]["to"], "TrainingHero2(Clone)");
  EXPECT_GT(switches[4]["frame"].get<int>(), deaths[0]["frame"].get<int>());
  ASSERT_GE(switches.size(), 6u);
  EXPECT_EQ(switches[5]["to"], "Oriselle(Clone)") << "and then the last one standing";

  const auto loads = Lines("scene_load");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_GT(loads[1]["frame"].get<int>(), deaths[2]["frame"].get<int>()) << "the lost team restarts the scene";

  // What the dump shows at the end: a fresh manager with a fresh team on the field.
  gamemanager* fresh = gamemanager::instance.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Deadcharacter.empty());
  EXPECT_EQ(fresh->characterindex, 1);
  EXPECT_TRUE(fresh->gamestart);
  Controlable* first = Hero(fresh, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->health, 80);
  EXPECT_TRUE(first->isControlable);
}

// The reloaded scene plays on as the first did: a hero of the fresh team who falls is replaced by
// the next living one a second later, with no key pressed. The same run as above, and after the
// reload the first hero walks into the sparring partner's reach again.
TEST_F(TrainingTeamTest, AfterTheLostTeamsReloadAFallenHeroIsStillReplaced) {
  Restart();
  engine::GameEvents::ClearRecent();
  json script = json::parse(std::ifstream(VELLORIN_SOURCE_DIR "/tests/runs/switching.json"));
  script.push_back({{"frame", 700}, {"down", 97}});
  script.push_back({{"frame", 732}, {"up", 97}});
  PlayScript(script, "switching.json and a walk after the reload");
  Load("实战演练");
  Frames(900);

  const auto loads = Lines("scene_load");
  ASSERT_EQ(loads.size(), 2u);
  const int reload = loads[1]["frame"].get<int>();
  std::vector<json> deaths, switches;
  for (const auto& d : Lines("death"))
    if (d["frame"].get<int>() > reload) deaths.push_back(d);
  for (const auto& s : Lines("switch"))
    if (s["frame"].get<int>() > reload) switches.push_back(s);
  ASSERT_GE(deaths.size(), 1u) << "the fresh team's first hero falls to the sparring partner";
  EXPECT_EQ(deaths[0]["target"], "TrainingHero(Clone)");
  ASSERT_GE(switches.size(), 1u) << "and is replaced without a key";
  EXPECT_EQ(switches[0]["from"], "TrainingHero(Clone)");
  EXPECT_EQ(switches[0]["to"], "TrainingHero2(Clone)");
  EXPECT_EQ(switches[0]["frame"].get<int>(), deaths[0]["frame"].get<int>() + 60) << "one second after the fall";

  gamemanager* fresh = gamemanager::instance.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Deadcharacter, std::vector<int>{1}) << "the fresh manager booked the fall";
  EXPECT_EQ(fresh->player.Get(), Hero(fresh, 2)->gameObject());
}

void Frames(int n) {
  for (int f = 0; f < n; ++f) engine::World::Get().Frame(1.0f / 60);
}
void Tap(engine::KeyCode k) {
  engine::Input::QueueKey(k, true);
  Frames(1);
  engine::Input::QueueKey(k, false);
}

// A plain switch hands the incoming hero the outgoing hero's facing, on screen as in its body.
TEST_F(TrainingTeamTest, TheIncomingHeroFacesTheWayTheOutgoingHeroFaced) {
  Controlable* first = Hero(gm, 1);
  Controlable* second = Hero(gm, 2);
  engine::Input::QueueKey(engine::KeyCode::A, true);
  Frames(3);
  engine::Input::QueueKey(engine::KeyCode::A, false);
  Frames(1);
  ASSERT_LT(first->transform()->localScale().x, 0) << "the first hero turned left";
  Tap(engine::KeyCode::Alpha2);
  ASSERT_EQ(gm->player.Get(), second->gameObject());
  EXPECT_FLOAT_EQ(second->direction, -1);
  EXPECT_LT(second->transform()->localScale().x, 0) << "and its picture faces left too";
  Frames(30);
  EXPECT_LT(second->transform()->localScale().x, 0) << "still facing left once it has started";
  engine::Input::QueueKey(engine::KeyCode::D, true);
  Frames(3);
  engine::Input::QueueKey(engine::KeyCode::D, false);
  EXPECT_GT(second->transform()->localScale().x, 0) << "walking right turns it right";
  EXPECT_FLOAT_EQ(std::fabs(second->transform()->localScale().x), 1) << "at its own size";
}

// The game manager knows a hero's camera point from the moment it first comes in.
TEST_F(TrainingTeamTest, AHerosCameraPointIsKnownFromItsFirstEntry) {
  Controlable* first = Hero(gm, 1);
  ASSERT_TRUE(gm->hascamerapoint) << "the hero that starts the scene";
  EXPECT_EQ(gm->camerapoint.Get(), first->transform()->Find("CMP")->gameObject());
  Tap(engine::KeyCode::Alpha2);
  Controlable* second = Hero(gm, 2);
  EXPECT_TRUE(gm->hascamerapoint) << "the first switch-in of the second hero";
  EXPECT_EQ(gm->camerapoint.Get(), second->transform()->Find("CMP")->gameObject());
}

// A reload already on its way is not asked for again: the scene loads once, when the first call
// asked for it, and that call's load completes.
TEST_F(TrainingTeamTest, TwoRestartsWhileAReloadIsPendingLoadTheSceneOnce) {
  gm->Restart();
  Frames(1);
  gm->Restart();
  gm->Restart();
  Frames(1);
  EXPECT_EQ(Lines("scene_load").size(), 2u) << "the first load and the reload, on the first call's time";
  Frames(5);
  EXPECT_EQ(Lines("scene_load").size(), 2u) << "and no second reload";
  gamemanager* fresh = gamemanager::instance.Get();
  ASSERT_NE(fresh, nullptr);
  fresh->Restart();
  Frames(5);
  EXPECT_EQ(Lines("scene_load").size(), 3u) << "a later restart reloads again";
}

// The arena's one camera is tagged "MainCamera"; the manager takes it to aim with the mouse.
TEST_F(TrainingTeamTest, TheManagerAimsWithTheArenasCamera) {
  Frames(2);
  ASSERT_NE(gm->_camera.Get(), nullptr);
  EXPECT_EQ(gm->_camera.Get(), engine::Camera::main());
  engine::Input::QueueMouseMove({200, 300});
  engine::Input::QueueMouseButton(0, true);
  Frames(3);
  const engine::Vec3 left = gm->MousePosition;
  engine::Input::QueueMouseMove({1700, 300});
  Frames(3);
  engine::Input::QueueMouseButton(0, false);
  EXPECT_GT(gm->MousePosition.x - left.x, 10) << "the world point follows the mouse while Attack is held";
}

TEST_F(TrainingTeamTest, AHeroAtFullHealthAppearsWithAFullBar) {
  for (int slot : {1, 2}) {
    SCOPED_TRACE(slot);
    if (slot == 2) Tap(engine::KeyCode::Alpha2);
    Controlable* hero = Hero(gm, slot);
    HealthBar* bar = hero->healthbar.Get();
    ASSERT_NE(bar, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->shownFraction(), 1) << "full from its first frame";
    Frames(30);
    EXPECT_FLOAT_EQ(bar->shownFraction(), 1);
  }
}

// Switched in against a coming blow with a parry's worth of meter, the incoming hero is put in
// front of the attacker in its parry stance, and the stance holds for the whole attack window: a
// blow 1 to 20 frames later is parried.
TEST_F(TrainingTeamTest, ASwitchParryHoldsForTheWholeAttackWindow) {
  for (int delay : {1, 5, 12, 20}) {
    SCOPED_TRACE(delay);
    SetUp();
    auto* goblin = engine::FindObjectByName("Goblin")->GetComponent<Enemy>();
    goblin->direction = -1;  // facing the team
    engine::GameObject* claw = engine::World::Get().activeScene()->CreateObject("Claw", goblin->gameObject());
    claw->transform()->SetLocalPosition({-4, 1.2f, 0});
    for (float r : {1.5f, 2.5f}) {
      auto* c = claw->AddComponent<engine::CircleCollider2D>();
      c->SetRadius(r);
      c->SetIsTrigger(true);
    }
    auto* area = claw->AddComponent<attackarea>();
    area->enemytag = "Player";
    area->owner = goblin->gameObject();
    goblin->attackarea.emplace_back(claw);
    goblin->ATK = 30;
    PlayerInput::instance->ParryTime = 60;
    Frames(2);

    goblin->ParryWarning(0);
    Tap(engine::KeyCode::Alpha2);
    Controlable* second = Hero(gm, 2);
    ASSERT_EQ(gm->player.Get(), second->gameObject());
    EXPECT_NEAR(second->transform()->position().x, goblin->transform()->position().x - 4, 0.05f)
        << "placed at the window's point";
    EXPECT_FALSE(ParryProperty::HasParryProperty()) << "the switch used the window";
    Frames(delay);
    const float health = second->health;
    goblin->StartAttacking();
    EXPECT_FLOAT_EQ(second->health, health) << "the blow is parried";
    EXPECT_EQ(Lines("parry").size(), 1u);
  }
}

}  // namespace
