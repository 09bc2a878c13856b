// An aura icon above a creature: it shows the element in one of the creature's two aura slots,
// in the element's sprite and colour. One aura shows one icon centred over the creature; two show
// the two icons side by side (slot 0 left, slot 1 right, 0.35 apart from the middle). A reaction
// holds the icon on the element it names, at its side, until the reaction clip's end event calls
// stopreaction; an element hit (noreaction) pulses it centred for that frame.
//
// Lifecycle: pooled (ElementPool). setparent binds it to a creature; each frame it follows the
// creature's aura array and height, and when the creature is gone it returns to the pool.
#pragma once

#include <array>

#include "combat/body/mainbehavier.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"

class 元素ui : public engine::Component {
  VEL_COMPONENT(元素ui, engine::Component)

 public:
  using Element = Mainbehavier::Element;

  float height = 0;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::SpriteRenderer> sp;  // shows the element's sprite
  int index = 0;
  Element selfelement = Element::无;
  Element currentelement = Element::无;
  Element currentelement2 = Element::无;
  std::array<Element, 2> Elist2{Element::无, Element::无};  // the creature's aura slots, read each frame
  std::array<engine::AssetRef<engine::Sprite>, 8> elementsprite;
  Element element = Element::无;
  engine::Ref<engine::SpriteRenderer> sprite;  // the icon's own renderer, in the element's colour
  bool isreaction = false;
  bool mid = false;

  void setparent(engine::GameObject* player2, int i, float h);
  void changeelement(Element e);
  void reaction(Element e);
  void noreaction(Element e);
  void stopreaction() { isreaction = false; }
  // The icon colour of an element (opaque white for any element without a colour).
  [[nodiscard]] static engine::Color getcolorcode(Element element);
  // The entry of `elementsprite` an element shows; -1 when the sprite stays as it is.
  [[nodiscard]] static int SpriteIndex(Element element);
  void ReturnToPoor();

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Reflect(engine::TypeBuilder<元素ui>& t);

 private:
  void Place(const Mainbehavier& body);
  engine::Ref<Mainbehavier> body_;  // the Mainbehavier of `player` last looked up
};
