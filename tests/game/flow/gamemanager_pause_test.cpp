// The game manager's pause with its share of the input lock, the time-scale gate and the hold that
// keeps a paused game at 0 after all frame work, the cutscene mode hooks, and the battle summary
// with its once-per-scene reward.
#include "combat/feel/attacksense.h"
#include "engine/anim/playable_director.h"
#include "engine/anim/timeline.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/dialogue/uimanage.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"
#include "tests/game/game_fixture.h"

// Writes the time scale straight past the gate from its late step, as a careless effect would.
class GmScaleWriter : public engine::Component {
  VEL_COMPONENT(GmScaleWriter, engine::Component)

 public:
  float value = -1;  // nothing written while negative
  void LateUpdate() override {
    if (value >= 0) engine::Time::SetTimeScale(value);
  }
  static void Reflect(engine::TypeBuilder<GmScaleWriter>&) {}
};
VEL_REGISTER_COMPONENT(GmScaleWriter);

namespace game_test {
namespace {

class Pause : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    WriteFile("templates/GmSummary.json",
              {{"name", "GmSummary"},
               {"children", json::array({{{"name", "Panel"},
                                          {"children", json::array({{{"name", "Title"}, {"components", json::array({{{"type", "Text"}}})}},
                                                                    {{"name", "Description"},
                                                                     {"components", json::array({{{"type", "Text"}}})}}})}}})}});
    WriteFile("templates/GmSaveOwner.json",
              {{"name", "GmSaveOwner"}, {"components", json::array({{{"type", "PlayerDataManager"}}})}});
  }

  // A team scene whose manager makes the summary panel and the save-data owner; the scene manager
  // is there unless `withScenes` is false; `extra` objects are added.
  gamemanager* LoadArena(bool withScenes = true, bool withOwner = true, json extra = json::array()) {
    json fields = {{"character", {"GmHeroA", "GmHeroB"}}, {"ISTesting", true}, {"BattleSummaryTemplate", "GmSummary"}};
    if (withOwner) fields["PlayerDataTemplate"] = "GmSaveOwner";
    json objects = json::array({Manager(fields), Hub(), {{"name", "Sense"}, {"components", json::array({{{"type", "AttackSense"}}})}}});
    if (withScenes) objects.push_back({{"name", "Scenes"}, {"components", json::array({{{"type", "ScenesManager"}}})}});
    for (const auto& o : extra) objects.push_back(o);
    WriteScene("GmPauseArena", objects);
    Load("GmPauseArena");
    Frame();
    return gamemanager::instance.Get();
  }
  static engine::Text* SummaryText(gamemanager* gm) {
    engine::Transform* d = gm->BattleSummary->transform()->Find("Panel/Description");
    return d ? d->gameObject()->GetComponent<engine::Text>() : nullptr;
  }
  static float Scale() { return engine::Time::timeScale(); }
};

// ------------------------------------------------------------------ pause and the lock

TEST_F(Pause, PausingTwiceAndResumingOnceGivesBackExactlyThePausesCount) {
  gamemanager* gm = LoadTeamScene();
  ASSERT_NE(gm, nullptr);
  for (int heldByOthers : {0, 1}) {
    SCOPED_TRACE(heldByOthers ? "another panel holds the lock too" : "nothing else holds the lock");
    GameplayPanelInputLock::ForceResetForPlayMode();
    for (int i = 0; i < heldByOthers; ++i) GameplayPanelInputLock::Acquire();
    const int before = GameplayPanelInputLock::lockCount;

    gm->PauseGame();
    EXPECT_TRUE(gamemanager::IsGameplayPaused());
    EXPECT_EQ(GameplayPanelInputLock::lockCount, before + 1);
    EXPECT_FLOAT_EQ(Scale(), 0);
    gm->PauseGame();
    EXPECT_EQ(GameplayPanelInputLock::lockCount, before + 1) << "a second pause takes no second count";

    gm->ResumeGame();
    EXPECT_FALSE(gamemanager::IsGameplayPaused());
    EXPECT_EQ(GameplayPanelInputLock::lockCount, before);
    EXPECT_FLOAT_EQ(Scale(), 1);
  }
}

// Each change of the paused flag is one `pause` line, whatever asks for it (the pause menu, the
// inventory); asking again for what already holds logs nothing.
TEST_F(Pause, EachPauseAndEachResumeIsOnePauseLineInTheLog) {
  gamemanager* gm = LoadTeamScene();
  ASSERT_NE(gm, nullptr);
  engine::GameEvents::ClearRecent();
  gm->ResumeGame();  // not paused: nothing changes
  gm->PauseGame();
  gm->PauseGame();
  Frame();
  gm->ResumeGame();
  gm->ResumeGame();
  std::vector<json> lines;
  for (const json& e : engine::GameEvents::Recent())
    if (e["event"] == "pause") lines.push_back(e);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["paused"], true);
  EXPECT_EQ(lines[1]["paused"], false);
  EXPECT_EQ(lines[1]["frame"].get<int64_t>(), lines[0]["frame"].get<int64_t>() + 1) << "each line has its frame";
}

TEST_F(Pause, ResumingAGameThatIsNotPausedReleasesNothingButRestoresTime) {
  gamemanager* gm = LoadTeamScene();
  GameplayPanelInputLock::Acquire();  // some panel is open
  engine::Time::SetTimeScale(0.25f);
  gm->ResumeGame();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1) << "the panel's count stays";
  EXPECT_FLOAT_EQ(Scale(), 1);
}

// While paused nothing the manager does each frame runs: no passive energy, no switching.
TEST_F(Pause, APausedManagerSkipsItsFrameWork) {
  gamemanager* gm = LoadTeamScene();
  GmTestHero* a = HeroIn(gm, 1);
  ASSERT_NE(a, nullptr);
  gm->PauseGame();
  const size_t recovered = a->multipliers.size();
  engine::Input::QueueKey(engine::KeyCode::Alpha2, true);
  Frames(3);
  engine::Input::QueueKey(engine::KeyCode::Alpha2, false);
  EXPECT_EQ(gm->player.Get(), a->gameObject());
  EXPECT_EQ(a->multipliers.size(), recovered);
  gm->ResumeGame();
  Frame();
  EXPECT_GT(a->multipliers.size(), recovered);
}

// ------------------------------------------------------------------ the time-scale gate

TEST_F(Pause, TheGateHoldsAPausedGameAtZeroAndAppliesRequestsOtherwise) {
  gamemanager* gm = LoadTeamScene();
  struct Case {
    const char* name;
    bool paused;
    float requested;
    float result;
  };
  for (const Case& c : {Case{"slow motion while paused", true, 0.3f, 0}, Case{"full speed while paused", true, 1, 0},
                        Case{"slow motion", false, 0.3f, 0.3f}, Case{"a negative request", false, -2, 0},
                        Case{"hit-stop scale", false, 0.001f, 0.001f}}) {
    SCOPED_TRACE(c.name);
    if (c.paused) gm->PauseGame();
    else gm->ResumeGame();
    gamemanager::SetGameplayTimeScale(c.requested);
    EXPECT_FLOAT_EQ(Scale(), c.result);
  }
  gm->ResumeGame();
}

// A hit-stop that was running when the game paused ends during the pause: its "back to 1" goes
// through the gate and the game stays frozen; a new one is not started while paused.
TEST_F(Pause, AHitStopDuringThePauseKeepsTheScaleAtZero) {
  gamemanager* gm = LoadArena();
  AttackSense* sense = AttackSense::Instance();
  ASSERT_NE(sense, nullptr);
  sense->hitpause(25);  // 25/55 s of real time
  EXPECT_FLOAT_EQ(Scale(), 0.001f);
  gm->PauseGame();
  Seconds(0.6f);  // the hit-stop's real time runs out
  EXPECT_FLOAT_EQ(Scale(), 0);
  sense->hitpause(25);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Scale(), 0);
  gm->ResumeGame();
  Frame();
  EXPECT_FLOAT_EQ(Scale(), 1);
}

// Something that writes the time scale past the gate, even in its own late step, is undone before
// the next frame while the game is paused; unpaused, its write stands.
TEST_F(Pause, AWriterThatBypassesTheGateIsUndoneBeforeTheNextFrame) {
  gamemanager* gm = LoadArena(true, true, json::array({{{"name", "Writer"}, {"components", json::array({{{"type", "GmScaleWriter"}}})}}}));
  auto* writer = engine::FindObjectOfType<GmScaleWriter>();
  ASSERT_NE(writer, nullptr);
  gm->PauseGame();
  writer->value = 0.7f;
  const double gameTime = engine::Time::timeAsDouble();
  Frames(5);
  EXPECT_FLOAT_EQ(Scale(), 0);
  EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), gameTime) << "no game time passed";
  gm->ResumeGame();
  Frame();
  EXPECT_FLOAT_EQ(Scale(), 0.7f);
  writer->value = -1;
}

// ------------------------------------------------------------------ cutscene mode

TEST_F(Pause, CutsceneHooksBringSlotOneInAndFinishingFreesTheCreatures) {
  gamemanager* gm = LoadTeamScene();
  Press(engine::KeyCode::Alpha2);
  ASSERT_EQ(gm->player.Get(), HeroIn(gm, 2)->gameObject());
  Seconds(0.6f);  // past the switch cooldown

  gm->gameMode = gamemanager::GameMode::GamePlay;  // as the cutscene trigger sets it
  engine::Time::SetTimeScale(0.5f);
  gm->EnterCG();
  EXPECT_EQ(gm->player.Get(), HeroIn(gm, 1)->gameObject()) << "slot 1 plays the cutscene";
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::GamePlay);

  gm->FinishCG();
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::Normal);
}

// A cutscene holds on a dialogue line (its whole timeline at speed 0, the space-bar hint up), a skip
// jumps to the line's end but never back, and resuming plays on with the hint and the box gone.
TEST_F(Pause, ACutsceneHoldsOnALineSkipsToItsEndAndResumes) {
  gamemanager* gm = LoadTeamScene();
  // The cutscene dialogue box, its line up.
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  engine::GameObject* boxObject = scene->CreateObject("Box");
  auto* dialogueBox = boxObject->AddComponent<UImanage>();
  dialogueBox->dialogueBox = scene->CreateObject("Panel", boxObject);
  dialogueBox->spacebar = scene->CreateObject("SpaceHint", boxObject);
  dialogueBox->spacebar->SetActive(false);
  dialogueBox->ToggleDialogueBox(true);
  struct {
    UImanage* b;
    [[nodiscard]] bool spaceHint() const { return b->spacebar->activeSelf(); }
    [[nodiscard]] bool dialogue() const { return b->dialogueBox->activeSelf(); }
  } box{dialogueBox};
  gm->UI.assign(9, nullptr);
  gm->UI[8] = boxObject;
  auto* director = engine::SceneManager::GetActiveScene()->CreateObject("Cutscene")->AddComponent<engine::PlayableDirector>();
  director->SetTimeline(engine::TimelineAsset::FromJson("GmCut", json::parse(R"({"duration": 10, "tracks": []})"), "test"));
  gm->gameMode = gamemanager::GameMode::GamePlay;
  director->Play();
  Seconds(0.5f);
  const double lineStart = director->time();
  ASSERT_GT(lineStart, 0.4);

  gm->findTimePoint(director, 2);
  EXPECT_FLOAT_EQ(gm->ClipDuration, static_cast<float>(lineStart + 2));
  gm->PauseTimeLine(director);
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::DialogueMoment);
  EXPECT_TRUE(box.spaceHint());
  Seconds(1);
  EXPECT_DOUBLE_EQ(director->time(), lineStart) << "held on the line";

  gm->SkipTimeLine();
  Frame();
  EXPECT_NEAR(director->time(), gm->ClipDuration, 1e-4) << "at the end of the line, still held";

  gm->ResumeTimeLine();
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::GamePlay);
  EXPECT_FALSE(box.spaceHint());
  EXPECT_FALSE(box.dialogue());
  Seconds(1);
  const double later = director->time();
  EXPECT_GT(later, gm->ClipDuration + 0.9) << "plays on";
  gm->SkipTimeLine();
  Frame();
  EXPECT_GE(director->time(), later) << "a skip after the line's end does nothing";
}

// ------------------------------------------------------------------ the battle summary

TEST_F(Pause, TheSummaryTextShowsTheCountersAndTheClearTime) {
  gamemanager* gm = LoadArena();
  struct Case {
    float hits, dodges, damage, time;
    int reward;
    const char* text;
  };
  const Case cases[] = {
      {3, 1, 1234.5f, 3725.4f, 300, "受击次数: 3 次\n有效闪避: 1 次\n造成伤害: 1234.5 点\n通关时间: 01:02:05\nQuillet奖励: 300"},
      {0, 0, 0, 59.99f, 0, "受击次数: 0 次\n有效闪避: 0 次\n造成伤害: 0 点\n通关时间: 00:00:59\nQuillet奖励: 0"},
      {12, 40, 20, 90000, 1600, "受击次数: 12 次\n有效闪避: 40 次\n造成伤害: 20 点\n通关时间: 01:00:00\nQuillet奖励: 1600"},
  };
  for (const Case& c : cases) {
    gm->gethitcount = c.hits;
    gm->avoidhitcount = c.dodges;
    gm->damagedeal = c.damage;
    gm->timecost = c.time;
    EXPECT_EQ(gm->BattleSummaryText(c.reward), c.text);
  }
}

// The first boss death pays the reward for the selected difficulty, shows the panel (which holds the
// input lock and pauses the game) and saves the scene as cleared; a second boss death in the same
// scene pays nothing, shows 0 and overwrites the record with the later counters.
TEST_F(Pause, TheRewardIsPaidOncePerSceneAndTheResultIsSaved) {
  gamemanager* gm = LoadArena();
  ScenesManager::Instance->SetDifficulty(1);
  PlayerDataManager* owner = PlayerDataManager::instance.Get();
  ASSERT_NE(owner, nullptr);
  ASSERT_FALSE(gm->BattleSummary->activeSelf());
  gm->gethitcount = 2;
  gm->damagedeal = 500;
  const int locksBefore = GameplayPanelInputLock::lockCount;

  const std::string expected = gm->BattleSummaryText(700);  // the counters as the boss falls
  gm->ShowBattleSummary();
  EXPECT_EQ(owner->GameCurrency(), 700);
  EXPECT_TRUE(gm->BattleSummary->activeSelf());
  EXPECT_TRUE(gamemanager::IsGameplayPaused()) << "the fight holds behind the summary";
  EXPECT_EQ(GameplayPanelInputLock::lockCount, locksBefore + 2) << "the panel's count and the pause's";
  EXPECT_TRUE(owner->HasClearedScene("GmPauseArena"));
  Seconds(1.1f);
  EXPECT_EQ(SummaryText(gm)->text, expected);

  gm->damagedeal = 800;
  gm->ShowBattleSummary();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, locksBefore + 2) << "shown again, it takes nothing more";
  Seconds(1.1f);
  EXPECT_EQ(owner->GameCurrency(), 700) << "one reward per scene";
  EXPECT_NE(SummaryText(gm)->text.find("Quillet奖励: 0"), std::string::npos);
  ASSERT_EQ(owner->GetAllSceneRecords().size(), 1u);
  EXPECT_FLOAT_EQ(owner->GetAllSceneRecords()[0].damageDeal, 800);
  const auto currency = Events("currency");
  ASSERT_EQ(currency.size(), 1u);
  EXPECT_EQ(currency[0]["delta"], 700);

  gm->NewScene();  // a new start of play in the scene may pay again
  gm->ShowBattleSummary();
  EXPECT_EQ(owner->GameCurrency(), 1400);
}

// The summary pauses only a running game: shown while something else holds the pause, hiding it
// leaves that pause as it was.
TEST_F(Pause, TheSummaryLeavesAPauseItDidNotTakeAlone) {
  gamemanager* gm = LoadArena();
  gm->PauseGame();  // the pause menu, say
  const int locks = GameplayPanelInputLock::lockCount;
  gm->ShowBattleSummary();
  gm->BattleSummary->SetActive(false);
  EXPECT_TRUE(gamemanager::IsGameplayPaused());
  EXPECT_FLOAT_EQ(Scale(), 0);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, locks);
  gm->ResumeGame();
  // Shown again in free play, it pauses; a resume from elsewhere meanwhile is not undone by hiding.
  gm->BattleSummary->SetActive(true);
  ASSERT_TRUE(gamemanager::IsGameplayPaused());
  gm->ResumeGame();
  Frame();
  gm->PauseGame();
  gm->BattleSummary->SetActive(false);
  EXPECT_TRUE(gamemanager::IsGameplayPaused()) << "the later pause is someone else's";
}

TEST_F(Pause, TheSummaryCopesWithMissingServicesAndPanel) {
  struct Case {
    const char* name;
    bool scenes, owner, panel;
    int currencyAfter;  // -1: no owner to ask
  };
  for (const Case& c : {Case{"no scene manager pays 100", false, true, true, 100},
                        Case{"no save-data owner pays and saves nothing", true, false, true, -1},
                        Case{"no panel still pays and saves", true, true, false, 300}}) {
    SCOPED_TRACE(c.name);
    engine::World::Get().Reset();
    std::filesystem::remove(engine::DataFolder::Path() + "/playerdata.json");
    gamemanager* gm = LoadArena(c.scenes, c.owner);
    if (!c.panel) {
      engine::Destroy(gm->BattleSummary.Get());
      Frame();
    }
    gm->ShowBattleSummary();
    PlayerDataManager* owner = PlayerDataManager::instance.Get();
    ASSERT_EQ(owner != nullptr, c.currencyAfter >= 0);
    if (owner) {
      EXPECT_EQ(owner->GameCurrency(), c.currencyAfter);
      EXPECT_TRUE(owner->HasClearedScene("GmPauseArena"));
    }
    if (c.panel) {
      Seconds(1.1f);
      EXPECT_NE(SummaryText(gm)->text.find("Quillet奖励: " + std::to_string(std::max(0, c.currencyAfter))), std::string::npos);
    }
  }
}

// For a second the characters scramble (line breaks and spaces in place, Chinese characters whole),
// then the full text snaps in; a fight without damage earns a remark. The second is real time: the
// summary has paused the game, and the text still settles.
TEST_F(Pause, TheSummaryScramblesForOneSecondOfRealTimeWhileTheGameIsPaused) {
  gamemanager* gm = LoadArena();
  gm->damagedeal = 0;
  gm->ShowBattleSummary();
  engine::Text* label = SummaryText(gm);
  ASSERT_NE(label, nullptr);
  const std::string full = gm->BattleSummaryText(300);
  auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };

  Frames(10);
  EXPECT_NE(label->text, full);
  EXPECT_EQ(lines(label->text), lines(full)) << "line breaks stay where they are";
  // Every shown character is a whole UTF-8 character.
  for (size_t i = 0; i < label->text.size();) {
    const unsigned char ch = static_cast<unsigned char>(label->text[i]);
    const size_t n = ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
    ASSERT_TRUE(ch < 0x80 || ch >= 0xC0) << "a broken character at byte " << i;
    i += n;
  }

  ASSERT_TRUE(gamemanager::IsGameplayPaused());
  Seconds(1);
  EXPECT_EQ(label->text, full + "\n你怎么做到的？");
  EXPECT_TRUE(gamemanager::IsGameplayPaused()) << "until the panel is hidden";

  gm->BattleSummary->SetActive(false);  // its "继续" button
  EXPECT_FALSE(gamemanager::IsGameplayPaused());
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
}

}  // namespace
}  // namespace game_test
