// The HUD as the heroes fill it, in the game's content: the portrait's name label reads the hero's
// own name, the ultimate counter follows the hero on the field in every fight scene and reads over
// dark and bright backdrops alike, and a team frame's portrait stays inside its frame.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "combat/data/heroinfo.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "heroes/kit/herokit.h"
#include "heroes/team/heroteamselection.h"
#include "heroes/team/playercontroller.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/uimanagercommon.h"

namespace {

using engine::GameObject;

class HudHeroes : public content_run::ContentRun {
 protected:
  void TearDown() override {
    HeroTeamSelection::Clear();
    ContentRun::TearDown();
  }

  // The arena with `team` picked before the run.
  void OpenArena(const std::vector<std::string>& team) {
    HeroTeamSelection::Clear();
    ASSERT_EQ(HeroTeamSelection::Commit(team), "");
    Restart();
    Load("实战演练");
    Frames(3);
    ASSERT_NE(gamemanager::instance.Get(), nullptr);
  }

  static GameObject* ShownPortrait() {
    GameObject* shown = nullptr;
    for (const auto& p : InGameUI::instance->Portrait)
      if (p && p->activeSelf()) shown = p.Get();
    return shown;
  }
};

// Relative luminance and contrast ratio of two opaque colours (sRGB).
float Luminance(engine::Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(engine::Color a, engine::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST_F(HudHeroes, ThePortraitNamesTheHeroOnTheFieldByItsOwnName) {
  OpenArena({"TrainingHero", "TrainingHero2", "NewBehaviourScript", "Aerolin", "ZhuJue"});
  gamemanager* gm = gamemanager::instance.Get();
  struct Case {
    int slot;
    const char* hero;
    const char* name;  // what a player reads
  };
  const Case cases[] = {{1, "TrainingHero(Clone)", "Cadrel"},
                        {2, "TrainingHero2(Clone)", "Sevrin"},
                        {3, "NewBehaviourScript(Clone)", "Pyrran"},
                        {4, "Aerolin(Clone)", "Aerolin"},
                        {5, "ZhuJue(Clone)", "Tarsen"},  // its template's name is a code word
                        {1, "TrainingHero(Clone)", "Cadrel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero);
    if (gm->player->name() != c.hero) {
      gm->cd = 0;
      gm->adjustplayer(c.slot);
      Frames(2);
    }
    ASSERT_EQ(gm->player->name(), c.hero);
    GameObject* portrait = ShownPortrait();
    ASSERT_NE(portrait, nullptr);
    GameObject* label = portrait->FindChild(InGameUI::PortraitNameLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, c.name);
    EXPECT_EQ(gm->player->GetComponent<Mainbehavier>()->Info->ShownName(), c.name);
  }
}

// In both fight scenes the counter shows the energy of the hero on the field as it changes, and its
// colour at every fill stands apart from its rim: light text reads on a dark wall, the dark rim on a
// bright sky.
TEST_F(HudHeroes, TheUltimateCounterFollowsTheHeroAndReadsOnAnyBackdrop) {
  for (const char* scene : {"实战演练", "实战模拟区"}) {
    SCOPED_TRACE(scene);
    Restart();
    Load(scene);
    Frames(10);  // the training zone reloads itself once at launch
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_TRUE(gm && gm->player);
    auto* kit = gm->player->GetComponent<角色基础代码>();
    ASSERT_NE(kit, nullptr);
    GameObject* counter = InGameUI::instance->gameObject()->FindChild("Skills/UltimateEnergy");
    ASSERT_NE(counter, nullptr);
    auto* text = counter->GetComponent<engine::Text>();
    EXPECT_EQ(UIManagerCommon::instance->InventoryText.Get(), text) << "the scene's HUD manager writes the HUD's counter";
    const auto rims = counter->GetComponents<engine::Outline>();
    ASSERT_EQ(rims.size(), 1u) << "the counter carries a rim";
    const engine::Outline* rim = rims[0];
    EXPECT_GE(std::min(std::abs(rim->effectDistance.x), std::abs(rim->effectDistance.y)), 1.5f);
    EXPECT_GE(rim->effectColor.a, 0.8f);

    struct Step {
      float add;
      const char* shown;
    };
    for (Step step : {Step{0, "0000"}, Step{800, "0800"}, Step{900, "1700"}, Step{1300, "3000"}}) {
      kit->ChangeUltEnergy(step.add);
      Frames(1);
      EXPECT_EQ(text->text, step.shown);
      EXPECT_GE(Contrast(text->color, rim->effectColor), 4.5f)
          << step.shown << ": colour " << text->color.r << "," << text->color.g << "," << text->color.b;
    }
    kit->ChangeUltEnergy(-3000);
  }
}

// A portrait fills its frame's portrait area at its own size and never reaches over the frame, also
// the round portraits of the heroes on the mode-driven body.
TEST_F(HudHeroes, ATeamFramesPortraitStaysInsideItsFrame) {
  OpenArena({"Aerolin", "Traveler", "Ilvane", "TrainingHero"});
  PlayerController* frames = PlayerController::instance.Get();
  ASSERT_NE(frames, nullptr);
  int painted = 0;
  for (const auto& f : frames->characterFrames) {
    if (!f.hero || !f.portrait) continue;
    SCOPED_TRACE(f.hero->name());
    ++painted;
    const auto frame = f.root->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const auto face = f.portrait->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_GE(face[0].x, frame[0].x - 0.5f);
    EXPECT_GE(face[0].y, frame[0].y - 0.5f);
    EXPECT_LE(face[2].x, frame[2].x + 0.5f);
    EXPECT_LE(face[2].y, frame[2].y + 0.5f);
  }
  EXPECT_EQ(painted, 4);
}

// The skill and ultimate buttons belong to the HUD and serve the whole team: whichever way a hero
// comes in, they show its own pictures (whichever of the three bodies it stands on), and none at all
// for a hero without those moves (the training heroes), never the pictures of the hero before it.
TEST_F(HudHeroes, TheSkillButtonsShowThePicturesOfTheHeroOnTheField) {
  OpenArena({"TrainingHero", "Oriselle", "TrainingHero2", "Aerolin", "Selvaran", "Tolvane"});
  gamemanager* gm = gamemanager::instance.Get();
  auto shown = [](const char* tag) -> std::string {
    for (GameObject* o : engine::FindGameObjectsWithTag(tag))
      if (auto* image = o->GetComponent<engine::Image>()) return image->enabled() ? image->spriteName() : "none";
    return "no button";
  };
  struct Step {
    const char* how;
    std::function<void()> act;
    const char* hero;
    const char* skill;
    const char* ultimate;
  };
  auto key = [](engine::KeyCode k) {
    return [k] {
      engine::Input::QueueKey(k, true);
      Frames(1);
      engine::Input::QueueKey(k, false);
      Frames(1);
    };
  };
  auto touch = [] {
    PlayerInput::instance->OnSwitchButtonDown();
    Frames(1);
    PlayerInput::instance->OnSwitchButtonUp();
    Frames(1);
  };
  auto fall = [gm] {
    gm->player->GetComponent<Mainbehavier>()->health = 0;
    Frames(90);  // the fallen hero is replaced a second later
  };
  const Step steps[] = {
      {"the scene's first hero", [] {}, "TrainingHero(Clone)", "none", "none"},
      {"number key 2", key(engine::KeyCode::Alpha2), "Oriselle(Clone)", "oriselle/icon_skill", "oriselle/icon_ult"},
      {"number key 3", key(engine::KeyCode::Alpha3), "TrainingHero2(Clone)", "none", "none"},
      {"number key 4", key(engine::KeyCode::Alpha4), "Aerolin(Clone)", "modebodyui/aerolin_e", "modebodyui/aerolin_q"},
      // a kit whose pictures are its own, beside a body that has none; then a body that has them
      {"number key 5", key(engine::KeyCode::Alpha5), "Selvaran(Clone)", "selvaran/icon_skill", "selvaran/icon_ult"},
      {"number key 6", key(engine::KeyCode::Alpha6), "Tolvane(Clone)", "tolvanefx/icon_0", "tolvanefx/icon_1"},
      {"the touch switch button", touch, "TrainingHero(Clone)", "none", "none"},
      {"number key 2 again", key(engine::KeyCode::Alpha2), "Oriselle(Clone)", "oriselle/icon_skill", "oriselle/icon_ult"},
      {"her fall", fall, "TrainingHero2(Clone)", "none", "none"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    gm->cd = 0;
    step.act();
    ASSERT_EQ(gm->player->name(), step.hero);
    EXPECT_EQ(shown("E"), step.skill);
    EXPECT_EQ(shown("Q"), step.ultimate);
  }
}

}  // namespace
