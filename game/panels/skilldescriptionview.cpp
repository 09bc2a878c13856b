/*
 * Fills and runs one level card: title, completed mark, purchase button and a fold-out
 * description. Configure is the entry point: it stores the shop and the effect, finds or builds
 * the missing parts, folds the card without animation, then writes the texts and wires the clicks.
 * RefreshUnlockState turns a purchased level into what the card shows and can be called again on
 * its own. Clicks go to the shop through Select and Upgrade, while SetExpanded animates the layout
 * element's preferred height and has the parent laid out again at each step.
 */
#include "game/panels/skilldescriptionview.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/panels/heroupgradeshop.h"
#include "game/panels/panelbuild.h"

VEL_REGISTER_COMPONENT(SkillDescriptionView);

void SkillDescriptionView::Reflect(engine::TypeBuilder<SkillDescriptionView>& t) {
  t.Field("button", &SkillDescriptionView::button)
      .Field("sectionName", &SkillDescriptionView::sectionName)
      .Field("completedMark", &SkillDescriptionView::completedMark)
      .Field("upgradeButton", &SkillDescriptionView::upgradeButton)
      .Field("upgradeButtonLabel", &SkillDescriptionView::upgradeButtonLabel)
      .Field("effectDescription", &SkillDescriptionView::effectDescription)
      .Field("collapsedHeight", &SkillDescriptionView::collapsedHeight)
      .Field("expandedExtraHeight", &SkillDescriptionView::expandedExtraHeight)
      .Field("layoutAnimationSpeed", &SkillDescriptionView::layoutAnimationSpeed)
      .Field("shop", &SkillDescriptionView::shop)
      .Field("effect", &SkillDescriptionView::effect)
      .Field("layoutElement", &SkillDescriptionView::layoutElement);
  t.Method("Select", &SkillDescriptionView::Select).Method("Upgrade", &SkillDescriptionView::Upgrade);
}

namespace {

std::string PriceLabel(int price) { return "升级  " + std::to_string(price); }

template <class T>
T* OnChild(const engine::GameObject* parent, const char* name) {
  // A missing child and a child without a T both give null, so callers can fall back the same way
  // for either.
  const engine::GameObject* child = parent->FindChild(name);
  return child ? child->GetComponent<T>() : nullptr;
}

engine::GameObject* MakeChild(engine::GameObject* parent, const char* name) {
  engine::GameObject* o = parent->scene()->CreateObject(name, parent);
  // The child takes its parent's layer, so anything that filters by layer treats both alike.
  o->SetLayer(parent->layer());
  o->AddComponent<engine::RectTransform>();
  return o;
}

}  // namespace

// ------------------------------------------------------------------ filling the card

// "1 Sigilette  ·  40 Quillet": the level and its price, each number apart from its word.
std::string SkillDescriptionView::TitleText(const HeroLevelEffect& effect) {
  return std::to_string(effect.level) + " Sigilette  ·  " + std::to_string(effect.Price()) + " Quillet";
}

void SkillDescriptionView::Configure(HeroUpgradeShop* owner, const HeroLevelEffect& levelEffect, int purchasedLevel) {
  effect = levelEffect;
  shop = owner;
  engine::GameObject* self = gameObject();
  if (!button) button = GetComponent<engine::Button>();
  if (!sectionName) sectionName = OnChild<engine::Text>(self, "SectionName");
  if (!completedMark) completedMark = self->FindChild("Completed");

  // Must follow the lookup of completedMark, because a button built here copies the mark's rect
  // and sprite.
  EnsureUpgradeButton();
  EnsureEffectDescription();

  EnsureLayoutElement();
  // A rect that has not been laid out yet can report no height; the stored collapsedHeight is then
  // kept.
  if (const auto* rt = GetComponent<engine::RectTransform>(); rt && rt->rect().height > 1)
    collapsedHeight = rt->rect().height;
  // Needs the description and the layout element in place, since it hides the one and sets the
  // height of the other.
  SetExpanded(false, true);

  if (engine::Text* title = sectionName.Get()) title->SetText(TitleText(levelEffect));
  if (engine::Text* text = effectDescription.Get()) text->SetText(levelEffect.ShownDescription());
  RefreshUnlockState(purchasedLevel);
  if (engine::Button* b = button.Get()) {
    // Configuring the card again would otherwise add a second listener, and one click would call
    // Select twice.
    b->onClick.RemoveAllListeners();
    // The listener holds a reference that is resolved at click time rather than a raw pointer, so
    // a click that outlives the card does nothing.
    b->onClick.AddListener([self = engine::Ref<SkillDescriptionView>(this)] {
      if (SkillDescriptionView* v = self.Get()) v->Select();
    });
  }
}

void SkillDescriptionView::RefreshUnlockState(int purchasedLevel) {
  // With purchasedLevel 2, the level 3 card shows the button, cards 1 and 2 show the mark and card
  // 4 shows neither. A card without an effect also shows neither.
  const bool next = effect && effect->level == purchasedLevel + 1;
  const bool bought = effect && purchasedLevel >= effect->level;
  if (engine::GameObject* mark = completedMark.Get()) mark->SetActive(bought);
  if (engine::Button* b = upgradeButton.Get()) {
    b->gameObject()->SetActive(next);
    b->SetInteractable(next);
    // Cleared on every refresh and added only for the next level, so repeated refreshes leave at
    // most one purchase listener.
    b->onClick.RemoveAllListeners();
    if (next)
      b->onClick.AddListener([self = engine::Ref<SkillDescriptionView>(this)] {
        if (SkillDescriptionView* v = self.Get()) v->Upgrade();
      });
  }
  if (engine::Text* label = upgradeButtonLabel.Get(); label && effect) label->SetText(PriceLabel(effect->Price()));
}

void SkillDescriptionView::Select() {
  if (HeroUpgradeShop* s = shop.Get(); s && effect) s->SelectUpgrade(this, *effect);
}

void SkillDescriptionView::Upgrade() {
  // The card checks neither price nor level here; it only needs a live shop and an effect, and
  // hands both itself and the effect over.
  if (HeroUpgradeShop* s = shop.Get(); s && effect) s->PurchaseUpgrade(this, *effect);
}

// ------------------------------------------------------------------ parts built at run time

void SkillDescriptionView::EnsureUpgradeButton() {
  // An assigned button comes first, then a child named "Upgrade", and only then is one built. A
  // button that is found keeps its own look and just has its label looked up, inactive ones
  // included.
  if (!upgradeButton) upgradeButton = OnChild<engine::Button>(gameObject(), "Upgrade");
  if (engine::Button* found = upgradeButton.Get()) {
    if (!upgradeButtonLabel) upgradeButtonLabel = found->gameObject()->GetComponentInChildren<engine::Text>(true);
    return;
  }

  engine::GameObject* built = MakeChild(gameObject(), "Upgrade");
  const engine::GameObject* mark = completedMark.Get();
  // The button can take the mark's place because the two are never shown together: a level cannot
  // be both the next one and already bought.
  CopyRect(mark ? mark->GetComponent<engine::RectTransform>() : nullptr, built->GetComponent<engine::RectTransform>());
  auto* image = built->AddComponent<engine::Image>();
  if (const engine::Image* markImage = mark ? mark->GetComponent<engine::Image>() : nullptr) {
    // A mark without a sprite name leaves the new image a plain rectangle, though the image type
    // is still copied.
    if (!markImage->spriteName().empty()) image->SetSprite(markImage->spriteName());
    image->type = markImage->type;
  }
  image->color = {0.12f, 0.12f, 0.12f, 1};
  auto* b = built->AddComponent<engine::Button>();
  b->targetGraphic = image;
  b->colors.normalColor = {1, 1, 1, 1};
  b->colors.highlightedColor = {0.75f, 1, 0.75f, 1};
  b->colors.pressedColor = {0.45f, 0.8f, 0.45f, 1};
  b->colors.disabledColor = {0.35f, 0.35f, 0.35f, 0.6f};
  upgradeButton = b;

  engine::GameObject* labelObject = MakeChild(built, "Label");
  panelbuild::Stretch(labelObject->GetComponent<engine::RectTransform>());
  auto* label = labelObject->AddComponent<engine::Text>();
  // The one game font serves every label, so the title's font is already the label's.
  label->text = "升级";
  panelbuild::StyleButtonLabel(label);
  upgradeButtonLabel = label;
}

void SkillDescriptionView::EnsureEffectDescription() {
  if (!effectDescription) effectDescription = OnChild<engine::Text>(gameObject(), "EffectDescription");
  if (effectDescription) return;

  engine::GameObject* built = MakeChild(gameObject(), "EffectDescription");
  auto* rt = built->GetComponent<engine::RectTransform>();
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({1, 1});
  // With the pivot on the top edge, the text hangs down from 8 units past collapsedHeight.
  rt->SetPivot({0.5f, 1});
  rt->SetAnchoredPosition({0, -8 - collapsedHeight});
  // The width is the card's less 24 on each side. An expandedExtraHeight of 120 gives a text
  // height of 104, while 50 gives the minimum of 60.
  rt->SetSizeDelta({-48, std::max(expandedExtraHeight - 16, 60.0f)});
  auto* text = built->AddComponent<engine::Text>();
  text->text = HeroLevelEffect::kPlaceholderDescription;
  text->color = {0.92f, 0.92f, 0.92f, 1};
  text->alignment = engine::TextAnchor::UpperLeft;
  // Long text wraps and shrinks down to size 16 first; what still does not fit is cut off with an
  // ellipsis.
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 16;
  text->resizeTextMaxSize = 28;
  text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  text->verticalOverflow = engine::VerticalWrapMode::Truncate;
  text->ellipsis = true;
  text->raycastTarget = false;
  // Starts hidden to match a folded card; SetExpanded switches it from then on.
  built->SetActive(false);
  effectDescription = text;
}

void SkillDescriptionView::CopyRect(const engine::RectTransform* source, engine::RectTransform* destination) {
  if (!destination) return;
  // With no mark to copy, the button goes to the middle of the card's right side: its centre lies
  // 100.5 from the edge, which leaves a margin of about 25.5.
  if (!source) {
    destination->SetAnchorMin({1, 0.5f});
    destination->SetAnchorMax({1, 0.5f});
    destination->SetAnchoredPosition({-100.5f, 0});
    destination->SetSizeDelta({149.973f, 100});
    destination->SetPivot({0.5f, 0.5f});
    return;
  }
  destination->SetAnchorMin(source->anchorMin());
  destination->SetAnchorMax(source->anchorMax());
  destination->SetAnchoredPosition(source->anchoredPosition());
  destination->SetSizeDelta(source->sizeDelta());
  destination->SetPivot(source->pivot());
  engine::Transform* to = destination->transform();
  const engine::Transform* from = source->transform();
  // Anchors and size do not carry rotation or scale: without these lines, a mark scaled to 0.5
  // would get a button twice its visible size.
  to->SetLocalRotation(from->localRotation());
  to->SetLocalScale(from->localScale());
}

// ------------------------------------------------------------------ folding

engine::LayoutElement* SkillDescriptionView::EnsureLayoutElement() {
  // SetExpanded writes through the result without a check, so this has to end with an element in
  // place, added if need be.
  if (!layoutElement) {
    layoutElement = GetComponent<engine::LayoutElement>();
    if (!layoutElement) layoutElement = gameObject()->AddComponent<engine::LayoutElement>();
  }
  return layoutElement.Get();
}

void SkillDescriptionView::SetExpanded(bool expanded, bool immediate) {
  expanded_ = expanded;
  engine::LayoutElement* element = EnsureLayoutElement();
  // The text switches at once, ahead of the height: it is there while the card grows and gone
  // before the card shrinks.
  if (engine::Text* text = effectDescription.Get()) text->gameObject()->SetActive(expanded);
  // With collapsedHeight 100 and expandedExtraHeight 120, the targets are 220 open and 100 folded.
  const float target = collapsedHeight + (expanded ? expandedExtraHeight : 0);
  // An earlier animation still running would keep pulling the same height toward its old target.
  if (layoutRoutine) StopRoutine(layoutRoutine);
  layoutRoutine = {};
  if (immediate || !gameObject()->activeInHierarchy()) {
    // A card whose object is inactive cannot run a routine: it takes its height at once.
    element->preferredHeight = target;
    RebuildParentLayout();
    return;
  }
  layoutRoutine = StartRoutine(AnimateLayoutHeight(target));
  // A routine that ends at once clears layoutRoutine before the assignment above stores its
  // finished handle, so the handle is cleared again here.
  if (!IsRoutineRunning(layoutRoutine)) layoutRoutine = {};  // it arrived on its first step
}

// The step factor is capped at 1, so one very long frame lands on the target instead of past it.
engine::Routine SkillDescriptionView::AnimateLayoutHeight(float target) {
  engine::LayoutElement* element = layoutElement.Get();
  if (!element) co_return;
  // A negative preferred height means "not set" to the layout system, so the animation takes
  // collapsedHeight as its start.
  if (element->preferredHeight < 0) element->preferredHeight = collapsedHeight;
  for (;;) {
    // Resolved again on each pass, because the element may have been destroyed while the routine
    // waited.
    element = layoutElement.Get();
    if (!element) co_return;
    // Each step covers only a share of what is left, so the height nears the target without quite
    // reaching it; the last 0.1 is snapped.
    if (std::abs(element->preferredHeight - target) <= 0.1f) {
      element->preferredHeight = target;
      RebuildParentLayout();
      layoutRoutine = {};
      co_return;
    }
    const float k = std::min(layoutAnimationSpeed * engine::Time::unscaledDeltaTime(), 1.0f);
    // With k = 0.25 and a target of 220, a height of 100 goes to 130 and then to 152.5.
    element->preferredHeight += (target - element->preferredHeight) * k;
    RebuildParentLayout();
    co_await engine::NextFrame();
  }
}

void SkillDescriptionView::RebuildParentLayout() {
  const auto* rt = GetComponent<engine::RectTransform>();
  // The parent's layout places the card and its neighbours, so it is the parent that is rebuilt; a
  // card without a parent rect skips this.
  if (engine::RectTransform* parent = rt ? rt->parentRect() : nullptr)
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}
