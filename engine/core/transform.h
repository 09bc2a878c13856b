// Position, rotation and scale of an object, local to its parent. Scale is full 3D; zero and negative
// values are allowed (a negative x scale mirrors the object and its children). World values are
// composed through the parents on demand.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform final : public Component {
  VEL_COMPONENT(Transform, Component)

 public:
  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q; Touch(); }
  [[nodiscard]] Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }

  [[nodiscard]] Vec3 position() const;
  void SetPosition(Vec3 p);
  // SetPosition for what is placed every frame whether it moved or not: when the local position it
  // would write is the one it holds (bit for bit), the transform is left untouched, so its version
  // and the write count stay as they were (nothing that follows them recomputes).
  void PlaceAt(Vec3 p);
  [[nodiscard]] Quat rotation() const;
  void SetRotation(Quat q);
  [[nodiscard]] Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  // World scale as the product of the local scales (exact without rotation or shear).
  [[nodiscard]] Vec3 lossyScale() const;
  // Product of the signs of the x scales of this transform and all its parents.
  [[nodiscard]] float MirrorSign() const;

  [[nodiscard]] Mat4 localToWorldMatrix() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
  // A zero scale axis maps to 0 on that axis instead of dividing by zero.
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
  [[nodiscard]] Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
  [[nodiscard]] Vec3 up() const { return rotation().Rotate({0, 1, 0}); }

  void Translate(Vec3 delta) { SetPosition(position() + delta); }  // in world space
  void Rotate(float zDegrees) { SetLocalRotation(localRotation_ * Quat::AngleZ(zDegrees)); }

  // --- hierarchy conveniences
  [[nodiscard]] Transform* parent() const;
  void SetParent(Transform* p, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const;
  [[nodiscard]] Transform* GetChild(int i) const;
  [[nodiscard]] Transform* Find(const std::string& path) const;

  // Bumped on every change of this transform or any parent: physics and renderers compare it.
  [[nodiscard]] uint64_t version() const;
  // Counts the writes to every transform: a system that saw the same count before knows that no
  // transform changed since (physics skips its walk over the bodies then).
  [[nodiscard]] static uint64_t writeCount() { return writeCount_; }

  static void Reflect(TypeBuilder<Transform>& t);

 private:
  friend class GameObject;
  void Touch() {
    ++localVersion_;
    ++writeCount_;
  }
  static inline uint64_t writeCount_ = 0;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t localVersion_ = 0;
};

}  // namespace engine
