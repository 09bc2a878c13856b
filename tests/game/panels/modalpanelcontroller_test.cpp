// The modal panel base: grow-in and shrink-out on unscaled time, one lock count while open whatever
// the sequence of opens, closes, Escapes and disables, canvases raised above the UI, Alt freeing the
// cursor, and a panel opened before its first Start staying up.
#include <cmath>

#include "engine/ui/canvas.h"
#include "game/panels/modalpanelcontroller.h"
#include "tests/heroes/input_fixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

class ModalPanelTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    owner = scene->CreateObject("Shop");
    root = scene->CreateObject("Panel", owner);
    panel = owner->AddComponent<ModalPanelController>();
    panel->panelRoot = root;
    Frame();  // starts: the root is hidden
  }
  [[nodiscard]] float Scale() const { return root->transform()->localScale().x; }
  static int Locks() { return GameplayPanelInputLock::lockCount; }
  static void Frames(int n) { engine::World::Get().RunFrames(n, 1.0f / 60.0f); }
  // Down for one frame; the release lands at the start of the next.
  static void Tap(KeyCode k) {
    PressKey(k);
    engine::Input::QueueKey(k, false);
  }

  GameObject* owner = nullptr;
  GameObject* root = nullptr;
  ModalPanelController* panel = nullptr;
};

TEST_F(ModalPanelTest, StartsHiddenThenGrowsInTenFramesAndShrinksOutAsLong) {
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1);

  panel->OpenPanel();
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(Locks(), 1);
  // The first step runs at once: 30 % of the gap at 60 frames a second.
  EXPECT_NEAR(Scale(), 0.88f + 0.12f * 0.3f, 1e-5f);
  int frames = 0;
  while (Scale() != 1 && frames < 30) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 9) << "the tenth step lands exactly on 1";
  EXPECT_FALSE(panel->transitionRoutine);

  panel->ClosePanel();
  EXPECT_EQ(Locks(), 0);
  EXPECT_TRUE(root->activeSelf()) << "still shrinking";
  Frames(9);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1) << "a hidden panel rests at scale 1";
}

TEST_F(ModalPanelTest, GrowsToFullSizeWhileTheGameIsStopped) {
  engine::Time::SetTimeScale(0);
  panel->OpenPanel();
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1);
  panel->ClosePanel();
  Frames(12);
  EXPECT_FALSE(root->activeSelf());
  engine::Time::SetTimeScale(1);
}

TEST_F(ModalPanelTest, TheLockIsTakenOncePerOpeningWhateverTheSequence) {
  struct Step {
    const char* what;
    int locksAfter;
    bool openAfter;
  };
  const Step steps[] = {
      {"close", 0, false},   // a hidden panel: nothing to give back
      {"escape", 0, false},  // Escape with the panel closed does nothing
      {"open", 1, true},     {"open", 1, true},    // a second open takes no second count
      {"escape", 0, false},  {"escape", 0, false}, {"open", 1, true},
      {"close", 0, false},   {"close", 0, false},  {"open", 1, true},
      {"disable", 0, false}, {"enable", 0, false}, {"close", 0, false},
  };
  for (const Step& s : steps) {
    const std::string what = s.what;
    if (what == "open") panel->OpenPanel();
    if (what == "close") panel->ClosePanel();
    if (what == "escape") Tap(KeyCode::Escape);
    if (what == "disable") panel->SetEnabled(false);
    if (what == "enable") panel->SetEnabled(true);
    EXPECT_EQ(Locks(), s.locksAfter) << what;
    EXPECT_EQ(panel->IsOpen(), s.openAfter) << what;
  }
  Frames(12);
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(ModalPanelTest, ReversingMidTransitionStartsFromWhereTheScaleIs) {
  panel->OpenPanel();
  Frames(2);
  const float grown = Scale();
  ASSERT_GT(grown, 0.9f);
  ASSERT_LT(grown, 1.0f);
  panel->ClosePanel();  // shrinks from the current scale, not from 1
  EXPECT_LT(Scale(), grown);
  EXPECT_GT(Scale(), 0.88f);
  Frame();
  const float shrinking = Scale();
  panel->OpenPanel();  // restarts at 0.88 and takes the lock again
  EXPECT_EQ(Locks(), 1);
  EXPECT_NEAR(Scale(), 0.88f + 0.12f * 0.3f, 1e-5f);
  EXPECT_LT(Scale(), shrinking);
  Frames(10);
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_TRUE(root->activeSelf());
}

TEST_F(ModalPanelTest, CanvasesUnderTheRootSortAtOneHundredOrMore) {
  struct Case {
    int order;
    bool active;
    int expected;
  };
  const Case cases[] = {{250, true, 250}, {5, true, 100}, {5, false, 100}, {100, true, 100}};
  std::vector<engine::Canvas*> canvases;
  for (const Case& c : cases) {
    GameObject* o = scene->CreateObject("Canvas" + std::to_string(canvases.size()), root);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = c.order;
    o->SetActive(c.active);
    canvases.push_back(canvas);
  }
  GameObject* sibling = scene->CreateObject("Later", owner);
  panel->OpenPanel();
  EXPECT_GT(root->GetSiblingIndex(), sibling->GetSiblingIndex()) << "drawn over its siblings";
  for (size_t i = 0; i < canvases.size(); ++i) {
    EXPECT_EQ(canvases[i]->sortingOrder, cases[i].expected) << i;
    EXPECT_TRUE(canvases[i]->overrideSorting) << i;
  }
}

TEST_F(ModalPanelTest, AltFreesTheCursorWhileHeldOpenOrNot) {
  ASSERT_TRUE(GameplayPanelInputLock::applicationFocused);
  engine::Input::QueueKey(KeyCode::LeftAlt, true);
  Frame();
  EXPECT_FALSE(GameplayPanelInputLock::applicationFocused);
  EXPECT_TRUE(panel->altHeld);
  Frames(3);
  engine::Input::QueueKey(KeyCode::LeftAlt, false);
  Frame();
  EXPECT_TRUE(GameplayPanelInputLock::applicationFocused);
  engine::Input::QueueKey(KeyCode::RightAlt, true);
  Frame();
  EXPECT_FALSE(GameplayPanelInputLock::applicationFocused) << "either Alt key";
  engine::Input::QueueKey(KeyCode::RightAlt, false);
  Frame();
  EXPECT_TRUE(GameplayPanelInputLock::applicationFocused);
}

TEST_F(ModalPanelTest, APanelOpenedBeforeItsFirstStartStaysUp) {
  // The opener activates an inactive panel object and opens it in the same step.
  GameObject* shop = scene->CreateObject("LateShop");
  shop->SetActive(false);
  GameObject* shopRoot = scene->CreateObject("LatePanel", shop);
  auto* late = shop->AddComponent<ModalPanelController>();
  late->panelRoot = shopRoot;
  shop->SetActive(true);
  late->OpenPanel();
  EXPECT_EQ(Locks(), 1);
  Frames(12);  // its Start runs now
  EXPECT_TRUE(shopRoot->activeSelf()) << "an open panel holding the lock is never hidden";
  EXPECT_FLOAT_EQ(shopRoot->transform()->localScale().x, 1);
  late->ClosePanel();
  Frames(12);
  EXPECT_FALSE(shopRoot->activeSelf());
  EXPECT_EQ(Locks(), 0);
}

TEST_F(ModalPanelTest, WithoutARootNothingShowsAndNoLockIsTaken) {
  panel->panelRoot = nullptr;
  panel->OpenPanel();
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(Locks(), 0);
  panel->ClosePanel();
  EXPECT_EQ(Locks(), 0);
}

TEST_F(ModalPanelTest, DestroyingAnOpenPanelMidTransitionGivesTheLockBack) {
  panel->OpenPanel();
  Frame();
  engine::Destroy(owner);
  Frame();
  EXPECT_EQ(Locks(), 0);
}

}  // namespace
