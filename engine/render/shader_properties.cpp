/*
 * Keeps shader values in one vector of id and value pairs sorted by id, so a lookup is a binary
 * search. The setters all go through Slot, which finds the entry or makes it, while Find and
 * Remove run the same search without ever adding one.
 */
#include "engine/render/shader_properties.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/render/texture.h"

namespace engine {

// The search stops at the first id not below the wanted one, which is also where a new entry keeps
// the order: with ids 2 and 7 stored, asking for 5 inserts before 7. The reference holds only
// until the next insert or removal.
ShaderValue& ShaderPropertyBag::Slot(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::pair<int, ShaderValue>& e, int key) { return e.first < key; });
  if (it == entries_.end() || it->first != id) it = entries_.insert(it, {id, ShaderValue{}});
  return it->second;
}

bool ShaderPropertyBag::SameValues(const ShaderPropertyBag& other) const {
  // Bit for bit (0 and -0 upload differently; a NaN is the same NaN): every field is compared, as
  // an upload reads whichever the uniform's type asks for.
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  const auto same = [&bits](const std::pair<int, ShaderValue>& a, const std::pair<int, ShaderValue>& b) {
    const ShaderValue &x = a.second, &y = b.second;
    return a.first == b.first && x.type == y.type && bits(x.f) == bits(y.f) && x.i == y.i && bits(x.v.x) == bits(y.v.x) &&
           bits(x.v.y) == bits(y.v.y) && bits(x.v.z) == bits(y.v.z) && bits(x.v.w) == bits(y.v.w) && x.texture == y.texture;
  };
  // Comparing by position is enough because both bags are sorted; a difference in length also
  // makes them unequal.
  return std::equal(entries_.begin(), entries_.end(), other.entries_.begin(), other.entries_.end(), same);
}

// The pointer goes into the vector, so adding or removing an id can invalidate it.
const ShaderValue* ShaderPropertyBag::Find(int id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::pair<int, ShaderValue>& e, int key) { return e.first < key; });
  return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

bool ShaderPropertyBag::Remove(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::pair<int, ShaderValue>& e, int key) { return e.first < key; });
  if (it == entries_.end() || it->first != id) return false;
  entries_.erase(it);
  return true;
}

void ShaderPropertyBag::SetFloat(int id, float value) {
  ShaderValue& s = Slot(id);
  s.type = ShaderValueType::Float;
  s.f = value;
}

void ShaderPropertyBag::SetInt(int id, int value) {
  ShaderValue& s = Slot(id);
  s.type = ShaderValueType::Int;
  s.i = value;
}

void ShaderPropertyBag::SetVector(int id, Vec4 value) {
  ShaderValue& s = Slot(id);
  s.type = ShaderValueType::Vector;
  s.v = value;
}

void ShaderPropertyBag::SetTexture(int id, std::shared_ptr<Texture> value) {
  ShaderValue& s = Slot(id);
  s.type = ShaderValueType::Texture;
  s.texture = std::move(value);
}

// Replaces every field, whereas the typed setters leave the fields of other types as they were.
void ShaderPropertyBag::Set(int id, const ShaderValue& value) { Slot(id) = value; }

}  // namespace engine
