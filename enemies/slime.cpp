#include "enemies/slime.h"

#include <cmath>

#include "combat/feedback/elementui.h"
#include "engine/anim/animator.h"

VEL_REGISTER_COMPONENT(Slime);

namespace {
constexpr float kReach = 2.5f;
constexpr float kAuraTopUp = 5;  // seconds the aura is kept at, every step
}  // namespace

void Slime::Reflect(engine::TypeBuilder<Slime>& t) {
  t.Field("Type", &Slime::Type).Field("selfelement", &Slime::selfelement);
  t.Method("facetodirection", &Slime::facetodirection);
}

void Slime::Start() {
  ::Enemy::Start();
  currentElement = selfelement;
  ImmuneElement.push_back(selfelement);
  if (Type == slimetype::火) ImmuneElement.push_back(Element::超载);
  if (Type == slimetype::雷) ImmuneElement.push_back(Element::感电);
}

void Slime::FixedUpdate() {
  ::Enemy::FixedUpdate();
  facetodirection();
  const engine::Vec2 p = transform()->position().xy();
  if (engine::Vec2::Distance(p, tp) < kReach && attackable && Target) {
    if (engine::Animator* a = anim.Get()) a->SetTrigger("attack");
    walkable = turnaroundable = attackable = false;
    attacking = true;
  }
  // Its own aura never runs out: a reaction that eats it is made good on the next step. What a
  // reaction leaves in its place (a frozen or a burning aura) runs its own time, so a freeze thaws.
  if (Elist[0] == Element::无) {
    Elist[0] = selfelement;
    // Its icon leaves the reaction it showed and shows the element back at once.
    if (元素ui* icon = AuraIcon(Element1)) icon->setparent(gameObject(), 1, height);
  }
  if (Elist[0] == selfelement) Ecd1 = kAuraTopUp;
}

void Slime::facetodirection() {
  if (!turnaroundable) return;
  const engine::Vec3 s = transform()->localScale();
  direction = tp.x > transform()->position().x ? 1.0f : -1.0f;
  transform()->SetLocalScale({std::fabs(s.x) * direction, s.y, s.z});
}
