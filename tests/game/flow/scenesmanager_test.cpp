// The scene service: the difficulty table and its fall-backs, the challenge start with its cost,
// the load that wakes the stage's boss scaled by the difficulty, the reset every scene change makes,
// and the tower-climb shadow.
#include "combat/body/enemy.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class Scenes : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    // A stage whose boss waits inactive, and the training arena, free at every difficulty.
    for (const char* stage : {"GmStage", "实战演练", "GmStage2"})
      WriteScene(stage, json::array({Manager({{"character", json::array()}}), Boss("StageBoss", false)}));
  }

  static json Service() { return {{"name", "ScenesManager"}, {"components", json::array({{{"type", "ScenesManager"}}})}}; }
  static json SaveOwner() { return {{"name", "PlayerData"}, {"components", json::array({{{"type", "PlayerDataManager"}}})}}; }
  static json Boss(const std::string& name, bool active, float maxHealth = 500) {
    return {{"name", name},
            {"tag", "enemy"},
            {"active", active},
            {"components", json::array({{{"type", "Enemy"}, {"enemyType", "Boss"}, {"team", "Enemy"}, {"MaxHealth", maxHealth},
                                         {"ATK", 40}, {"restriction", 2}}})}};
  }
  // A menu scene with the services; `withManager` puts a game manager in it too.
  void LoadMenu(bool withManager, bool withOwner = true) {
    json objects = json::array({Service()});
    if (withOwner) objects.push_back(SaveOwner());
    if (withManager) objects.push_back(Manager({{"character", json::array()}}));
    WriteScene("GmMenu", objects);
    Load("GmMenu");
    Frame();
  }
  static ScenesManager* Service_() { return ScenesManager::Instance.Get(); }
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }
  // Frames until the service's load is over (a few at most).
  static void FinishLoad() {
    for (int i = 0; i < 10 && Service_() && Service_()->loading(); ++i) Frame();
    Frame();
  }
  static Enemy* FindBoss(const std::string& name) {
    engine::GameObject* o = engine::FindObjectByName(name);
    return o ? o->GetComponent<Enemy>() : nullptr;
  }
};

TEST_F(Scenes, TheDifficultyTableGivesCostRewardAndBossFactors) {
  LoadMenu(false);
  ScenesManager* s = Service_();
  ASSERT_NE(s, nullptr);
  struct Row {
    int d, cost, reward;
    float health, attack, restriction;
  };
  const Row rows[] = {{0, 0, 300, 1, 1, 1}, {1, 50, 700, 1.5f, 1.25f, 1.25f}, {2, 100, 1100, 2, 1.5f, 1.5f},
                      {3, 150, 1600, 3, 2, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.d);
    s->SetDifficulty(r.d);
    EXPECT_EQ(s->SelectedDifficulty(), r.d);
    EXPECT_EQ(s->GetCurrentChallengeCost(), r.cost);
    EXPECT_EQ(s->GetBossReward(), r.reward);
    EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier(s->bossHealthMultipliers, r.d), r.health);
    EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier(s->bossAttackMultipliers, r.d), r.attack);
    EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier(s->bossRestrictionMultipliers, r.d), r.restriction);
  }
  EXPECT_EQ(ScenesManager::GetChallengeCost(9), 150) << "out-of-range difficulties clamp";
  EXPECT_EQ(ScenesManager::GetChallengeCost(-1), 0);
}

TEST_F(Scenes, SetDifficultyClampsRaisesAndClearsTheLastError) {
  LoadMenu(false);
  ScenesManager* s = Service_();
  EXPECT_FALSE(s->LastChallengeError().has_value()) << "none before anything happened";
  std::vector<int> raised;
  s->DifficultyChanged.Subscribe([&](int d) { raised.push_back(d); });
  s->SetDifficulty(2);
  ASSERT_FALSE(s->TryBeginChallenge("GmStage", "StageBoss")) << "no currency";
  ASSERT_FALSE(s->LastChallengeError()->empty());
  for (auto [asked, stored] : {std::pair{7, 3}, std::pair{-2, 0}}) {
    s->SetDifficulty(asked);
    EXPECT_EQ(s->selectedDifficulty, stored);
    EXPECT_EQ(raised.back(), stored);
    EXPECT_EQ(s->LastChallengeError(), std::string()) << "cleared by a difficulty change";
  }
  EXPECT_EQ(raised, (std::vector<int>{2, 3, 0}));
}

// Missing or short tables and negative entries.
TEST_F(Scenes, RewardsAndFactorsFallBackForShortTablesAndNegativeEntries) {
  LoadMenu(false);
  ScenesManager* s = Service_();
  struct Case {
    const char* name;
    std::vector<int> rewards;
    int d, reward;
  };
  for (const Case& c : {Case{"two entries, d 2", {300, 700}, 2, 600}, Case{"no table", {}, 0, 200},
                        Case{"no table, d 3", {}, 3, 800}, Case{"a negative entry", {300, -5}, 1, 0}}) {
    SCOPED_TRACE(c.name);
    s->bossRewards = c.rewards;
    EXPECT_EQ(s->GetBossReward(c.d), c.reward);
  }
  EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier({}, 2), 1) << "an empty table";
  EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier({1, 4}, 3), 4) << "a short table gives its last entry";
  EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier({1, -2}, 1), 0) << "a negative entry counts as 0";
  EXPECT_FLOAT_EQ(ScenesManager::GetMultiplier({1, 2}, -4), 1) << "a negative index clamps to the first";
}

// The cost is paid only for a real challenge above difficulty 0, from the save-data owner, before
// the load; a shortage starts nothing and names the full cost.
TEST_F(Scenes, AChallengeCostsItsPriceOrStartsNothing) {
  struct Case {
    const char* name;
    bool owner;
    int difficulty;
    int currency;
    std::string stage;
    bool started;
    int currencyAfter;
    std::string error;  // LastChallengeError afterwards
  };
  const Case cases[] = {
      {"difficulty 2 with 99", true, 2, 99, "GmStage", false, 99, "Quillet不足，需要 100"},
      {"difficulty 2 with 100", true, 2, 100, "GmStage", true, 0, ""},
      {"difficulty 3 with 1000", true, 3, 1000, "GmStage", true, 850, ""},
      {"difficulty 0 is free", true, 0, 0, "GmStage", true, 0, ""},
      {"the training arena is free at 3", true, 3, 0, "实战演练", true, 0, ""},
      {"no owner at difficulty 1", false, 1, 0, "GmStage", false, 0, "Quillet不足，需要 50"},
      {"no owner at difficulty 0", false, 0, 0, "GmStage", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    engine::GameEvents::ClearRecent();
    std::filesystem::remove(engine::DataFolder::Path() + "/playerdata.json");
    LoadMenu(false, c.owner);
    ScenesManager* s = Service_();
    PlayerDataManager* owner = PlayerDataManager::instance.Get();
    if (owner) owner->AddGameCurrency(c.currency);
    s->SetDifficulty(c.difficulty);
    engine::Log::Capture log;

    EXPECT_EQ(s->TryBeginChallenge(c.stage, "StageBoss"), c.started);
    if (owner) {
      EXPECT_EQ(owner->GameCurrency(), c.currencyAfter);
    }
    EXPECT_EQ(s->LastChallengeError(), c.error);
    if (!c.error.empty()) {
      EXPECT_TRUE(log.Contains(c.error)) << "the warning is logged";
    }
    FinishLoad();
    EXPECT_EQ(ActiveScene(), c.started ? c.stage : "GmMenu");
    if (c.started) {
      EXPECT_EQ(Service_()->BossName, "StageBoss");
    }
  }
}

// Nothing is spent, and nothing reported as started, when no load can start: an unknown stage, or
// a second start while the first load is still under way.
TEST_F(Scenes, NoLoadMeansNoPaymentAndNoSuccess) {
  LoadMenu(false);
  ScenesManager* s = Service_();
  PlayerDataManager* owner = PlayerDataManager::instance.Get();
  owner->AddGameCurrency(500);
  s->SetDifficulty(1);

  EXPECT_FALSE(s->TryBeginChallenge("NoSuchStage", "StageBoss"));
  EXPECT_EQ(owner->GameCurrency(), 500);

  EXPECT_TRUE(s->TryBeginChallenge("GmStage", "StageBoss"));
  EXPECT_FALSE(s->TryBeginChallenge("GmStage", "StageBoss")) << "a double press starts one load";
  EXPECT_EQ(owner->GameCurrency(), 450) << "and pays once";
  FinishLoad();
  EXPECT_EQ(ActiveScene(), "GmStage");
  EXPECT_TRUE(s->TryBeginChallenge("GmStage2", "StageBoss")) << "once the load is over, the next may start";
}

// A paid challenge and the manager's restart of the scene being left (a lost team's reload) meet:
// whichever comes first, the challenge's stage is what loads, so what was paid is never lost to a
// reload of the menu. The restart asked for during the load (the same frame or a later one) starts
// nothing; a restart already pending gives way to the challenge.
TEST_F(Scenes, APaidChallengeLoadsItsStageWhenARestartMeetsIt) {
  enum class Order { RestartSameFrame, RestartNextFrame, RestartFirst };
  for (Order order : {Order::RestartSameFrame, Order::RestartNextFrame, Order::RestartFirst}) {
    SCOPED_TRACE(static_cast<int>(order));
    engine::World::Get().Reset();
    std::filesystem::remove(engine::DataFolder::Path() + "/playerdata.json");
    LoadMenu(true);
    gamemanager* menuManager = gamemanager::instance.Get();
    ASSERT_NE(menuManager, nullptr);
    PlayerDataManager::instance->AddGameCurrency(100);
    Service_()->SetDifficulty(2);

    if (order == Order::RestartFirst) menuManager->Restart();
    ASSERT_TRUE(Service_()->TryBeginChallenge("GmStage", "StageBoss"));
    EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 0) << "paid";
    if (order == Order::RestartSameFrame) menuManager->Restart();
    if (order == Order::RestartNextFrame) {
      Frame();
      menuManager->Restart();
    }
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ActiveScene(), "GmStage") << "the stage that was paid for";
    EXPECT_NE(FindBoss("StageBoss"), nullptr) << "with its boss awake";
  }
}

// Once the stage is loaded its boss is found, although it waits inactive, and woken, scaled by the
// selected difficulty. This holds whether or not the scene left behind had a game manager (the one
// that had one is destroyed by the stage's own manager as the stage loads).
TEST_F(Scenes, TheChallengeLoadWakesTheInactiveBossScaledByTheDifficulty) {
  for (bool menuHasManager : {false, true}) {
    SCOPED_TRACE(menuHasManager ? "a manager in the menu" : "no manager in the menu");
    engine::World::Get().Reset();
    std::filesystem::remove(engine::DataFolder::Path() + "/playerdata.json");
    LoadMenu(menuHasManager);
    engine::Ref<gamemanager> menuManager = gamemanager::instance;
    PlayerDataManager::instance->AddGameCurrency(150);
    Service_()->SetDifficulty(3);

    ASSERT_TRUE(Service_()->TryBeginChallenge("GmStage", "StageBoss"));
    FinishLoad();
    ASSERT_EQ(ActiveScene(), "GmStage");
    EXPECT_FALSE(menuManager) << "the menu's manager is gone";
    Enemy* boss = FindBoss("StageBoss");
    ASSERT_NE(boss, nullptr) << "the boss is awake";
    EXPECT_TRUE(boss->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(boss->MaxHealth, 500 * 20 * 3);
    EXPECT_FLOAT_EQ(boss->health, 30000);
    EXPECT_FLOAT_EQ(boss->ATK, 80);
    EXPECT_FLOAT_EQ(boss->restriction, 4);
  }
}

// Only bosses are scaled; difficulty 0 leaves a boss at its ×20.
TEST_F(Scenes, OnlyABossIsScaled) {
  LoadMenu(false);
  Service_()->SetDifficulty(2);
  WriteScene("GmMixed", json::array({Service(), Boss("Big", true, 100),
                                     {{"name", "Small"},
                                      {"tag", "enemy"},
                                      {"components", json::array({{{"type", "Enemy"}, {"MaxHealth", 100}, {"ATK", 10}}})}}}));
  Load("GmMixed");
  Frame();
  EXPECT_FLOAT_EQ(FindBoss("Big")->MaxHealth, 100 * 20 * 2);
  EXPECT_FLOAT_EQ(FindBoss("Small")->MaxHealth, 100);
  EXPECT_FLOAT_EQ(FindBoss("Small")->ATK, 10);
}

// Every change of scene through the service, and every completed load, starts the new scene
// unpaused, with no panel holding the input, nothing pressed and time at 1.
TEST_F(Scenes, EverySceneChangeResetsPauseLockAndTimeScale) {
  LoadMenu(true);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  gm->PauseGame();
  GameplayPanelInputLock::Acquire();
  ASSERT_EQ(GameplayPanelInputLock::lockCount, 2);
  ASSERT_TRUE(Service_()->LoadScene(ScenesManager::Scene::SampleScene) == false) << "no such scene in this content";

  ASSERT_TRUE(Service_()->LoadScene("GmStage"));
  EXPECT_FALSE(gm->gameStatus);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  // Whatever happens during the load, the loaded scene starts reset again.
  GameplayPanelInputLock::Acquire();
  engine::Time::SetTimeScale(0.2f);
  FinishLoad();
  EXPECT_EQ(ActiveScene(), "GmStage");
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  ASSERT_NE(gamemanager::instance.Get(), nullptr);
  EXPECT_FALSE(gamemanager::instance->gameStatus);
}

TEST_F(Scenes, TheFirstServiceWinsAndSurvivesLoads) {
  LoadMenu(false);
  engine::Ref<ScenesManager> first = ScenesManager::Instance;
  first->SetDifficulty(2);
  WriteScene("GmWithService", json::array({Service()}));
  Load("GmWithService");
  Frame();
  EXPECT_EQ(ScenesManager::Instance.Get(), first.Get());
  EXPECT_EQ(engine::FindObjectsOfType<ScenesManager>().size(), 1u) << "the scene's copy destroyed itself";
  EXPECT_EQ(first->SelectedDifficulty(), 2) << "the difficulty lives for the whole run";
}

// The tower-climb scene gives every creature a shadow under it; no other scene does.
TEST_F(Scenes, CreaturesGetAShadowOnlyInTheTowerClimb) {
  WriteFile("templates/GmShadow.json", {{"name", "GmShadow"}});
  const json service = {{"name", "ScenesManager"}, {"components", json::array({{{"type", "ScenesManager"}, {"Shadow", "GmShadow"}}})}};
  const json creature = {{"name", "Creature"}, {"tag", "enemy"}, {"components", json::array({{{"type", "Enemy"}}})}};
  for (const char* scene : {"爬塔", "GmPlain"}) {
    SCOPED_TRACE(scene);
    engine::World::Get().Reset();
    WriteScene(scene, json::array({service, Manager({{"character", json::array()}}), creature}));
    Load(scene);
    Frame();
    engine::GameObject* c = engine::FindObjectByName("Creature");
    ASSERT_NE(c, nullptr);
    const bool shadowed = c->transform()->Find("GmShadow(Clone)") != nullptr;
    EXPECT_EQ(shadowed, std::string(scene) == "爬塔");
  }
}

}  // namespace
}  // namespace game_test
