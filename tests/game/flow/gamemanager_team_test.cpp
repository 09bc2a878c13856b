// The game manager from a launch to play: the start-up order, the newest manager taking over the
// roster, the team built from a hero in the scene or from the roster, starting play, and the
// training zone's one reload per run.
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using Seen = GmStartupProbe::Seen;

// Puts a game manager into small scenes written as JSON and checks what it leaves behind in the
// running engine. A test describes the manager with Manager(), stores the scene with WriteScene,
// opens it with Load, lets Frame or Frames run the starts and later steps, and then reads
// gamemanager::instance. Tests that only need a team already in play get one from LoadTeamScene
// instead. The engine world, the time settings and the manager's statics are shared state, so the
// tests that loop over cases reset the world at the top of each case.
class GameManagerTeam : public GameWorld {};

// A launch runs: hook 1, the first scene's creation hooks, hook 2, then the starts.
TEST_F(GameManagerTeam, StartUpResetsBeforeCreationAndAdoptsThePausedManagerBeforeTheStarts) {
  struct Case {
    const char* name;
    bool managerActive;
    bool adoptedAtCreation;  // the manager is already `instance` when the probe wakes
  };
  for (const Case c : {Case{"an active manager", true, true}, Case{"an inactive manager", false, false}}) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    // This flag and the time scale are set after Reset to values the probe must not see, so the
    // checks pass only if the launch itself rewrites them.
    gamemanager::startupReloadHandled = true;
    engine::Time::SetTimeScale(0.25f);
    json manager = Manager({{"gameStatus", true}});
    manager["active"] = c.managerActive;
    // The manager is listed before the probe, so an active one has already woken and set
    // `instance` when the probe looks. An inactive object gets no creation hook, which leaves its
    // adoption to hook 2.
    WriteScene("GmStartup", json::array({manager, {{"name", "Probe"}, {"components", json::array({{{"type", "GmStartupProbe"}}})}}}));
    Load("GmStartup");

    const Seen& awake = GmStartupProbe::atAwake;
    EXPECT_FALSE(awake.reloadHandled) << "hook 1 ran before anything woke";
    EXPECT_FLOAT_EQ(awake.timeScale, 1);
    EXPECT_EQ(awake.managerAdopted, c.adoptedAtCreation);
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr) << "hook 2 adopts a manager even on an inactive object";
    EXPECT_FALSE(gm->gameStatus) << "hook 2 unpaused it";

    // Load runs only the creation hooks and hook 2. The starts come with the first frame, so
    // atStart must not be read before it.
    Frame();
    const Seen& start = GmStartupProbe::atStart;
    EXPECT_TRUE(start.managerAdopted);
    EXPECT_FALSE(start.managerPaused) << "the starts see the manager hook 2 prepared";
  }
}

// The newest manager wins: it inherits the roster (unless the older names no hero), destroys the
// older one's object and survives loads itself.
TEST_F(GameManagerTeam, TheNewestManagerTakesOverTheOlderRoster) {
  struct Case {
    const char* name;
    json olderRoster;
    // Fields for the newer manager; json::object() leaves `character` out, so the constructor's
    // value stands.
    json newerFields;
    std::vector<std::string> expected;
  };
  // In the third case the newer manager names GmHeroC but ends with GmHeroA and GmHeroB, so its
  // team has two slots. In the fourth the older roster has two slots but no hero, so GmHeroC stays
  // and the team has one slot.
  const std::vector<Case> cases = {
      {"an empty newer roster inherits", {"GmHeroA", "GmHeroB"}, {{"character", json::array()}}, {"GmHeroA", "GmHeroB"}},
      {"the constructor's empty slots inherit", {"GmHeroA", "GmHeroB"}, json::object(), {"GmHeroA", "GmHeroB"}},
      {"a named roster is replaced too", {"GmHeroA", "GmHeroB"}, {{"character", {"GmHeroC"}}}, {"GmHeroA", "GmHeroB"}},
      {"an older roster of empty slots is not taken", {nullptr, nullptr}, {{"character", {"GmHeroC"}}}, {"GmHeroC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    WriteScene("GmFirst", json::array({Manager({{"character", c.olderRoster}})}));
    WriteScene("GmSecond", json::array({Manager(c.newerFields)}));
    Load("GmFirst");
    Frame();
    // Held as a Ref, which reads as empty once its object is destroyed; a raw pointer could not be
    // tested after the takeover.
    engine::Ref<gamemanager> older = gamemanager::instance;
    // Moved off 60 first, so the check for 60 below shows that the rate was set again after this
    // point.
    engine::Time::SetTargetFrameRate(-1);
    Load("GmSecond");
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(gm, older.Get());
    Frame();
    EXPECT_FALSE(older) << "the older manager's object is gone";
    std::vector<std::string> roster;
    for (const auto& t : gm->character) roster.push_back(t.Name());
    EXPECT_EQ(roster, c.expected);
    ASSERT_EQ(gm->Team.size(), c.expected.size()) << "one slot per roster entry";
    for (size_t i = 0; i < c.expected.size(); ++i) {
      ASSERT_TRUE(gm->Team[i]);
      EXPECT_EQ(gm->Team[i]->name(), c.expected[i] + "(Clone)");
    }
    EXPECT_EQ(gm->gameObject()->scene(), engine::World::Get().persistentScene());
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(gm->gameMode, gamemanager::GameMode::Normal);
  }
}

// A hero of team Player already in the scene plays alone; otherwise every roster entry is made,
// awake and benched. Heroes in the scene make way for a committed team.
TEST_F(GameManagerTeam, TheTeamComesFromASceneHeroOrFromTheRoster) {
  struct Case {
    const char* name;
    const char* sceneHeroTeam;  // nullptr: no scene hero
    bool withBodilessTaggedObject;
    bool committedTeam;
    bool sceneHeroPlays;
  };
  const Case cases[] = {
      {"a Player-team hero in the scene", "Player", false, false, true},
      {"a tagged object without a body is skipped", "Player", true, false, true},
      {"a Friend-team body is not a hero", "Friend", false, false, false},
      {"no hero in the scene", nullptr, false, false, false},
      {"a committed team replaces the scene hero", "Player", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    json objects = json::array();
    // Pushed before the hero, so a search by tag that stopped at the first match would end on an
    // object with no hero component.
    if (c.withBodilessTaggedObject) objects.push_back({{"name", "Banner"}, {"tag", "Player"}});
    // The tag is Player in every case and only the component's team varies, so the Friend case
    // shows that the tag alone does not make a hero.
    if (c.sceneHeroTeam)
      objects.push_back({{"name", "SceneHero"},
                         {"tag", "Player"},
                         {"components", json::array({{{"type", "GmTestHero"}, {"team", c.sceneHeroTeam}, {"health", 50}}})}});
    json fields = {{"character", {"GmHeroA", "GmHeroB", "GmHeroC"}}};
    if (c.committedTeam) fields["useHeroSelectionTeam"] = true;
    objects.push_back(Manager(fields));
    WriteScene("GmTeam", objects);
    Load("GmTeam");
    engine::Ref<GameObject> sceneHero = engine::FindObjectByName("SceneHero");
    Frame();
    gamemanager* gm = gamemanager::instance.Get();
    // The team is sized by the roster, not by the heroes present: a lone scene hero still gets
    // three slots, with the last two empty.
    ASSERT_EQ(gm->Team.size(), 3u);
    ASSERT_EQ(gm->characterdatas.size(), 3u);
    // characterdatas runs parallel to Team, so entry i must name the same object as slot i, and an
    // empty slot must have an empty entry.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(gm->characterdatas[i].Characterx(), gm->Team[i].Get());
      EXPECT_FLOAT_EQ(gm->characterdatas[i].Lastchangetime(), 0);
    }
    if (c.sceneHeroPlays) {
      EXPECT_EQ(gm->Team[0].Get(), sceneHero.Get());
      EXPECT_FALSE(gm->Team[1]);
      EXPECT_FALSE(gm->Team[2]);
      EXPECT_EQ(engine::FindObjectOfType<GmTestHero>(true)->gameObject(), sceneHero.Get()) << "no roster hero made";
      continue;
    }
    const char* names[] = {"GmHeroA(Clone)", "GmHeroB(Clone)", "GmHeroC(Clone)"};
    // Slots count from 1 and arrays from 0, so slot 2 is compared with names[1], GmHeroB(Clone).
    for (int slot = 1; slot <= 3; ++slot) {
      GmTestHero* hero = HeroIn(gm, slot);
      ASSERT_NE(hero, nullptr);
      EXPECT_EQ(hero->gameObject()->name(), names[slot - 1]);
      EXPECT_FALSE(hero->gameObject()->activeSelf()) << "benched until play starts";
      EXPECT_TRUE(hero->awoken) << "its creation hook ran when it was made";
    }
    if (c.committedTeam) {
      EXPECT_FALSE(sceneHero) << "the scene hero was destroyed";
    } else if (c.sceneHeroTeam) {
      EXPECT_TRUE(sceneHero);
    }
    EXPECT_FALSE(gm->gamestart) << "building the team does not start play";
  }
}

// When LoadTeamScene returns, play is already under way: slot 1 is active and is `player`, slot 2
// is still benched, and characterindex, which counts from 1, is 1.
TEST_F(GameManagerTeam, PlayStartsWithSlotOneAtTheManagersPlace) {
  gamemanager* gm = LoadTeamScene();
  ASSERT_NE(gm, nullptr);
  GmTestHero* first = HeroIn(gm, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_FALSE(HeroIn(gm, 2)->gameObject()->activeSelf());
  EXPECT_EQ(gm->player.Get(), first->gameObject());
  EXPECT_TRUE(gm->gamestart);
  EXPECT_TRUE(gm->changecharacterable);
  EXPECT_EQ(gm->characterindex, 1);
  // Initializing may happen more than once, but the reset on entering play must happen exactly
  // once.
  EXPECT_GE(first->initializeCalls, 1);
  EXPECT_EQ(first->resetCalls, 1);
  const engine::Vec3 p = first->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 0);
  // The cached point needs fixed steps to run first. For a hero placed at (3, 0) it is (3, -2):
  // the same x, 2 lower.
  Frames(2);
  EXPECT_FLOAT_EQ(gm->px, 3) << "the follow point is cached each fixed step";
  EXPECT_FLOAT_EQ(gm->py, -2);
}

TEST_F(GameManagerTeam, AManagerWithoutAPlayableHeroLogsTheErrorAndDoesNotStart) {
  // Opened before the scene loads, because the error is logged while LoadTeamScene is still
  // running.
  engine::Log::Capture log;
  gamemanager* gm = LoadTeamScene("GmEmpty", {{"character", {nullptr, nullptr}}});
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(log.Contains("NewScene failed: the current scene has no playable team member."));
  EXPECT_FALSE(gm->gamestart);
  EXPECT_FALSE(gm->player);
  EXPECT_FALSE(gm->changecharacterable);
}

// A roster of no slots and a hero in the scene: nowhere to put the hero, and no crash.
TEST_F(GameManagerTeam, ASceneHeroWithARosterOfNoSlotsEndsQuietly) {
  WriteScene("GmNoSlots", json::array({{{"name", "SceneHero"},
                                        {"tag", "Player"},
                                        {"components", json::array({{{"type", "GmTestHero"}, {"team", "Player"}, {"health", 50}}})}},
                                       Manager({{"character", json::array()}, {"ISTesting", true}})}));
  engine::Log::Capture log;
  Load("GmNoSlots");
  Frames(3);
  gamemanager* gm = gamemanager::instance.Get();
  EXPECT_TRUE(gm->Team.empty());
  EXPECT_TRUE(log.Contains("NewScene failed"));
  // Both calls meet a team with no slots. Nothing is asserted after them: the test passes by
  // reaching its end, and the extra frames give later steps a chance to trip.
  gm->adjustplayer(1);
  gm->changecharacter();
  Frames(3);
}

TEST_F(GameManagerTeam, RespawningMakesTheWholeTeamAgainAndPlaysSlotOne) {
  gamemanager* gm = LoadTeamScene();
  // Slot 2 is asked for and slot 3 listed as dead, so that index 1 and an empty Deadcharacter
  // afterwards must come from the respawn.
  gm->adjustplayer(2);
  gm->Deadcharacter = {3};
  // A copy, because respawnPlayer refills Team and the old references would be lost with it.
  std::vector<engine::Ref<GameObject>> old = gm->Team;
  gm->respawnPlayer();
  Frame();
  for (const auto& o : old) EXPECT_FALSE(o) << "the old heroes are gone";
  ASSERT_EQ(gm->Team.size(), 3u);
  for (int slot = 1; slot <= 3; ++slot) {
    ASSERT_NE(HeroIn(gm, slot), nullptr);
    EXPECT_EQ(HeroIn(gm, slot)->gameObject()->activeSelf(), slot == 1);
  }
  EXPECT_TRUE(gm->Deadcharacter.empty());
  EXPECT_EQ(gm->characterindex, 1);
  EXPECT_EQ(gm->player.Get(), HeroIn(gm, 1)->gameObject());
  // The count belongs to the newly made hero, so 1 means a single reset since the respawn.
  EXPECT_EQ(HeroIn(gm, 1)->resetCalls, 1);
  EXPECT_FLOAT_EQ(HeroIn(gm, 1)->transform()->position().x, 3);
}

// The team list holds the input lock while it is shown; the small accessors guard their indices.
TEST_F(GameManagerTeam, TheTeamListAndTheAccessors) {
  // Eleven entries with only the last one filled make 10 the highest valid index and 11 the first
  // one past the end.
  json ui = json::array();
  for (int i = 0; i < 11; ++i) ui.push_back(nullptr);
  ui[10] = "TeamList";
  WriteScene("GmList", json::array({Manager({{"character", {"GmHeroA"}}, {"UI", ui}, {"ISTesting", true}}),
                                    {{"name", "TeamList"}}}));
  Load("GmList");
  Frame();
  gamemanager* gm = gamemanager::instance.Get();
  GameObject* list = gm->GetUI(10);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->activeSelf()) << "building the team closed it";
  gm->OpenTeamList();
  EXPECT_TRUE(list->activeSelf());
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked());
  gm->CloseTeamList();
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());

  EXPECT_EQ(list->name(), "TeamList");
  for (int bad : {-1, 11, 40}) EXPECT_EQ(gm->GetUI(bad), nullptr) << bad;
  EXPECT_EQ(gm->GetCameraController(), nullptr);
  // The setter's limit is 7, not the team size, as this team has one hero and 7 is still kept.
  // Anything higher tried here falls back to 1, not to 7.
  for (auto [n, expected] : {std::pair{3, 3}, std::pair{7, 7}, std::pair{8, 1}, std::pair{12, 1}}) {
    gm->SetCharacterIndex(n);
    EXPECT_EQ(gm->characterindex, expected) << n;
  }
  GameObject* member = nullptr;
  // Written straight to the field, since SetCharacterIndex would already have turned 9 into 1 and
  // left nothing to clamp.
  gm->characterindex = 9;
  EXPECT_TRUE(gm->TryGetCurrentTeamMember(member));
  EXPECT_EQ(gm->characterindex, 1) << "clamped into the team";
  EXPECT_EQ(member, gm->Team[0].Get());
}

// Launching straight into the training zone reloads it once, a frame after its manager starts; a
// later visit in the same run is left alone, and so is a launch into another scene.
TEST_F(GameManagerTeam, TheTrainingZoneIsReloadedOncePerRun) {
  // Both scenes hold the same manager, so only the scene's name can decide whether a reload
  // happens.
  WriteScene("实战模拟区", json::array({Manager({{"character", {"GmHeroA"}}, {"ISTesting", true}})}));
  WriteScene("GmArena", json::array({Manager({{"character", {"GmHeroA"}}, {"ISTesting", true}})}));
  // Counts load events, because a reload ends in a scene of the same name and the active scene
  // alone would not show it.
  auto loadsOf = [](const std::string& scene) {
    int n = 0;
    for (const auto& e : Events("scene_load")) n += e["scene"] == scene;
    return n;
  };

  Load("实战模拟区");
  engine::Ref<gamemanager> first = gamemanager::instance;
  Frames(4);
  EXPECT_EQ(loadsOf("实战模拟区"), 2) << "loaded, then reloaded once";
  EXPECT_NE(gamemanager::instance.Get(), first.Get()) << "the reload brought a fresh manager";
  Frames(10);
  EXPECT_EQ(loadsOf("实战模拟区"), 2);
  Load("GmArena");
  Load("实战模拟区");
  Frames(10);
  EXPECT_EQ(loadsOf("实战模拟区"), 3) << "a later visit is not reloaded";

  // A launch elsewhere uses the run's one check up.
  engine::World::Get().Reset();
  // Drops the three zone loads counted so far, so the last check counts this run alone.
  engine::GameEvents::ClearRecent();
  Load("GmArena");
  Frames(2);
  Load("实战模拟区");
  Frames(10);
  EXPECT_EQ(loadsOf("实战模拟区"), 1);
}

// The reload is dropped when another scene replaces the zone before it is due.
TEST_F(GameManagerTeam, TheTrainingZoneReloadIsDroppedWhenTheSceneChangedMeanwhile) {
  WriteScene("实战模拟区", json::array({Manager({{"character", {"GmHeroA"}}})}));
  WriteScene("GmArena", json::array({Manager({{"character", {"GmHeroA"}}})}));
  Load("实战模拟区");
  Frame();  // the manager starts and schedules the reload
  Load("GmArena");
  // Well past the point where the reload would be due, which the test above sees within four
  // frames.
  Frames(10);
  int zoneLoads = 0;
  for (const auto& e : Events("scene_load")) zoneLoads += e["scene"] == "实战模拟区";
  // The one load is the test's own; a reload that was not dropped would make it two and take
  // GmArena's place.
  EXPECT_EQ(zoneLoads, 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "GmArena");
}

}  // namespace
}  // namespace game_test
