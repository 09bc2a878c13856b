// The two aura slots and their timers, the element step of the hit pipeline, the reaction lookup
// with its damage multipliers, the element colours and the tint of the attack effects.
//
// What a reaction does beyond its word, its aura cost and its damage factor (the swirl and overload
// blasts, burning, freezing, the electro-charged ticks, the aura icons) comes with the reaction
// effects; until then a reacting hit only shows its word, eats aura time and scales its damage.
#include <array>
#include <optional>
#include <utility>

#include "combat/hitnumber.h"
#include "combat/mainbehavier.h"
#include "combat/numberpool.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

namespace {

using E = Mainbehavier::Element;

constexpr engine::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

struct Rgb8 {
  int r, g, b;
};
constexpr std::array<Rgb8, 14> kElementColours = {{
    {250, 250, 250},  // 无
    {255, 39, 0},     // 火
    {129, 245, 249},  // 冰
    {188, 102, 255},  // 雷
    {19, 125, 231},   // 水
    {120, 255, 193},  // 风
    {255, 175, 23},   // 岩
    {0, 219, 15},     // 草
    {255, 102, 0},    // 超载
    {100, 71, 249},   // 感电
    {255, 255, 255},  // 燃烧
    {255, 255, 255},  // 冰冻
    {41, 139, 245},   // 烈霜
    {0, 0, 0},        // Umbrane
}};

constexpr float kAuraSeconds = 10;

struct ReactionEntry {
  const char* word;
  float e1;
};

// Incoming element (火 冰 雷 水 风 岩 草) against the aura (火 冰 雷 水 风 岩 草 无/Umbrane).
std::optional<ReactionEntry> LookUp(E incoming, E aura) {
  auto column = [](E a) -> int {
    switch (a) {
      case E::火: return 0;
      case E::冰: return 1;
      case E::雷: return 2;
      case E::水: return 3;
      case E::风: return 4;
      case E::岩: return 5;
      case E::草: return 6;
      default: return 7;  // 无, Umbrane and the never-aura values
    }
  };
  const int c = column(aura);
  const ReactionEntry none{nullptr, 0};
  static const std::array<std::array<ReactionEntry, 8>, 7> table = {{
      // 火
      {{none, {"融化", 2}, {"超载", 1}, {"蒸发", 0.5f}, {"扩散", 0.5f}, {"结晶", 1}, {"燃烧", 1}, none}},
      // 冰
      {{{"融化", 1}, none, {"超导", 1}, {"冻结", 1}, {"扩散", 0.5f}, {"结晶", 1}, none, none}},
      // 雷
      {{{"超载", 1}, {"超导", 1}, none, {"感电", 1}, {"扩散", 0.5f}, {"结晶", 1}, {"激化", 1}, none}},
      // 水
      {{{"蒸发", 2}, {"冻结", 1}, {"感电", 1}, none, {"扩散", 0.5f}, {"结晶", 1}, {"蔓生", 1}, none}},
      // 风
      {{{"扩散", 0.5f}, {"扩散", 0.5f}, {"扩散", 0.5f}, {"扩散", 0.5f}, {"扩散", 0.5f}, {"扩散", 0.5f},
        {"扩散", 0.5f}, {"扩散", 0.5f}}},
      // 岩
      {{{"结晶", 1}, {"结晶", 1}, {"结晶", 1}, {"结晶", 1}, {"结晶", 1}, {"结晶", 1}, none, {"结晶", 1}}},
      // 草
      {{{"燃烧", 1}, none, {"激化", 1}, {"蔓生", 3}, none, none, none, none}},
  }};
  int row = -1;
  switch (incoming) {
    case E::火: row = 0; break;
    case E::冰: row = 1; break;
    case E::雷: row = 2; break;
    case E::水: row = 3; break;
    case E::风: row = 4; break;
    case E::岩: row = 5; break;
    case E::草: row = 6; break;
    default: return std::nullopt;  // 无, 超载, 感电 and Umbrane never react as incoming elements
  }
  const ReactionEntry& r = table[static_cast<size_t>(row)][static_cast<size_t>(c)];
  if (!r.word) return std::nullopt;
  return r;
}

}  // namespace

Mainbehavier::Element Mainbehavier::elementtransform(Element e) {
  switch (e) {
    case Element::燃烧: return Element::火;
    case Element::冰冻:
    case Element::烈霜: return Element::冰;
    default: return e;
  }
}

engine::Color Mainbehavier::getcolorcode(Element element) { return getcolorcode(element, 255); }

engine::Color Mainbehavier::getcolorcode(Element element, uint8_t opacity) {
  const int i = static_cast<int>(element);
  if (i < 0 || i >= static_cast<int>(kElementColours.size())) return Rgba(255, 255, 255, opacity);
  const Rgb8& c = kElementColours[static_cast<size_t>(i)];
  return Rgba(c.r, c.g, c.b, opacity);
}

// The element step of gethit2, for an element that may attach.
void Mainbehavier::ApplyElementStep(Element element, float& damage) {
  const Element aura = Elist[0];
  if (element == Element::风 || element == Element::岩) {
    // Wind and rock only react with an aura that is there, and never with a raw grass aura.
    if (aura == Element::无 || aura == Element::草) return;
    if (element != elementtransform(aura)) ifhasElement(element, damage);
    return;
  }
  if (aura == Element::无 || aura == element) {
    if (aura == Element::无) Elist[0] = element;
    Ecd1 = kAuraSeconds;
    return;
  }
  if (elementtransform(aura) != element) ifhasElement(element, damage);
}

void Mainbehavier::ifhasElement(Element e, float& damage) {
  Ecd2 = kAuraSeconds;
  Elist[1] = e;
  const Element oldAura = Elist[0];
  // 水 on ice that is already frozen solid does nothing; on plain ice or frost it freezes.
  std::optional<ReactionEntry> r;
  if (!(e == Element::水 && oldAura == Element::冰冻)) r = LookUp(elementtransform(e), elementtransform(oldAura));
  newreaction = r ? ElementReact(r->word, r->e1, 1) : ElementReact();
  Ecd1 -= kAuraSeconds * newreaction.E1();
  Ecd2 -= kAuraSeconds * newreaction.E2();
  ElementCount();

  const std::string& word = newreaction.Reaction();
  if (word == "蒸发") damage *= e == Element::水 ? 2.0f : 1.5f;
  if (word == "融化") damage *= e == Element::火 ? 2.0f : 1.5f;

  NumberPool* pool = NumberPool::instance.Get();
  engine::GameObject* n = pool ? pool->GetFromPool() : nullptr;
  if (!n) return;
  const engine::Vec3 p = transform()->position();
  n->transform()->SetPosition({p.x, p.y + 1, p.z});
  if (auto* label = n->GetComponent<engine::TextRenderer>()) {
    label->text = word;
    label->color = getcolorcode(e);
  }
  n->transform()->SetLocalScale(n->transform()->localScale() * 0.5f);
  if (auto* motion = n->GetComponent<受击特效>()) motion->Summon();
}

void Mainbehavier::ElementCount() {
  if (Ecd2 <= 0) Elist[1] = Element::无;
  if (Ecd1 <= 0) {
    Elist[0] = Elist[1];
    Elist[1] = Element::无;
    Ecd1 = Ecd2;
    Ecd2 = 0;
  }
}

// Slot 1 runs out first; when slot 0 runs out, slot 1 moves into it.
void Mainbehavier::UpdateAuraTimers(float step) {
  if (Ecd2 > 0) {
    Ecd2 -= step;
    if (Ecd2 <= 0) Elist[1] = Element::无;
  }
  if (Ecd1 > 0) {
    Ecd1 -= step;
    if (Ecd1 <= 0) {
      Elist[0] = Elist[1];
      Elist[1] = Element::无;
      Ecd1 = Ecd2;
      Ecd2 = 0;
    }
  }
}

void Mainbehavier::setBladeColor() {
  const engine::Color tint = currentElement == Element::无 ? Rgba(255, 162, 0, 255) : getcolorcode(currentElement);
  for (const auto& ref : attackanim) {
    engine::GameObject* o = ref.Get();
    auto* sr = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sr) continue;
    const auto& m = sr->material();
    m->SetFloat("_ColorChanged", 1);
    m->SetColor("_Color", tint);
    if (currentElement == Element::Umbrane) m->SetFloat("_ColorValue", 0.2f);
  }
}
