// The hero-upgrade shop as a player meets it: the hero row, the six level cards and their states,
// buying levels in order with the currency (or being refused with nothing changed), live bodies
// raised to a bought level, the currency label, reopening, the run-time layout of a plain panel,
// cards built from a bare template with their folding heights, and the shop-open button.
#include <cmath>

#include "engine/core/data_asset.h"
#include "engine/store/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/panels/heroupgradeshop.h"
#include "game/panels/heroupgradeshoplayout.h"
#include "game/panels/skilldescriptionview.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

using engine::RectTransform;

// A test makes a Wallet if it needs currency, then heroes, then calls MakeShop, which fills the
// member pointers. Purchases are checked in several places at once: the stored level in Settings,
// the save file, the wallet, the recorded events and what the cards show. A test that resets the
// world must rebuild all of it, because the pointers are raw.
class ShopWorld : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    scene = engine::World::Get().CreateScene("ShopTest");
    // Wallet writes its file straight into this folder, and an output stream does not create
    // missing directories.
    std::filesystem::create_directories(engine::DataFolder::Path());
  }

  GameObject* Rect(const std::string& name, GameObject* parent, engine::Vec2 size = {100, 100}) {
    GameObject* o = scene->CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetSizeDelta(size);
    return o;
  }
  engine::Text* Label(const std::string& name, GameObject* parent) {
    return Rect(name, parent)->AddComponent<engine::Text>();
  }
  engine::Button* MakeButton(const std::string& name, GameObject* parent) {
    GameObject* o = Rect(name, parent);
    o->AddComponent<engine::Image>();
    return o->AddComponent<engine::Button>();
  }

  // A save file holding `currency`, and its owner.
  PlayerDataManager* Wallet(int currency) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // manager is created on the next line. Swapping the two would let the manager come up without
    // the currency.
    std::ofstream(engine::DataFolder::Path() + "/playerdata.json") << json{{"gameCurrency", currency}}.dump();
    return scene->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  }
  // Reading the file again from disk shows what was really saved, independent of the totals the
  // manager holds in memory.
  [[nodiscard]] static json SaveFile() {
    return json::parse(std::ifstream(engine::DataFolder::Path() + "/playerdata.json"));
  }

  // A hero definition held in memory under `name`.
  static engine::AssetRef<HeroInfo> Hero(const std::string& name, const json& fields) {
    return engine::AssetRef<HeroInfo>(engine::DataAssets<HeroInfo>::FromJson(name, fields, name + ".json"), name);
  }
  static json Levels(std::initializer_list<std::pair<int, int>> levelCost) {
    json out = json::array();
    // Each description carries its level number. Levels left out of the list get no entry at all,
    // which is how tests reach the default price and the placeholder text.
    for (auto [level, cost] : levelCost)
      out.push_back({{"level", level}, {"cost", cost}, {"description", "效果" + std::to_string(level)}});
    return out;
  }

  // The shop panel as an author lays it out: a body holding the hero row's scroll view (beside an
  // empty "Manu" strip that the layout moves it into), the level column's scroll view and the large
  // portrait "Image"; a card template with a title and a completed mark; currency, close and buy.
  HeroUpgradeShop* MakeShop(std::vector<engine::AssetRef<HeroInfo>> heroes, bool withLayoutTree = true) {
    canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    GameObject* owner = Rect("Shop", canvas, {1920, 1080});
    // As long as the owner is inactive, the fields can be linked one by one. The shop selects its
    // first hero at creation, so heroes, lists and templates must all be set before the activation
    // below.
    owner->SetActive(false);
    panel = Rect("Panel", owner, {1600, 900});
    GameObject* body = Rect("Body", panel, {1500, 800});
    manu = Rect("Manu", body, {1500, 190});
    // The strip starts hidden so that the layout test can see it being switched on.
    manu->SetActive(false);
    // Without the tree, the hero row's content has no scroll view around its viewport.
    heroScroll = withLayoutTree ? Rect("HeroScroll", body, {800, 150}) : scene->CreateObject("HeroScroll", panel);
    GameObject* heroView = Rect("Viewport", heroScroll, {700, 140});
    heroView->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    heroView->AddComponent<engine::Mask>();
    heroScrollbar = Rect("Scrollbar", heroScroll);
    heroContent = Rect("Content", heroView, {0, 140});
    // The scroll view gets no content link here. The layout test later expects that link, so it
    // must come from the shop's own layout step.
    if (withLayoutTree) heroScroll->AddComponent<engine::ScrollRect>();
    heroTemplate = MakeButton("HeroButton", heroContent);
    // The name label is hidden in the template, so a test that finds it active on a hero's button
    // knows the shop turned it on.
    Label("Name", heroTemplate->gameObject())->gameObject()->SetActive(false);
    upgradeScroll = Rect("UpgradeScroll", body, {1000, 600});
    GameObject* upgradeView = Rect("Viewport", upgradeScroll, {1000, 600});
    upgradeContent = Rect("Content", upgradeView, {1000, 0});
    upgradeContent->AddComponent<engine::VerticalLayoutGroup>();
    upgradeScroll->AddComponent<engine::ScrollRect>();
    portraitImage = Rect("Image", body, {300, 500})->AddComponent<engine::Image>();

    // The template sits under the canvas and outside the upgrade list, so it never counts among
    // that list's children. Its height of 140 is the folded height the card tests expect.
    GameObject* card = Rect("CardTemplate", canvas, {900, 140});
    card->SetActive(false);
    card->AddComponent<engine::Image>();
    card->AddComponent<engine::Button>();
    Label("SectionName", card);
    // The template has no upgrade button and no description. Cards made from it depend on the view
    // to build both.
    Rect("Completed", card, {80, 80})->AddComponent<engine::Image>();
    cardTemplate = card->AddComponent<SkillDescriptionView>();

    currency = Label("Currency", panel);
    // Hidden on purpose, because the currency test checks that the shop shows the label itself.
    currency->gameObject()->SetActive(false);
    status = Label("Status", panel);
    close = MakeButton("Close", panel);
    buy = MakeButton("Buy", panel);
    Label("Label", buy->gameObject());

    shop = owner->AddComponent<HeroUpgradeShop>();
    shop->panelRoot = panel;
    shop->heroInfos = std::move(heroes);
    shop->heroListContent = heroContent->transform();
    shop->heroButtonTemplate = heroTemplate;
    shop->upgradeListContent = upgradeContent->transform();
    shop->skillDescriptionTemplate = cardTemplate;
    shop->currencyText = currency;
    shop->statusText = status;
    shop->buyButton = buy;
    shop->closeButton = close;
    owner->SetActive(true);  // creation
    Frame();                 // start: the panel hides
    return shop;
  }

  // The shown card of a level (the cards of an earlier showing may still wait for the frame's end).
  SkillDescriptionView* Card(int level) const {
    // Levels count from 1 and the views from 0. A level out of range, or a shop that has built no
    // cards, gives null, which callers must check before using the result.
    if (level < 1 || level > static_cast<int>(shop->upgradeViews.size())) return nullptr;
    SkillDescriptionView* view = shop->upgradeViews[level - 1].Get();
    // The name check catches a list whose order no longer matches the levels. It is an EXPECT, so
    // a mismatch is recorded and the view is still returned.
    EXPECT_TRUE(view && view->gameObject()->name() == "SkillDescription_" + std::to_string(level));
    return view;
  }
  // What a card shows: 'B' bought (mark), 'N' next (upgrade button), '-' locked.
  std::string States() const {
    // The result has one letter for each of the six levels, so "BBN---" means that 1 and 2 are
    // bought, 3 can be bought and the rest are locked. A missing card ends the string with '?'.
    std::string s;
    for (int level = 1; level <= 6; ++level) {
      const SkillDescriptionView* c = Card(level);
      if (!c) return s + "?";
      const bool mark = c->completedMark && c->completedMark->activeSelf();
      const engine::Button* up = c->upgradeButton.Get();
      // The button must be both shown and clickable to count as next. One that is visible but
      // disabled reads as locked.
      const bool next = up && up->gameObject()->activeSelf() && up->interactable();
      // A card with both the mark and a usable upgrade button gives '!', which appears in no
      // expected string, so contradictory states fail the comparison.
      s += mark && !next ? 'B' : next && !mark ? 'N' : !mark && !next ? '-' : '!';
    }
    return s;
  }
  // This reads the setting directly and not through the shop. A hero never bought for has no key
  // and gives 0.
  static int Stored(const std::string& id) { return engine::Settings::GetInt("HeroUpgrade." + id + ".Level", 0); }
  // A body of the hero, on an active or inactive object.
  GmTestHero* Body(const engine::AssetRef<HeroInfo>& hero, int level, bool active) {
    GameObject* o = scene->CreateObject("Body" + std::to_string(bodies++));
    // The object is switched off before the body is added, so a benched body has not been active
    // even for a moment when the purchase looks for it.
    o->SetActive(active);
    auto* b = o->AddComponent<GmTestHero>();
    b->Info = hero;
    b->Level = level;
    return b;
  }

  engine::Scene* scene = nullptr;
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;
  GameObject* manu = nullptr;
  GameObject* heroScroll = nullptr;
  GameObject* heroScrollbar = nullptr;
  GameObject* heroContent = nullptr;
  GameObject* upgradeScroll = nullptr;
  GameObject* upgradeContent = nullptr;
  engine::Image* portraitImage = nullptr;
  engine::Button* heroTemplate = nullptr;
  SkillDescriptionView* cardTemplate = nullptr;
  engine::Text* currency = nullptr;
  engine::Text* status = nullptr;
  engine::Button* close = nullptr;
  engine::Button* buy = nullptr;
  HeroUpgradeShop* shop = nullptr;
  int bodies = 0;
};

TEST_F(ShopWorld, LevelsAreBoughtInOrderAtTheirPriceOrRefusedWithNothingChanged) {
  // `stored` is the level owned beforehand and `buy` the card that is tried. With 100 in the
  // wallet and level 1 owned, buying level 2 for 40 leaves 60 and gives "BBN---".
  struct Case {
    const char* what;
    int currency, stored, buy;
    bool bought;
    int currencyAfter;
    const char* states;  // after the attempt
    const char* status;  // what the status line says then
  };
  // Level costs: 1 → 10, 2 → 40, 3 → -5 (shown and paid as 0), 4..6 → 30.
  const Case cases[] = {
      {"the next level with enough", 100, 1, 2, true, 60, "BBN---", ""},
      {"a level beyond the next", 100, 1, 3, false, 100, "BN----", "请先购买 2 Sigilette"},
      {"a level already bought", 100, 2, 1, false, 100, "BBN---", "已购买"},
      {"one short", 39, 1, 2, false, 39, "BN----", "Quillet不足，还差 1"},
      {"nothing at all", 0, 0, 1, false, 0, "N-----", "Quillet不足，还差 10"},
      {"a negative cost is free", 0, 2, 3, true, 0, "BBBN--", ""},
      {"the first level from nothing", 10, 0, 1, true, 0, "BN----", ""},
      {"the last level", 30, 5, 6, true, 0, "BBBBBB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // World, settings and recorded events all outlive a single pass of the loop. Without clearing
    // them, a level bought in one case would count as owned in the next, and the event counts
    // would add up.
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    engine::GameEvents::ClearRecent();
    scene = engine::World::Get().CreateScene("ShopTest");
    // With 0 the key is left out entirely, so the cases that start from nothing test a missing
    // setting and not a stored zero.
    if (c.stored > 0) engine::Settings::SetInt("HeroUpgrade.Vale.Level", c.stored);
    PlayerDataManager* wallet = Wallet(c.currency);
    auto vale = Hero("ValeInfo", {{"Id", "Vale"}, {"levelEffects", Levels({{1, 10}, {2, 40}, {3, -5}, {4, 30}, {5, 30}, {6, 30}})}});
    MakeShop({vale});
    shop->OpenPanel();

    SkillDescriptionView* card = Card(c.buy);
    ASSERT_NE(card, nullptr);
    card->Select();
    // The line is filled first, so an empty status after a purchase proves it was cleared and not
    // just never written.
    status->SetText("an earlier message");
    EXPECT_EQ(shop->PurchaseSelectedUpgrade(), c.bought);
    EXPECT_EQ(status->text, c.status) << "a refusal says why, a purchase clears the line";
    EXPECT_TRUE(status->gameObject()->activeInHierarchy());
    EXPECT_EQ(wallet->GameCurrency(), c.currencyAfter);
    // A refusal must leave the stored level exactly as it was, including a level higher than the
    // one tried: asking for 1 with 2 owned keeps 2.
    EXPECT_EQ(Stored("Vale"), c.bought ? c.buy : c.stored);
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(currency->text, "Quillet  " + std::to_string(c.currencyAfter));
    if (c.bought) {
      EXPECT_EQ(SaveFile()["gameCurrency"], c.currencyAfter);
      // Each case has a single hero, so its entry is the first one in the saved list.
      EXPECT_EQ(SaveFile()["heroLevels"][0]["level"], c.buy) << "the level is in the save with its payment";
      ASSERT_EQ(Events("currency").size(), 1u);
      // The change is zero for the free level and negative for the others. The free purchase must
      // still send its one currency event.
      EXPECT_LE(Events("currency")[0]["delta"].get<int>(), 0);
      // Payment and level share one save. Two separate writes would leave a moment when the file
      // held one without the other.
      EXPECT_EQ(Events("save").size(), 1u);
      EXPECT_EQ(buy->GetComponentInChildren<engine::Text>(true)->text, "已购买");
    } else {
      EXPECT_TRUE(Events("currency").empty());
      EXPECT_TRUE(Events("save").empty()) << "a refused purchase writes nothing";
    }
  }
}

TEST_F(ShopWorld, WithoutASaveDataOwnerTheLabelShowsZeroAndEvenAFreeLevelIsRefused) {
  // The level costs 0, so the price cannot be the reason for the refusal. Only the absence of a
  // save owner is left, and that has its own message.
  auto hero = Hero("FreeInfo", {{"Id", "Free"}, {"levelEffects", Levels({{1, 0}})}});
  MakeShop({hero});
  shop->OpenPanel();
  EXPECT_EQ(currency->text, "Quillet  0");
  Card(1)->Upgrade();
  EXPECT_EQ(Stored("Free"), 0);
  EXPECT_EQ(States(), "N-----");
  EXPECT_EQ(status->text, "没有存档，无法购买");
  shop->ShowHero(hero);
  EXPECT_EQ(status->text, "") << "showing a hero starts with a clear line";
}

TEST_F(ShopWorld, ClickingTheCardsUpgradeButtonBuysAndTheBuyButtonFollowsTheSelection) {
  Wallet(100);
  // Only level 1 has an entry, so the card of level 2 shows the default price.
  auto hero = Hero("ClickInfo", {{"Id", "Click"}, {"levelEffects", Levels({{1, 25}})}});
  MakeShop({hero});
  EXPECT_FALSE(buy->gameObject()->activeSelf()) << "the shop hides the separate buy button";
  shop->OpenPanel();
  const auto buyLabel = [&] { return buy->GetComponentInChildren<engine::Text>(true)->text; };
  // Nothing is selected yet, so the button asks for a choice. It is hidden as well, but its label
  // is still kept up to date and can be read.
  shop->UpdateBuyButton();
  EXPECT_EQ(buyLabel(), "选择Sigilette");
  Card(2)->Select();
  EXPECT_EQ(buyLabel(), "升级  1") << "a level without an entry costs 1";
  // The wallet's 100 would cover the price of 1. The button is disabled because level 1 has to be
  // bought first.
  EXPECT_FALSE(buy->interactable());

  // Card 2 is the selected one at this point. The press must therefore move the selection to card
  // 1 and then buy, leaving 100 - 25 = 75.
  Card(1)->upgradeButton->Press();
  EXPECT_EQ(Stored("Click"), 1);
  EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 75);
  EXPECT_EQ(States(), "BN----");
  EXPECT_TRUE(Card(1)->expanded()) << "buying selects the card";
  EXPECT_FALSE(Card(2)->expanded());
}

TEST_F(ShopWorld, ABoughtLevelRaisesEveryLiveBodyOfThatHeroAndLowersNone) {
  Wallet(500);
  auto mira = Hero("MiraInfo", {{"Id", "Mira"}, {"levelEffects", Levels({{1, 5}, {2, 5}})}});
  auto other = Hero("OtherInfo", {{"Id", "Other"}});
  // Level 1 is already owned, so the purchase below is level 2 and the bodies start out below, at
  // or above the stored value.
  engine::Settings::SetInt("HeroUpgrade.Mira.Level", 1);
  MakeShop({mira, other});
  // This body is two levels behind and must go straight to 2, as the level is set and not counted
  // up by one.
  GmTestHero* fielded = Body(mira, 0, true);
  GmTestHero* benched = Body(mira, 1, false);
  GmTestHero* higher = Body(mira, 5, true);
  GmTestHero* stranger = Body(other, 0, true);
  shop->OpenPanel();
  Card(2)->Upgrade();
  // No frame runs between the purchase and these checks, so the bodies must be raised within the
  // call itself.
  EXPECT_EQ(fielded->Level, 2);
  EXPECT_EQ(benched->Level, 2) << "a benched member is raised at once";
  EXPECT_EQ(higher->Level, 5);
  EXPECT_EQ(stranger->Level, 0);
}

TEST_F(ShopWorld, TheHeroRowSkipsEmptyEntriesKeysABlankIdByItsAssetNameAndShowsTheChosenHero) {
  Wallet(0);
  auto a = Hero("AshInfo", {{"Id", "Ash"}, {"Name", "Ashen Vale"}, {"levelEffects", Levels({{1, 7}})}});
  // The id holds ordinary spaces and the ideographic space U+3000. Trimming only ASCII blanks
  // would leave it non-empty, and the hero would be stored under an unreadable key.
  auto blank = Hero("BlankInfo", {{"Id", " \u3000 "}});
  engine::Settings::SetInt("HeroUpgrade.BlankInfo.Level", 3);
  // The empty entry stands in the middle, so the heroes after it must still get their buttons.
  MakeShop({a, engine::AssetRef<HeroInfo>(), blank});
  shop->OpenPanel();

  std::vector<std::string> names;
  for (const auto& child : heroContent->children()) names.push_back(child->name());
  // Two names for three entries: there is no button for the empty one, and no leftover child
  // called "HeroButton".
  EXPECT_EQ(names, (std::vector<std::string>{"角色_Ash", "角色_BlankInfo"})) << "the template is the first button";
  EXPECT_EQ(heroContent->FindChild("角色_Ash")->GetComponentInChildren<engine::Text>(true)->text, "Ashen Vale")
      << "a button reads the hero's name; its object keeps the id";
  GameObject* second = heroContent->FindChild("角色_BlankInfo");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetComponentInChildren<engine::Text>(true)->text, "BlankInfo");
  EXPECT_TRUE(second->GetComponentInChildren<engine::Text>(true)->gameObject()->activeSelf());
  const GameObject* portrait = second->FindChild("Portrait");
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->GetSiblingIndex(), 0) << "drawn under the name";
  // A portrait that caught the pointer could keep clicks from the button beneath it.
  EXPECT_FALSE(portrait->GetComponent<engine::Image>()->raycastTarget);

  EXPECT_EQ(shop->selectedHero.Get(), a.Get()) << "the first hero is shown at creation";
  EXPECT_EQ(Card(1)->sectionName->text, "1 Sigilette  ·  7 Quillet");
  second->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(shop->selectedHero.Get(), blank.Get());
  Frame();  // the previous hero's cards go at the end of the frame
  EXPECT_EQ(States(), "BBBN--") << "the blank id's level is kept under the asset's name";
  // Without the cleanup, the cards of both heroes would be here, twelve in all.
  EXPECT_EQ(upgradeContent->children().size(), 6u);

  // The white name over each portrait carries one dark rim, also after the row is built again.
  shop->BuildHeroButtons();
  Frame();
  for (const char* button : {"角色_Ash", "角色_BlankInfo"}) {
    const GameObject* label = heroContent->FindChild(button)->GetComponentInChildren<engine::Text>(true)->gameObject();
    const auto rims = label->GetComponents<engine::Outline>();
    // Building the row again reuses the template button, so an outline added without looking for
    // an existing one would pile up on it.
    ASSERT_EQ(rims.size(), 1u) << button;
    // The three colour channels together stay below 0.3, which means nearly black, and the alpha
    // check rules out a rim too faint to see.
    EXPECT_LT(rims[0]->effectColor.r + rims[0]->effectColor.g + rims[0]->effectColor.b, 0.3f) << button;
    EXPECT_GT(rims[0]->effectColor.a, 0.5f) << button;
  }
}

TEST_F(ShopWorld, WithNoHeroAssetsTheTemplateButtonStaysAsTheSceneGaveItAndNoCardsAreBuilt) {
  MakeShop({});
  // The first hero normally takes over this button and renames it. With no hero the name must stay
  // untouched.
  EXPECT_EQ(heroTemplate->gameObject()->name(), "HeroButton");
  EXPECT_TRUE(upgradeContent->children().empty());
  shop->OpenPanel();
  EXPECT_TRUE(shop->IsOpen()) << "the rest of the shop works";
  EXPECT_TRUE(upgradeContent->children().empty());
}

TEST_F(ShopWorld, ReopeningShowsTheLastHeroRebuiltAndFoldedAndASecondOpenTakesNoSecondLock) {
  Wallet(100);
  auto a = Hero("OneInfo", {{"Id", "One"}});
  auto b = Hero("TwoInfo", {{"Id", "Two"}, {"levelEffects", Levels({{1, 10}})}});
  MakeShop({a, b});
  shop->OpenPanel();
  heroContent->FindChild("角色_Two")->GetComponent<engine::Button>()->Press();
  Card(1)->Select();
  Frames(30);
  EXPECT_TRUE(Card(1)->expanded());
  shop->ClosePanel();
  Frames(20);
  EXPECT_FALSE(panel->activeSelf());
  // The setting is changed behind the shop's back, so showing "BN----" is only possible if the
  // reopened shop reads the level again.
  engine::Settings::SetInt("HeroUpgrade.Two.Level", 1);  // bought elsewhere meanwhile

  shop->OpenPanel();
  EXPECT_EQ(shop->selectedHero.Get(), b.Get());
  // The selected level is dropped on reopening while the selected hero is kept.
  EXPECT_FALSE(shop->selectedEffect.has_value());
  EXPECT_EQ(States(), "BN----") << "rebuilt from the stored level";
  for (int level = 1; level <= 6; ++level) EXPECT_FALSE(Card(level)->expanded());
  // The lock is a count. If opening an open shop raised it to 2, the single close below would
  // leave gameplay input blocked.
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);
  shop->OpenPanel();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);
  close->Press();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
}

TEST_F(ShopWorld, TheCurrencyLabelFollowsTheTotalWhileEnabledAndStopsWhenDisabled) {
  PlayerDataManager* wallet = Wallet(20);
  MakeShop({Hero("CoinInfo", {{"Id", "Coin"}})});
  EXPECT_TRUE(currency->gameObject()->activeSelf());
  EXPECT_EQ(currency->text, "Quillet  20");
  shop->OpenPanel();
  // The label would look the same with two subscriptions. The difference would show further down,
  // where disabling the shop has to stop the updates completely.
  shop->OpenPanel();  // subscribing again is still one subscription
  int heard = 0;
  // This independent listener counts the changes. Its final 3 proves that the last one was
  // announced, and so that the label stood still because the shop no longer listened.
  wallet->GameCurrencyChanged.Subscribe([&](int) { ++heard; });
  wallet->AddGameCurrency(5);
  EXPECT_EQ(currency->text, "Quillet  25");
  shop->ClosePanel();
  wallet->AddGameCurrency(5);
  EXPECT_EQ(currency->text, "Quillet  30") << "a closed, enabled shop keeps its label current";
  shop->SetEnabled(false);
  wallet->AddGameCurrency(5);
  // The wallet holds 35 by now, while the label keeps the last value it was given.
  EXPECT_EQ(currency->text, "Quillet  30");
  EXPECT_EQ(heard, 3);
}

TEST_F(ShopWorld, ThePlainPanelIsRestyledIntoRowColumnAndPortrait) {
  MakeShop({Hero("LayInfo", {{"Id", "Lay"}})});
  EXPECT_TRUE(manu->activeSelf());
  // The scroll view was created under the body, so its new parent shows that the layout really
  // moved it.
  EXPECT_EQ(heroScroll->parent(), manu) << "the hero row moves into Manu";
  EXPECT_FALSE(heroScrollbar->activeSelf());
  auto* rowScroll = heroScroll->GetComponent<engine::ScrollRect>();
  EXPECT_EQ(rowScroll->movementType, engine::ScrollMovementType::Clamped);
  EXPECT_TRUE(rowScroll->horizontal);
  EXPECT_FALSE(rowScroll->vertical);
  // MakeShop left this link empty. Without it the row would have nothing to scroll.
  EXPECT_EQ(rowScroll->content.Get(), heroContent->GetComponent<RectTransform>());
  EXPECT_FALSE(heroContent->parent()->GetComponent<engine::Mask>()->showMaskGraphic);
  auto* row = heroContent->GetComponent<engine::HorizontalLayoutGroup>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->spacing, 16);
  EXPECT_EQ(heroContent->GetComponent<engine::ContentSizeFitter>()->horizontalFit, engine::FitMode::PreferredSize);
  // The row's content is fitted to its preferred width, so each button needs a preferred width of
  // its own to take up space.
  EXPECT_EQ(heroTemplate->GetComponent<engine::LayoutElement>()->preferredWidth, 160);

  const auto* column = upgradeScroll->GetComponent<RectTransform>();
  // The column starts at 28% of the width and the portrait ends there, as checked below. The two
  // anchors have to change together, or the areas will overlap or leave a gap.
  EXPECT_EQ(column->anchorMin(), (engine::Vec2{0.28f, 0}));
  EXPECT_EQ(column->offsetMin(), (engine::Vec2{36, 108}));
  EXPECT_EQ(column->offsetMax(), (engine::Vec2{-24, -190}));
  EXPECT_EQ(upgradeScroll->GetComponent<engine::ScrollRect>()->scrollSensitivity, 35);
  EXPECT_EQ(upgradeContent->GetComponent<engine::VerticalLayoutGroup>()->spacing, 14);
  EXPECT_EQ(upgradeContent->GetComponent<engine::ContentSizeFitter>()->verticalFit, engine::FitMode::PreferredSize);

  EXPECT_EQ(shop->selectedHeroPortrait.Get(), portraitImage);
  EXPECT_TRUE(portraitImage->preserveAspect);
  EXPECT_EQ(portraitImage->GetComponent<RectTransform>()->anchorMax(), (engine::Vec2{0.28f, 1}));

  // The column reflows as cards fold: six collapsed cards of 140, spaced 14, padded 10 + 10.
  Frame();
  // That makes 840 + 70 + 20 = 930. The content was created with a height of 0, so the value can
  // only come from the layout.
  EXPECT_NEAR(upgradeContent->GetComponent<RectTransform>()->rect().height, 6 * 140 + 5 * 14 + 20, 0.5f);
}

TEST_F(ShopWorld, APanelOutsideScrollViewsIsLeftUnstyledAndHasNoLargePortrait) {
  MakeShop({Hero("BareInfo", {{"Id", "Bare"}})}, /*withLayoutTree=*/false);
  EXPECT_EQ(heroScroll->parent(), panel);
  // The body does hold an "Image" here as well, but without the scroll views the shop must not
  // adopt it.
  EXPECT_EQ(shop->selectedHeroPortrait.Get(), nullptr);
  EXPECT_EQ(Card(1)->sectionName->text, "1 Sigilette  ·  1 Quillet") << "the cards still work";
}

// ------------------------------------------------------------------ the level cards

TEST_F(ShopWorld, EachCardShowsItsLevelPriceAndDescriptionWithThePlaceholderWhenBlank) {
  // Level 2 has a negative cost and a blank description, shown as 0 and as the placeholder. Level
  // 3 is listed twice, and the first entry wins for both price and text. Levels 4 to 6 have no
  // entry and show a price of 1.
  auto hero = Hero("DescInfo", {{"Id", "Desc"},
                                {"levelEffects",
                                 {{{"level", 1}, {"cost", 40}, {"description", "挥砍伤害提升"}},
                                  {{"level", 2}, {"cost", -5}, {"description", "  "}},
                                  {{"level", 3}, {"cost", 1}, {"description", "first"}},
                                  {{"level", 3}, {"cost", 2}, {"description", "second"}}}}});
  engine::Settings::SetInt("HeroUpgrade.Desc.Level", 2);
  MakeShop({hero});
  struct Want {
    const char* title;
    const char* description;
  };
  const Want want[] = {{"1 Sigilette  ·  40 Quillet", "挥砍伤害提升"}, {"2 Sigilette  ·  0 Quillet", "升级效果待配置"},
                       {"3 Sigilette  ·  1 Quillet", "first"},          {"4 Sigilette  ·  1 Quillet", "升级效果待配置"},
                       {"5 Sigilette  ·  1 Quillet", "升级效果待配置"}, {"6 Sigilette  ·  1 Quillet", "升级效果待配置"}};
  for (int level = 1; level <= 6; ++level) {
    const SkillDescriptionView* c = Card(level);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionName->text, want[level - 1].title);
    // The text is filled in even though the card is folded and its description object hidden, so
    // unfolding only has to reveal it.
    EXPECT_EQ(c->effectDescription->text, want[level - 1].description) << level;
    EXPECT_FALSE(c->effectDescription->gameObject()->activeSelf()) << "folded";
  }
  EXPECT_EQ(States(), "BBN---");
  EXPECT_EQ(Card(3)->upgradeButtonLabel->text, "升级  1");
}

TEST_F(ShopWorld, ABareTemplateGetsItsUpgradeButtonAndDescriptionBuiltAndFoldsToItsOwnHeight) {
  struct Case {
    float templateHeight;
    float collapsed, expanded;
  };
  // Both cases unfold by the same 126.3: 140 becomes 266.3 and 101.12 becomes 227.42. The second
  // template has no height of its own, so a fallback height is used in its place.
  for (const Case& c : {Case{140, 140, 266.3f}, Case{0, 101.12f, 227.42f}}) {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("CardTest");
    GameObject* column = Rect("Column", nullptr, {900, 1000});
    // The column has to control its children's heights, otherwise the preferred height set by the
    // card would never reach its rectangle.
    column->AddComponent<engine::VerticalLayoutGroup>()->childControlHeight = true;
    GameObject* card = Rect("Card", column, {900, c.templateHeight});
    GameObject* title = Rect("SectionName", card);
    title->AddComponent<engine::Text>();
    auto* view = card->AddComponent<SkillDescriptionView>();
    // The card is for level 3 at a price of 20 with level 2 owned, and it is set up without a
    // shop. Building the missing parts must therefore work with a null first argument.
    view->Configure(nullptr, {3, 20, "效果"}, 2);

    const engine::GameObject* built = card->FindChild("Upgrade");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(view->upgradeButton.Get(), built->GetComponent<engine::Button>());
    const auto* rt = built->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchorMin(), (engine::Vec2{1, 0.5f}));
    EXPECT_EQ(rt->anchoredPosition(), (engine::Vec2{-100.5f, 0}));
    EXPECT_EQ(rt->sizeDelta(), (engine::Vec2{149.973f, 100}));
    EXPECT_EQ(view->upgradeButtonLabel->text, "升级  20");
    EXPECT_TRUE(built->activeSelf()) << "level 3 is next after 2";
    ASSERT_NE(card->FindChild("EffectDescription"), nullptr);
    EXPECT_EQ(view->effectDescription->text, "效果");

    EXPECT_FLOAT_EQ(view->collapsedHeight, c.collapsed);
    EXPECT_FLOAT_EQ(view->layoutElement->preferredHeight, c.collapsed);
    // The second argument asks for the change at once. No frame follows, so the height checks
    // below would fail if the card were animated instead.
    view->SetExpanded(true, true);
    EXPECT_FLOAT_EQ(view->layoutElement->preferredHeight, c.expanded);
    EXPECT_NEAR(card->GetComponent<RectTransform>()->rect().height, c.expanded, 0.01f) << "the column reflowed at once";
  }
}

TEST_F(ShopWorld, FoldingAnimatesOnUnscaledTimeAndANewSelectionRetargetsEveryCard) {
  MakeShop({Hero("AnimInfo", {{"Id", "Anim"}})});
  shop->OpenPanel();
  // With the scale at 0, scaled frame time is zero as well. A fold driven by it would never get
  // beyond its start.
  engine::Time::SetTimeScale(0);  // paused: cards still unfold
  SkillDescriptionView* one = Card(1);
  SkillDescriptionView* two = Card(2);
  one->Select();
  EXPECT_TRUE(one->layoutRoutine);
  // Read before any frame has run. The value must lie strictly between 140 and 266.3, so the
  // animation has begun but has not jumped to its end.
  const float first = one->layoutElement->preferredHeight;
  EXPECT_GT(first, 140) << "the first step runs at once";
  EXPECT_LT(first, 266.3f);
  Frames(3);
  // Card 1 is caught halfway, so it has to turn back from its current height. A finished unfold
  // would not test the change of target.
  two->Select();  // while card 1 is still unfolding
  EXPECT_FALSE(one->expanded());
  EXPECT_TRUE(two->expanded());
  EXPECT_TRUE(one->layoutRoutine) << "card 1 now folds back";
  // Long enough for both folds to finish. The exact heights and the ended routines show that they
  // stop on their targets and do not just come near.
  Frames(60);
  EXPECT_FLOAT_EQ(one->layoutElement->preferredHeight, 140);
  EXPECT_FLOAT_EQ(two->layoutElement->preferredHeight, 266.3f);
  EXPECT_FALSE(one->layoutRoutine);
  EXPECT_FALSE(two->layoutRoutine);
  EXPECT_TRUE(two->effectDescription->gameObject()->activeSelf());
  EXPECT_FALSE(one->effectDescription->gameObject()->activeSelf());
  // The time scale is global, so leaving it at 0 would freeze scaled time for whatever runs next.
  engine::Time::SetTimeScale(1);
}

// ------------------------------------------------------------------ the shop-open button

TEST_F(ShopWorld, TheOpenButtonHidesWithoutAShopAndOpensTheSceneShop) {
  GameObject* hud = Rect("HUD", nullptr);
  auto* openButton = MakeButton("OpenShop", hud);
  // No shop exists yet, so the button has to come up hidden: invisible, not catching the pointer
  // and not clickable.
  auto* opener = openButton->gameObject()->AddComponent<ShopOpenButton>();
  auto* group = openButton->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "added when missing";
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(openButton->interactable());
  {
    engine::Log::Capture log;
    // Called directly because the button is disabled at this point. Opening without a shop must
    // only log the message.
    opener->OpenShop();
    EXPECT_TRUE(log.Contains("ShopOpenButton: 当前场景中没有找到 HeroUpgradeShop。"));
  }

  MakeShop({Hero("OpenInfo", {{"Id", "Open"}})});
  shop->gameObject()->SetActive(false);  // an inactive shop is still found
  // Nothing tells the opener about the new shop. It has to find it by itself within this time and
  // show the button.
  Seconds(0.3f);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(openButton->interactable());
  openButton->Press();
  // The shop's own object was inactive, so the press must activate it before opening. An open shop
  // on an inactive object would stay invisible.
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace game_test
