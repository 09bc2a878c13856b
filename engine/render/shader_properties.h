// A bag of shader values keyed by property id (Shader::PropertyToID): floats, ints, vectors (colours
// are vectors) and textures. Materials hold one each; the global shader values are one more.
// Iteration is in id order, so uploads and dumps are deterministic.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

enum class ShaderValueType { Float, Int, Vector, Texture };

struct ShaderValue {
  ShaderValueType type = ShaderValueType::Float;
  float f = 0;
  int i = 0;
  Vec4 v{};
  std::shared_ptr<Texture> texture;

  [[nodiscard]] float AsFloat() const { return type == ShaderValueType::Int ? float(i) : f; }
  [[nodiscard]] int AsInt() const { return type == ShaderValueType::Float ? int(f) : i; }
};

class ShaderPropertyBag {
 public:
  void SetFloat(int id, float value);
  void SetInt(int id, int value);
  void SetVector(int id, Vec4 value);
  void SetTexture(int id, std::shared_ptr<Texture> value);
  void Set(int id, const ShaderValue& value);
  [[nodiscard]] const ShaderValue* Find(int id) const;
  [[nodiscard]] bool Has(int id) const { return Find(id) != nullptr; }
  bool Remove(int id);
  void Clear() { entries_.clear(); }
  [[nodiscard]] const std::vector<std::pair<int, ShaderValue>>& entries() const { return entries_; }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  // Same ids with the same values (textures by identity): two bags that draw alike.
  [[nodiscard]] bool SameValues(const ShaderPropertyBag& other) const;

 private:
  ShaderValue& Slot(int id);
  std::vector<std::pair<int, ShaderValue>> entries_;  // sorted by id
};

[[nodiscard]] inline Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
[[nodiscard]] inline Color ToColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace engine
