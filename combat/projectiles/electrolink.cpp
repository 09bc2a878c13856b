/*
 * Stretches one sprite between the pivots of two bodies, afresh each frame, so that it follows
 * both as they move.
 */
#include "combat/projectiles/electrolink.h"

#include <cmath>

#include "combat/body/mainbehavier.h"

VEL_REGISTER_COMPONENT(删除);
VEL_REGISTER_COMPONENT(电磁);

namespace {
// A body's pivot: its position raised by its `pivotadjust`.
engine::Vec3 PivotOf(const engine::GameObject& o) {
  const engine::Vec3 p = o.transform()->position();
  const Mainbehavier* body = o.GetComponent<Mainbehavier>();
  // An object without a Mainbehavier is not raised. z is set to 0, so the link and its length stay
  // in the plane.
  return {p.x, p.y + (body ? body->pivotadjust : 0), 0};
}
}  // namespace

void 电磁::Reflect(engine::TypeBuilder<电磁>& t) {
  t.Field("target", &电磁::target).Field("owner", &电磁::owner);
}

void 电磁::Update() {
  const engine::GameObject* to = target.Get();
  const engine::GameObject* from = owner.Get();
  if (!to || !from) return;
  const engine::Vec3 here = PivotOf(*from);
  transform()->SetPosition(here);
  const engine::Vec3 aim = PivotOf(*to);
  rotation = engine::Quat::AngleZ(std::atan2(aim.y - here.y, aim.x - here.x) * engine::kRad2Deg);
  transform()->SetRotation(rotation);
  const engine::Vec3 s = transform()->localScale();
  // Ends 6 units apart give an x scale of 6 / 4 = 1.5; ends at the same point give 0.
  transform()->SetLocalScale({engine::Vec3::Distance(here, aim) / kArtLength, s.y, s.z});
}
