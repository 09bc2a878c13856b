#include "engine/render/shader_properties.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace engine {

ShaderValue& ShaderPropertyBag::Slot(int id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::pair<int, ShaderValue>& e, int key) { return e.first < key; });
  if (it == entries_.end() || it->first != id) it = entries_.insert(it, {id, ShaderValue{}});
  return it->second;
}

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

void ShaderPropertyBag::Set(int id, const ShaderValue& value) { Slot(id) = value; }

}  // namespace engine
