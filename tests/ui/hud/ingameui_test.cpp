// The HUD services the hero bodies, kits and interaction zones call: portraits, the energy bar,
// ownership of widgets, the per-hero resource widgets found by name or made from a template, the
// interact button, and the newest HUD taking over.
#include <filesystem>
#include <functional>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/panels/modalpanelcontroller.h"
#include "tests/game/game_fixture.h"
#include "ui/hud/ingameui.h"

namespace game_test {
namespace {

using engine::KeyCode;

class HudTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    std::filesystem::copy(VELLORIN_SOURCE_DIR "/content/sprites", root / "content" / "sprites",
                          std::filesystem::copy_options::recursive);
    scene = engine::World::Get().CreateScene("HudTest");
    hudObject = scene->CreateObject("HUD");
    hudObject->AddComponent<engine::Canvas>();
    hud = hudObject->AddComponent<InGameUI>();
  }
  GameObject* Child(const std::string& name, GameObject* parent) { return scene->CreateObject(name, parent); }

  engine::Scene* scene = nullptr;
  GameObject* hudObject = nullptr;
  InGameUI* hud = nullptr;
};

std::vector<bool> Shown(const InGameUI& hud) {
  std::vector<bool> out;
  for (const auto& p : hud.Portrait) out.push_back(p && p->activeSelf());
  return out;
}

TEST_F(HudTest, ExactlyThePortraitOfTheGivenSlotIsShown) {
  for (int i = 0; i < 4; ++i) hud->Portrait.push_back(Child("Portrait" + std::to_string(i), hudObject));
  struct Case {
    int index;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {2, {false, false, true, false}}, {2, {false, false, true, false}}, {0, {true, false, false, false}},
      {7, {false, false, false, false}}, {-1, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    hud->SetPortrait(c.index);
    EXPECT_EQ(Shown(*hud), c.shown) << c.index;
  }
  // A missing entry is skipped and the others still follow.
  hud->Portrait[1] = nullptr;
  hud->SetPortrait(3);
  EXPECT_EQ(Shown(*hud), (std::vector<bool>{false, false, false, true}));
}

TEST_F(HudTest, TheEnergyBarTakesOnlyAStyleThatExists) {
  GameObject* bar = Child("Ebar", hudObject);
  hud->Ebar = bar->AddComponent<engine::Image>();
  for (const char* s : {"training/bar_fill", "training/bar_back"}) hud->EBarimage.emplace_back(s);
  hud->SetEbar(1);
  EXPECT_EQ(hud->Ebar->spriteName(), "training/bar_back");
  for (int bad : {-1, 2, 9}) {
    hud->SetEbar(bad);
    EXPECT_EQ(hud->Ebar->spriteName(), "training/bar_back") << bad;
  }
  hud->SetEbar(0);
  EXPECT_EQ(hud->Ebar->spriteName(), "training/bar_fill") << "no team frames: the bar still changes";

  EXPECT_EQ(hud->GetEbarSprite(0).get(), hud->EBarimage[0].Get());
  EXPECT_NE(hud->GetEbarSprite(0), nullptr);
  EXPECT_EQ(hud->GetEbarSprite(2), nullptr) << "an index equal to the length";
  EXPECT_EQ(hud->GetEbarSprite(-1), nullptr);

  hud->Ebar = nullptr;
  hud->SetEbar(1);  // no bar: nothing, quietly
}

TEST_F(HudTest, TheHudOwnsItselfAndEverythingBelowIt) {
  GameObject* child = Child("Panel", hudObject);
  GameObject* grandchild = Child("Label", child);
  GameObject* elsewhere = scene->CreateObject("World");
  EXPECT_TRUE(hud->OwnsUIObject(hudObject->transform()));
  EXPECT_TRUE(hud->OwnsUIObject(grandchild->transform()));
  EXPECT_FALSE(hud->OwnsUIObject(elsewhere->transform()));
  EXPECT_FALSE(hud->OwnsUIObject(nullptr));
  engine::Ref<engine::Transform> gone = grandchild->transform();
  engine::Destroy(grandchild);
  Frame();
  EXPECT_FALSE(hud->OwnsUIObject(gone.Get())) << "a destroyed widget is no longer the HUD's";
}

TEST_F(HudTest, AResourceWidgetIsFoundByNameInactiveOrNotElseMadeFromItsTemplate) {
  // A hidden widget deep under the HUD is found and handed back as it is.
  GameObject* panel = Child("Resources", hudObject);
  GameObject* hidden = Child("Resource3(Clone)", panel);
  hidden->SetActive(false);
  GameObject* widgetTemplate = scene->CreateObject("Gauge");
  widgetTemplate->transform()->SetLocalPosition({5, 6, 0});
  EXPECT_EQ(hud->GetOrCreateCharacterResource(widgetTemplate, "Resource3(Clone)"), hidden->transform());
  EXPECT_FALSE(hidden->activeSelf()) << "found, not activated";

  // An empty name means "<template name>(Clone)"; the copy is the HUD's, keeps its local pose.
  engine::Transform* made = hud->GetOrCreateCharacterResource(widgetTemplate, "");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Gauge(Clone)");
  EXPECT_EQ(made->gameObject()->parent(), hudObject);
  EXPECT_FLOAT_EQ(made->localPosition().x, 5);
  EXPECT_FLOAT_EQ(made->localPosition().y, 6);
  made->gameObject()->SetActive(false);
  EXPECT_EQ(hud->GetOrCreateCharacterResource(widgetTemplate->transform(), ""), made) << "the same widget again";

  // The HUD's own object never counts, even when it carries the name asked for.
  hudObject->SetName("Resource(Clone)");
  engine::Transform* own = hud->GetOrCreateCharacterResource(widgetTemplate, "Resource(Clone)");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, hudObject->transform());
  EXPECT_EQ(own->gameObject()->parent(), hudObject);

  EXPECT_EQ(hud->GetOrCreateCharacterResource(static_cast<const GameObject*>(nullptr), "x"), nullptr);
  EXPECT_EQ(hud->GetOrCreateCharacterResource(static_cast<const engine::Transform*>(nullptr), "x"), nullptr);
}

TEST_F(HudTest, AWidgetTemplateFromContentKeepsItsActiveStateAndGoesByItsAssetName) {
  WriteFile("templates/GmResourceWidget.json",
            {{"name", "GmResourceWidget"}, {"active", false}, {"position", {1, 2}}, {"components", json::array()}});
  engine::AssetRef<engine::Template> tpl("GmResourceWidget");
  engine::Transform* made = hud->GetOrCreateCharacterResource(tpl.Get(), "");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "GmResourceWidget(Clone)");
  EXPECT_FALSE(made->gameObject()->activeSelf()) << "the copy's active state is the template's";
  EXPECT_FLOAT_EQ(made->localPosition().y, 2);
  EXPECT_EQ(hud->GetOrCreateCharacterResource(tpl.Get(), "GmResourceWidget(Clone)"), made);
  EXPECT_EQ(hudObject->children().size(), 1u);
}

TEST_F(HudTest, TheInteractButtonDropsTheHeldTouchFlagOfItsOwnKind) {
  GameObject* controls = Child("MobileControls", hudObject);
  GameObject* button = Child("InteractButton", hudObject);
  button->SetActive(false);
  hud->MobileControllers = {controls, button};
  PlayerInput* hub = scene->CreateObject("Hub")->AddComponent<PlayerInput>();

  hub->attackPressed = hub->interactPressed = true;
  hud->InteractButton();
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(hub->attackPressed);
  EXPECT_TRUE(hub->interactPressed);

  hub->attackPressed = true;
  hud->CloseInteractButton();
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(hub->interactPressed);
  EXPECT_TRUE(hub->attackPressed);

  // Without the control of entry 0, closing does nothing at all.
  hud->InteractButton();
  hub->interactPressed = true;
  engine::Destroy(controls);
  Frame();
  hud->CloseInteractButton();
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(hub->interactPressed);

  // Short lists and a missing hub end quietly.
  hud->MobileControllers.clear();
  hud->InteractButton();
  hud->CloseInteractButton();
  engine::Destroy(hub->gameObject());
  Frame();
  hud->MobileControllers = {button, button};
  hud->InteractButton();
  hud->CloseInteractButton();
  EXPECT_FALSE(button->activeSelf());
}

// Escape opens the pause menu while the game runs, and closes it again; the pause stops time and
// holds the input lock, and a paused game is held at time scale 0 whatever writes it meanwhile.
TEST_F(HudTest, EscapeTogglesThePauseMenuOnlyWhenNothingElseHoldsTheGame) {
  GameObject* panel = Child("PausePanel", hudObject);
  Child("Portraits", hudObject);
  panel->SetActive(false);
  panel->SetAsFirstSibling();
  hud->pausePanel = panel;
  gamemanager* gm = scene->CreateObject("GameManager")->AddComponent<gamemanager>();
  Frame();

  Press(KeyCode::Escape);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(panel->GetSiblingIndex(), static_cast<int>(hudObject->children().size()) - 1) << "drawn on top";
  EXPECT_TRUE(gm->gameStatus);
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  engine::Time::SetTimeScale(1);  // a writer that bypasses the gate
  Frame();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "held at 0 after the frame's work";

  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(gm->gameStatus);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

  struct Case {
    const char* name;
    std::function<void()> hold, release;
  };
  const Case cases[] = {
      {"a panel holds the input", [] { GameplayPanelInputLock::Acquire(); }, [] { GameplayPanelInputLock::Release(); }},
      {"another panel paused the game", [gm] { gm->PauseGame(); }, [gm] { gm->ResumeGame(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.hold();
    Press(KeyCode::Escape);
    EXPECT_FALSE(panel->activeSelf());
    c.release();
    EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  }
  gm->PauseGame();
  gm->PauseGame();  // a second pause takes no second count
  gm->ResumeGame();
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
}

// One Escape press closes an open modal panel and does nothing more, whichever of the panel and the
// HUD reads the key first in the frame.
TEST_F(HudTest, TheEscapeThatClosesAModalPanelDoesNotAlsoOpenThePauseMenu) {
  gamemanager* gm = scene->CreateObject("GameManager")->AddComponent<gamemanager>();
  for (bool panelFirst : {false, true}) {  // the newer HUD of the second case replaces the first
    SCOPED_TRACE(panelFirst ? "the panel reads Escape first" : "the HUD reads Escape first");
    GameObject* shop = scene->CreateObject("Shop");
    auto* modal = shop->AddComponent<ModalPanelController>();
    modal->panelRoot = scene->CreateObject("ShopPanel", shop);
    InGameUI* reader = hud;
    if (panelFirst) {  // a newer HUD, made after the panel, reads the key after it
      GameObject* second = scene->CreateObject("HUD2");
      reader = second->AddComponent<InGameUI>();
    }
    GameObject* pause = Child("PausePanel", reader->gameObject());
    pause->SetActive(false);
    reader->pausePanel = pause;
    Frame();
    modal->OpenPanel();
    Press(KeyCode::Escape);
    EXPECT_FALSE(modal->IsOpen());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(gm->gameStatus);
    EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
    Press(KeyCode::Escape);
    EXPECT_TRUE(pause->activeSelf()) << "the next press pauses";
    Press(KeyCode::Escape);
    engine::Destroy(shop);
    Frame();
  }
}

// A new run numbers its frames from 0 again: the Escape that closed a panel in the last run, at some
// frame, must not spend the Escape of the new run's frame of that number.
TEST_F(HudTest, APanelClosedByEscapeInTheLastRunSpendsNoEscapeOfTheNext) {
  scene->CreateObject("GameManager")->AddComponent<gamemanager>();
  GameObject* shop = scene->CreateObject("Shop");
  auto* modal = shop->AddComponent<ModalPanelController>();
  modal->panelRoot = scene->CreateObject("ShopPanel", shop);
  Frame();
  modal->OpenPanel();
  Press(KeyCode::Escape);
  ASSERT_FALSE(modal->IsOpen());
  const int64_t closedAt = engine::Time::frameCount();

  engine::World::Get().Reset();
  engine::EnsureInputSystem();
  engine::Scene* next = engine::World::Get().CreateScene("NextRun");
  auto* gm = next->CreateObject("GameManager")->AddComponent<gamemanager>();
  GameObject* hudObject2 = next->CreateObject("HUD");
  hudObject2->AddComponent<engine::Canvas>();
  InGameUI* hud2 = hudObject2->AddComponent<InGameUI>();
  GameObject* pause = next->CreateObject("PausePanel", hudObject2);
  pause->SetActive(false);
  hud2->pausePanel = pause;
  while (engine::Time::frameCount() + 1 < closedAt) Frame();
  Press(KeyCode::Escape);  // read in the frame numbered as the last run's close
  ASSERT_EQ(engine::Time::frameCount(), closedAt);
  EXPECT_TRUE(pause->activeSelf()) << "the press was taken for the last run's close";
  EXPECT_TRUE(gm->gameStatus);
}

TEST_F(HudTest, TheNewestHudWinsAndSurvivesSceneLoads) {
  EXPECT_EQ(InGameUI::instance.Get(), hud);
  EXPECT_EQ(hudObject->scene(), engine::World::Get().persistentScene());
  engine::Ref<GameObject> older = hudObject;

  GameObject* holder = scene->CreateObject("Holder");
  GameObject* second = scene->CreateObject("HUD2", holder);
  second->SetActive(false);
  second->transform()->SetLocalScale({0, 0, 0});
  auto* newer = second->AddComponent<InGameUI>();
  second->SetActive(true);
  EXPECT_EQ(InGameUI::instance.Get(), newer);
  EXPECT_FALSE(hud->enabled());
  EXPECT_FALSE(older->activeSelf());
  EXPECT_EQ(second->parent(), nullptr) << "detached to the root";
  EXPECT_EQ(second->transform()->localScale().x, 1) << "a zero scale is repaired";
  Frame();
  EXPECT_FALSE(older);

  engine::World::Get().CreateScene("Next");
  Frame();
  EXPECT_EQ(InGameUI::instance.Get(), newer) << "it lives on across a scene load";
}

}  // namespace
}  // namespace game_test
