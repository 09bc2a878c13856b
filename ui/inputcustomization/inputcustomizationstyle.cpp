/*
 * Copies the look of named children of the pause panel onto the input editor's parts. Each
 * function looks its model up by child name, copies sprite, type or colours once, and leaves the
 * target as it was when the model is missing. Later changes to the pause menu are therefore not
 * followed.
 */
#include "ui/inputcustomization/inputcustomizationstyle.h"

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace input_customization_style {
namespace {

// A missing panel, child or component all come back as null, so callers need a single test.
template <class T>
T* On(const engine::GameObject* panel, const char* child) {
  const engine::GameObject* o = panel ? panel->FindChild(child) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

void StyleButton(const engine::GameObject* pausePanel, engine::Image* image, engine::Button* button, engine::Text* label) {
  const auto* model = On<engine::Button>(pausePanel, "Resume");
  const auto* picture = On<engine::Image>(pausePanel, "Resume");
  // Picture and colours are applied together or not at all; only the label is optional.
  if (!model || !picture || !image || !button) return;
  image->SetSprite(picture->spriteShared());
  image->type = picture->type;
  image->color = picture->color;
  button->colors = model->colors;
  if (const auto* caption = model->gameObject()->GetComponentInChildren<engine::Text>(true); caption && label)
    label->color = caption->color;
}

void StyleTitle(const engine::GameObject* pausePanel, engine::Text* title) {
  const auto* model = On<engine::Text>(pausePanel, "Title");
  if (model && title) title->color = model->color;
}

void AddCard(const engine::GameObject* pausePanel, engine::GameObject* editorRoot) {
  const auto* card = On<engine::Image>(pausePanel, "Card");
  if (!card || !editorRoot) return;
  engine::GameObject* o = editorRoot->scene()->CreateObject("Card", editorRoot);
  o->SetLayer(editorRoot->layer());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({1260, 680});
  rect->SetAnchoredPosition({0, 20});
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(card->spriteShared());
  image->type = card->type;
  image->color = card->color;
  // The card is only a backdrop, so it must not catch clicks or touches.
  image->raycastTarget = false;
}

}  // namespace input_customization_style
