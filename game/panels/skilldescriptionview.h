// One level card of the hero-upgrade shop's column: a title with the level and its price, a mark
// for a bought level, an upgrade button on the next level that can be bought, and the level's effect
// text, which unfolds (the card's height animated on unscaled time) while the card is selected.
//
// A card template may be bare: each missing part is found by its child name ("SectionName",
// "Completed", "Upgrade", "EffectDescription") or, for the upgrade button and the effect text, built
// at run time with fixed styles.
//
// Unlock states for a stored level p: bought (level <= p: the mark shows, no upgrade button), next
// (level == p + 1: the upgrade button shows with the price and can be clicked), locked (neither).
// Folding is independent of that: the shop unfolds only the selected card.
//
// Lifecycle: the shop copies the template for each level and calls Configure once; after every
// purchase it calls RefreshUnlockState; each selection calls SetExpanded. At most one height
// animation runs per card: a new SetExpanded stops the previous one first.
#pragma once

#include <optional>

#include "combat/data/heroinfo.h"
#include "engine/core/scene.h"

namespace engine {
class Button;
class LayoutElement;
class RectTransform;
class Text;
}  // namespace engine

class HeroUpgradeShop;

class SkillDescriptionView : public engine::Component {
  VEL_COMPONENT(SkillDescriptionView, engine::Component)

 public:
  static constexpr float kDefaultCollapsedHeight = 101.12f;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> sectionName;
  engine::Ref<engine::GameObject> completedMark;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Text> upgradeButtonLabel;
  engine::Ref<engine::Text> effectDescription;
  float collapsedHeight = kDefaultCollapsedHeight;
  float expandedExtraHeight = 126.3f;
  float layoutAnimationSpeed = 18;  // per second of unscaled time
  engine::Ref<HeroUpgradeShop> shop;
  std::optional<HeroLevelEffect> effect;
  engine::Ref<engine::LayoutElement> layoutElement;
  engine::RoutineHandle layoutRoutine;

  // Fills the card for one level of the shop's hero; `purchasedLevel` is the hero's stored level.
  void Configure(HeroUpgradeShop* owner, const HeroLevelEffect& levelEffect, int purchasedLevel);
  // The card's title: the level and its price.
  [[nodiscard]] static std::string TitleText(const HeroLevelEffect& effect);
  void RefreshUnlockState(int purchasedLevel);
  // Folds or unfolds the card; immediate sets the height at once, otherwise it is animated.
  void SetExpanded(bool expanded, bool immediate);
  [[nodiscard]] bool expanded() const { return expanded_; }
  // The card's click: the shop selects this card's level.
  void Select();
  // The upgrade button's click: the shop buys this card's level.
  void Upgrade();

  void EnsureUpgradeButton();
  void EnsureEffectDescription();
  // Copies the placement of `source` onto `destination`; without a source, the built upgrade
  // button's default place at the card's right edge.
  static void CopyRect(const engine::RectTransform* source, engine::RectTransform* destination);
  void RebuildParentLayout();
  engine::Routine AnimateLayoutHeight(float target);

  static void Reflect(engine::TypeBuilder<SkillDescriptionView>& t);

 private:
  engine::LayoutElement* EnsureLayoutElement();
  bool expanded_ = false;
};
