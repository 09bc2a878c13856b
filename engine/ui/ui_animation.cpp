// What animator clips can animate on UI elements (see engine/anim/animated_property.h): a rect's
// anchored position and size, a graphic's colour, an image's fill, a whole subtree's alpha, and an
// image's sprite as a flipbook. An animator on a UI panel set to unscaled time animates it while the
// game is paused (the inventory's "enter" and "exit", the parry meter's pulse).
//
// "alpha" writes the CanvasGroup of the object when it has one (the whole subtree fades), else the
// alpha of its first graphic.
#include "engine/anim/animated_property.h"
#include "engine/core/gameobject.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

template <class C, class Edit>
AnimatedProperties::Setter On(Edit edit) {
  return [edit](GameObject* o, float v) {
    C* c = o->GetComponent<C>();
    if (!c) return false;
    edit(*c, v);
    return true;
  };
}

template <int Axis>
void SetAnchored(RectTransform& r, float v) {
  Vec2 p = r.anchoredPosition();
  (Axis == 0 ? p.x : p.y) = v;
  if (!(p == r.anchoredPosition())) r.SetAnchoredPosition(p);
}

template <int Axis>
void SetSize(RectTransform& r, float v) {
  Vec2 s = r.sizeDelta();
  (Axis == 0 ? s.x : s.y) = v;
  if (!(s == r.sizeDelta())) r.SetSizeDelta(s);
}

template <int Channel>
void SetChannel(Graphic& g, float v) {
  float* c[4] = {&g.color.r, &g.color.g, &g.color.b, &g.color.a};
  *c[Channel] = v;
}

const bool kUIProperties = [] {
  AnimatedProperties::Register("anchoredPosition.x", On<RectTransform>(SetAnchored<0>));
  AnimatedProperties::Register("anchoredPosition.y", On<RectTransform>(SetAnchored<1>));
  AnimatedProperties::Register("sizeDelta.x", On<RectTransform>(SetSize<0>));
  AnimatedProperties::Register("sizeDelta.y", On<RectTransform>(SetSize<1>));
  AnimatedProperties::Register("color.r", On<Graphic>(SetChannel<0>));
  AnimatedProperties::Register("color.g", On<Graphic>(SetChannel<1>));
  AnimatedProperties::Register("color.b", On<Graphic>(SetChannel<2>));
  AnimatedProperties::Register("color.a", On<Graphic>(SetChannel<3>));
  AnimatedProperties::Register("fillAmount", On<Image>([](Image& i, float v) { i.SetFillAmount(v); }));
  AnimatedProperties::Register("alpha", [](GameObject* o, float v) {
    if (CanvasGroup* g = o->GetComponent<CanvasGroup>()) {
      g->alpha = v;
      return true;
    }
    if (Graphic* g = o->GetComponent<Graphic>()) {
      g->color.a = v;
      return true;
    }
    return false;
  });
  AnimatedProperties::RegisterSpriteSink([](GameObject* o, const std::shared_ptr<Sprite>& sprite) {
    Image* image = o->GetComponent<Image>();
    if (!image) return false;
    if (image->sprite() != sprite.get()) image->SetSprite(sprite);
    return true;
  });
  return true;
}();

}  // namespace

}  // namespace engine
