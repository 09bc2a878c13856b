// A shader: GLSL 3.30 core vertex and fragment sources from content/shaders/<name>.vert and .frag,
// named as the game names them ("Sprites/Default", "Hidden/Vellorin/EntityRenderTextureDisplay").
// A shader without its own .vert uses Sprites/Default.vert. Shaders are shared assets loaded once
// per run; the GL program is linked the first time something draws with the shader.
//
// What a shader can rely on:
//   in  vec3 vel_Position (location 0, world space), vec2 vel_UV (1), vec4 vel_Color (2: the
//       renderer's colour), vec3 vel_Origin (3: the renderer's object position in world space);
//   uniform mat4 vel_MatrixVP (world to clip), sampler2D _MainTex (the sprite's texture),
//   vec4 _MainTex_TexelSize (1/w, 1/h, w, h), vec4 _Time (t/20, t, 2t, 3t), vec4 _ScreenParams
//   (target width, height, 1 + 1/width, 1 + 1/height).
// A uniform whose name starts with '_' and has its default written after it is a material
// property, present in every material of the shader: `uniform float _Fade; // = 0`,
// `uniform vec4 _Color; // = 1, 1, 1, 1`, `uniform sampler2D _Mask; // = white`. Any other '_'
// uniform takes the value a material sets explicitly, else the global shader value, else zero
// (a white texture for samplers): that is how global values such as a shared mask reach shaders.
//
// Passes: a fragment source may hold several passes, each opened by a line `#pass NAME` (pass 0
// is the first). What comes before the first `#pass` is shared by every pass (the version line,
// inputs, uniforms); each pass is linked as a program of its own, and full-screen passes pick
// one by index (Graphics::Blit). A source without `#pass` is one unnamed pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/shader_properties.h"

namespace engine {

class Texture;

namespace gl { struct ProgramState; }

struct ShaderProperty {
  int id = 0;
  std::string name;
  ShaderValue defaultValue;
};

class Shader {
 public:
  static constexpr const char* kAssetKind = "shader";
  // nullptr when content/shaders has no such shader. A shader is only compiled when drawn, so a
  // GLSL error shows then (logged once), not here.
  static std::shared_ptr<Shader> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  static std::shared_ptr<Shader> Find(const std::string& name) { return LoadAsset(name); }

  Shader(std::string name, std::string vertexSource, std::string fragmentSource);
  ~Shader();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& vertexSource() const { return vertexSource_; }
  [[nodiscard]] const std::string& fragmentSource() const { return fragmentSource_; }
  // The material properties the sources declare, in declaration order.
  [[nodiscard]] const std::vector<ShaderProperty>& properties() const { return properties_; }
  [[nodiscard]] const ShaderProperty* FindProperty(int id) const;

  // --- passes: at least one. pass(0) is this shader; nullptr outside [0, passCount()).
  [[nodiscard]] int passCount() const { return int(passes_.size()) + 1; }
  [[nodiscard]] const Shader* pass(int index) const;
  [[nodiscard]] const std::string& passName(int index) const;
  // Index of the pass of that name, -1 when there is none.
  [[nodiscard]] int FindPass(const std::string& name) const;

  // --- property ids: a stable hash of the name, the same in every run.
  static int PropertyToID(const std::string& name);
  // The name an id was made from ("" when no name made it).
  [[nodiscard]] static const std::string& PropertyName(int id);

  // --- global shader values: one bag shared by every material.
  static void SetGlobalFloat(const std::string& name, float v) { SetGlobalFloat(PropertyToID(name), v); }
  static void SetGlobalFloat(int id, float v);
  static void SetGlobalInt(const std::string& name, int v) { SetGlobalInt(PropertyToID(name), v); }
  static void SetGlobalInt(int id, int v);
  static void SetGlobalVector(const std::string& name, Vec4 v) { SetGlobalVector(PropertyToID(name), v); }
  static void SetGlobalVector(int id, Vec4 v);
  static void SetGlobalColor(const std::string& name, Color c) { SetGlobalVector(PropertyToID(name), ToVec4(c)); }
  static void SetGlobalColor(int id, Color c) { SetGlobalVector(id, ToVec4(c)); }
  static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) { SetGlobalTexture(PropertyToID(name), std::move(t)); }
  static void SetGlobalTexture(int id, std::shared_ptr<Texture> t);
  [[nodiscard]] static float GetGlobalFloat(const std::string& name) { return GetGlobalFloat(PropertyToID(name)); }
  [[nodiscard]] static float GetGlobalFloat(int id);
  [[nodiscard]] static Vec4 GetGlobalVector(const std::string& name) { return GetGlobalVector(PropertyToID(name)); }
  [[nodiscard]] static Vec4 GetGlobalVector(int id);
  [[nodiscard]] static Color GetGlobalColor(const std::string& name) { return ToColor(GetGlobalVector(name)); }
  [[nodiscard]] static std::shared_ptr<Texture> GetGlobalTexture(const std::string& name);
  [[nodiscard]] static const ShaderPropertyBag& globals();
  static void ClearGlobals();

  // Engine use (GL half): the linked program, made on first draw.
  mutable std::shared_ptr<gl::ProgramState> gpu;
  // Set once the program failed to build, so the error is logged once and drawing skips it.
  mutable bool failed = false;

 private:
  void ParseProperties(const std::string& source);
  void SplitPasses();
  std::string name_, vertexSource_, fragmentSource_;
  std::vector<ShaderProperty> properties_;
  std::vector<std::string> passNames_;            // one per pass when the source names them
  std::vector<std::shared_ptr<Shader>> passes_;   // passes 1 and on
};

}  // namespace engine
