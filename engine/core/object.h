// The root of everything that can be referred to across frames: scene objects and components.
// Each live Object holds a slot in one registry; a Ref<T> names the slot and its generation, so a
// Ref reads as empty the moment its target is gone, however long the Ref itself was kept.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the whole run, never reused; also the creation order.
  [[nodiscard]] int64_t GetInstanceID() const { return id_; }
  [[nodiscard]] uint32_t RegistrySlot() const { return slot_; }
  [[nodiscard]] uint32_t RegistryGeneration() const { return generation_; }

  // Looks up a live object by its registry slot and generation; nullptr when it is gone.
  [[nodiscard]] static Object* Resolve(uint32_t slot, uint32_t generation);
  [[nodiscard]] static size_t LiveCount();

 protected:
  // Called by the owner when the object is about to go: every Ref to it reads empty from now on.
  void Unregister();

 private:
  int64_t id_;
  uint32_t slot_;
  uint32_t generation_;
  bool registered_ = true;
};

// A weak handle. Default-constructed, or after its target's destruction, it reads as empty.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) {             // NOLINT: taking a raw pointer inside one call is how Refs are made
    if (p) {
      slot_ = static_cast<const Object*>(p)->RegistrySlot();
      generation_ = static_cast<const Object*>(p)->RegistryGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}  // NOLINT

  [[nodiscard]] T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  [[nodiscard]] bool IsNull() const { return Get() == nullptr; }
  void Reset() { slot_ = 0; generation_ = 0; }

  // Two Refs are equal when they name the same live target, or both read as empty.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 means "never set"
};

}  // namespace engine
