// The arena's battle summary as a player meets it when a boss falls: a panel whose text keeps
// clear of its border, the fight holding still behind it, and its "继续" button, clicked with
// the mouse, handing the fight back.
#include <array>
#include <string>

#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "tests/game/content_run_fixture.h"

namespace {

using engine::GameObject;

class BattleSummaryPanel : public content_run::ContentRun {
 protected:
  static engine::Rect Local(const GameObject* o) { return o->GetComponent<engine::RectTransform>()->rect(); }
  static std::array<engine::Vec3, 4> Corners(const GameObject* o) {
    return o->GetComponent<engine::RectTransform>()->GetWorldCorners();
  }
  // Where a pointer presses the middle of `o` (pointer positions are y down).
  static engine::Vec2 PointerAt(const GameObject* o) {
    const auto c = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, float(engine::Screen::height()) - (c[0].y + c[2].y) / 2};
  }
};

TEST_F(BattleSummaryPanel, TheSummaryIsOpaquePaddedAndHoldsTheFightUntilContinueIsClicked) {
  Load("实战演练");
  Frames(60);
  ASSERT_FALSE(Lines("hit").empty()) << "the sparring swordsman's blows land in the arena";
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  gm->ShowBattleSummary();
  GameObject* summary = gm->BattleSummary.Get();
  ASSERT_TRUE(summary && summary->activeInHierarchy());
  const std::string full = gm->BattleSummaryText(300);

  // The text keeps a margin inside the panel's frame (that the panel hides the fight behind it is
  // drawn and checked in battle_summary_render_test.cpp).
  GameObject* panel = summary->transform()->GetChild(0)->gameObject();
  GameObject* description = panel->FindChild("Description");
  ASSERT_NE(description, nullptr);
  const auto outer = Corners(panel), text = Corners(description);
  const float unit = (outer[2].x - outer[0].x) / Local(panel).width;  // screen points per panel unit
  const float margins[] = {text[0].x - outer[0].x, outer[2].x - text[2].x, text[0].y - outer[0].y, outer[2].y - text[2].y};
  for (float margin : margins) EXPECT_GE(margin / unit, 96) << "the text stands off the border";

  // The fight holds: no blow lands, no clear time passes, and the text still settles within its second.
  const size_t hits = Lines("hit").size();
  const float clearTime = gm->timecost;
  EXPECT_TRUE(gamemanager::IsGameplayPaused());
  Frames(90);
  EXPECT_EQ(Lines("hit").size(), hits);
  EXPECT_FLOAT_EQ(gm->timecost, clearTime);
  EXPECT_EQ(description->GetComponent<engine::Text>()->text, full);

  GameObject* button = panel->FindChild("Continue");
  ASSERT_NE(button, nullptr);
  engine::Input::QueueMouseMove(PointerAt(button));
  Frames(1);
  engine::Input::QueueMouseButton(0, true);
  Frames(1);
  engine::Input::QueueMouseButton(0, false);
  Frames(1);
  EXPECT_FALSE(summary->activeSelf()) << "继续 hides the summary";
  EXPECT_FALSE(gamemanager::IsGameplayPaused());
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  Frames(60);
  EXPECT_GT(Lines("hit").size(), hits) << "and the fight goes on";
}

}  // namespace
