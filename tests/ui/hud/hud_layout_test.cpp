// The fight screen's layout as a player sees it, in the arena's content: the HUD and the touch
// controls on two screen sizes, at the smallest, the default and the largest UI size, on a desktop
// and on a phone. Nothing drawn covers anything else drawn; on a desktop nothing of the touch layout
// is drawn and the parry meter sits in the HUD's top-left band, away from the playfield.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"

namespace {

using engine::GameObject;
using engine::Rect;

struct Drawn {
  std::string name;
  Rect rect;  // screen points, y up
};

// The screen rectangle of a UI element: the bounds of its world corners (screen canvases lay their
// trees out in screen points).
Rect ScreenRect(const GameObject* o) {
  const auto corners = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// Overlapping by more than a rounding error (touching edges do not count).
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kSlack = 0.5f;
  return a.xMin() + kSlack < b.xMax() && b.xMin() + kSlack < a.xMax() && a.yMin() + kSlack < b.yMax() &&
         b.yMin() + kSlack < a.yMax();
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.xMin() + kSlack >= outer.xMin() && inner.yMin() + kSlack >= outer.yMin() &&
         inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

Rect Bounds(const std::vector<Rect>& rects) {
  Rect b = rects.front();
  for (const Rect& r : rects)
    b = Rect::MinMax(std::min(b.xMin(), r.xMin()), std::min(b.yMin(), r.yMin()), std::max(b.xMax(), r.xMax()),
                     std::max(b.yMax(), r.yMax()));
  return b;
}

std::string Describe(const Drawn& d) {
  return d.name + " [" + std::to_string(d.rect.xMin()) + ", " + std::to_string(d.rect.yMin()) + " .. " +
         std::to_string(d.rect.xMax()) + ", " + std::to_string(d.rect.yMax()) + "]";
}

class HudLayout : public content_run::ContentRun {
 protected:
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetPixelSize(1920, 1080);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    ContentRun::TearDown();
  }

  static GameObject* Hud() { return InGameUI::instance->gameObject(); }
  static GameObject* Touch() { return PlayerInput::instance->gameObject(); }

  // The top-left band the HUD keeps for itself: the portrait with its name, the two bars and the
  // skill row.
  static Rect TopBand() {
    std::vector<Rect> parts;
    for (const char* path : {"Portraits", "HeroHealthBar", "EnergyBar", "Skills"})
      parts.push_back(ScreenRect(Hud()->FindChild(path)));
    for (const auto& p : InGameUI::instance->Portrait)
      if (p && p->activeInHierarchy())
        if (GameObject* name = p->FindChild("Name")) parts.push_back(ScreenRect(name));
    return Bounds(parts);
  }

  // Everything of the HUD and the touch layout a player sees now, each a rectangle of its own.
  static std::vector<Drawn> DrawnParts() {
    std::vector<Drawn> out;
    auto add = [&out](const std::string& name, GameObject* o) {
      if (o && o->activeInHierarchy() && engine::CanvasGroup::GroupAlpha(o) > 0) out.push_back({name, ScreenRect(o)});
    };
    for (const auto& p : InGameUI::instance->Portrait)
      if (p && p->activeInHierarchy()) {
        add("portrait", p.Get());
        add("portrait name", p->FindChild("Name"));
      }
    for (const char* path : {"HeroHealthBar", "EnergyBar", "Skills/SkillIcon", "Skills/UltIcon", "Skills/UltimateEnergy",
                             "SwitchButton", "Coins", "Mobile/InteractButton"})
      add(path, Hud()->FindChild(path));
    for (const auto& frame : Hud()->FindChild("TeamFrames/CharFrameBackground")->children())
      add(frame->name(), frame.get());
    for (const auto& control : Touch()->children()) add("touch " + control->name(), control.get());
    return out;
  }

  void Arrange(int width, int height, float uiSize, engine::PlatformKind platform) {
    engine::Screen::SetSize(width, height);
    engine::Screen::SetPixelSize(width, height);
    engine::Input::SetPlatform(platform);
    InGameUI* hud = InGameUI::instance.Get();
    hud->UISizeSlider->SetValueWithoutNotify(uiSize);
    hud->ApplyButtonSize(false);
    hud->InteractButton();  // as by a door: the interact button is asked for
    Frames(2);
  }
};

TEST_F(HudLayout, NothingDrawnCoversAnythingElseAndADesktopShowsNoTouchControls) {
  Load("实战演练");
  Frames(3);
  ASSERT_TRUE(InGameUI::instance && PlayerInput::instance);
  struct Screen {
    int width, height;
  };
  for (Screen screen : {Screen{1280, 720}, Screen{1920, 1080}})
    for (float uiSize : {0.0f, 50.0f, 100.0f})
      for (auto platform : {engine::PlatformKind::Desktop, engine::PlatformKind::Mobile}) {
        const bool mobile = platform == engine::PlatformKind::Mobile;
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", UI size " +
                     std::to_string(uiSize) + (mobile ? ", mobile" : ", desktop"));
        Arrange(screen.width, screen.height, uiSize, platform);
        const std::vector<Drawn> drawn = DrawnParts();
        const Rect whole{0, 0, float(screen.width), float(screen.height)};

        int touchShown = 0;
        for (const Drawn& d : drawn) {
          EXPECT_TRUE(Inside(d.rect, whole)) << Describe(d) << " leaves the screen";
          touchShown += d.name.rfind("touch ", 0) == 0 || d.name == "Mobile/InteractButton";
        }
        for (size_t i = 0; i < drawn.size(); ++i)
          for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(Overlap(drawn[i].rect, drawn[j].rect)) << Describe(drawn[i]) << " covers " << Describe(drawn[j]);

        if (mobile) {
          EXPECT_EQ(touchShown, static_cast<int>(Touch()->children().size()) + 1)
              << "every touch control and the interact button show on a phone";
        } else {
          EXPECT_EQ(touchShown, 0) << "a desktop draws nothing of the touch layout";
        }
        // The parry meter stays in the HUD's own band on both, and is the display the hub fills.
        GameObject* meter = Hud()->FindChild("SwitchButton");
        ASSERT_NE(meter, nullptr);
        EXPECT_TRUE(Inside(ScreenRect(meter), TopBand())) << Describe({"meter", ScreenRect(meter)});
        EXPECT_EQ(engine::FindObjectByName("SwitchButton"), meter);
      }
}

// The meter in the band shows what the hub holds, and a phone's switch button brings in the next
// hero with a tap.
TEST_F(HudLayout, TheBandsMeterShowsTheParryMeterAndThePhonesSwitchButtonSwitches) {
  Load("实战演练");
  Frames(3);
  PlayerInput* hub = PlayerInput::instance.Get();
  ASSERT_NE(hub, nullptr);
  hub->ChangeParryValue(-2);
  auto* fill = Hud()->FindChild("SwitchButton")->GetComponent<engine::Image>();
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->fillAmount(), hub->ParryTime / PlayerInput::kParryMax, 1e-5f);
  EXPECT_NEAR(fill->fillAmount(), 40.0f / 60.0f, 1e-2f);

  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  Frames(2);
  GameObject* button = Touch()->FindChild("HeroSwitchButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->activeInHierarchy());
  const Rect r = ScreenRect(button);
  const engine::Vec2 at{r.center().x, float(engine::Screen::height()) - r.center().y};  // pointer y is down
  engine::Input::QueueTouch(3, engine::TouchPhase::Began, at);
  Frames(2);
  engine::Input::QueueTouch(3, engine::TouchPhase::Ended, at);
  Frames(2);
  const auto switches = Lines("switch");
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0]["from"], "TrainingHero(Clone)");
  EXPECT_EQ(switches[0]["to"], "TrainingHero2(Clone)");
}

// The team cards sit in the bottom band of the screen, under the floor the player fights on, in every
// challenge scene; at the foot of the tower too, where the camera stands as low as the tower lets it.
TEST_F(HudLayout, TheTeamCardsStayBelowTheFloorOfEveryChallengeScene) {
  struct Case {
    const char* scene;
    std::vector<float> heroX;  // where along the ground floor the hero stands
  };
  const Case cases[] = {{"实战演练", {}}, {"RinsoldeArena", {}}, {"Vyrmoth", {}}, {"KaltheriArena", {}},
                        {"爬塔", {4, 18, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Restart();
    ASSERT_NE(Load(c.scene), nullptr);
    Frames(2);
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_TRUE(gm && gm->player);
    std::vector<float> xs = c.heroX;
    if (xs.empty()) xs.push_back(gm->player->transform()->position().x);
    for (float x : xs) {
      SCOPED_TRACE(x);
      const float floorY = gm->player->transform()->position().y;
      gm->setPlayerPosition({x, floorY, 0});
      Frames(90);  // the camera settles on the hero
      const engine::Camera* camera = engine::Camera::main();
      ASSERT_NE(camera, nullptr);
      const engine::Vec3 feet = camera->WorldToScreenPoint(gm->player->transform()->position());
      std::vector<Rect> cards;
      for (const auto& frame : Hud()->FindChild("TeamFrames/CharFrameBackground")->children())
        if (frame->activeInHierarchy()) cards.push_back(ScreenRect(frame.get()));
      ASSERT_FALSE(cards.empty());
      const Rect band = Bounds(cards);
      EXPECT_LT(band.yMax(), feet.y) << "the cards reach over the floor: their top " << band.yMax()
                                     << ", the hero's feet " << feet.y;
    }
  }
}


// The arena's name over the training ground is read as the camera follows the hero: wherever the
// hero stands, on the floor or up on a ledge, no part of the HUD covers it.
TEST_F(HudLayout, TheArenasSignStaysClearOfTheHudWhereverTheCameraGoes) {
  ASSERT_NE(Load("实战演练"), nullptr);
  Frames(2);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_TRUE(gm && gm->player);
  GameObject* sign = engine::FindObjectByName("Title");
  ASSERT_NE(sign, nullptr);
  const auto* label = sign->GetComponent<engine::TextRenderer>();
  ASSERT_TRUE(label && label->text == "实战演练");
  // The box of its four glyphs, a little taller than the font for the strokes that reach out.
  const engine::Vec4 box = label->LocalBox(4 * label->fontSize, label->fontSize * 5 / 4);
  const float floorY = gm->player->transform()->position().y;
  for (const float y : {floorY, floorY + 5.5f}) {
    for (float x = -36; x <= 16; x += 4) {
      SCOPED_TRACE("hero at " + std::to_string(x) + ", " + std::to_string(y));
      gm->setPlayerPosition({x, y, 0});
      Frames(90);  // the camera settles on the hero
      const engine::Camera* camera = engine::Camera::main();
      ASSERT_NE(camera, nullptr);
      const engine::Vec3 at = sign->transform()->position();
      const engine::Vec3 low = camera->WorldToScreenPoint({at.x + box.x, at.y + box.y, 0});
      const engine::Vec3 high = camera->WorldToScreenPoint({at.x + box.z, at.y + box.w, 0});
      const Drawn shown{"sign", Rect::MinMax(low.x, low.y, high.x, high.y)};
      for (const Drawn& d : DrawnParts()) EXPECT_FALSE(Overlap(shown.rect, d.rect)) << Describe(shown) << " under " << Describe(d);
    }
  }
}

}  // namespace
