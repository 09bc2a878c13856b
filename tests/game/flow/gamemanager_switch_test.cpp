// Switching heroes: every switch control, the 0.5 s cooldown, what the switch does to both heroes,
// the switch-parry against a pending enemy attack, passive energy, a fallen hero's replacement and
// the restart of a lost scene.
#include <algorithm>
#include <functional>

#include "combat/body/parryproperty.h"
#include "heroes/body/heroswitchhooks.h"
#include "tests/game/game_fixture.h"

// A kit beside the body, not on the kit base: the switch must find its hooks on the hero's object.
class GmSwitchKit : public engine::Component, public HeroSwitchHooks {
  VEL_COMPONENT(GmSwitchKit, engine::Component)

 public:
  bool takesParry = false;
  int finisherCalls = 0;
  int bodyReturnsBeforeFinisher = -1;  // the body's returntoIdle count when the finisher hook ran
  int switchParryCalls = 0;

  void PlayMieBeforeSwitchOut() override {
    ++finisherCalls;
    if (auto* body = GetComponent<GmTestHero>()) bodyReturnsBeforeFinisher = body->returnCalls;
  }
  [[nodiscard]] bool TakesSwitchParry() const override { return takesParry; }
  void StartSwitchParry() override { ++switchParryCalls; }

  static void Reflect(engine::TypeBuilder<GmSwitchKit>&) {}
};
VEL_REGISTER_COMPONENT(GmSwitchKit);

namespace game_test {
namespace {

using engine::KeyCode;

class GameManagerSwitch : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    gm = LoadTeamScene();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->player.Get(), HeroIn(gm, 1)->gameObject());
    engine::GameEvents::ClearRecent();
  }
  void TearDown() override {
    ParryProperty::ClearParryProperty();
    GameWorld::TearDown();
  }
  // Puts slot `n` on the field with the cooldown run out.
  void StartFrom(int n) {
    gm->cd = 0;
    gm->adjustplayer(n);
    gm->cd = 0;
    engine::GameEvents::ClearRecent();
  }
  [[nodiscard]] int Current() const { return gm->characterindex; }

  gamemanager* gm = nullptr;
};

struct Control {
  const char* name;
  std::function<void()> use;
};

const Control kKey1{"key 1", [] { GameWorld::Press(KeyCode::Alpha1); }};
const Control kKey2{"key 2", [] { GameWorld::Press(KeyCode::Alpha2); }};
const Control kKey3{"key 3", [] { GameWorld::Press(KeyCode::Alpha3); }};
const Control kKey4{"key 4", [] { GameWorld::Press(KeyCode::Alpha4); }};
const Control kKey7{"key 7", [] { GameWorld::Press(KeyCode::Alpha7); }};
const Control kWheelDown{"wheel down", [] { GameWorld::Wheel(-1); }};
const Control kWheelUp{"wheel up", [] { GameWorld::Wheel(1); }};
const Control kNext{"SwitchNext (Space)", [] { GameWorld::Press(KeyCode::Space); }};
const Control kPrevious{"SwitchPrevious (C)", [] { GameWorld::Press(KeyCode::C); }};

TEST_F(GameManagerSwitch, EverySwitchControlReachesItsSlot) {
  struct Case {
    Control control;
    int from;
    int to;
  };
  const Case cases[] = {
      {kKey2, 1, 2},      {kKey3, 1, 3},  {kKey1, 3, 1},  {kKey4, 2, 1},    {kKey7, 3, 1},
      {kWheelDown, 1, 2}, {kWheelDown, 3, 1}, {kWheelUp, 1, 3}, {kWheelUp, 2, 1},
      {kNext, 2, 3},      {kNext, 3, 1},  {kPrevious, 1, 3}, {kPrevious, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control.name) + " from slot " + std::to_string(c.from));
    StartFrom(c.from);
    GameObject* before = gm->player.Get();
    c.control.use();
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(gm->player.Get(), HeroIn(gm, c.to)->gameObject());
    const auto switches = Events("switch");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0]["from"], before->name());
    EXPECT_EQ(switches[0]["to"], gm->player->name());
  }
}

TEST_F(GameManagerSwitch, TheCooldownHoldsASecondSwitchForHalfASecond) {
  // Two requests in one frame: the first sets the cooldown, the second is refused.
  engine::Input::QueueKey(KeyCode::Alpha2, true);
  engine::Input::QueueWheel({0, -1});
  Frame();
  engine::Input::QueueKey(KeyCode::Alpha2, false);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Events("switch").size(), 1u);
  EXPECT_FLOAT_EQ(gm->cd, 0.5f);

  Seconds(0.3f);
  Press(KeyCode::Alpha3);
  EXPECT_EQ(Current(), 2) << "0.3 s after a switch the next one is held";
  Seconds(0.2f);
  Press(KeyCode::Alpha3);
  EXPECT_EQ(Current(), 3) << "0.5 s after it, it goes through";
  EXPECT_EQ(Events("switch").size(), 2u);
}

TEST_F(GameManagerSwitch, ARefusedSwitchChangesNothingNotEvenTheCooldown) {
  struct Case {
    const char* name;
    std::function<void(gamemanager&)> prepare;
    int slot;
  };
  const Case cases[] = {
      {"the current slot", [](gamemanager&) {}, 1},
      {"a fallen slot", [](gamemanager& g) { g.Deadcharacter = {2}; }, 2},
      {"an empty slot", [](gamemanager& g) { g.Team[2] = nullptr; }, 3},
      {"during the cooldown", [](gamemanager& g) { g.cd = 0.2f; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*gm);
    const float cd = gm->cd;
    GameObject* before = gm->player.Get();
    gm->adjustplayer(c.slot);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(gm->player.Get(), before);
    EXPECT_FLOAT_EQ(gm->cd, cd);
    EXPECT_TRUE(Events("switch").empty());
    gm->Deadcharacter.clear();
    gm->cd = 0;
  }
}

TEST_F(GameManagerSwitch, NoControlWorksWhileSwitchingIsBlockedOrTheGameIsPaused) {
  for (const char* why : {"switching blocked", "paused", "a panel holds the input"}) {
    SCOPED_TRACE(why);
    gm->changecharacterable = std::string(why) != "switching blocked";
    gm->gameStatus = std::string(why) == "paused";
    if (std::string(why) == "a panel holds the input") GameplayPanelInputLock::Acquire();
    for (const Control& c : {kKey2, kWheelDown, kNext}) c.use();
    EXPECT_EQ(Current(), 1);
    GameplayPanelInputLock::ForceResetForPlayMode();
  }
}

TEST_F(GameManagerSwitch, TheIncomingHeroTakesThePlaceAndFacingOfTheOutgoingOne) {
  GmTestHero* a = HeroIn(gm, 1);
  GmTestHero* b = HeroIn(gm, 2);
  a->transform()->SetPosition({-4, 2, 0});
  a->direction = -1;
  Seconds(1);
  const float firstSwitchTime = engine::Time::time();
  Press(KeyCode::Alpha2);
  EXPECT_EQ(a->returnCalls, 1) << "the outgoing hero is taken out";
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_GE(b->initializeCalls, 1);
  EXPECT_EQ(b->resetCalls, 1);
  EXPECT_FLOAT_EQ(b->transform()->position().x, -4);
  EXPECT_FLOAT_EQ(b->transform()->position().y, 2);
  EXPECT_FLOAT_EQ(b->direction, -1);
  ASSERT_EQ(b->cdadjustTimes.size(), 1u);
  EXPECT_NEAR(b->cdadjustTimes[0], firstSwitchTime, 0.05f) << "a first switch-in gets the whole game time";

  Seconds(2);
  Press(KeyCode::Alpha1);
  ASSERT_EQ(a->cdadjustTimes.size(), 1u);
  EXPECT_NEAR(a->cdadjustTimes[0], 2.0f, 0.05f) << "back after two seconds on the bench";
  EXPECT_EQ(b->returnCalls, 1);
}

TEST_F(GameManagerSwitch, TheNextAndPreviousSearchSkipsFallenAndEmptySlotsAndWraps) {
  struct Case {
    std::vector<int> dead;
    std::vector<int> empty;
    int from, direction, expected;
  };
  const Case cases[] = {
      {{}, {}, 3, +1, 1},  {{}, {}, 1, -1, 3},   {{2}, {}, 1, +1, 3},  {{}, {2}, 1, +1, 3},
      {{3}, {}, 1, -1, 2}, {{2, 3}, {}, 1, +1, 1}, {{2}, {3}, 1, -1, 1}, {{1, 2, 3}, {}, 2, +1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " direction " << c.direction);
    gm->Deadcharacter = c.dead;
    std::vector<engine::Ref<GameObject>> kept = gm->Team;
    for (int slot : c.empty) gm->Team[slot - 1] = nullptr;
    EXPECT_EQ(gm->FindNextAliveCharacterIndex(c.from, c.direction), c.expected);
    gm->Team = kept;
  }
}

// A switch while an enemy attack is about to land, with one parry's worth in the meter, brings the
// incoming hero in at the attack's point, parrying and facing the attacker.
TEST_F(GameManagerSwitch, ASwitchAgainstAPendingAttackParriesWhenTheMeterHoldsOneParry) {
  struct Case {
    float meter;
    bool parries;
  };
  for (const Case c : {Case{10, true}, Case{9.9f, false}}) {
    SCOPED_TRACE(c.meter);
    StartFrom(1);
    GmTestHero* out = HeroIn(gm, 1);
    GmTestHero* in = HeroIn(gm, 2);
    out->transform()->SetPosition({0, 0, 0});
    out->isInvincible = false;
    in->isInvincible = true;
    in->parrying = false;
    PlayerInput::instance->ParryTime = c.meter;
    ParryProperty::CreateParryProperty({6, 1}, {8, 0}, 10, nullptr, 5);
    Press(KeyCode::Alpha2);
    ASSERT_EQ(Current(), 2);
    const engine::Vec3 p = in->transform()->position();
    if (c.parries) {
      EXPECT_FLOAT_EQ(p.x, 6);
      EXPECT_FLOAT_EQ(p.y, 1);
      EXPECT_TRUE(in->parrying);
      EXPECT_TRUE(out->isInvincible);
      EXPECT_FALSE(in->isInvincible);
      EXPECT_FLOAT_EQ(in->direction, 1) << "it faces the attacker at x 8";
      EXPECT_FALSE(ParryProperty::HasParryProperty()) << "the window is used up";
      EXPECT_NEAR(PlayerInput::instance->ParryTime, c.meter, 0.05f) << "the switch itself spends nothing";
    } else {
      EXPECT_FLOAT_EQ(p.x, 0) << "a plain switch: the outgoing hero's place";
      EXPECT_FALSE(in->parrying);
      EXPECT_TRUE(ParryProperty::HasParryProperty());
    }
    ParryProperty::ClearParryProperty();
  }
}

// The switch calls the kits' hooks: the outgoing hero's before its body is taken out, and the
// incoming hero's switch-parry in place of its body's StartParry exactly when the kit takes it.
TEST_F(GameManagerSwitch, TheKitsSwitchHooksRunOnTheOutgoingAndIncomingHero) {
  GmTestHero* out = HeroIn(gm, 1);
  GmTestHero* in = HeroIn(gm, 2);
  auto* outKit = out->gameObject()->AddComponent<GmSwitchKit>();
  auto* inKit = in->gameObject()->AddComponent<GmSwitchKit>();
  for (const bool kitTakesParry : {true, false}) {
    SCOPED_TRACE(kitTakesParry ? "the kit takes the switch-parry" : "the body parries");
    StartFrom(1);
    for (GmSwitchKit* kit : {outKit, inKit}) kit->finisherCalls = kit->switchParryCalls = 0;
    inKit->takesParry = kitTakesParry;
    in->parrying = false;
    const int returnsBefore = out->returnCalls;
    PlayerInput::instance->ParryTime = 10;
    ParryProperty::CreateParryProperty({6, 1}, {8, 0}, 10, nullptr, 5);
    Press(KeyCode::Alpha2);
    ASSERT_EQ(Current(), 2);
    EXPECT_EQ(outKit->finisherCalls, 1);
    EXPECT_EQ(outKit->bodyReturnsBeforeFinisher, returnsBefore) << "the hook runs before returntoIdle";
    EXPECT_EQ(inKit->finisherCalls, 0);
    EXPECT_EQ(outKit->switchParryCalls, 0);
    EXPECT_EQ(inKit->switchParryCalls, kitTakesParry ? 1 : 0);
    EXPECT_EQ(in->parrying, !kitTakesParry) << "the body's StartParry runs only when the kit does not parry";
    EXPECT_FLOAT_EQ(in->transform()->position().x, 6) << "either way the hero comes in at the attack's point";
    EXPECT_FALSE(ParryProperty::HasParryProperty());
  }
}

TEST_F(GameManagerSwitch, PassiveEnergyGoesToTheWholeTeamTwiceAsFastOnTheField) {
  Seconds(1);
  GmTestHero* field = HeroIn(gm, 1);
  GmTestHero* bench = HeroIn(gm, 2);
  EXPECT_NEAR(field->energy, 2.0f, 0.1f);
  EXPECT_NEAR(bench->energy, 1.0f, 0.05f) << "benched and inactive, it still recovers";
  EXPECT_NEAR(HeroIn(gm, 3)->energy, bench->energy, 1e-5f);
  for (float m : field->multipliers) EXPECT_FLOAT_EQ(m, 2);
  for (float m : bench->multipliers) EXPECT_FLOAT_EQ(m, 1);

  struct Stop {
    const char* name;
    std::function<void()> apply, undo;
  };
  const Stop stops[] = {
      {"paused", [&] { gm->gameStatus = true; }, [&] { gm->gameStatus = false; }},
      {"a panel holds the input", [] { GameplayPanelInputLock::Acquire(); },
       [] { GameplayPanelInputLock::ForceResetForPlayMode(); }},
      {"time stands still", [] { engine::Time::SetTimeScale(0); }, [] { engine::Time::SetTimeScale(1); }},
  };
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.name);
    const float before = bench->energy;
    s.apply();
    Seconds(0.5f);
    s.undo();
    EXPECT_FLOAT_EQ(bench->energy, before);
  }
}

// A fallen hero is replaced a second after its fall by the next living one; in between no switch
// is possible, and the cooldown never holds the replacement.
TEST_F(GameManagerSwitch, AFallenHeroIsReplacedByTheNextLivingOne) {
  struct Case {
    std::vector<int> alreadyDead;
    int expected;
  };
  for (const Case& c : {Case{{}, 2}, Case{{2}, 3}}) {
    SCOPED_TRACE(c.expected);
    engine::World::Get().Reset();
    gm = LoadTeamScene();
    gm->Deadcharacter = c.alreadyDead;
    engine::GameEvents::ClearRecent();
    GmTestHero* fallen = HeroIn(gm, 1);
    fallen->health = 0;
    Frame();
    EXPECT_FALSE(gm->changecharacterable) << "the fall blocks switching at once";
    Press(KeyCode::Alpha3);
    EXPECT_EQ(Current(), 1) << "no switch by hand during that second";
    gm->cd = 100;
    Seconds(1.1f);
    EXPECT_EQ(Current(), c.expected);
    EXPECT_EQ(gm->player.Get(), HeroIn(gm, c.expected)->gameObject());
    EXPECT_TRUE(gm->changecharacterable);
    EXPECT_NE(std::find(gm->Deadcharacter.begin(), gm->Deadcharacter.end(), 1), gm->Deadcharacter.end());
    const auto switches = Events("switch");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0]["from"], "GmHeroA(Clone)");
    ASSERT_EQ(Events("death").size(), 1u);
  }
}

// The switch-parry's point lies a reach in front of the attacker. With the attacker near a wall that
// point is behind the wall: the hero that replaces a fallen one during the attack, or is switched in
// against it, comes in on the attacker's side of the wall, its body clear of it, never shut out of
// the arena. A wall beyond the point changes nothing.
TEST_F(GameManagerSwitch, TheSwitchParryPointStaysOnTheAttackersSideOfAWall) {
  struct Case {
    const char* name;
    float attacker, point, wall;  // x; the wall is one unit wide
    float expected;               // the GmTestHero has no collider: half a unit of body, and a margin
  };
  const Case cases[] = {
      {"a wall between, facing right", 4, 10, 9, 8.5f - 0.55f},
      {"a wall between, facing left", 4, -2, -1, -0.5f + 0.55f},
      {"the wall beyond the point", 4, 10, 12, 10},
  };
  constexpr int kWallLayer = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    json fields = {{"character", {"GmHeroA", "GmHeroB", "GmHeroC"}}, {"ISTesting", true}};
    WriteScene("GmWalled",
               json::array({Manager(fields), Hub(),
                            {{"name", "Wall"},
                             {"layer", kWallLayer},
                             {"position", {c.wall, 3}},
                             {"components", json::array({{{"type", "Rigidbody2D"}, {"bodyType", "Static"}},
                                                         {{"type", "BoxCollider2D"}, {"size", {1, 6}}}})}}}));
    Load("GmWalled");
    Frame();
    gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    gm->colliders = {engine::LayerMask{0}, engine::LayerMask{0}, engine::LayerMask{1 << kWallLayer}};
    HeroIn(gm, 1)->transform()->SetPosition({c.attacker + (c.point - c.attacker) * 0.3f, 0, 0});
    PlayerInput::instance->ParryTime = 10;
    ParryProperty::CreateParryProperty({c.point, 0}, {c.attacker, 0}, 10, nullptr, 5);
    HeroIn(gm, 1)->health = 0;  // falls; the next hero comes in a second later, the window still open
    Seconds(1.1f);
    ASSERT_EQ(Current(), 2);
    EXPECT_NEAR(HeroIn(gm, 2)->transform()->position().x, c.expected, 1e-3f);
    EXPECT_FALSE(ParryProperty::HasParryProperty()) << "it came in as a switch-parry";
    ParryProperty::ClearParryProperty();
  }
}

// A benched hero struck down where it stood is never switched to: the switch controls pass it by,
// and when the hero on the field falls too, the scene restarts instead of bringing in a fallen hero.
TEST_F(GameManagerSwitch, AHeroThatFellOnTheBenchIsNeverSwitchedTo) {
  WriteScene("GmBench", json::array({Manager({{"character", {"GmHeroA", "GmHeroB"}}, {"ISTesting", true}}), Hub()}));
  engine::World::Get().Reset();
  engine::GameEvents::ClearRecent();
  Load("GmBench");
  Frame();
  gm = gamemanager::instance.Get();
  GmTestHero* benched = HeroIn(gm, 2);
  benched->gameObject()->SetActive(true);  // left on the field while benched, as a kit-less hero is
  benched->Initialize();
  benched->health = 0;
  Frame();
  ASSERT_TRUE(benched->isdead);
  gm->changecharacterable = true;
  for (const Control& c : {kKey2, kWheelDown, kPrevious}) c.use();
  EXPECT_EQ(Current(), 1);

  HeroIn(gm, 1)->health = 0;
  Seconds(1.2f);
  const auto loads = Events("scene_load");
  ASSERT_EQ(loads.size(), 2u) << "no living hero is left: the scene restarts";
  EXPECT_TRUE(Events("switch").empty());
}

// A lost team reloads the scene, which brings a fresh manager and a fresh team. A lone hero in a
// larger roster counts as the whole team: its fall reloads the scene too, instead of leaving a
// scene with nobody to play and no way out.
TEST_F(GameManagerSwitch, ALostTeamRestartsTheScene) {
  struct Case {
    const char* name;
    bool loneSceneHero;
  };
  for (const Case c : {Case{"every slot fallen", false}, Case{"a lone scene hero in a roster of three", true}}) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    engine::GameEvents::ClearRecent();
    json objects = json::array({Manager({{"character", {"GmHeroA", "GmHeroB", "GmHeroC"}}, {"ISTesting", true}}), Hub()});
    if (c.loneSceneHero)
      objects.push_back({{"name", "SceneHero"},
                         {"tag", "Player"},
                         {"components", json::array({{{"type", "GmTestHero"}, {"team", "Player"}, {"health", 50}}})}});
    WriteScene("GmLost", objects);
    Load("GmLost");
    Frame();
    engine::Ref<gamemanager> lost = gamemanager::instance;
    if (!c.loneSceneHero) lost->Deadcharacter = {2, 3};
    lost->player->GetComponent<GmTestHero>()->health = 0;
    Seconds(1.2f);
    const auto loads = Events("scene_load");
    ASSERT_EQ(loads.size(), 2u) << "the scene was reloaded";
    EXPECT_EQ(loads[1]["scene"], "GmLost");
    gamemanager* fresh = gamemanager::instance.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(fresh->Deadcharacter.empty());
    Frame();
    EXPECT_TRUE(fresh->gamestart);
    EXPECT_TRUE(fresh->player);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  }
}

}  // namespace
}  // namespace game_test
