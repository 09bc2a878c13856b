/*
 * Keeps local values and works out world values by climbing the parents on each call; nothing is
 * cached. The hierarchy itself belongs to GameObject, so the parent and child calls go through the
 * owning object and give nullptr where there is none. World setters convert into the parent's
 * space and write through the local setters, which count the change.
 */
#include "engine/core/transform.h"

#include <array>
#include <bit>
#include <cstdint>

namespace engine {

VEL_REGISTER_COMPONENT(Transform);

void Transform::Reflect(TypeBuilder<Transform>& t) {
  t.Field("localPosition", &Transform::localPosition_)
      .Field("localScale", &Transform::localScale_);
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int i) const {
  const auto& c = gameObject()->children();
  if (i < 0 || i >= static_cast<int>(c.size())) return nullptr;
  return c[i]->transform();
}

Transform* Transform::Find(const std::string& path) const {
  GameObject* o = gameObject()->FindChild(path);
  return o ? o->transform() : nullptr;
}

Mat4 Transform::localToWorldMatrix() const {
  const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  const Transform* p = parent();
  // The parent's matrix stands on the left, so a point goes through this transform first and then
  // through its parent.
  return p ? p->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return localToWorldMatrix().MultiplyPoint(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undo each level from the root down: translation, rotation, then scale (a zero axis maps to 0).
  const Transform* p = parent();
  Vec3 v = p ? p->InverseTransformPoint(world) : world;
  v = localRotation_.Inverse().Rotate(v - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  // Without rotation, x = 7 in the parent's space under a position of 1 and a scale of 2 gives (7
  // - 1) / 2 = 3.
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

void Transform::SetPosition(Vec3 p) {
  const Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::PlaceAt(Vec3 p) {
  const Transform* par = parent();
  const Vec3 local = par ? par->InverseTransformPoint(p) : p;
  // Bit for bit, as a memcmp would, without the library call.
  static_assert(sizeof(Vec3) == 12);
  using Bits = std::array<uint32_t, 3>;
  // Unlike ==, this takes 0.0 and -0.0 as different and writes, while an identical NaN counts as
  // unchanged.
  const Bits a = std::bit_cast<Bits>(local), b = std::bit_cast<Bits>(localPosition_);
  if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return;
  SetLocalPosition(local);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  const Transform* p = parent();
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(p ? p->rotation().Inverse() * q : q);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

float Transform::MirrorSign() const {
  float s = 1;
  // Two mirrored levels cancel out; a scale of 0 counts as positive.
  for (const Transform* t = this; t; t = t->parent())
    if (t->localScale_.x < 0) s = -s;
  return s;
}

uint64_t Transform::version() const {
  uint64_t v = 0;
  // Local versions only grow, so a change at one level raises the sum as long as the chain of
  // parents stays the same.
  for (const Transform* t = this; t; t = t->parent()) v += t->localVersion_;
  return v;
}

}  // namespace engine
