// Animators on UI elements: clip curves on a panel's scale and a group's alpha, played from a
// trigger on unscaled time while the game is stopped, a flipbook on a UI image, and what a clip file
// may name.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Writes clip and controller JSON into a temporary content root, loads it back by asset name and
// steps the UI world at 60 frames a second to see what the animator does to the elements. The
// content root and the clip cache are shared by the whole process, so SetUp switches both and
// TearDown has to put them back. MakePanel fills the element pointers that the panel tests read.
// The last two tests need no animator: they evaluate a curve and parse clips directly.
class UIAnimationTest : public ui_test::UIWorld {
 protected:
  void SetUp() override {
    UIWorld::SetUp();
    // Process id and test name keep test processes that run at the same time out of each other's
    // directory; the removal below clears what an earlier run may have left.
    root = std::filesystem::temp_directory_path() / ("vellorin-uianim-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "clips");
    std::filesystem::create_directories(root / "animators");
    // The flipbook test needs real sprites, and after SetRoot they have to be found under the new
    // root.
    std::filesystem::copy(VELLORIN_SOURCE_DIR "/content/sprites", root / "sprites", std::filesystem::copy_options::recursive);
    Content::SetRoot(root.string());
    AnimationClip::ClearCache();
    // The panel: hidden in "Idle", grows and fades in on "enter", shrinks and fades out on "exit".
    Write("clips/PanelIdle.json", {{"length", 0.1}, {"curves", {Curve("", "alpha", {{0, 0}})}}});
    Write("clips/PanelEnter.json", {{"length", 0.2},
                                    {"curves", {Curve("", "localScale", {{0, 0.8}, {0.2, 1}}),
                                                Curve("", "alpha", {{0, 0}, {0.2, 1}}),
                                                Curve("Title", "anchoredPosition.y", {{0, -40}, {0.2, 0}})}}});
    Write("clips/PanelExit.json", {{"length", 0.2}, {"curves", {Curve("", "alpha", {{0, 1}, {0.2, 0}})}}});
    // A state names its clip by file name without folder or extension. Both transitions start from
    // any state, so a trigger works whichever state is running.
    Write("animators/Panel.json",
          {{"parameters", {{{"name", "enter"}, {"type", "trigger"}}, {{"name", "exit"}, {"type", "trigger"}}}},
           {"layers",
            {{{"name", "Base Layer"},
              {"defaultState", "Idle"},
              {"states", {{{"name", "Idle"}, {"clip", "PanelIdle"}},
                          {{"name", "Enter"}, {"clip", "PanelEnter"}},
                          {{"name", "Exit"}, {"clip", "PanelExit"}}}},
              {"anyStateTransitions",
               {{{"to", "Enter"}, {"conditions", {{{"parameter", "enter"}, {"mode", "if"}}}}},
                {{"to", "Exit"}, {"conditions", {{{"parameter", "exit"}, {"mode", "if"}}}}}}}}}}});
  }
  void TearDown() override {
    // The world goes first, so no animator is left using the clips when the cache and the files
    // disappear.
    UIWorld::TearDown();
    AnimationClip::ClearCache();
    Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    std::filesystem::remove_all(root);
  }
  static json Curve(const std::string& path, const std::string& property, const std::vector<std::pair<float, float>>& keys) {
    // Starting from an explicit array keeps an empty key list as [] instead of null, which the "no
    // keys" case needs. Two numbers in braces are appended as a [t, v] pair.
    json k = json::array();
    for (auto [t, v] : keys) k.push_back({t, v});
    return {{"path", path}, {"property", property}, {"keys", k}};
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a following LoadAsset reads it.
  void Write(const std::string& relative, const json& j) const { std::ofstream(root / relative) << j.dump(2); }

  // A panel with a canvas group, a title below it and an animator on `mode`.
  Animator* MakePanel(AnimatorUpdateMode mode) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {}, {600, 400});
    group = panel->gameObject()->AddComponent<CanvasGroup>();
    title = MakeRect("Title", panel->gameObject(), {0, 0}, {300, 60});
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    animator->updateMode = mode;
    animator->SetController(AnimatorController::LoadAsset("Panel"));
    panelObject = panel->gameObject();
    return animator;
  }

  std::filesystem::path root;
  CanvasGroup* group = nullptr;
  RectTransform* title = nullptr;
  GameObject* panelObject = nullptr;
};

TEST_F(UIAnimationTest, ATriggeredPanelAnimatesOnUnscaledTimeWhileTheGameIsStopped) {
  Animator* animator = MakePanel(AnimatorUpdateMode::UnscaledTime);
  Frame();
  EXPECT_FLOAT_EQ(group->alpha, 0) << "hidden at rest";
  Time::SetTimeScale(0);
  animator->SetTrigger("enter");
  Frame();
  // Linear keys put the scale near 0.88 and the alpha near 0.42 here. The checks below use ranges,
  // so they do not depend on the exact frame in which the state begins.
  Frames(5);  // a twelfth of a second into the 0.2 s grow-in
  const float midScale = panelObject->transform()->localScale().x;
  EXPECT_GT(midScale, 0.8f);
  EXPECT_LT(midScale, 1.0f);
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(title->anchoredPosition().y, 0) << "a child named by its path rises with it";
  // Seventeen frames in all are about 0.28 s, past the clip's 0.2 s, so the values rest on the
  // last keys.
  Frames(12);
  EXPECT_FLOAT_EQ(panelObject->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FLOAT_EQ(title->anchoredPosition().y, 0);

  animator->SetTrigger("exit");
  Frames(15);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Time::SetTimeScale(1);
}

TEST_F(UIAnimationTest, OnScaledTimeTheSamePanelWaitsForTheGame) {
  Animator* animator = MakePanel(AnimatorUpdateMode::Normal);
  Frame();
  Time::SetTimeScale(0);
  animator->SetTrigger("enter");
  // A third of a second, longer than the whole clip: on unscaled time the alpha would have reached
  // 1. The trigger is not lost meanwhile and takes effect once time moves again.
  Frames(20);
  EXPECT_LT(group->alpha, 0.01f) << "scaled time does not move at time scale 0";
  Time::SetTimeScale(1);
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(UIAnimationTest, AFlipbookClipShowsItsFramesOnAUIImage) {
  Write("clips/Blink.json", {{"frames", {"training/bar_fill", "training/bar_back"}}, {"frameRate", 10}, {"loop", true}});
  Write("animators/Blink.json",
        {{"layers", {{{"name", "Base Layer"}, {"defaultState", "Blink"}, {"states", {{{"name", "Blink"}, {"clip", "Blink"}}}}}}}});
  Image* image = MakeImage("Icon", MakeCanvas());
  auto* animator = image->gameObject()->AddComponent<Animator>();
  animator->SetController(AnimatorController::LoadAsset("Blink"));
  Frame();
  EXPECT_EQ(image->spriteName(), "training/bar_fill");
  // Ten frames a second show each sprite for 0.1 s. The step must also stay below 0.2 s, where the
  // loop returns to the first sprite.
  Frames(6);  // past 0.1 s
  EXPECT_EQ(image->spriteName(), "training/bar_back");
}

TEST_F(UIAnimationTest, ACurveHoldsItsEndsAndJoinsItsKeysStraight) {
  // Two keys at 0.3 make a jump, and the later one counts at that very time, giving 10. Between
  // keys the value is linear: 0.2 is halfway from 2 to 4, so 3, and 0.4 halfway from 10 to 0, so
  // 5.
  const ClipCurve c{"", "alpha", {{0.1f, 2}, {0.3f, 4}, {0.3f, 10}, {0.5f, 0}}};
  const std::pair<float, float> cases[] = {{0, 2}, {0.1f, 2}, {0.2f, 3}, {0.3f, 10}, {0.4f, 5}, {0.5f, 0}, {9, 0}};
  for (auto [t, want] : cases) EXPECT_NEAR(c.Evaluate(t), want, 1e-5f) << t;
}

TEST_F(UIAnimationTest, AClipMayNameOnlyRegisteredPropertiesAndKeysInsideItsLength) {
  struct Case {
    const char* what;
    json curve;
    const char* message;
  };
  const Case cases[] = {
      {"an unknown property", Curve("", "wobble", {{0, 1}}), "curves[0].property"},
      {"a key past the end", Curve("", "alpha", {{0, 0}, {0.5, 1}}), "curves[0].keys[1]"},
      {"keys out of order", Curve("", "alpha", {{0.1, 0}, {0.05, 1}}), "curves[0].keys[1]"},
      {"no keys", Curve("", "alpha", {}), "curves[0].keys"},
  };
  for (const Case& c : cases) {
    try {
      AnimationClip::FromJson("Bad", {{"length", 0.2}, {"curves", {c.curve}}}, "clips/Bad.json");
      ADD_FAILURE() << c.what << " was taken";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // One key is enough for a curve, and the property is accepted with no object there to animate.
  EXPECT_NO_THROW(AnimationClip::FromJson("Good", {{"length", 0.2}, {"curves", {Curve("", "fillAmount", {{0, 1}})}}},
                                          "clips/Good.json"));
}

}  // namespace
