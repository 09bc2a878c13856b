// The inventory panel of the training arena as a player uses it: M opens the content's panel with
// its enter clip playing in a paused game and closes it (M or Escape) with its exit clip; weapon pictures dragged
// with the mouse or a finger swap slots, a swap with the main slot equips the hero on the field when
// it is a mode-driven body, and is refused, harmlessly, on any other body.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "heroes/modebody/playermaincode.h"
#include "heroes/team/heroteamselection.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/uimanagercommon.h"
#include "ui/inventory/itemslot.h"
#include "ui/inventory/uibasic.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec2;

class InventoryTest : public content_run::ContentRun {
 protected:
  void TearDown() override {
    HeroTeamSelection::Clear();
    engine::Screen::SetSize(1920, 1080);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    ContentRun::TearDown();
  }

  // The arena with `team` picked before the run (empty: the arena's own roster), the panel opened.
  void OpenArena(const std::vector<std::string>& team) {
    HeroTeamSelection::Clear();
    if (!team.empty()) {
      ASSERT_EQ(HeroTeamSelection::Commit(team), "");
    }
    Restart();
    Load("实战演练");
    Frames(3);
    ASSERT_NE(UIManagerCommon::instance.Get(), nullptr);
    Press(KeyCode::M);
    ASSERT_TRUE(UIManagerCommon::instance->InventoryState);
    Frames(20);  // the enter clip runs on real time while the game is paused
  }

  static void Press(KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frames(1);
    engine::Input::QueueKey(k, false);
    Frames(1);
  }
  [[nodiscard]] static 物品栏* Slot(const std::string& name) {
    for (物品栏* s : engine::FindObjectsOfType<物品栏>(true))
      if (s->gameObject()->name() == name) return s;
    return nullptr;
  }
  [[nodiscard]] static std::string WeaponIn(const std::string& slot) {
    物品栏* s = Slot(slot);
    return s ? s->Item.Name() : "<no slot>";
  }
  // Where a slot sits on the screen, as the input module counts it (y down).
  [[nodiscard]] static Vec2 ScreenPointOf(const std::string& slot) {
    const engine::Vec3 p = Slot(slot)->transform()->position();
    return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
  }
  [[nodiscard]] static Vec2 PictureOnScreen(const std::string& slot) {
    const engine::Vec3 p = Slot(slot)->itemframe->transform()->position();
    return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
  }
  // A mouse drag from `from` to `to` in `steps` moves, one frame each.
  static void MouseDrag(Vec2 from, Vec2 to, int steps = 6) {
    engine::Input::QueueMouseMove(from);
    engine::Input::QueueMouseButton(0, true);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      engine::Input::QueueMouseMove(from + (to - from) * (float(i) / float(steps)));
      Frames(1);
    }
    engine::Input::QueueMouseButton(0, false);
    Frames(1);
  }
  // Every picture is back in its own slot, at home, showing that slot's weapon (or nothing).
  static void ExpectPicturesHome() {
    for (物品栏* s : engine::FindObjectsOfType<物品栏>(true)) {
      GameObject* picture = s->itemframe.Get();
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->parent(), s->gameObject()) << s->gameObject()->name();
      EXPECT_FALSE(s->lifted());
      const Vec2 home = picture->GetComponent<engine::RectTransform>()->anchoredPosition();
      EXPECT_NEAR(home.x, 0, 1e-3f);
      EXPECT_NEAR(home.y, 0, 1e-3f);
      auto* image = picture->GetComponent<engine::Image>();
      EXPECT_EQ(image->enabled(), static_cast<bool>(s->Item)) << s->gameObject()->name();
      if (s->Item) {
        EXPECT_EQ(image->spriteName(), s->Item->profo.Name()) << s->gameObject()->name();
      }
    }
  }
  [[nodiscard]] static 玩家主要代码* ModeHero() { return 物品栏::ActiveModeBody(); }
};

TEST_F(InventoryTest, MOpensTheArenasPanelWithItsClipsWhileTheGameIsPausedAndHidesItAfterTheExit) {
  OpenArena({});
  UIManagerCommon* ui = UIManagerCommon::instance.Get();
  GameObject* panel = ui->Inventory.Get();
  ASSERT_NE(panel, nullptr) << "the arena's HUD manager holds the content's panel";
  auto* animator = panel->GetComponent<engine::Animator>();
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(gamemanager::IsGameplayPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open")) << "the enter clip ran in a paused game";
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(WeaponIn("MainSlot"), "WeaponQingfeng");
  ExpectPicturesHome();
  // Raised into the "UI" sorting layer, the panel lies over the HUD and the touch controls: a press
  // on a phone's switch button under it reaches the panel's backdrop, not the button.
  auto* canvas = panel->parent()->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->sortingLayerName, UIbasic::SortingLayerName);
  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  Frames(1);
  GameObject* switchButton = engine::FindObjectByName("HeroSwitchButton");
  ASSERT_NE(switchButton, nullptr);
  engine::PointerEventData probe;
  probe.position = {switchButton->transform()->position().x, switchButton->transform()->position().y};
  std::vector<engine::RaycastResult> hits;
  engine::EventSystem::current()->RaycastAll(probe, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject.Get(), panel);
  bool buttonBelow = false;
  for (const auto& hit : hits) buttonBelow = buttonBelow || hit.gameObject->name() == "HeroSwitchButton";
  EXPECT_TRUE(buttonBelow) << "the probe does stand on the switch button";
  engine::Input::SetPlatform(engine::PlatformKind::Desktop);

  // A picture lifted when the panel closes goes home when the panel hides.
  engine::Input::QueueMouseMove(ScreenPointOf("Slot1"));
  engine::Input::QueueMouseButton(0, true);
  Frames(1);
  engine::Input::QueueMouseMove(ScreenPointOf("Slot1") + Vec2{60, 40});
  Frames(1);
  ASSERT_TRUE(Slot("Slot1")->lifted());
  Press(KeyCode::M);
  EXPECT_FALSE(gamemanager::IsGameplayPaused());
  Frames(10);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Exit"));
  EXPECT_LT(group->alpha, 1);
  EXPECT_TRUE(panel->activeSelf()) << "it hides 0.7 s of game time after the close";
  Frames(40);
  EXPECT_FALSE(panel->activeSelf());
  engine::Input::QueueMouseButton(0, false);
  Frames(1);
  ExpectPicturesHome();
  EXPECT_EQ(WeaponIn("Slot1"), "WeaponZhongyan");
}

// Escape, the back key of every panel, closes the inventory as M does, and that one press does not
// also bring up the pause menu: whether the key goes down and up inside one frame or is held, and
// whether the inventory's manager takes its step before or after the HUD's pause key. The next
// Escape, with the inventory gone, pauses.
TEST_F(InventoryTest, EscapeClosesThePanelWithoutOpeningThePauseMenuOnTheSamePress) {
  struct Case {
    const char* name;
    bool sameFrame;
    bool managerAfterHud;
  };
  for (const Case& c : {Case{"tap inside a frame", true, false}, Case{"held for 10 frames", false, false},
                        Case{"tap, manager stepping after the HUD", true, true},
                        Case{"held, manager stepping after the HUD", false, true}}) {
    SCOPED_TRACE(c.name);
    OpenArena({});
    UIManagerCommon* ui = UIManagerCommon::instance.Get();
    if (c.managerAfterHud) {
      // A manager made now steps after everything the scene loaded, the HUD's pause key included;
      // it takes the panel over from the scene's (which it disables).
      const engine::Ref<GameObject> panel = ui->Inventory;
      GameObject* later = engine::SceneManager::GetActiveScene()->CreateObject("LaterHudManager");
      ui = later->AddComponent<UIManagerCommon>();
      ui->Inventory = panel;
      ui->InventoryState = true;
      Frames(1);
    }
    GameObject* panel = ui->Inventory.Get();
    ASSERT_NE(panel, nullptr);
    InGameUI* hud = engine::FindObjectOfType<InGameUI>();
    ASSERT_NE(hud, nullptr);
    GameObject* pause = hud->pausePanel.Get();
    ASSERT_NE(pause, nullptr);
    const auto escape = [&c] {
      engine::Input::QueueKey(KeyCode::Escape, true);
      if (!c.sameFrame) Frames(10);
      engine::Input::QueueKey(KeyCode::Escape, false);
      Frames(1);
    };

    escape();
    EXPECT_FALSE(ui->InventoryState) << "Escape closes the inventory";
    EXPECT_FALSE(pause->activeSelf()) << "the same press opened the pause menu";
    EXPECT_FALSE(gamemanager::IsGameplayPaused()) << "play goes on";
    Frames(50);
    EXPECT_FALSE(panel->activeSelf()) << "the panel hides after its exit clip";

    escape();
    EXPECT_TRUE(pause->activeSelf()) << "the next Escape pauses";
    EXPECT_FALSE(ui->InventoryState);
    escape();
    EXPECT_FALSE(pause->activeSelf());
  }
}

// Each case starts from the content's own slots: 青锋剑 (12) in the main slot, 重岩大剑 (24),
// 霜月刃 (16), 赤焰长枪 (20) in Slot1..3. The hero on the field is Aerolin (base attack 20).
TEST_F(InventoryTest, DraggedPicturesSwapSlotsAndTheMainSlotEquipsTheModeDrivenHero) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;  // a slot, or nullptr: dropped on the panel's title, outside every slot
    const char* emptied;  // a slot emptied first, or nullptr
    const char* main;
    const char* fromAfter;
    const char* toAfter;
    const char* equipped;  // the hero's weapon afterwards ("" for none)
    float atk;
  };
  const Case cases[] = {
      {"bag onto main", "Slot1", "MainSlot", nullptr, "WeaponZhongyan", "WeaponQingfeng", "WeaponZhongyan",
       "WeaponZhongyan", 44},
      {"main onto bag", "MainSlot", "Slot2", nullptr, "WeaponShuangyue", "WeaponShuangyue", "WeaponQingfeng",
       "WeaponShuangyue", 36},
      {"bag onto bag", "Slot1", "Slot3", nullptr, "WeaponQingfeng", "WeaponChiyan", "WeaponZhongyan", "", 20},
      {"outside every slot", "Slot2", nullptr, nullptr, "WeaponQingfeng", "WeaponShuangyue", nullptr, "", 20},
      {"main onto itself", "MainSlot", "MainSlot", nullptr, "WeaponQingfeng", "WeaponQingfeng", "WeaponQingfeng",
       "WeaponQingfeng", 32},
      {"bag onto an empty bag slot", "Slot1", "Slot2", "Slot2", "WeaponQingfeng", "", "WeaponZhongyan", "", 20},
      {"main onto an empty slot unequips", "MainSlot", "Slot2", "Slot2", "", "", "WeaponQingfeng", "", 20},
      {"from an empty slot nothing lifts", "Slot2", "MainSlot", "Slot2", "WeaponQingfeng", "", "WeaponQingfeng",
       "", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenArena({"Aerolin", "Traveler"});
    玩家主要代码* hero = ModeHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_FLOAT_EQ(hero->ATK, 20);
    if (c.emptied) Slot(c.emptied)->SetImage({});
    const Vec2 from = ScreenPointOf(c.from);
    const Vec2 to = c.to ? ScreenPointOf(c.to) + Vec2{12, -8} : ScreenPointOf("MainSlot") + Vec2{400, -300};
    MouseDrag(from, c.to && std::string(c.to) == c.from ? from + Vec2{40, 30} : to);
    EXPECT_EQ(WeaponIn("MainSlot"), c.main);
    EXPECT_EQ(WeaponIn(c.from), c.fromAfter);
    if (c.to) {
      EXPECT_EQ(WeaponIn(c.to), c.toAfter);
    }
    EXPECT_EQ(hero->Weapon.Name(), c.equipped);
    EXPECT_FLOAT_EQ(hero->ATK, c.atk);
    ExpectPicturesHome();
  }
}

TEST_F(InventoryTest, OnAnotherBodyTheMainSlotStaysAndBagSwapsStillWork) {
  OpenArena({});  // the arena's training heroes: a kit-driven body on the field
  GameObject* field = gamemanager::instance->player.Get();
  ASSERT_NE(field, nullptr);
  auto* body = field->GetComponent<Controlable>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(ModeHero(), nullptr);
  const float atk = body->ATK;

  MouseDrag(ScreenPointOf("Slot1"), ScreenPointOf("MainSlot"));
  EXPECT_EQ(WeaponIn("MainSlot"), "WeaponQingfeng") << "refused: nobody on the field holds the weapon";
  EXPECT_EQ(WeaponIn("Slot1"), "WeaponZhongyan");
  MouseDrag(ScreenPointOf("MainSlot"), ScreenPointOf("Slot3"));
  EXPECT_EQ(WeaponIn("MainSlot"), "WeaponQingfeng");
  EXPECT_FLOAT_EQ(body->ATK, atk);
  EXPECT_TRUE(Lines("equip").empty());
  ExpectPicturesHome();

  MouseDrag(ScreenPointOf("Slot1"), ScreenPointOf("Slot4"));
  EXPECT_EQ(WeaponIn("Slot1"), "WeaponLeiming");
  EXPECT_EQ(WeaponIn("Slot4"), "WeaponZhongyan");
  ExpectPicturesHome();
}

// On a phone screen of 1280x720 the canvas is scaled by two thirds: the lifted picture still stays
// under the finger, and the drop equips as with the mouse.
TEST_F(InventoryTest, AFingerDragOnASmallScreenKeepsThePictureUnderTheFingerAndEquips) {
  engine::Screen::SetSize(1280, 720);
  OpenArena({"Traveler", "Aerolin"});
  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  玩家主要代码* hero = ModeHero();
  ASSERT_NE(hero, nullptr);
  const Vec2 from = ScreenPointOf("Slot3");
  const Vec2 to = ScreenPointOf("MainSlot");
  const Vec2 grabbedAt = PictureOnScreen("Slot3") - from;
  engine::Input::QueueTouch(4, engine::TouchPhase::Began, from);
  Frames(1);
  for (int i = 1; i <= 8; ++i) {
    const Vec2 at = from + (to - from) * (float(i) / 8.0f);
    engine::Input::QueueTouch(4, engine::TouchPhase::Moved, at);
    Frames(1);
    ASSERT_TRUE(Slot("Slot3")->lifted());
    const Vec2 off = PictureOnScreen("Slot3") - at;
    EXPECT_NEAR(off.x, grabbedAt.x, 1.0f) << "step " << i;
    EXPECT_NEAR(off.y, grabbedAt.y, 1.0f) << "step " << i;
  }
  engine::Input::QueueTouch(4, engine::TouchPhase::Ended, to);
  Frames(1);
  EXPECT_EQ(WeaponIn("MainSlot"), "WeaponChiyan");
  EXPECT_EQ(WeaponIn("Slot3"), "WeaponQingfeng");
  EXPECT_EQ(hero->Weapon.Name(), "WeaponChiyan");
  EXPECT_FLOAT_EQ(hero->ATK, hero->baseATK + 20);
  const auto equips = Lines("equip");
  ASSERT_EQ(equips.size(), 1u);
  EXPECT_EQ(equips[0]["hero"], "Traveler(Clone)");
  EXPECT_EQ(equips[0]["weapon"], "WeaponChiyan");
  ExpectPicturesHome();
}

}  // namespace
