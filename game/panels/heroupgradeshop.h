// The hero-upgrade shop: a modal panel where the player buys upgrade levels for the heroes with the
// currency (Quillet). A row of hero buttons across the top, the chosen hero's large portrait, and a
// column of six level cards (SkillDescriptionView) for levels 1 to 6.
//
// Buying: levels go strictly in order, each at the price of its HeroLevelEffect (a negative cost is
// paid as 0). The purchase goes through the save-data owner, which writes the currency and the
// level into the save file in one write and then the stored setting "HeroUpgrade.<id>.Level" that
// bodies read (see game/save/playerdatamanager.h): a crash can neither give a level for free nor take
// currency for nothing. A refused purchase (no save-data owner, too little currency, a level
// already bought or not the next one, a failed write) changes nothing; the status line says why
// (too little currency names the amount missing). A purchase that goes through, and every showing
// of a hero, clears it. A bought level raises `Level` of every live body of that hero, benched
// ones included, never lowering it.
//
// The hero row's buttons read the heroes' names (HeroInfo::ShownName); their objects keep the id.
//
// The hero id is HeroInfo::Id, or the asset's name when Id is blank, and "Unknown" without an asset.
// A stored level outside 0 to 6 (a hand-edited setting) reads as the nearest end.
//
// Lifecycle: creation restyles the panel (HeroUpgradeShopLayout), hides the optional buy button,
// binds the close button, builds the hero row and shows the first hero; the currency label follows
// GameCurrencyChanged (subscribed at most once; at creation, at start and on every opening, as the
// save-data owner may come up after the shop). Opening rebuilds the shown hero's cards from the
// stored level, all folded. Disabling stops listening and gives the input lock back. The shop keeps
// the chosen hero across closing and reopening.
//
// ShopOpenButton sits on a HUD or menu button: it opens the scene's shop and, checked four times a
// second on unscaled time (also while paused), turns invisible and inert where there is none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "combat/data/heroinfo.h"
#include "engine/core/scene.h"
#include "game/panels/modalpanelcontroller.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;
}  // namespace engine

class PlayerDataManager;
class SkillDescriptionView;

class HeroUpgradeShop : public ModalPanelController {
  VEL_COMPONENT(HeroUpgradeShop, ModalPanelController)

 public:
  static inline engine::Ref<HeroUpgradeShop> Instance;

  std::vector<engine::AssetRef<HeroInfo>> heroInfos;  // button order; empty entries get no button
  engine::Ref<engine::Transform> heroListContent;
  engine::Ref<engine::Button> heroButtonTemplate;  // also the first hero's button
  engine::Ref<engine::Transform> upgradeListContent;
  engine::Ref<SkillDescriptionView> skillDescriptionTemplate;
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::Text> statusText;  // optional: why the last purchase was refused
  engine::Ref<engine::Button> buyButton;  // optional; hidden at creation
  engine::Ref<engine::Button> closeButton;
  std::vector<engine::Ref<SkillDescriptionView>> upgradeViews;  // levels 1 to 6 of the shown hero
  engine::AssetRef<HeroInfo> selectedHero;
  std::optional<HeroLevelEffect> selectedEffect;
  engine::Ref<engine::Image> selectedHeroPortrait;

  void OpenPanel() override;

  void BuildHeroButtons();
  void ConfigureHeroButton(engine::Button* button, const engine::AssetRef<HeroInfo>& hero);
  static void ConfigureHeroLabel(engine::Text* label);
  static engine::Image* CreatePortraitImage(engine::Transform* button);

  void SelectFirstHero();
  void ShowHero(const engine::AssetRef<HeroInfo>& hero);
  SkillDescriptionView* CreateUpgradeView(int level, int purchasedLevel);

  void SelectUpgrade(SkillDescriptionView* view, const HeroLevelEffect& effect);
  void PurchaseUpgrade(SkillDescriptionView* view, const HeroLevelEffect& effect);
  // Buys `selectedEffect` for `selectedHero`; true when it was bought.
  bool PurchaseSelectedUpgrade();
  void UpdateBuyButton();

  void SubscribeCurrency();
  void HandleCurrencyChanged(int newTotal);
  void RefreshCurrency();
  // Writes the status line (an empty message clears it).
  void SetStatus(const std::string& message);
  // What the status line says for a purchase refused for too little currency.
  [[nodiscard]] static std::string ShortOfCurrencyText(int missing);

  static void ApplyLevelToLiveHero(const HeroInfo* hero, int level);
  [[nodiscard]] static int GetPurchasedLevel(const HeroInfo* hero);
  [[nodiscard]] static std::string GetSaveKey(const HeroInfo* hero);
  [[nodiscard]] static std::string GetHeroId(const HeroInfo* hero);

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<HeroUpgradeShop>& t);

 private:
  void Unsubscribe();
  // Says why a purchase did not go through; always false.
  bool Refuse(const std::string& why);
  engine::Ref<PlayerDataManager> currencyListened_;
};

class ShopOpenButton : public engine::Component {
  VEL_COMPONENT(ShopOpenButton, engine::Component)

 public:
  static constexpr float kCheckInterval = 0.25f;  // unscaled seconds

  engine::Ref<engine::Button> button;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float nextAvailabilityCheck = 0;

  void OpenShop();
  void RefreshAvailability();
  [[nodiscard]] static HeroUpgradeShop* FindShop();

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<ShopOpenButton>& t);
};
