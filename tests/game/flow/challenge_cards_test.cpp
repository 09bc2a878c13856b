// Every card of the main menu's challenge list, from content, started the way a player starts it:
// the card picked, 开始挑战, the team picker's first slot stepped to another hero, 出战. Each
// stage must load, field the picked team (its first hero on the field, answering the keys, the
// camera following it), show the HUD with that hero's portrait, and offer a way back out (a door
// that loads another scene).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/flow/gamemanager.h"
#include "game/world/interaction.h"
#include "game/world/textsign.h"
#include "heroes/team/heromanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"

namespace {

class ChallengeCards : public content_run::ContentRun {
 protected:
  void SetUp() override {
    ContentRun::SetUp();
    HeroManager::ResetSelectionState();
  }
  void TearDown() override {
    HeroManager::ResetSelectionState();
    ContentRun::TearDown();
  }
  // The main menu afresh, with its challenge list open.
  static ButtonSelector* OpenList() {
    Restart();
    HeroManager::ResetSelectionState();
    Load("MainManu");
    Frames(2);
    ButtonSelector* list = ButtonSelector::instance.Get();
    if (list) list->OpenPanel();
    Frames(1);
    return list;
  }
  static std::vector<std::string> CardScenes() {
    std::vector<std::string> out;
    if (ButtonSelector* list = OpenList())
      for (const auto& card : list->Buttons)
        if (const Setting* s = card ? card->GetComponent<Setting>() : nullptr) out.push_back(s->SceneName);
    return out;
  }
  // A door of the loaded scene that takes the player to another scene.
  static bool HasWayOut(const std::string& stage) {
    for (const Interaction* door : engine::FindObjectsOfType<Interaction>(true)) {
      const std::string target = door->sceneName.empty() ? ScenesManager::SceneName(door->scene) : door->sceneName;
      if (!target.empty() && target != stage && engine::SceneManager::SceneExists(target)) return true;
    }
    return false;
  }

  // One card from the opened list to the stage, checked as a player sees it.
  static void PlayCard(size_t card, const std::string& stage) {
    ButtonSelector* list = OpenList();
    ASSERT_NE(list, nullptr);
    engine::EventSystem::current()->SetSelectedGameObject(list->Buttons[card].Get());
    Frames(1);
    ASSERT_TRUE(list->startButton);
    list->startButton->Press();  // 开始挑战
    ASSERT_EQ(list->SceneName, stage);
    HeroManager* picker = HeroManager::instance.Get();
    ASSERT_NE(picker, nullptr);
    picker->CycleSlot(0);  // a team of the player's own, not the stage's roster
    ASSERT_FALSE(picker->Team.empty());
    const std::string first = picker->Team[0].Name() + "(Clone)";
    const size_t picked = picker->Team.size();
    ASSERT_TRUE(picker->StartChallenge());  // 出战
    Frames(40);

    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), stage);
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    engine::GameObject* hero = gm->player.Get();
    ASSERT_NE(hero, nullptr) << "a hero is on the field";
    EXPECT_EQ(hero->name(), first) << "the first picked hero";
    EXPECT_TRUE(hero->activeInHierarchy());
    EXPECT_EQ(gm->Team.size(), picked) << "the whole picked team";

    const engine::Camera* view = engine::Camera::main();
    ASSERT_NE(view, nullptr);
    const float x0 = hero->transform()->position().x;
    const float view0 = view->transform()->position().x;
    engine::Input::QueueKey(engine::KeyCode::D, true);
    Frames(30);
    engine::Input::QueueKey(engine::KeyCode::D, false);
    Frames(1);
    EXPECT_GT(hero->transform()->position().x, x0 + 1) << "D walks the hero right";
    Frames(90);
    EXPECT_GT(view->transform()->position().x, view0 + 1) << "the camera follows it";
    EXPECT_LT(std::fabs(view->transform()->position().x - hero->transform()->position().x), 3.0f) << "and keeps it in the middle";

    InGameUI* hud = InGameUI::instance.Get();
    ASSERT_NE(hud, nullptr) << "the HUD";
    EXPECT_TRUE(hud->gameObject()->activeInHierarchy());
    EXPECT_EQ(gm->GetUI(4), hud->gameObject()) << "the stage's manager drives it";
    int portraits = 0;
    for (const auto& p : hud->Portrait) portraits += p && p->activeSelf();
    EXPECT_EQ(portraits, 1) << "the hero's portrait";

    EXPECT_TRUE(HasWayOut(stage)) << "a way back out of the stage";
  }
};

TEST_F(ChallengeCards, EveryCardFieldsThePickedTeamWithItsHudAndAWayBack) {
  const std::vector<std::string> stages = CardScenes();
  ASSERT_GE(stages.size(), 4u) << "the training arena, the roguelike, the projectile range, the training zone";
  for (size_t card = 0; card < stages.size(); ++card) {
    SCOPED_TRACE(stages[card]);
    PlayCard(card, stages[card]);
  }
}

// Held against either end of every stage, the hero on the field stays on the floor and inside the
// camera's view: an end with no wall, or a wall past the camera's bounds, lets the hero walk out of
// the picture or off the floor into a fall that never ends, and the player has nothing left to play.
TEST_F(ChallengeCards, AHeroHeldAgainstEitherEndOfEveryStageStaysOnTheFloorAndInView) {
  const std::vector<std::string> stages = CardScenes();
  ASSERT_FALSE(stages.empty());
  // About 0.7 units of a 35.6-unit-wide view: the body and its weapon show whole at the edge.
  constexpr float kEdge = 0.02f;
  const struct {
    const char* name;
    engine::KeyCode key;
  } walks[] = {{"west", engine::KeyCode::A}, {"east", engine::KeyCode::D}};
  for (const std::string& stage : stages) {
    for (const auto& walk : walks) {
      SCOPED_TRACE(stage + ", held " + walk.name);
      Restart();
      ASSERT_NE(Load(stage), nullptr);
      Frames(30);
      engine::Input::QueueKey(walk.key, true);
      float lowest = 1e9f;
      float nearestEdge = 1;
      for (int frame = 0; frame < 25 * 60; ++frame) {
        Frames(1);
        gamemanager* gm = gamemanager::instance.Get();
        ASSERT_NE(gm, nullptr);
        engine::GameObject* hero = gm->player.Get();
        const engine::Camera* view = engine::Camera::main();
        if (!hero || !view) continue;  // between a fallen hero and the next one
        const engine::Vec3 at = view->WorldToViewportPoint(hero->transform()->position());
        lowest = std::min(lowest, at.y);
        nearestEdge = std::min({nearestEdge, at.x, 1 - at.x});
      }
      engine::Input::QueueKey(walk.key, false);
      Frames(1);
      EXPECT_GE(lowest, 0.0f) << "the hero stays above the bottom of the view";
      EXPECT_GE(nearestEdge, kEdge) << "the hero stays inside the view's sides";
    }
  }
}

// The door out of every stage answers F, and says so: a hero standing in its doorway sees the speech
// bubble over it with the door's line and the key. A stage without the bubble, or a door without a
// sign, left the player to guess that the door could be used at all.
// One stage, its hero put in the doorway of the door out.
void DoorOutShowsItsLine(const std::string& stage) {
  ASSERT_NE(engine::World::Get().LoadSceneNow(stage), nullptr);
  engine::World::Get().RunFrames(30, content_run::kFrame);
  const Interaction* out = nullptr;
  for (const Interaction* door : engine::FindObjectsOfType<Interaction>(true)) {
    const std::string target = door->sceneName.empty() ? ScenesManager::SceneName(door->scene) : door->sceneName;
    if (!target.empty() && target != stage && engine::SceneManager::SceneExists(target)) out = door;
  }
  ASSERT_NE(out, nullptr) << "a door out";
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  engine::GameObject* hero = gm->player.Get();
  ASSERT_NE(hero, nullptr);
  const engine::Vec3 doorway = out->transform()->position();
  hero->transform()->SetPosition({doorway.x, doorway.y + 0.6f, 0});
  if (auto* body = hero->GetComponent<engine::Rigidbody2D>()) body->SetPosition({doorway.x, doorway.y + 0.6f});
  engine::World::Get().RunFrames(90, content_run::kFrame);  // the bubble types its line
  const TextSign* bubble = TextSign::instance.Get();
  ASSERT_NE(bubble, nullptr) << "the stage has the speech bubble";
  EXPECT_TRUE(bubble->gameObject()->activeInHierarchy()) << "it shows";
  EXPECT_EQ(bubble->Target.Get(), out->gameObject()) << "over the door";
  ASSERT_TRUE(bubble->text);
  EXPECT_NE(bubble->text->text.find("[F]"), std::string::npos) << "naming the key: " << bubble->text->text;
  // Whole on the screen, though the door stands near the edge of the view.
  const engine::Camera* view = engine::Camera::main();
  const auto* rect = bubble->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(view && rect);
  const engine::Vec3 at = bubble->transform()->position();
  const float half = rect->rect().size().x * std::fabs(bubble->transform()->lossyScale().x) / 2;
  EXPECT_GE(view->WorldToViewportPoint({at.x - half, at.y, 0}).x, 0.0f) << "its left end shows";
  EXPECT_LE(view->WorldToViewportPoint({at.x + half, at.y, 0}).x, 1.0f) << "its right end shows";
}

TEST_F(ChallengeCards, EveryStagesDoorOutShowsItsLineWithTheKeyToTheHeroInItsDoorway) {
  const std::vector<std::string> stages = CardScenes();
  ASSERT_FALSE(stages.empty());
  for (const std::string& stage : stages) {
    SCOPED_TRACE(stage);
    Restart();
    DoorOutShowsItsLine(stage);
  }
}

}  // namespace
