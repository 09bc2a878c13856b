// A material: a shader plus the values of its properties. Shared materials are assets (content/
// materials/<name>.json, or simply a shader's name for a material with that shader's defaults);
// a renderer copies its shared material into its own instance the first time code asks for
// `material()`, so a change through one renderer never shows on another.
// Missing properties read as 0 / transparent black / no texture.
#pragma once

#include <memory>
#include <string>

#include "engine/render/shader.h"
#include "engine/render/shader_properties.h"

namespace engine {

class Texture;

class Material {
 public:
  static constexpr const char* kAssetKind = "material";
  // content/materials/<name>.json {"shader": "...", "floats": {...}, "ints": {...}, "colors": {...},
  // "vectors": {...}, "textures": {"_Name": "<sprite sheet or sprite name>"}}; else a shader of
  // that name gives a material with the shader's defaults. nullptr when neither exists.
  static std::shared_ptr<Material> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Forgets every loaded material (tests that switch content folders: a material keeps the
  // textures of the sprites it was loaded with).
  static void ClearCache();
  // The shared default material of sprites and world text ("Sprites/Default").
  static const std::shared_ptr<Material>& DefaultSprite();

  // A material with the shader's declared defaults (a null shader draws nothing).
  explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
  Material(const Material& other) = default;  // an instance: same shader, copied values
  Material& operator=(const Material& other) = default;

  std::string name;
  [[nodiscard]] const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Switches shader; values already set are kept, the new shader's other defaults are added.
  void SetShader(std::shared_ptr<Shader> shader);

  void SetFloat(const std::string& n, float v) { SetFloat(Shader::PropertyToID(n), v); }
  void SetFloat(int id, float v) { values_.SetFloat(id, v); }
  void SetInt(const std::string& n, int v) { SetInt(Shader::PropertyToID(n), v); }
  void SetInt(int id, int v) { values_.SetInt(id, v); }
  void SetColor(const std::string& n, Color c) { SetVector(Shader::PropertyToID(n), ToVec4(c)); }
  void SetColor(int id, Color c) { SetVector(id, ToVec4(c)); }
  void SetVector(const std::string& n, Vec4 v) { SetVector(Shader::PropertyToID(n), v); }
  void SetVector(int id, Vec4 v) { values_.SetVector(id, v); }
  void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { SetTexture(Shader::PropertyToID(n), std::move(t)); }
  void SetTexture(int id, std::shared_ptr<Texture> t) { values_.SetTexture(id, std::move(t)); }

  [[nodiscard]] float GetFloat(const std::string& n) const { return GetFloat(Shader::PropertyToID(n)); }
  [[nodiscard]] float GetFloat(int id) const;
  [[nodiscard]] int GetInt(const std::string& n) const { return GetInt(Shader::PropertyToID(n)); }
  [[nodiscard]] int GetInt(int id) const;
  [[nodiscard]] Color GetColor(const std::string& n) const { return ToColor(GetVector(n)); }
  [[nodiscard]] Color GetColor(int id) const { return ToColor(GetVector(id)); }
  [[nodiscard]] Vec4 GetVector(const std::string& n) const { return GetVector(Shader::PropertyToID(n)); }
  [[nodiscard]] Vec4 GetVector(int id) const;
  [[nodiscard]] std::shared_ptr<Texture> GetTexture(const std::string& n) const { return GetTexture(Shader::PropertyToID(n)); }
  [[nodiscard]] std::shared_ptr<Texture> GetTexture(int id) const;
  [[nodiscard]] bool HasProperty(const std::string& n) const { return HasProperty(Shader::PropertyToID(n)); }
  [[nodiscard]] bool HasProperty(int id) const { return values_.Has(id); }

  // "_Color" (the shader's default until set; transparent black when the shader has none).
  [[nodiscard]] Color color() const { return GetColor(ColorId()); }
  void SetColor(Color c) { SetColor(ColorId(), c); }

  [[nodiscard]] const ShaderPropertyBag& values() const { return values_; }
  [[nodiscard]] static int ColorId();

 private:
  void AddShaderDefaults();
  std::shared_ptr<Shader> shader_;
  ShaderPropertyBag values_;
};

}  // namespace engine
