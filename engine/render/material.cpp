/*
 * Loads materials by name and keeps their property values. A name leads first to a JSON file,
 * whose values are laid over the defaults of its shader, and otherwise to a shader of that name.
 * Loaded materials sit in one cache and are handed out as shared pointers, so a change to one
 * shows for all its holders. Property reads go through integer ids and fall back to a zero value.
 */
#include "engine/render/material.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// A missing block is fine, but one that is present must be an object. fn also gets a path such as
// "floats._Glow", so that an error can name the entry it came from.
template <class Fn>
void ForEachEntry(const Json& j, const char* key, LoadContext& ctx, Fn fn) {
  if (!j.contains(key)) return;
  const Json& block = j[key];
  if (!block.is_object()) ctx.Fail(key, "an object of property name to value");
  for (auto it = block.begin(); it != block.end(); ++it) fn(it.key(), it.value(), std::string(key) + "." + it.key());
}

std::shared_ptr<Material> LoadMaterialFile(const std::string& name, const std::string& rel) {
  LoadContext ctx(Content::PathOf(rel));
  const Json j = Content::ReadJson(rel);
  if (!j.is_object()) ctx.Fail("", "a material object");
  if (!j.contains("shader") || !j["shader"].is_string()) ctx.Fail("shader", "the name of a shader");
  auto shader = Shader::LoadAsset(j["shader"].get<std::string>());
  if (!shader) ctx.Fail("shader", "the name of a shader under content/shaders");
  auto m = std::make_shared<Material>(std::move(shader), name);
  ForEachEntry(j, "floats", ctx, [&](const std::string& k, const Json& v, const std::string& p) {
    float f = 0;
    FieldCodec<float>::Load(f, v, ctx, p);
    m->SetFloat(k, f);
  });
  ForEachEntry(j, "ints", ctx, [&](const std::string& k, const Json& v, const std::string& p) {
    int i = 0;
    FieldCodec<int>::Load(i, v, ctx, p);
    m->SetInt(k, i);
  });
  ForEachEntry(j, "colors", ctx, [&](const std::string& k, const Json& v, const std::string& p) {
    Color c;
    FieldCodec<Color>::Load(c, v, ctx, p);
    m->SetColor(k, c);
  });
  ForEachEntry(j, "vectors", ctx, [&](const std::string& k, const Json& v, const std::string& p) {
    Vec4 vec;
    FieldCodec<Vec4>::Load(vec, v, ctx, p);
    m->SetVector(k, vec);
  });
  ForEachEntry(j, "textures", ctx, [&](const std::string& k, const Json& v, const std::string& p) {
    if (!v.is_string()) ctx.Fail(p, "a sprite or sprite sheet name");
    auto sprite = Sprite::LoadAsset(v.get<std::string>());
    if (!sprite || !sprite->texture) ctx.Fail(p, "a sprite or sprite sheet name");
    // Only the texture is kept, not the sprite's place within it, so two sprites that share a
    // texture give the same value.
    m->SetTexture(k, sprite->texture);
  });
  return m;
}

AssetCache<Material>& Materials() {
  static AssetCache<Material> cache([](const std::string& name) -> std::shared_ptr<Material> {
    // Names become part of a path, so ".." is refused to keep a name from climbing out of the
    // materials folder.
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    const std::string rel = "materials/" + name + ".json";
    if (Content::Exists(rel)) return LoadMaterialFile(name, rel);
    auto shader = Shader::LoadAsset(name);
    return shader ? std::make_shared<Material>(std::move(shader), name) : nullptr;
  });
  return cache;
}

}  // namespace

std::shared_ptr<Material> Material::LoadAsset(const std::string& name) { return Materials().Load(name); }
bool Material::IsLoading(const std::string& name) { return Materials().IsLoading(name); }
void Material::ClearCache() { Materials().Clear(); }

const std::shared_ptr<Material>& Material::DefaultSprite() {
  // Built on the first call and held outside the cache, so ClearCache leaves it alone. Without the
  // shader the material still exists, with a null shader, and the error is logged once.
  static const std::shared_ptr<Material> m = [] {
    auto shader = Shader::LoadAsset("Sprites/Default");
    if (!shader) Log::Error("The default sprite shader content/shaders/Sprites/Default.frag is missing");
    return std::make_shared<Material>(std::move(shader), "Sprites-Default");
  }();
  return m;
}

Material::Material(std::shared_ptr<Shader> shader, std::string n) : name(std::move(n)), shader_(std::move(shader)) {
  AddShaderDefaults();
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  shader_ = std::move(shader);
  AddShaderDefaults();
}

void Material::AddShaderDefaults() {
  if (!shader_) return;
  // Only ids without a value are filled. The defaults of an earlier shader count as values too: if
  // it set a property to 1 and the new shader declares 2, the property stays 1.
  for (const ShaderProperty& p : shader_->properties())
    if (!values_.Has(p.id)) values_.Set(p.id, p.defaultValue);
}

int Material::ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

float Material::GetFloat(int id) const {
  const ShaderValue* v = values_.Find(id);
  return v ? v->AsFloat() : 0.0f;
}

int Material::GetInt(int id) const {
  const ShaderValue* v = values_.Find(id);
  return v ? v->AsInt() : 0;
}

Vec4 Material::GetVector(int id) const {
  const ShaderValue* v = values_.Find(id);
  // The stored type must match: a float under this id reads as a zero vector.
  return v && v->type == ShaderValueType::Vector ? v->v : Vec4{};
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
  const ShaderValue* v = values_.Find(id);
  return v && v->type == ShaderValueType::Texture ? v->texture : nullptr;
}

}  // namespace engine
