/*
 * Runs the hero-upgrade shop and the button that opens it. Building the hero row ends by showing
 * the first hero, and showing a hero rebuilds the column of level cards from the stored level.
 * Purchases run on the shared selection: a hero, a copy of one level's effect and the list of live
 * cards. Purchased levels are not cached here but read from the settings whenever needed, so
 * cards, buy button and purchase checks agree. The opener finds the shop through the static
 * instance first and by a scene search otherwise.
 */
#include "game/panels/heroupgradeshop.h"

#include <algorithm>

#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/store/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/panels/heroupgradeshoplayout.h"
#include "game/panels/panelbuild.h"
#include "game/panels/skilldescriptionview.h"
#include "game/save/playerdatamanager.h"

VEL_REGISTER_COMPONENT(HeroUpgradeShop);
VEL_REGISTER_COMPONENT(ShopOpenButton);

void HeroUpgradeShop::Reflect(engine::TypeBuilder<HeroUpgradeShop>& t) {
  t.Field("heroInfos", &HeroUpgradeShop::heroInfos)
      .Field("heroListContent", &HeroUpgradeShop::heroListContent)
      .Field("heroButtonTemplate", &HeroUpgradeShop::heroButtonTemplate)
      .Field("upgradeListContent", &HeroUpgradeShop::upgradeListContent)
      .Field("skillDescriptionTemplate", &HeroUpgradeShop::skillDescriptionTemplate)
      .Field("currencyText", &HeroUpgradeShop::currencyText)
      .Field("statusText", &HeroUpgradeShop::statusText)
      .Field("buyButton", &HeroUpgradeShop::buyButton)
      .Field("closeButton", &HeroUpgradeShop::closeButton)
      .Field("upgradeViews", &HeroUpgradeShop::upgradeViews)
      .Field("selectedHero", &HeroUpgradeShop::selectedHero)
      .Field("selectedEffect", &HeroUpgradeShop::selectedEffect)
      .Field("selectedHeroPortrait", &HeroUpgradeShop::selectedHeroPortrait);
  t.Method("OpenPanel", &HeroUpgradeShop::OpenPanel)
      .Method("ClosePanel", &HeroUpgradeShop::ClosePanel)
      .Method("PurchaseSelectedUpgrade", &HeroUpgradeShop::PurchaseSelectedUpgrade)
      .Method("SelectFirstHero", &HeroUpgradeShop::SelectFirstHero)
      .Method("RefreshCurrency", &HeroUpgradeShop::RefreshCurrency);
}

namespace {

constexpr engine::Color kHeroButtonColor{0.08f, 0.08f, 0.1f, 0.92f};

engine::RectTransform* RectOf(const engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// `parent` must not be null. The copy is switched on even when its template is hidden, and callers
// handle a null result.
engine::GameObject* CopyInto(const engine::GameObject* original, engine::Transform* parent, std::string name) {
  engine::InstantiateParams p;
  p.parent = parent->gameObject();
  p.worldPositionStays = true;  // the copy keeps the template's pose inside the container
  p.active = true;
  p.name = std::move(name);
  return engine::Instantiate(original, p);
}

}  // namespace

// ------------------------------------------------------------------ lifecycle

void HeroUpgradeShop::Awake() {
  // The shop that last woke or opened is the one ShopOpenButton finds first.
  Instance = this;
  // Has to run before the hero row is built: that step shows the first hero, whose picture goes
  // into the portrait returned here.
  selectedHeroPortrait =
      HeroUpgradeShopLayout::Apply(heroListContent.Get(), heroButtonTemplate.Get(), upgradeListContent.Get());
  if (engine::Button* b = buyButton.Get()) {
    b->onClick.RemoveAllListeners();
    b->gameObject()->SetActive(false);  // the cards' own upgrade buttons buy
  }
  if (engine::Text* t = currencyText.Get()) t->gameObject()->SetActive(true);
  if (engine::Button* b = closeButton.Get()) {
    b->onClick.RemoveAllListeners();
    // The listener holds a Ref instead of `this`, so a click that arrives after the shop is gone
    // finds null and does nothing.
    b->onClick.AddListener([self = engine::Ref<HeroUpgradeShop>(this)] {
      if (HeroUpgradeShop* s = self.Get()) s->ClosePanel();
    });
  }
  BuildHeroButtons();
  SubscribeCurrency();
  RefreshCurrency();
}

void HeroUpgradeShop::Start() {
  ModalPanelController::Start();
  // The save-data owner is made by the game manager, possibly after this shop woke.
  SubscribeCurrency();
  // Currency may have changed before the subscription existed, and no event reports that, so the
  // label is read afresh.
  RefreshCurrency();
}

void HeroUpgradeShop::OnDisable() {
  // The currency subscription captures a raw `this`, so it must not outlive the time the shop is
  // listening; OpenPanel subscribes again.
  Unsubscribe();
  ModalPanelController::OnDisable();
}

void HeroUpgradeShop::OpenPanel() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  Instance = this;
  SubscribeCurrency();
  RefreshCurrency();
  if (engine::Button* b = closeButton.Get()) {
    b->gameObject()->SetActive(true);
    // Clearing first keeps exactly one close listener however often the panel is opened.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self = engine::Ref<HeroUpgradeShop>(this)] {
      if (HeroUpgradeShop* s = self.Get()) s->ClosePanel();
    });
    b->gameObject()->SetAsLastSibling();
  }
  ModalPanelController::OpenPanel();
  // The hero already chosen is shown again rather than left as it was, so levels that changed
  // while the panel was closed appear on the cards.
  if (selectedHero.Get()) ShowHero(selectedHero);
  else SelectFirstHero();
}

// ------------------------------------------------------------------ the hero row

void HeroUpgradeShop::BuildHeroButtons() {
  engine::Transform* content = heroListContent.Get();
  engine::Button* templateButton = heroButtonTemplate.Get();
  // Returns before SelectFirstHero as well, so without a container or template no hero is shown by
  // this call.
  if (!content || !templateButton) return;
  // The template must survive: it serves as the first button and as the source of the other
  // copies.
  panelbuild::DestroyChildrenExcept(content, templateButton->gameObject());

  bool first = true;
  // With entries A, empty, B: A takes over the template itself, the empty one is skipped and B
  // gets a copy. That copy is made after the template was set up for A, so ConfigureHeroButton has
  // to overwrite name, listener, label and portrait.
  for (const engine::AssetRef<HeroInfo>& hero : heroInfos) {
    if (!hero.Get()) continue;
    engine::Button* b = templateButton;
    if (!first) {
      engine::GameObject* copy = CopyInto(templateButton->gameObject(), content, "角色_" + GetHeroId(hero.Get()));
      b = copy ? copy->GetComponent<engine::Button>() : nullptr;
    }
    first = false;
    if (b) ConfigureHeroButton(b, hero);
  }

  // The scroll position is a fraction of the content's size, so the layout must be up to date
  // before it is set.
  engine::Canvas::ForceUpdateCanvases();
  if (engine::RectTransform* rt = RectOf(content)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  if (const engine::Transform* up = content->parent())
    if (auto* scroll = up->gameObject()->GetComponentInParent<engine::ScrollRect>()) scroll->SetNormalizedPosition(0, 0);
  SelectFirstHero();
}

void HeroUpgradeShop::ConfigureHeroButton(engine::Button* button, const engine::AssetRef<HeroInfo>& hero) {
  if (!button) return;
  const HeroInfo* info = hero.Get();
  const std::string id = GetHeroId(info);
  engine::GameObject* o = button->gameObject();
  o->SetName("角色_" + id);
  o->SetActive(true);
  button->onClick.RemoveAllListeners();
  // The hero reference is captured by value, so the button keeps working if `heroInfos` is changed
  // later.
  button->onClick.AddListener([self = engine::Ref<HeroUpgradeShop>(this), hero] {
    if (HeroUpgradeShop* s = self.Get()) s->ShowHero(hero);
  });

  if (auto* label = o->GetComponentInChildren<engine::Text>(true)) {
    label->gameObject()->SetActive(true);
    label->SetText(info ? info->ShownName() : id);
    ConfigureHeroLabel(label);
  }
  auto* image = HeroUpgradeShopLayout::GetOrAdd<engine::Image>(o);
  // Drops any sprite from the template, leaving a plain background in the button colour behind the
  // portrait.
  image->SetSprite(std::shared_ptr<engine::Sprite>{});
  image->color = kHeroButtonColor;
  button->targetGraphic = image;

  if (engine::Image* portrait = CreatePortraitImage(button->transform()); portrait && info) {
    portrait->SetSprite(info->sprite.Shared());
    portrait->preserveAspect = true;
    portrait->color = engine::Color::White();
  }
}

void HeroUpgradeShop::ConfigureHeroLabel(engine::Text* label) {
  if (!label) return;
  HeroUpgradeShopLayout::ConfigureTemplateLabel(label);
  label->gameObject()->SetAsLastSibling();
}

engine::Image* HeroUpgradeShop::CreatePortraitImage(engine::Transform* button) {
  if (!button) return nullptr;
  engine::GameObject* owner = button->gameObject();
  // Looks the child up by name because rebuilt buttons and copies of the template already have
  // one; adding another would stack portraits.
  engine::GameObject* portrait = owner->FindChild("Portrait");
  if (!portrait) {
    portrait = owner->scene()->CreateObject("Portrait", owner);
    portrait->SetLayer(owner->layer());
    portrait->AddComponent<engine::RectTransform>();
  }
  auto* image = HeroUpgradeShopLayout::GetOrAdd<engine::Image>(portrait);
  panelbuild::Stretch(HeroUpgradeShopLayout::GetOrAdd<engine::RectTransform>(portrait), {6, 6}, {-6, -6});
  portrait->SetAsFirstSibling();
  // Leaves pointer hits to the button's own background image.
  image->raycastTarget = false;
  return image;
}

// Without a usable entry nothing happens and the earlier selection stays.
void HeroUpgradeShop::SelectFirstHero() {
  for (const engine::AssetRef<HeroInfo>& hero : heroInfos)
    if (hero.Get()) {
      ShowHero(hero);
      return;
    }
}

// ------------------------------------------------------------------ the level column

void HeroUpgradeShop::ShowHero(const engine::AssetRef<HeroInfo>& hero) {
  // Set before the cards are made, because CreateUpgradeView reads `selectedHero`. OpenPanel
  // passes that very field, so this can be a self-assignment.
  selectedHero = hero;
  selectedEffect.reset();
  // The list is emptied before the cards it refers to are destroyed below.
  upgradeViews.clear();
  SetStatus("");
  const HeroInfo* info = hero.Get();
  if (engine::Image* portrait = selectedHeroPortrait.Get()) {
    portrait->SetSprite(info ? info->sprite.Shared() : nullptr);
    portrait->preserveAspect = true;
    portrait->color = engine::Color::White();
  }
  engine::Transform* content = upgradeListContent.Get();
  const SkillDescriptionView* card = skillDescriptionTemplate.Get();
  if (!content || !card) return;
  // A template kept inside the column itself is spared: without it no later hero could be shown.
  panelbuild::DestroyChildrenExcept(content, card->gameObject());
  // Read once, so that all cards of this pass are built against the same level.
  const int purchased = GetPurchasedLevel(info);
  for (int level = HeroInfo::kMinLevel; level <= HeroInfo::kMaxLevel; ++level) CreateUpgradeView(level, purchased);
  UpdateBuyButton();
}

// Returns null and adds nothing to `upgradeViews` when a card cannot be made, so an index in that
// list is not a reliable level number.
SkillDescriptionView* HeroUpgradeShop::CreateUpgradeView(int level, int purchasedLevel) {
  const HeroInfo* info = selectedHero.Get();
  const SkillDescriptionView* card = skillDescriptionTemplate.Get();
  engine::Transform* content = upgradeListContent.Get();
  if (!info || !card || !content) return nullptr;
  const HeroLevelEffect effect = info->GetLevelEffect(level);
  engine::GameObject* copy = CopyInto(card->gameObject(), content, "SkillDescription_" + std::to_string(level));
  auto* view = copy ? copy->GetComponent<SkillDescriptionView>() : nullptr;
  if (!view) return nullptr;
  // The card receives the shop itself, which lets it call back for selection and purchase.
  view->Configure(this, effect, purchasedLevel);
  upgradeViews.emplace_back(view);
  return view;
}

void HeroUpgradeShop::SelectUpgrade(SkillDescriptionView* view, const HeroLevelEffect& effect) {
  selectedEffect = effect;
  // Unfolds the given card and folds the others; a null view folds them all.
  for (const engine::Ref<SkillDescriptionView>& card : upgradeViews)
    if (SkillDescriptionView* c = card.Get()) c->SetExpanded(c == view, false);
  UpdateBuyButton();
}

void HeroUpgradeShop::PurchaseUpgrade(SkillDescriptionView* view, const HeroLevelEffect& effect) {
  // Selection comes first because the purchase reads `selectedEffect`. It remains selected when
  // the purchase is refused.
  SelectUpgrade(view, effect);
  PurchaseSelectedUpgrade();
}

bool HeroUpgradeShop::PurchaseSelectedUpgrade() {
  const HeroInfo* hero = selectedHero.Get();
  // Nothing chosen is the one failure that leaves the status line untouched.
  if (!hero || !selectedEffect) return false;
  const int level = selectedEffect->level;
  const int purchased = GetPurchasedLevel(hero);
  // With level 2 stored, choosing 2 is refused as already bought, choosing 4 asks for 3 first, and
  // only 3 goes on to the price check.
  if (purchased >= level) return Refuse("已购买");
  if (level != purchased + 1) return Refuse("请先购买 " + std::to_string(purchased + 1) + " Sigilette");
  const int price = selectedEffect->Price();
  PlayerDataManager* data = PlayerDataManager::instance.Get();
  if (!data) return Refuse("没有存档，无法购买");
  // Checked here so the message can give the gap: a price of 450 against 300 owned reports 150
  // missing.
  if (data->GameCurrency() < price) return Refuse(ShortOfCurrencyText(price - data->GameCurrency()));
  // Currency and level in one write of the save file; the setting follows and is flushed.
  if (data->TryPurchaseHeroLevel(GetHeroId(hero), level, price) != PlayerDataManager::PurchaseResult::Bought)
    return Refuse("存档写入失败，未购买");
  SetStatus("");
  ApplyLevelToLiveHero(hero, level);
  // The cards are updated in place, not rebuilt, so the list and the selection survive a purchase.
  for (const engine::Ref<SkillDescriptionView>& card : upgradeViews)
    if (SkillDescriptionView* c = card.Get()) c->RefreshUnlockState(level);
  UpdateBuyButton();
  return true;
}

void HeroUpgradeShop::UpdateBuyButton() {
  engine::Button* b = buyButton.Get();
  if (!b) return;
  const int stored = GetPurchasedLevel(selectedHero.Get());
  // With level 2 stored, selecting 3 enables the button, 1 disables it and reads as bought, and 5
  // shows its price but stays disabled.
  b->SetInteractable(selectedEffect && selectedEffect->level == stored + 1);
  auto* label = b->gameObject()->GetComponentInChildren<engine::Text>(true);
  if (!label) return;
  if (!selectedEffect) label->SetText("选择Sigilette");
  else if (selectedEffect->level <= stored) label->SetText("已购买");
  else label->SetText("升级  " + std::to_string(selectedEffect->Price()));
}

// ------------------------------------------------------------------ the currency label

void HeroUpgradeShop::SubscribeCurrency() {
  PlayerDataManager* data = PlayerDataManager::instance.Get();
  // An existing subscription is left alone here; Start and OpenPanel try again.
  if (!data) return;
  Unsubscribe();
  // `this` is also the owner token by which Unsubscribe removes the listener.
  data->GameCurrencyChanged.Subscribe([this](int total) { HandleCurrencyChanged(total); }, this);
  currencyListened_ = data;
}

void HeroUpgradeShop::Unsubscribe() {
  // Uses the remembered owner, not the current instance, since the instance may have been replaced
  // since subscribing.
  if (PlayerDataManager* old = currencyListened_.Get()) old->GameCurrencyChanged.UnsubscribeOwner(this);
  currencyListened_ = nullptr;
}

// The total passed in is ignored; the label reads the owner again, so both routes show the same
// figure.
void HeroUpgradeShop::HandleCurrencyChanged(int) { RefreshCurrency(); }

void HeroUpgradeShop::RefreshCurrency() {
  engine::Text* t = currencyText.Get();
  if (!t) return;
  t->gameObject()->SetActive(true);
  const PlayerDataManager* data = PlayerDataManager::instance.Get();
  t->SetText("Quillet  " + std::to_string(data ? data->GameCurrency() : 0));
}

void HeroUpgradeShop::SetStatus(const std::string& message) {
  engine::Text* t = statusText.Get();
  if (!t) return;
  t->gameObject()->SetActive(true);
  t->SetText(message);
}

std::string HeroUpgradeShop::ShortOfCurrencyText(int missing) { return "Quillet不足，还差 " + std::to_string(missing); }

bool HeroUpgradeShop::Refuse(const std::string& why) {
  SetStatus(why);
  return false;
}

// ------------------------------------------------------------------ stored levels

void HeroUpgradeShop::ApplyLevelToLiveHero(const HeroInfo* hero, int level) {
  if (!hero) return;
  for (Mainbehavier* body : engine::FindObjectsOfType<Mainbehavier>(true))
    if (body->Info.Get() == hero) body->Level = std::max(body->Level, level);
}

std::string HeroUpgradeShop::GetHeroId(const HeroInfo* hero) { return hero ? hero->HeroId() : "Unknown"; }

std::string HeroUpgradeShop::GetSaveKey(const HeroInfo* hero) { return HeroInfo::UpgradeSettingKey(GetHeroId(hero)); }

int HeroUpgradeShop::GetPurchasedLevel(const HeroInfo* hero) {
  const std::string key = GetSaveKey(hero);
  const int stored = engine::Settings::GetInt(key, 0);
  // A stored 9 reads as 6 and -2 as 0; the setting itself is not rewritten. The warning is keyed
  // by setting, so frequent reads do not flood the log.
  const int level = std::clamp(stored, 0, HeroInfo::kMaxLevel);
  if (level != stored)
    engine::Log::Once(engine::LogLevel::Warning, "HeroUpgradeShop.level." + key,
                      "HeroUpgradeShop: stored " + key + " = " + std::to_string(stored) + " is outside 0 to " +
                          std::to_string(HeroInfo::kMaxLevel) + "; read as " + std::to_string(level));
  return level;
}

// ------------------------------------------------------------------ the opener

void ShopOpenButton::Reflect(engine::TypeBuilder<ShopOpenButton>& t) {
  t.Field("button", &ShopOpenButton::button)
      .Field("canvasGroup", &ShopOpenButton::canvasGroup)
      .Field("nextAvailabilityCheck", &ShopOpenButton::nextAvailabilityCheck);
  t.Method("OpenShop", &ShopOpenButton::OpenShop).Method("RefreshAvailability", &ShopOpenButton::RefreshAvailability);
}

void ShopOpenButton::Awake() {
  // A button assigned beforehand takes precedence over the one on this object.
  if (!button) button = GetComponent<engine::Button>();
  canvasGroup = HeroUpgradeShopLayout::GetOrAdd<engine::CanvasGroup>(gameObject());
  if (engine::Button* b = button.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self = engine::Ref<ShopOpenButton>(this)] {
      if (ShopOpenButton* s = self.Get()) s->OpenShop();
    });
  }
  RefreshAvailability();
}

void ShopOpenButton::Update() {
  const float now = engine::Time::unscaledTime();
  if (now < nextAvailabilityCheck) return;
  // Counted from the current time, so a long frame causes one check, not several: a check at 10.1
  // sets the next for 10.35.
  nextAvailabilityCheck = now + kCheckInterval;
  RefreshAvailability();
}

void ShopOpenButton::RefreshAvailability() {
  const bool available = FindShop() != nullptr;
  if (engine::Button* b = button.Get()) b->SetInteractable(available);
  // Hidden through the canvas group instead of deactivating the object, which would stop Update
  // and with it the check that brings the button back.
  if (engine::CanvasGroup* g = canvasGroup.Get()) {
    g->alpha = available ? 1 : 0;
    g->blocksRaycasts = available;
    g->interactable = available;
  }
}

HeroUpgradeShop* ShopOpenButton::FindShop() {
  if (HeroUpgradeShop* s = HeroUpgradeShop::Instance.Get()) return s;
  // Covers a shop that has not woken yet and so has not set `Instance`; inactive objects are
  // searched too.
  return engine::FindObjectOfType<HeroUpgradeShop>(true);
}

void ShopOpenButton::OpenShop() {
  HeroUpgradeShop* shop = FindShop();
  // The shop can disappear between two availability checks while the button still accepts clicks,
  // so it is looked up again here.
  if (!shop) {
    engine::Log::Warning("ShopOpenButton: 当前场景中没有找到 HeroUpgradeShop。 (" + gameObject()->name() + ")");
    return;
  }
  if (!shop->gameObject()->activeSelf()) shop->gameObject()->SetActive(true);
  shop->OpenPanel();
}
