#include "combat/feedback/elementui.h"

#include <array>
#include <bit>
#include <cstdint>

#include "combat/feedback/elementpool.h"

VEL_REGISTER_COMPONENT(元素ui);

namespace {
constexpr engine::Color Rgba(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
// Bit for bit, as a memcmp would, but compiled to two compares instead of a library call.
bool SameBits(const engine::Color& a, const engine::Color& b) {
  static_assert(sizeof(engine::Color) == 16);
  const auto x = std::bit_cast<std::array<uint64_t, 2>>(a);
  const auto y = std::bit_cast<std::array<uint64_t, 2>>(b);
  return x[0] == y[0] && x[1] == y[1];  // element by element: array's == still calls memcmp
}
}  // namespace

void 元素ui::Reflect(engine::TypeBuilder<元素ui>& t) {
  t.Field("height", &元素ui::height)
      .Field("player", &元素ui::player)
      .Field("sp", &元素ui::sp)
      .Field("index", &元素ui::index)
      .Field("selfelement", &元素ui::selfelement)
      .Field("elementsprite", &元素ui::elementsprite)
      .Field("sprite", &元素ui::sprite)
      .Field("isreaction", &元素ui::isreaction)
      .Field("mid", &元素ui::mid);
  t.Method("reaction", &元素ui::reaction)
      .Method("noreaction", &元素ui::noreaction)
      .Method("stopreaction", &元素ui::stopreaction)
      .Method("ReturnToPoor", &元素ui::ReturnToPoor);
}

engine::Color 元素ui::getcolorcode(Element e) {
  switch (e) {
    case Element::火: return Rgba(255, 19, 7);
    case Element::冰: return Rgba(66, 245, 249);
    case Element::雷: return Rgba(156, 26, 255);
    case Element::水: return Rgba(19, 125, 231);
    case Element::风: return Rgba(46, 236, 116);
    case Element::岩: return Rgba(255, 175, 23);
    case Element::草: return Rgba(0, 219, 15);
    case Element::超载: return Rgba(255, 102, 0);
    case Element::感电: return Rgba(100, 71, 249);
    case Element::燃烧: return Rgba(212, 47, 19);
    case Element::冰冻: return Rgba(66, 245, 249);
    default: return Rgba(255, 255, 255);
  }
}

int 元素ui::SpriteIndex(Element e) {
  switch (e) {
    case Element::无: return 7;
    case Element::火:
    case Element::燃烧: return 3;
    case Element::冰:
    case Element::冰冻: return 0;
    case Element::雷: return 5;
    case Element::水: return 2;
    case Element::风: return 6;
    case Element::岩: return 1;
    case Element::草: return 4;
    default: return -1;
  }
}

void 元素ui::Awake() {
  // Without a renderer of its own named in the template, the icon shows its element itself.
  if (!sp) sp = GetComponent<engine::SpriteRenderer>();
  selfelement = Element::无;
  isreaction = false;
  changeelement(Element::无);
}

void 元素ui::Start() { anim = GetComponent<engine::Animator>(); }

// Runs every frame for every icon: the icon's own renderer is looked up only when `sprite` does
// not name one on this object already, and the shown sprite is replaced only when it differs.
void 元素ui::changeelement(Element e) {
  engine::SpriteRenderer* own = sprite.Get();
  if (!own || own->gameObject() != gameObject()) {
    own = GetComponent<engine::SpriteRenderer>();
    sprite = own;
  }
  // Written only when it differs (bit for bit): a write would dirty the renderer's memory.
  if (const engine::Color c = getcolorcode(e); own && !SameBits(own->color, c)) own->color = c;
  const int i = SpriteIndex(e);
  engine::SpriteRenderer* shown = sp.Get();
  if (i < 0 || !shown) return;
  const engine::AssetRef<engine::Sprite>& wanted = elementsprite[static_cast<size_t>(i)];
  if (!(shown->spriteRef() == wanted)) shown->SetSprite(wanted);
}

void 元素ui::setparent(engine::GameObject* player2, int i, float h) {
  selfelement = Element::无;
  isreaction = false;
  changeelement(Element::无);
  index = i - 1;
  player = player2;
  if (const auto* body = player2 ? player2->GetComponent<Mainbehavier>() : nullptr) {
    Elist2 = body->Elist;
    currentelement = Elist2[0];
    currentelement2 = Elist2[1];
  }
  height = h;
}

void 元素ui::reaction(Element e) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger("reaction");
  isreaction = true;
  selfelement = e;
  changeelement(e);
  mid = false;
}

void 元素ui::noreaction(Element e) {
  if (isreaction) return;
  if (engine::Animator* a = anim.Get()) a->SetTrigger("reaction");
  selfelement = e;
  changeelement(e);
  mid = true;
}

void 元素ui::Update() {
  engine::GameObject* owner = player.Get();
  // The creature's body, looked up again only when the icon follows another creature.
  Mainbehavier* body = body_.Get();
  if (owner && (!body || body->gameObject() != owner)) {
    body = owner->GetComponent<Mainbehavier>();
    body_ = body;
  }
  if (!owner) body = nullptr;
  if (!body) {
    ReturnToPoor();
    return;
  }
  Elist2 = body->Elist;
  currentelement = Elist2[0];
  currentelement2 = Elist2[1];
  if (!isreaction) {
    selfelement = Elist2[static_cast<size_t>(index == 1 ? 1 : 0)];
    changeelement(selfelement);
  }
  height = body->height;
  Place(*body);
}

void 元素ui::Place(const Mainbehavier& body) {
  if (!isreaction) mid = index == 0 && Elist2[1] == Element::无;
  const engine::Vec3 p = body.transform()->position();
  const float y = p.y + 0.5f + height;
  const float x = mid ? p.x : p.x + (index == 0 ? -0.35f : 0.35f);
  transform()->PlaceAt({x, y, 0});
}

void 元素ui::ReturnToPoor() {
  if (ElementPool* pool = ElementPool::instance.Get()) {
    pool->ReturnPool(gameObject());
    return;
  }
  gameObject()->SetActive(false);
}
