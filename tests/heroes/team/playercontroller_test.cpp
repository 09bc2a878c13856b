// The hero-team frames: which hero each frame shows (the active one last, the others after it in
// team order), what a benched hero's frame keeps of its energy bar, the health and energy fills, the
// portrait painted over a frame's decoration, and the newest controller taking over.
#include <filesystem>
#include <memory>

#include "combat/data/heroinfo.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "heroes/team/heromanager.h"
#include "heroes/team/playercontroller.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class TeamFramesTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    std::filesystem::copy(VELLORIN_SOURCE_DIR "/content/sprites", root / "content" / "sprites",
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    HeroManager::ResetSelectionState();
    GameWorld::TearDown();
  }

  // A HUD object with `frames` frames "CharFrame0".. under "CharFrameBackground", each with an
  // "HBar", an "EnergyBar" (nested one level deeper, as content may do) and a "Portrait".
  PlayerController* MakeFrames(int frames, const std::string& name = "Frames") {
    engine::Scene* scene = engine::World::Get().activeScene();
    GameObject* hud = scene->CreateObject(name);
    GameObject* background = scene->CreateObject("CharFrameBackground", hud);
    background->AddComponent<engine::RectTransform>();
    for (int i = 0; i < frames; ++i) {
      GameObject* frame = scene->CreateObject("CharFrame" + std::to_string(i), background);
      frame->AddComponent<engine::RectTransform>();
      frame->AddComponent<engine::Image>();
      scene->CreateObject("HBar", frame)->AddComponent<engine::Image>();
      GameObject* trough = scene->CreateObject("Trough", frame);
      scene->CreateObject("EnergyBar", trough)->AddComponent<engine::Image>();
      scene->CreateObject("Portrait", frame)->AddComponent<engine::RectTransform>();
    }
    scene->CreateObject("Decoration", background);  // not a frame: its name does not say so
    return hud->AddComponent<PlayerController>();
  }
  static std::vector<std::string> Shown(const PlayerController& pc) {
    std::vector<std::string> out;
    for (const auto& f : pc.characterFrames) {
      const bool active = f.root && f.root->activeSelf();
      out.push_back(!f.hero ? "-" : f.hero->name() + (active ? "" : " (hidden)"));
    }
    return out;
  }
  void SwitchTo(int slot) {
    gm->cd = 0;
    gm->adjustplayer(slot);
    gm->cd = 0;
    Frame();
  }
  static std::string Name(const gamemanager* gm, int slot) { return gm->Team[slot - 1]->name(); }

  gamemanager* gm = nullptr;
};

TEST_F(TeamFramesTest, TheActiveHeroIsLastAndTheOthersFollowItInTeamOrder) {
  gm = LoadTeamScene();
  PlayerController* pc = MakeFrames(4);
  Frame();
  ASSERT_EQ(pc->characterFrames.size(), 4u) << "the decoration child is not a frame";
  const std::string a = Name(gm, 1), b = Name(gm, 2), c = Name(gm, 3);
  struct Case {
    int current;
    std::vector<std::string> shown;
  };
  // Three heroes in four frames: the first frame stays empty and hidden.
  const Case cases[] = {{2, {"-", a, c, b}}, {1, {"-", c, b, a}}, {3, {"-", b, a, c}}};
  for (const Case& k : cases) {
    SwitchTo(k.current);
    EXPECT_EQ(Shown(*pc), k.shown) << "slot " << k.current;
    EXPECT_FALSE(pc->characterFrames[0].root->activeSelf());
    EXPECT_EQ(pc->GetCurrentEnergyBar(), pc->characterFrames.back().energyFill.Get());
  }
}

TEST_F(TeamFramesTest, FourHeroesFillFourFramesAndOneHeroOnlyTheLast) {
  WriteHeroTemplate("GmHeroD");
  gm = LoadTeamScene("Four", {{"character", {"GmHeroA", "GmHeroB", "GmHeroC", "GmHeroD"}}});
  PlayerController* pc = MakeFrames(4);
  SwitchTo(2);
  EXPECT_EQ(Shown(*pc), (std::vector<std::string>{Name(gm, 1), Name(gm, 4), Name(gm, 3), Name(gm, 2)}));

  engine::World::Get().Reset();
  GameWorld::SetUp();
  gm = LoadTeamScene("Solo", {{"character", {"GmHeroA"}}});
  pc = MakeFrames(4, "SoloFrames");
  Frame();
  EXPECT_EQ(Shown(*pc), (std::vector<std::string>{"-", "-", "-", Name(gm, 1)}));
}

TEST_F(TeamFramesTest, ABenchedHeroKeepsTheBarItLeftWith) {
  gm = LoadTeamScene();
  PlayerController* pc = MakeFrames(3);
  Frame();
  engine::Image* live = pc->GetCurrentEnergyBar();
  ASSERT_NE(live, nullptr);
  GameObject* first = gm->player.Get();
  // The active hero drives its own bar: a fill and a style of its own.
  live->SetFillAmount(0.37f);
  live->SetSprite("hud/ebar_2");
  SwitchTo(2);
  // Team A, B, C with B active shows A, C, B: the first hero is painted from what it left with.
  const PlayerController::CharacterFrameBinding& benched = pc->characterFrames[0];
  ASSERT_EQ(benched.hero.Get(), first);
  EXPECT_FLOAT_EQ(benched.energyFill->fillAmount(), 0.37f);
  EXPECT_EQ(benched.energyFill->spriteName(), "hud/ebar_2");
  // Its later reports reach its benched frame, clamped to 0..1.
  struct Case {
    float reported, shown;
  };
  for (const Case& c : {Case{1.4f, 1}, Case{-0.2f, 0}, Case{0.5f, 0.5f}}) {
    pc->ReportCharacterEnergy(first, c.reported);
    EXPECT_FLOAT_EQ(benched.energyFill->fillAmount(), c.shown) << c.reported;
  }
  // The active hero's frame is left to the hero: a report stores its ratio but paints nothing.
  live = pc->GetCurrentEnergyBar();
  live->SetFillAmount(0.1f);
  pc->ReportCharacterEnergy(gm->player.Get(), 0.9f);
  EXPECT_FLOAT_EQ(live->fillAmount(), 0.1f);
}

TEST_F(TeamFramesTest, HealthFillsFollowTheHeroesAndAZeroMaximumShowsEmpty) {
  gm = LoadTeamScene();
  PlayerController* pc = MakeFrames(3);
  Frame();
  GmTestHero* active = HeroIn(gm, 1);
  active->health = 20;  // of 50
  pc->ReportCharacterHealth(active->gameObject());
  const auto& last = pc->characterFrames.back();
  EXPECT_FLOAT_EQ(last.healthFill->fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(last.healthFill->color.a, 1);
  active->MaxHealth = 0;
  pc->ReportCharacterHealth(active->gameObject());
  EXPECT_FLOAT_EQ(last.healthFill->fillAmount(), 0);
  active->MaxHealth = 50;
  active->health = 80;  // above the maximum
  pc->ReportCharacterHealth(active->gameObject());
  EXPECT_FLOAT_EQ(last.healthFill->fillAmount(), 1);
  // Reports about nobody change nothing.
  pc->ReportCharacterHealth(nullptr);
  pc->ReportCharacterEnergy(nullptr, 1);
  pc->UpdateCharacterFrame(nullptr);
}

TEST_F(TeamFramesTest, ThePortraitComesFromTheHeroInfoAndHidesTheFramesDecoration) {
  gm = LoadTeamScene();
  auto info = std::make_shared<HeroInfo>();
  info->sprite = engine::AssetRef<engine::Sprite>("hud/portrait_frame");
  info->energyBarSpriteIndex = 0;
  HeroIn(gm, 1)->Info = engine::AssetRef<HeroInfo>(info, "Painted");
  PlayerController* pc = MakeFrames(2);
  engine::Scene* scene = engine::World::Get().activeScene();
  engine::RectTransform* portraitRoot = pc->characterFrames.back().portraitRoot.Get();
  ASSERT_NE(portraitRoot, nullptr);
  GameObject* decoration = scene->CreateObject("Frame art", portraitRoot->gameObject());
  Frame();
  const auto& last = pc->characterFrames.back();
  ASSERT_EQ(last.hero.Get(), HeroIn(gm, 1)->gameObject());
  ASSERT_NE(last.portrait.Get(), nullptr);
  GameObject* portrait = last.portrait->gameObject();
  EXPECT_EQ(portrait->name(), PlayerController::PortraitObjectName);
  EXPECT_EQ(last.portrait->spriteName(), "hud/portrait_frame");
  EXPECT_TRUE(last.portrait->preserveAspect);
  EXPECT_FALSE(last.portrait->raycastTarget);
  EXPECT_FLOAT_EQ(portrait->transform()->localScale().x, 1.35f);
  EXPECT_FLOAT_EQ(portrait->GetComponent<engine::RectTransform>()->anchoredPosition().y, 8);
  EXPECT_TRUE(portrait->activeSelf());
  EXPECT_FALSE(decoration->activeSelf());
  EXPECT_EQ(portrait->GetSiblingIndex(), 1);
  // Painting again reuses the one portrait.
  pc->RefreshTeamFrames(true);
  EXPECT_EQ(portraitRoot->transform()->childCount(), 2);
}

TEST_F(TeamFramesTest, TheNewestControllerWinsAndNoFramesMeansNoBar) {
  gm = LoadTeamScene();
  PlayerController* older = MakeFrames(2, "Older");
  Frame();
  PlayerController* newer = MakeFrames(3, "Newer");
  EXPECT_EQ(PlayerController::instance.Get(), newer);
  EXPECT_FALSE(older->enabled());
  Frame();
  SwitchTo(2);
  EXPECT_EQ(newer->characterFrames.back().hero.Get(), gm->player.Get());
  EXPECT_NE(older->characterFrames.back().hero.Get(), gm->player.Get()) << "the disabled one refreshes nothing";

  engine::Scene* scene = engine::World::Get().activeScene();
  auto* bare = scene->CreateObject("Bare")->AddComponent<PlayerController>();
  Frame();
  EXPECT_EQ(bare->GetCurrentEnergyBar(), nullptr);
  bare->UpdatePlayer(gm->player.Get(), Mainbehavier::Element::火);  // no frame to paint: nothing breaks
  bare->ReportCharacterEnergy(gm->player.Get(), 0.5f);
  EXPECT_FLOAT_EQ(bare->StoredRatio(gm->player.Get()), 0.5f);
}

}  // namespace
}  // namespace game_test
