// The town and the winery as a player meets them, on the game's own content: the elder's "#" line
// opens the main menu's challenge list over the town (and 返回 gives the town back), the speech
// bubble fits its line and names who speaks, a talk file's closing line feed shows no empty bubble,
// a chest pays once, says what it gave and stays open, and every zone answers F wherever its prompt
// shows, across its whole width.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "combat/data/heroinfo.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/store/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/dialogue/dialoguecontroller.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "game/world/chest.h"
#include "game/world/interaction.h"
#include "game/world/interactiveeditor.h"
#include "game/world/textsign.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerkeybindings.h"
#include "heroes/team/heromanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec2;
using nlohmann::json;

constexpr float kHeroHalfWidth = 0.4f;  // the town hero's body is 0.8 wide

class TownInteraction : public content_run::ContentRun {
 protected:
  static GameObject* Hero() { return engine::FindObjectByName("Hero"); }
  // The hero stands at `x` on the street (its body too) and the world runs on long enough for the
  // zones to hear of it.
  static void Stand(float x) {
    GameObject* hero = Hero();
    hero->GetComponent<engine::Rigidbody2D>()->SetPosition({x, 0.05f});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({});
    hero->transform()->SetPosition({x, 0.05f, 0});
    Frames(12);
  }
  static void PressKey(KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frames(1);
    engine::Input::QueueKey(k, false);
    Frames(1);
  }
  static TextSign* Bubble() { return TextSign::instance.Get(); }
  // The line the bubble shows, typed to its end.
  static std::string Shown() {
    for (int frame = 0; frame < 600 && Bubble()->text->text != Bubble()->fullLine; ++frame) Frames(1);
    return Bubble()->text->text;
  }
  static std::string SpeakerShown() {
    TextSign* b = Bubble();
    return b->namePlate && b->namePlate->activeInHierarchy() ? b->nameText->text : std::string();
  }
  // The prompt `prompt` of the object `o` is up: the bubble floats over it with that line.
  static bool PromptShown(GameObject* o, const std::string& prompt) {
    TextSign* b = Bubble();
    return b->gameObject()->activeSelf() && b->Target.Get() == o && b->fullLine == prompt;
  }
};

TEST_F(TownInteraction, TheEldersHashLineOpensTheMenusChallengeListOverTheTownAndBackReturnsToIt) {
  Load("Brevholm");
  Frames(10);
  Stand(9);
  for (int press = 0; press < 4; ++press) PressKey(KeyCode::F);
  ButtonSelector* list = ButtonSelector::instance.Get();
  ASSERT_NE(list, nullptr) << "the town has a challenge list";
  ASSERT_NE(list->Panel(), nullptr);
  EXPECT_TRUE(list->Panel()->activeInHierarchy()) << "the fourth line is the hash line: the list opens";
  std::vector<std::string> titles;
  for (const auto& card : list->Buttons) titles.push_back(card->GetComponent<Setting>()->BossName);
  EXPECT_EQ(titles, (std::vector<std::string>{"训练场", "迷宫探索", "射弹靶场", "模拟训练", "琳索德", "爬塔", "风龙 维尔莫斯", "卡尔瑟莉"})) << "the main menu's list";
  auto* listCanvas = list->GetComponentInParent<engine::Canvas>();
  auto* hudCanvas = InGameUI::instance->GetComponent<engine::Canvas>();
  ASSERT_NE(listCanvas, nullptr);
  ASSERT_NE(hudCanvas, nullptr);
  EXPECT_GT(listCanvas->sortingOrder, hudCanvas->sortingOrder) << "drawn over the town's HUD";

  Click({760, 940});  // 返回
  EXPECT_FALSE(list->Panel()->activeInHierarchy());
  PressKey(KeyCode::F);  // the elder's talk ends
  EXPECT_FALSE(DialogueController::Instance->active);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked()) << "the town is the player's again";
  const float x = Hero()->transform()->position().x;
  engine::Input::QueueKey(KeyCode::D, true);
  Frames(20);
  engine::Input::QueueKey(KeyCode::D, false);
  EXPECT_GT(Hero()->transform()->position().x, x + 1) << "and the hero walks";

  // Opened again, its first card goes on to the team picker and the picked team into the arena.
  Stand(9);
  for (int press = 0; press < 4; ++press) PressKey(KeyCode::F);
  ASSERT_TRUE(list->Panel()->activeInHierarchy());
  Frames(5);
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), list->Buttons[0].Get())
      << "it opens with the middle card chosen";
  Click({1160, 940});  // 开始挑战
  Click({1160, 900});  // 出战
  Frames(30);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "实战演练");
}

// Over the town, Escape is the list's 返回: the list closes and the same press opens no pause
// menu; the talk then ends and the hero walks.
TEST_F(TownInteraction, EscapeClosesTheChallengeListOverTheTownWithoutPausing) {
  Load("Brevholm");
  Frames(10);
  Stand(9);
  for (int press = 0; press < 4; ++press) PressKey(KeyCode::F);
  ButtonSelector* list = ButtonSelector::instance.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Panel()->activeInHierarchy());
  GameObject* pause = InGameUI::instance->pausePanel.Get();
  ASSERT_NE(pause, nullptr);

  PressKey(KeyCode::Escape);
  EXPECT_FALSE(list->Panel()->activeInHierarchy()) << "Escape closes the list";
  EXPECT_FALSE(pause->activeSelf()) << "the press that closed the list opens no pause menu";
  EXPECT_FALSE(gamemanager::IsGameplayPaused());
  PressKey(KeyCode::F);  // the elder's talk ends
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  const float x = Hero()->transform()->position().x;
  engine::Input::QueueKey(KeyCode::D, true);
  Frames(20);
  engine::Input::QueueKey(KeyCode::D, false);
  EXPECT_GT(Hero()->transform()->position().x, x + 1) << "the hero walks";
  PressKey(KeyCode::Escape);
  EXPECT_TRUE(pause->activeSelf()) << "with nothing over the town Escape pauses";
}

TEST_F(TownInteraction, TheBubbleFitsItsLineAndNamesWhoSpeaks) {
  Load("Brevholm");
  Frames(10);
  TextSign* bubble = Bubble();
  auto* frame = bubble->GetComponent<engine::RectTransform>();
  const Vec2 base = frame->sizeDelta();
  GameObject* probe = engine::FindObjectByName("Hero");  // any object of the scene holds the measuring label
  auto* measure = engine::World::Get().activeScene()->CreateObject("Measure", probe)->AddComponent<engine::Text>();
  const auto widthOf = [&](const std::string& line) {
    measure->fontSize = bubble->text->fontSize;
    measure->SetText(line);
    return measure->PreferredSize().x;
  };

  Stand(3);  // the signpost: no one speaks, no name
  EXPECT_EQ(SpeakerShown(), "");

  Stand(9);
  struct Case {
    const char* speaker;
    bool fitsTheSmallBubble;
  };
  // The elder's three lines, then a line far longer than any of the town's, said over him.
  const std::string hero = HeroInfo::LoadAsset("TrainingHero")->ShownName();  // the town's hero
  ASSERT_NE(hero, "TrainingHero");
  const Case lines[] = {{"村长", true}, {hero.c_str(), true}, {"村长", false}, {"村长", false}};
  for (const Case& c : lines) {
    if (&c == &lines[3]) {
      bubble->SetDialogue("等你从地下城平安回来，我请你喝最好的那桶。酒窖里还有去年的陈酿，配上镇上面包房的黑麦面包，"
                          "再听我讲讲地下城深处那位紫甲守卫的故事。", 16, "村长");
    } else {
      PressKey(KeyCode::F);
    }
    const std::string line = Shown();
    SCOPED_TRACE(line);
    EXPECT_EQ(SpeakerShown(), c.speaker);
    const engine::Rect label = bubble->text->GetComponent<engine::RectTransform>()->rect();
    const std::vector<std::string> laidOut = bubble->text->LaidOutLines();
    float height = 0;
    for (const std::string& l : laidOut) {
      EXPECT_LE(widthOf(l), label.width + 0.5f) << "\"" << l << "\" runs out of the bubble";
      height += measure->PreferredSize().y;
    }
    EXPECT_LE(height, label.height + 0.5f) << "the lines stand inside the bubble";
    if (&c == &lines[3]) {
      EXPECT_GE(laidOut.size(), 3u);
      EXPECT_GT(frame->sizeDelta().y, base.y) << "the bubble grows upward to hold them";
      EXPECT_EQ(frame->pivot().y, 0) << "from its bottom edge, over the speaker's head";
    }
    EXPECT_LE(frame->sizeDelta().x, bubble->maxWidth + 1e-3f) << "a sane width";
    if (c.fitsTheSmallBubble) {
      EXPECT_EQ(frame->sizeDelta(), base) << "a short line keeps the bubble's own size";
    } else {
      ASSERT_GE(laidOut.size(), 2u) << "a long line wraps";
      float shortest = 1e9f, longest = 0;
      for (const std::string& l : laidOut) {
        shortest = std::min(shortest, widthOf(l));
        longest = std::max(longest, widthOf(l));
      }
      EXPECT_GE(shortest, longest / 2) << "into even lines, not a full one over a lone character";
    }
  }
}

TEST_F(TownInteraction, TheVintnersTalkEndsWithItsLastLine) {
  Load("酒庄");
  Frames(10);
  Stand(4);
  std::vector<std::string> said;
  for (int press = 0; press < 3; ++press) {
    PressKey(KeyCode::F);
    said.push_back(Shown());
  }
  for (const std::string& line : said) EXPECT_FALSE(line.empty());
  PressKey(KeyCode::F);
  EXPECT_FALSE(DialogueController::Instance->active) << "the file's closing line feed is no fourth, empty line";
  EXPECT_FALSE(Bubble()->gameObject()->activeSelf());
}

TEST_F(TownInteraction, AChestPaysOnceSaysWhatItGaveAndStaysOpen) {
  Load("Brevholm");
  Frames(10);
  GameObject* chest = engine::FindObjectByName("Chest");
  Stand(46.5f);
  ASSERT_TRUE(PromptShown(chest, InteractiveEditor::Prompt));
  PressKey(KeyCode::F);
  ASSERT_EQ(Lines("currency").size(), 1u);
  EXPECT_EQ(Lines("currency")[0]["delta"], 50);
  EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 50);
  std::ifstream save(SavePath());
  EXPECT_EQ(json::parse(save)["gameCurrency"], 50) << "counted in the save file at once";

  GameObject* loot = engine::FindObjectByName("LootText(Clone)");
  ASSERT_NE(loot, nullptr) << "what it gave floats over it";
  EXPECT_EQ(loot->GetComponent<engine::TextRenderer>()->text, "+50 Quillet");
  const float startY = loot->transform()->position().y;
  EXPECT_GT(startY, chest->transform()->position().y);
  Frames(30);
  ASSERT_NE(engine::FindObjectByName("LootText(Clone)"), nullptr);
  EXPECT_GT(loot->transform()->position().y, startY) << "rising";
  EXPECT_FALSE(PromptShown(chest, InteractiveEditor::Prompt)) << "an open chest asks for nothing";
  EXPECT_FALSE(InGameUI::instance->MobileControllers[1]->activeSelf()) << "nor shows the touch button";
  Frames(90);
  EXPECT_EQ(engine::FindObjectByName("LootText(Clone)"), nullptr) << "gone after a moment";
  PressKey(KeyCode::F);
  EXPECT_EQ(Lines("currency").size(), 1u) << "it pays once";
  EXPECT_EQ(Lines("interact").size(), 1u);

  // The town again: the chest is still open and still empty.
  Restart();
  Load("Brevholm");
  Frames(10);
  chest = engine::FindObjectByName("Chest");
  EXPECT_NE(chest->GetComponent<engine::SpriteRenderer>()->sprite()->name.find("chest_open"), std::string::npos);
  Stand(46.5f);
  EXPECT_FALSE(PromptShown(chest, InteractiveEditor::Prompt));
  PressKey(KeyCode::F);
  EXPECT_EQ(Lines("currency").size(), 1u);
  EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 50);
}

// With Interact rebound to G every sign and prompt names G, and G is the key that works there.
TEST_F(TownInteraction, SignsAndPromptsNameTheInteractKeyBoundNow) {
  struct Case {
    const char* object;
    float at;
    std::string prompt;
  };
  const Case cases[] = {{"Noticeboard", 40, "告示板  [G] 查看"},
                        {"WineryDoor", 66, "酒庄  [G]"},
                        {"TrainingGate", 84, "训练场  [G]"},
                        {"Chest", 46, "按下 G 进行交互"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Restart();
    engine::Settings::DeleteKey(Chest::OpenedSettingKey("Brevholm", "Chest"));
    engine::GameEvents::ClearRecent();
    Load("Brevholm");
    PlayerKeyBindings::SetKey(PlayerKeyBindings::Action::Interact, KeyCode::G);
    Frames(10);
    GameObject* o = engine::FindObjectByName(c.object);
    ASSERT_NE(o, nullptr);
    Stand(c.at);
    Frames(30);
    EXPECT_TRUE(PromptShown(o, c.prompt)) << "the bubble reads \"" << Bubble()->fullLine << "\"";
  }
  // At the chest F, the key the prompt no longer names, does nothing; G opens it.
  PressKey(KeyCode::F);
  EXPECT_TRUE(Lines("interact").empty());
  PressKey(KeyCode::G);
  EXPECT_EQ(Lines("interact").size(), 1u);
  PlayerKeyBindings::ResetDefaults();
}

// Across each zone the prompt shows and F answers; a little outside, neither. The board's east end
// stands next to the chest's reach: the chest must not take the bubble from it there.
TEST_F(TownInteraction, FWorksAcrossEachZoneWhereItsPromptShows) {
  struct Case {
    const char* object;
    float centre, halfReach;  // where the hero's feet may stand: the zone's half width plus the hero's
    enum { Board, Door, Chest } kind;
    const char* prompt;
  };
  const Case cases[] = {
      {"Noticeboard", 40, 1.5f + kHeroHalfWidth, Case::Board, "告示板  [F] 查看"},
      {"WineryDoor", 66, 1.0f + kHeroHalfWidth, Case::Door, "酒庄  [F]"},
      {"TrainingGate", 84, 1.0f + kHeroHalfWidth, Case::Door, "训练场  [F]"},
      {"Chest", 46, 2.5f, Case::Chest, InteractiveEditor::Prompt},  // its reach: 2.5 units, more than its 1.5-wide box
  };
  for (const Case& c : cases) {
    for (float at : {-0.95f, -0.5f, 0.0f, 0.5f, 0.95f, -1.1f, 1.1f}) {
      const float x = c.centre + at * c.halfReach;
      const bool inside = std::fabs(at) < 1;
      SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(x));
      Restart();
      engine::Settings::DeleteKey(Chest::OpenedSettingKey("Brevholm", "Chest"));
      engine::GameEvents::ClearRecent();
      Load("Brevholm");
      Frames(10);
      GameObject* o = engine::FindObjectByName(c.object);
      Stand(x);
      Frames(30);
      EXPECT_EQ(PromptShown(o, c.prompt), inside) << "the prompt";
      PressKey(KeyCode::F);
      bool answered = false;
      switch (c.kind) {
        case Case::Board:
          for (const json& e : Lines("dialogue")) answered |= e["speaker"] == c.object && e["line"] != c.prompt;
          break;
        case Case::Door: answered = ScenesManager::Instance->loading(); break;
        case Case::Chest: answered = !Lines("interact").empty(); break;
      }
      EXPECT_EQ(answered, inside) << "F";
    }
  }
}

}  // namespace
namespace {

// Screen bounds (points, y up) of the bubble's drawn parts: its background and, when shown, its
// name plate, through the camera that draws them.
engine::Rect BubbleOnScreen(const TextSign& bubble) {
  const engine::Camera* camera = engine::Camera::main();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const GameObject* part : {bubble.Image.Get(), bubble.namePlate.Get()}) {
    if (!part || !part->activeInHierarchy()) continue;
    for (const auto& c : part->GetComponent<engine::RectTransform>()->GetWorldCorners()) {
      const engine::Vec3 s = camera->WorldToScreenPoint(c);
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
  }
  return engine::Rect::MinMax(x0, y0, x1, y1);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The elder's bubble, his name plate on it, comes up at the top left of the view, where the HUD's
// band ends in the skill row and the 招架 ring: it slides clear of the band instead of passing under
// it, and still stands over the elder's side of the street; a bubble out in the open keeps its place.
TEST_F(TownInteraction, TheEldersBubbleAndNamePlateStayClearOfTheHudsBand) {
  Load("Brevholm");
  Frames(10);
  Stand(9);
  PressKey(KeyCode::F);
  Shown();
  Frames(2);
  TextSign* bubble = Bubble();
  ASSERT_TRUE(bubble->namePlate && bubble->namePlate->activeInHierarchy()) << "the elder's line names him";
  engine::Rect band;
  ASSERT_TRUE(InGameUI::instance->TopBand(band));
  const engine::Rect shown = BubbleOnScreen(*bubble);
  EXPECT_FALSE(Overlap(shown, band)) << "bubble from " << shown.xMin() << ", " << shown.yMin() << " under the band to "
                                     << band.xMax() << ", " << band.yMin();
  const float speakerX = bubble->Target->transform()->position().x;
  const float bubbleX = bubble->transform()->position().x;
  EXPECT_GE(bubbleX, speakerX) << "it slides right, away from the band";
  EXPECT_LT(bubbleX - speakerX, 4) << "and stays by its speaker";
  EXPECT_NEAR(bubble->transform()->position().y, bubble->Target->transform()->position().y + TextSign::HeightAboveTarget,
              1e-3f);

  // The same bubble with the band out of its way: straight over its speaker.
  InGameUI::instance->gameObject()->SetActive(false);
  Frames(2);
  EXPECT_NEAR(bubble->transform()->position().x, speakerX, 1e-3f);
}

}  // namespace
