/*
 * Pulls text, sizes, sorting and alpha from the parent's TextRenderer on each LateUpdate,
 * overwriting values set directly on this object's own renderer.
 */
#include "visuals/textshadow.h"

#include "engine/render/text_renderer.h"

VEL_REGISTER_COMPONENT(TextShadow);

void TextShadow::Reflect(engine::TypeBuilder<TextShadow>& t) { t.Field("shadowColor", &TextShadow::shadowColor); }

void TextShadow::LateUpdate() {
  engine::GameObject* parent = gameObject()->parent();
  auto* source = parent ? parent->GetComponent<engine::TextRenderer>() : nullptr;
  auto* own = GetComponent<engine::TextRenderer>();
  // With no parent, or either renderer missing, the last copied values stay.
  if (!source || !own) return;
  own->text = source->text;
  own->fontSize = source->fontSize;
  own->characterSize = source->characterSize;
  if (own->sortingLayerName != source->sortingLayerName) own->sortingLayerName = source->sortingLayerName;
  own->sortingOrder = source->sortingOrder - 1;
  // Alphas multiply, so the shadow fades with its text: default 0.85 under a parent at 0.5 gives
  // 0.425.
  own->color = {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * source->color.a};
}
