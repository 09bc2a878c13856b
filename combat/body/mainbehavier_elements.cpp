// The two aura slots and their timers, the element step of the hit pipeline, the reaction table
// and what each reaction does (its word, its damage factor, the swirl and overload blasts, burning,
// freezing and the electro-charged ticks), the element colours and index tables, and the tint of
// the attack effects.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "combat/projectiles/bulletcode.h"
#include "combat/projectiles/electrolink.h"
#include "combat/feedback/elementui.h"
#include "combat/body/globle.h"
#include "combat/feedback/hitnumber.h"
#include "combat/body/mainbehavier.h"
#include "combat/feedback/numberpool.h"
#include "combat/feedback/simpleflash.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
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
constexpr float kBurningSeconds = 3;     // added to the aura timer by a fresh burning
constexpr float kFreezeSeconds = 6;      // added to the aura timer by a fresh freeze
constexpr float kBurnTick = 0.1f;        // physics seconds between burning ticks
constexpr float kBurnDamage = 10;
constexpr float kElectroTicks = 3;
constexpr float kElectroDamage = 30;
constexpr float kElectroReach = 7.2f;
constexpr float kSwirlDamage = 60;
constexpr float kOverloadDamage = 220;
constexpr float kOverloadCooldown = 0.3f;

std::string NameOf(E e) {
  const std::string* n = engine::EnumNames<E>::Table().NameOf(static_cast<int>(e));
  return n ? *n : std::to_string(static_cast<int>(e));
}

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
    AttachAura(element);
    return;
  }
  // Fire on burning and ice on frozen ice or frost do nothing at all.
  if (elementtransform(aura) != element) ifhasElement(element, damage);
}

// A fresh aura, or the same element landing again: ten seconds from now, no reaction.
void Mainbehavier::AttachAura(Element element) {
  if (Elist[0] == Element::无) Elist[0] = element;
  Ecd1 = kAuraSeconds;
  if (元素ui* icon = AuraIcon(Element1)) icon->noreaction(element);
  engine::GameEvents::Emit("aura", {{"target", gameObject()->name()}, {"element", NameOf(element)}});
}

ElementReact Mainbehavier::ElementReaction(Element e1, Element e2) {
  newreaction = ElementReact();
  // 水 on ice that is already frozen solid does nothing; on plain ice or frost it freezes.
  if (e1 == Element::水 && e2 == Element::冰冻) return newreaction;
  if (std::optional<ReactionEntry> r = LookUp(elementtransform(e1), elementtransform(e2)))
    reactioncalculate(r->word, 1, r->e1);
  return newreaction;
}

void Mainbehavier::reactioncalculate(const std::string& react, float cd2using, float cd1using) {
  newreaction = ElementReact(react, cd1using, cd2using);
}

void Mainbehavier::ifhasElement(Element e, float& damage) {
  Ecd2 = kAuraSeconds;
  Elist[1] = e;
  const Element oldAura = Elist[0];
  const ElementReact r = ElementReaction(e, oldAura);
  Ecd1 -= kAuraSeconds * r.E1();
  Ecd2 -= kAuraSeconds * r.E2();
  if (元素ui* icon = AuraIcon(Element1)) icon->reaction(Elist[0]);
  if (元素ui* icon = AuraIcon(Element2)) icon->reaction(e);
  RunReactionEffects(r.Reaction(), e, oldAura, damage);
  ShowReactionWord(r.Reaction(), e);
  if (!r.Reaction().empty())
    engine::GameEvents::Emit("reaction", {{"target", gameObject()->name()},
                                          {"word", r.Reaction()},
                                          {"aura", NameOf(oldAura)},
                                          {"element", NameOf(e)}});
}

// What the word does, in the order the game applies it: the swirl blast takes the old aura's
// element before the slots move on; burning and freezing overwrite the aura the slots leave.
void Mainbehavier::RunReactionEffects(const std::string& word, Element e, Element oldAura, float& damage) {
  if (word == "扩散") SpawnSwirlBlast(elementtransform(oldAura));
  ElementCount();
  if (word == "蒸发") damage *= e == Element::水 ? 2.0f : 1.5f;
  if (word == "融化") damage *= e == Element::火 ? 2.0f : 1.5f;
  if (word == "超载" && Globle::globles <= 0) {
    SpawnOverloadBlast();
    Globle::globles = kOverloadCooldown;
  }
  if (word == "燃烧") {
    Elist[0] = Element::燃烧;
    Ecd1 += kBurningSeconds;
  }
  if (word == "冻结" && std::find(ImmuneElement.begin(), ImmuneElement.end(), Element::冰) == ImmuneElement.end())
    Freeze();
  if (word == "感电") {
    g感电计时 = 0;
    g感电次数 = kElectroTicks;
  }
}

void Mainbehavier::Freeze() {
  Elist[0] = Element::冰冻;
  walkable = jumpable = turnaroundable = abilityable = ai = attackable = false;
  Ecd1 += kFreezeSeconds;
  SetAnimatorEnabled(false);
  SetFrozenLook(0.4f);
}

void Mainbehavier::SetFrozenLook(float froze) {
  if (material) material->SetFloat("_Froze", froze);
  SimpleFlash* f = flasheffect.Get();
  if (!f) return;
  for (const auto& part : f->Componets) {
    engine::GameObject* o = part.Get();
    auto* sr = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (sr) sr->material()->SetFloat("_Froze", froze);
  }
}

// The word rises from just above the body, at half the size of a damage number. The number's
// summon puts the pool's size back, so the word is halved after it.
void Mainbehavier::ShowReactionWord(const std::string& word, Element e) {
  NumberPool* pool = NumberPool::instance.Get();
  engine::GameObject* n = pool ? pool->GetFromPool(shownNumbers_) : nullptr;
  if (!n) return;
  const engine::Vec3 p = transform()->position();
  n->transform()->SetPosition({p.x, p.y + 1, p.z});
  if (auto* label = n->GetComponent<engine::TextRenderer>()) {
    label->text = word;
    label->color = getcolorcode(e);
  }
  if (auto* motion = n->GetComponent<受击特效>()) motion->Summon();
  n->transform()->SetLocalScale(n->transform()->localScale() * 0.5f);
}

元素ui* Mainbehavier::AuraIcon(const engine::Ref<engine::GameObject>& icon) {
  engine::GameObject* o = icon.Get();
  return o ? o->GetComponent<元素ui>() : nullptr;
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

// ------------------------------------------------------------------ reaction blasts

namespace {

// A copy of a reaction template at the body's position, with its projectile base when it has one.
engine::GameObject* PlaceReaction(const engine::AssetRef<engine::Template>& templ, engine::Vec3 at) {
  if (!templ) return nullptr;
  engine::InstantiateParams p;
  p.position = at;
  return engine::Instantiate(templ, p);
}

}  // namespace

// The swirl spreads the aura it met: a blast of 60 that carries that element, without attaching it
// to the first body it touches when that body is the one that swirled, to every body of this
// body's own side it reaches.
void Mainbehavier::SpawnSwirlBlast(Element oldAura) {
  engine::GameObject* blast = PlaceReaction(ElementR[1], transform()->position());
  BulletCode* code = blast ? blast->GetComponent<BulletCode>() : nullptr;
  if (!code) return;
  code->data.selfelement = oldAura;
  code->data.selfElementattach = false;
  code->setattribute(kSwirlDamage, gameObject()->tag(), gameObject());
  if (auto* sr = blast->GetComponent<engine::SpriteRenderer>()) sr->color = getcolorcode(oldAura);
}

void Mainbehavier::SpawnOverloadBlast() {
  engine::GameObject* blast = PlaceReaction(ElementR[0], transform()->position());
  if (BulletCode* code = blast ? blast->GetComponent<BulletCode>() : nullptr)
    code->setattribute(kOverloadDamage, gameObject()->tag(), gameObject());
}

// The arc from this electro-charged body to a neighbour its tick struck.
void Mainbehavier::SpawnElectroArc(engine::GameObject* target) {
  engine::GameObject* arc = PlaceReaction(ElementR[2], transform()->position());
  auto* link = arc ? arc->GetComponent<电磁>() : nullptr;
  if (!link) return;
  link->target = target;
  link->owner = gameObject();
}

// ------------------------------------------------------------------ physics-step parts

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

// A freeze lasts as long as the frozen aura: a reaction or the slots moving on ends it early.
void Mainbehavier::UpdateFreeze() {
  if (Elist[0] != Element::冰冻 && isfrozen) {
    isfrozen = false;
    SetGateSix(true);
    SetAnimatorEnabled(true);
    SetFrozenLook(0);
  } else if (Elist[0] == Element::冰冻 && !isfrozen) {
    isfrozen = true;
    SetGateSix(false);
  }
}

// Three ticks, the first on the next physics step, then one a second. Each is an area hit on the
// body's own side: the body itself and its two nearest neighbours, with an arc to each neighbour.
void Mainbehavier::UpdateElectroCharged(float step) {
  if (g感电次数 <= 0 || !TakesHits()) return;  // the charge ends with its body
  if (g感电计时 > 0) {
    g感电计时 -= step;
    return;
  }
  g感电计时 = 1;
  g感电次数 -= 1;
  const std::vector<engine::GameObject*> hit =
      attack(kElectroDamage, 0, Element::感电, kElectroTicks, kElectroReach, gameObject()->tag(), AttackType::Normal);
  for (engine::GameObject* o : hit)
    if (o) SpawnElectroArc(o);
}

void Mainbehavier::UpdateBurning(float step) {
  if (Elist[0] != Element::燃烧 || !TakesHits()) return;
  BurnedCD += step;
  // Five steps of 0.02 s add up to a hair under 0.1 in single precision.
  if (BurnedCD >= kBurnTick - 1e-5f) {
    getdamage(kBurnDamage, Element::火);
    BurnedCD = 0;
  }
}

// ------------------------------------------------------------------ index tables and colours

void Mainbehavier::setelement(int num) {
  static constexpr std::array<Element, 10> byIndex = {Element::无, Element::火, Element::水, Element::烈霜,
                                                      Element::雷, Element::风, Element::岩, Element::草,
                                                      Element::冰, Element::Umbrane};
  if (num >= 0 && num < static_cast<int>(byIndex.size())) currentElement = byIndex[static_cast<size_t>(num)];
  weaponenchant = true;
  setBladeColor();
}

Mainbehavier::Element Mainbehavier::getelement(int num) {
  static constexpr std::array<Element, 7> byIndex = {Element::火, Element::水, Element::冰, Element::雷,
                                                     Element::风, Element::岩, Element::草};
  if (num < 1 || num > static_cast<int>(byIndex.size())) return Element::无;
  return byIndex[static_cast<size_t>(num - 1)];
}

// Each attack effect carries its own copy of its material (made at creation), so tinting one
// body's blade leaves every other body's alone.
void Mainbehavier::setBladeColor() {
  const engine::Color tint = currentElement == Element::无 ? Rgba(255, 162, 0, 255) : getcolorcode(currentElement);
  for (const auto& ref : attackanim) {
    engine::Renderer* r = AttackEffectRenderer(ref);
    if (!r) continue;
    const auto& m = r->material();
    m->SetFloat("_ColorChanged", 1);
    m->SetColor("_Color", tint);
    if (currentElement == Element::Umbrane) m->SetFloat("_ColorValue", 0.2f);
  }
}
