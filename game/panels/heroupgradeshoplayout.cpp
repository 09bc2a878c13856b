/*
 * Rearranges an existing shop panel by writing anchors, layout settings and colours onto objects
 * found through parent links and names. Apply resolves both scroll roots before it changes
 * anything, so a panel without them is left untouched; it then moves the hero scroll under its
 * host, stretches both scroll roots and hands the row, the column and the portrait to one helper
 * each. The helpers are static and keep no state: all they know of each other's work is what Apply
 * passes on.
 */
#include "game/panels/heroupgradeshoplayout.h"

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/panels/panelbuild.h"
#include "game/services/menus.h"

namespace {

constexpr engine::Color kHeroButtonColor{0.08f, 0.08f, 0.1f, 0.92f};
constexpr float kScrollSensitivity = 35;
constexpr engine::Color kNameOutline{0.03f, 0.03f, 0.05f, 0.9f};

// Null in gives null out, as does an object without a RectTransform, so callers can chain parent
// lookups and test once at the end.
engine::RectTransform* RectOf(const engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

engine::Image* HeroUpgradeShopLayout::Apply(engine::Transform* heroContent, engine::Button* heroTemplate,
                                            engine::Transform* upgradeContent) {
  if (!heroContent || !upgradeContent) return nullptr;
  engine::RectTransform* heroScroll = GetScrollRoot(heroContent);
  engine::RectTransform* upgradeScroll = GetScrollRoot(upgradeContent);
  if (!heroScroll || !upgradeScroll) return nullptr;

  engine::Transform* body = upgradeScroll->transform()->parent();
  // Without a "Manu" child the host is the parent the hero scroll already has, so the reparenting
  // below is skipped and the tree keeps its shape.
  engine::Transform* host = heroScroll->transform()->parent();
  if (body)
    if (engine::Transform* manu = body->Find("Manu")) host = manu;
  if (host) {
    host->gameObject()->SetActive(true);
    // The move comes before the stretching because anchors are fractions of the parent's rect, and
    // the parent may change here.
    if (heroScroll->transform()->parent() != host) heroScroll->gameObject()->SetParent(host->gameObject(), false);
  }

  SetStretchRect(heroScroll, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Takes the right 72% of the body, then insets it. In a body 1000 wide and 1000 high, the column
  // spans x 316 to 976 and y 108 to 810.
  SetStretchRect(upgradeScroll, {0.28f, 0}, {1, 1}, {36, 108}, {-24, -190});
  ConfigureHeroRow(heroScroll, heroContent, heroTemplate);
  ConfigureUpgradeColumn(upgradeContent);
  if (auto* scroll = upgradeScroll->gameObject()->GetComponent<engine::ScrollRect>())
    scroll->scrollSensitivity = kScrollSensitivity;
  return ConfigureSelectedPortrait(body, heroScroll, upgradeScroll);
}

engine::RectTransform* HeroUpgradeShopLayout::GetScrollRoot(const engine::Transform* content) {
  const engine::Transform* parent = content ? content->parent() : nullptr;
  return RectOf(parent ? parent->parent() : nullptr);
}

void HeroUpgradeShopLayout::SetStretchRect(engine::RectTransform* rect, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                           engine::Vec2 offsetMin, engine::Vec2 offsetMax) {
  if (!rect) return;
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
}

void HeroUpgradeShopLayout::ConfigureHeroRow(engine::RectTransform* scroll, engine::Transform* content,
                                             engine::Button* heroTemplate) {
  if (!scroll || !content) return;
  engine::RectTransform* viewport = RectOf(content->parent());
  if (viewport) {
    SetStretchRect(viewport, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    if (auto* image = viewport->gameObject()->GetComponent<engine::Image>()) image->color = engine::Color::White();
    if (auto* mask = viewport->gameObject()->GetComponent<engine::Mask>()) mask->showMaskGraphic = false;
  }
  // Scroll bars and whatever else the scroll view holds give way to the row.
  for (const auto& child : scroll->gameObject()->children())
    if (!viewport || child.get() != viewport->gameObject()) child->SetActive(false);

  if (auto* view = scroll->gameObject()->GetComponent<engine::ScrollRect>()) {
    view->movementType = engine::ScrollMovementType::Clamped;
    // The row moves sideways only and stops at its ends. The content is assigned again so that the
    // view scrolls the same object that is laid out below.
    view->horizontal = true;
    view->vertical = false;
    view->content = RectOf(content);
  }
  if (auto* carousel = scroll->gameObject()->GetComponent<LoopingCarousel>()) carousel->SetCarouselEnabled(false);

  engine::GameObject* row = content->gameObject();
  auto* group = GetOrAdd<engine::HorizontalLayoutGroup>(row);
  group->SetEnabled(true);
  group->padding = {12, 12, 6, 6};
  group->spacing = 16;
  group->childAlignment = engine::TextAnchor::MiddleCenter;
  group->childControlWidth = true;
  group->childControlHeight = true;
  // Each child keeps the width its LayoutElement asks for, while its height is stretched to fill
  // the row inside the padding.
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = true;
  // The row becomes as wide as its children need: three of width 160, two gaps of 16 and 24 of
  // padding give 536.
  auto* fitter = GetOrAdd<engine::ContentSizeFitter>(row);
  fitter->horizontalFit = engine::FitMode::PreferredSize;
  fitter->verticalFit = engine::FitMode::Unconstrained;
  // Two active layout groups on one object would both try to place the same children.
  if (auto* column = row->GetComponent<engine::VerticalLayoutGroup>()) column->SetEnabled(false);
  if (engine::RectTransform* rt = RectOf(content)) {
    // Both horizontal anchors sit at the centre, so sizeDelta.x is the full width, which belongs
    // to the fitter and is carried over. Vertically the anchors span the viewport, so a
    // sizeDelta.y of 0 means full height.
    rt->SetAnchorMin({0.5f, 0});
    rt->SetAnchorMax({0.5f, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({rt->sizeDelta().x, 0});
  }

  if (!heroTemplate) return;
  engine::GameObject* button = heroTemplate->gameObject();
  auto* image = GetOrAdd<engine::Image>(button);
  // An image without a sprite draws as a plain filled rectangle, so the colour alone makes the
  // button's background.
  image->SetSprite(std::shared_ptr<engine::Sprite>{});
  image->color = kHeroButtonColor;
  heroTemplate->targetGraphic = image;
  auto* element = GetOrAdd<engine::LayoutElement>(button);
  element->minWidth = 120;
  element->preferredWidth = 160;
  element->flexibleWidth = 0;
  element->minHeight = 64;
  element->preferredHeight = 76;
  element->flexibleHeight = 0;
  // The search includes inactive objects, so a hidden label is found and then switched on.
  if (auto* label = button->GetComponentInChildren<engine::Text>(true)) {
    label->gameObject()->SetActive(true);
    ConfigureTemplateLabel(label);
  }
}

void HeroUpgradeShopLayout::ConfigureUpgradeColumn(engine::Transform* content) {
  if (!content) return;
  // Unlike the hero row, the column gets no layout group if it has none; only the fitter is then
  // set up.
  if (auto* group = content->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
    group->padding = {12, 12, 10, 10};
    group->spacing = 14;
    group->childAlignment = engine::TextAnchor::UpperCenter;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = true;
    // Spare height is not shared out, so a card keeps its own preferred height, the value
    // SkillDescriptionView animates when it folds.
    group->childForceExpandHeight = false;
  }
  ConfigureFitter(content);
}

void HeroUpgradeShopLayout::ConfigureFitter(engine::Transform* target) {
  if (!target) return;
  auto* fitter = GetOrAdd<engine::ContentSizeFitter>(target->gameObject());
  // The width stays with the anchors and the height follows the children, which gives the scroll
  // view its scrolling range.
  fitter->horizontalFit = engine::FitMode::Unconstrained;
  fitter->verticalFit = engine::FitMode::PreferredSize;
}

engine::Image* HeroUpgradeShopLayout::ConfigureSelectedPortrait(engine::Transform* body,
                                                                const engine::RectTransform* heroScroll,
                                                                const engine::RectTransform* upgradeScroll) {
  if (!body) return nullptr;
  for (const auto& child : body->gameObject()->children()) {
    engine::GameObject* o = child.get();
    if ((heroScroll && o == heroScroll->gameObject()) || (upgradeScroll && o == upgradeScroll->gameObject())) continue;
    if (o->name() != "Image") continue;
    auto* image = o->GetComponent<engine::Image>();
    // Only an opaque image without a sprite qualifies, and the first match wins. Once the portrait
    // has been given a sprite, a later call passes over it, so the caller has to keep the returned
    // pointer.
    if (!image || image->sprite() || image->color.a <= 0.99f) continue;
    o->SetActive(true);
    // The right anchor of 0.28 is the column's left anchor in Apply, and the two must change
    // together. In a body 1000 wide the portrait ends at 262 and the column starts at 316.
    SetStretchRect(o->GetComponent<engine::RectTransform>(), {0, 0}, {0.28f, 1}, {24, 108}, {-18, -190});
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
  }
  return nullptr;
}

void HeroUpgradeShopLayout::ConfigureTemplateLabel(engine::Text* label) {
  if (!label) return;
  SetStretchRect(label->gameObject()->GetComponent<engine::RectTransform>(), {0, 0}, {1, 0.34f}, {6, 2}, {-6, -2});
  panelbuild::StyleButtonLabel(label);
  // The white name sits on the hero's portrait: a dark rim keeps it readable over bright pictures.
  auto* rim = GetOrAdd<engine::Outline>(label->gameObject());
  rim->effectColor = kNameOutline;
  rim->effectDistance = {2, -2};
}
