/*
 * Copies the colour once in Start, so later tint changes are not followed; without both renderers,
 * the colour stays as it is.
 */
#include "combat/feedback/getcolor.h"

#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(GetColor);

void GetColor::Reflect(engine::TypeBuilder<GetColor>& t) { t.Field("parent", &GetColor::parent); }

void GetColor::Start() {
  engine::GameObject* from = parent.Get();
  auto* source = from ? from->GetComponent<engine::SpriteRenderer>() : nullptr;
  auto* own = GetComponent<engine::SpriteRenderer>();
  if (source && own) own->color = source->color;
}
