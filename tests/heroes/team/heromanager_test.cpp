// The team picker: the slots it opens with (portrait and name), cycling a slot past heroes already picked, what a
// commit leaves for the next scene's game manager and the team frames, and a team that cannot start
// (an empty slot, a hero twice) refused with its reason on screen.
#include <memory>

#include "combat/data/heroinfo.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "heroes/team/heromanager.h"
#include "tests/game/game_fixture.h"
#include "ui/menus/buttonselector.h"

namespace game_test {
namespace {

using Templates = std::vector<engine::AssetRef<engine::Template>>;

class PickerTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    HeroManager::ResetSelectionState();
    WriteHeroTemplate("GmHeroD");
    WriteScene("Pick", json::array());
    Load("Pick");
  }
  void TearDown() override {
    HeroManager::ResetSelectionState();
    GameWorld::TearDown();
  }
  // Every hero but "GmHeroD" has a display name, "勇者" and its letter.
  static engine::AssetRef<HeroInfo> Info(const std::string& hero) {
    auto info = std::make_shared<HeroInfo>();
    info->name = "Info" + hero;
    if (hero != "GmHeroD") info->Name = "勇者" + hero.substr(hero.size() - 1);
    info->hero = engine::AssetRef<engine::Template>(hero);
    info->sprite = engine::AssetRef<engine::Sprite>("portrait/" + hero);
    return engine::AssetRef<HeroInfo>(info, info->name);
  }
  // A picker with `slots` frames over the heroes `heroes`, started.
  HeroManager* MakePicker(int slots, const std::vector<std::string>& heroes) {
    engine::Scene* scene = engine::World::Get().activeScene();
    GameObject* o = scene->CreateObject("Picker");
    GameObject* panel = scene->CreateObject("Panel", o);
    auto* hm = o->AddComponent<HeroManager>();
    for (int i = 0; i < slots; ++i) {
      GameObject* frame = scene->CreateObject("Slot" + std::to_string(i), panel);
      frame->AddComponent<engine::Button>();
      scene->CreateObject("Back", frame);
      GameObject* holder = scene->CreateObject("Holder", frame);
      scene->CreateObject("Face", holder)->AddComponent<engine::Image>();
      scene->CreateObject(HeroManager::SlotNameLabelName, frame)->AddComponent<engine::Text>();
      hm->UIFrames.push_back(frame);
    }
    for (const auto& h : heroes) hm->heroInfos.push_back(Info(h));
    GameObject* start = scene->CreateObject("Start", panel);
    hm->startButton = start->AddComponent<engine::Button>();
    label = scene->CreateObject(HeroManager::MessageLabelName, panel)->AddComponent<engine::Text>();
    Frame();
    return hm;
  }
  static std::vector<std::string> Picked(const HeroManager& hm) {
    std::vector<std::string> out;
    for (const auto& t : hm.Team) out.push_back(t.Name());
    return out;
  }
  static std::string Face(const HeroManager& hm, int slot) {
    return hm.UIFrames[slot]->children()[1]->children()[0]->GetComponent<engine::Image>()->spriteName();
  }
  static std::string NameShown(const HeroManager& hm, int slot) {
    return hm.UIFrames[slot]->FindChild(HeroManager::SlotNameLabelName)->GetComponent<engine::Text>()->text;
  }
  static void Click(const HeroManager& hm, int slot) { hm.UIFrames[slot]->GetComponent<engine::Button>()->Press(); }

  engine::Text* label = nullptr;
};

TEST_F(PickerTest, ASlotCyclesToTheNextHeroNobodyElseHolds) {
  HeroManager* hm = MakePicker(3, {"GmHeroA", "GmHeroB", "GmHeroC", "GmHeroD"});
  EXPECT_EQ(Picked(*hm), (std::vector<std::string>{"GmHeroA", "GmHeroB", "GmHeroC"}));
  EXPECT_EQ(Face(*hm, 2), "portrait/GmHeroC");
  EXPECT_EQ(NameShown(*hm, 0), "勇者A") << "each slot names its hero as the player knows it";
  EXPECT_EQ(NameShown(*hm, 2), "勇者C");
  Click(*hm, 0);
  EXPECT_EQ(Picked(*hm)[0], "GmHeroD");
  EXPECT_EQ(Face(*hm, 0), "portrait/GmHeroD");
  EXPECT_EQ(NameShown(*hm, 0), "InfoGmHeroD") << "a definition without a name shows its id, never a stale name";
  Click(*hm, 0);
  EXPECT_EQ(Picked(*hm)[0], "GmHeroA") << "B and C are taken, so D wraps round to A";
  EXPECT_EQ(NameShown(*hm, 0), "勇者A");

  // Exactly as many heroes as slots: no click changes anything.
  engine::Destroy(hm->gameObject());
  Frame();
  HeroManager::ResetSelectionState();
  HeroManager* full = MakePicker(3, {"GmHeroA", "GmHeroB", "GmHeroC"});
  for (int s = 0; s < 3; ++s) Click(*full, s);
  EXPECT_EQ(Picked(*full), (std::vector<std::string>{"GmHeroA", "GmHeroB", "GmHeroC"}));
}

TEST_F(PickerTest, ACommitIsWhatTheNextSceneAndTheFramesRead) {
  HeroManager* hm = MakePicker(2, {"GmHeroA", "GmHeroB", "GmHeroC"});
  Click(*hm, 1);  // B → C
  hm->CommitSelection();
  Templates team;
  ASSERT_TRUE(HeroManager::TryGetSelectedTeam(team));
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[1].Name(), "GmHeroC");

  // A running hero is matched by its name without "(Clone)" and surrounding blanks.
  engine::Scene* scene = engine::World::Get().activeScene();
  struct Case {
    const char* name;
    const char* info;  // nullptr: no match
  };
  const Case cases[] = {{"GmHeroC(Clone)", "InfoGmHeroC"}, {" GmHeroA(Clone) ", "InfoGmHeroA"},
                        {"GmHeroB(Clone)", nullptr}, {"Stranger", nullptr}};
  for (const Case& c : cases) {
    std::shared_ptr<HeroInfo> info;
    GameObject* hero = scene->CreateObject(c.name);
    EXPECT_EQ(HeroManager::TryGetSelectedHeroInfo(hero, info), c.info != nullptr) << c.name;
    if (c.info) {
      EXPECT_EQ(info->name, c.info) << c.name;
    }
  }
  std::shared_ptr<HeroInfo> none;
  EXPECT_FALSE(HeroManager::TryGetSelectedHeroInfo(nullptr, none));

  // The game manager of the next scene takes the committed team as its roster.
  WriteScene("Next", json::array({Manager({{"ISTesting", true}}), Hub()}));
  Load("Next");
  Frame();
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->character.size(), 2u);
  EXPECT_EQ(gm->character[0].Name(), "GmHeroA");
  EXPECT_EQ(gm->character[1].Name(), "GmHeroC");
  // Inside a team the lookup goes by slot.
  std::shared_ptr<HeroInfo> info;
  ASSERT_TRUE(HeroManager::TryGetSelectedHeroInfo(gm->Team[1].Get(), info));
  EXPECT_EQ(info->name, "InfoGmHeroC");

  // A relaunch forgets the commit.
  HeroManager::ResetSelectionState();
  EXPECT_FALSE(HeroManager::TryGetSelectedTeam(team));
  EXPECT_TRUE(team.empty());
}

TEST_F(PickerTest, ATeamWithAGapOrAHeroTwiceIsRefusedOnScreen) {
  engine::Scene* scene = engine::World::Get().activeScene();
  auto* list = scene->CreateObject("List")->AddComponent<ButtonSelector>();
  list->SceneName = "Nowhere";
  struct Case {
    const char* what;
    int slots;
    std::vector<std::string> heroes;
    const char* message;
  };
  const Case cases[] = {
      {"fewer heroes than slots", 3, {"GmHeroA", "GmHeroB"}, HeroManager::IncompleteTeamMessage},
      {"one hero listed twice", 2, {"GmHeroA", "GmHeroA"}, HeroManager::DuplicateHeroMessage},
  };
  for (const Case& c : cases) {
    HeroManager::ResetSelectionState();
    HeroManager* hm = MakePicker(c.slots, c.heroes);
    hm->startButton->Press();
    EXPECT_EQ(label->text, c.message) << c.what;
    Templates team;
    EXPECT_FALSE(HeroManager::TryGetSelectedTeam(team)) << c.what << ": nothing committed";
    engine::Destroy(hm->gameObject());
    Frame();
  }
  // A sound team gets past the check and clears the message on the next pick.
  HeroManager::ResetSelectionState();
  HeroManager* hm = MakePicker(2, {"GmHeroA", "GmHeroB", "GmHeroC"});
  EXPECT_EQ(hm->SelectionProblem(), "");
  EXPECT_EQ(label->text, "");
}

}  // namespace
}  // namespace game_test
