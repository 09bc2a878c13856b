/*
 * Turns shader source text into Shader objects with material properties and passes, and holds the
 * global property values. Loading reads a fragment and a vertex file; the constructor collects
 * properties from both, then splits the fragment text at its #pass lines into child shaders.
 * Property names become integer ids through PropertyToID, which also records the name for lookups
 * back. Globals and recorded names are shared by all shaders.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

ShaderPropertyBag& Globals() {
  static ShaderPropertyBag bag;
  return bag;
}

std::map<int, std::string>& PropertyNames() {
  static std::map<int, std::string> names;
  return names;
}

// Separators and brackets become spaces: "(1, 0.5, 0)" gives 1, 0.5 and 0. Reading stops at the
// first piece that is not a number.
std::vector<float> ParseNumbers(const std::string& text) {
  std::vector<float> out;
  std::string s = text;
  for (char& ch : s)
    if (ch == ',' || ch == '(' || ch == ')') ch = ' ';
  std::istringstream in(s);
  float v;
  while (in >> v) out.push_back(v);
  return out;
}

ShaderValue DefaultFor(const std::string& type, const std::string& text) {
  ShaderValue v;
  const std::vector<float> n = ParseNumbers(text);
  if (type == "sampler2D") {
    v.type = ShaderValueType::Texture;
    v.texture = Texture::White();
  } else if (type == "int" || type == "bool") {
    v.type = ShaderValueType::Int;
    v.i = n.empty() ? 0 : static_cast<int>(n[0]);
  } else if (type == "float") {
    v.f = n.empty() ? 0.0f : n[0];
  } else {
    v.type = ShaderValueType::Vector;
    float* dst = &v.v.x;
    // Numbers past the fourth are dropped; components not given keep the value ShaderValue starts
    // with.
    for (size_t i = 0; i < n.size() && i < 4; ++i) dst[i] = n[i];
  }
  return v;
}

bool SafeName(const std::string& name) {
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

AssetCache<Shader>& Shaders() {
  static AssetCache<Shader> cache([](const std::string& name) -> std::shared_ptr<Shader> {
    if (!SafeName(name)) return nullptr;
    const std::string frag = "shaders/" + name + ".frag";
    if (!Content::Exists(frag)) return nullptr;
    std::string vert = "shaders/" + name + ".vert";
    // A fragment shader without its own vertex file shares the sprite one. A missing fragment file
    // just means no shader, but having no usable vertex file is an error.
    if (!Content::Exists(vert)) vert = "shaders/Sprites/Default.vert";
    if (!Content::Exists(vert)) throw ContentError(Content::PathOf(frag), "", "a vertex shader beside it or Sprites/Default.vert");
    return std::make_shared<Shader>(name, Content::ReadText(vert), Content::ReadText(frag));
  });
  return cache;
}

}  // namespace

Shader::Shader(std::string name, std::string vs, std::string fs)
    : name_(std::move(name)), vertexSource_(std::move(vs)), fragmentSource_(std::move(fs)) {
  // Properties are read before the split, while fragmentSource_ still holds every pass, so this
  // shader lists those of all passes. The vertex source goes first, so its default wins for a name
  // declared in both.
  ParseProperties(vertexSource_);
  ParseProperties(fragmentSource_);
  SplitPasses();
}

void Shader::SplitPasses() {
  static const std::regex marker(R"(^\s*#pass\s+(\S+)\s*$)");
  std::istringstream in(fragmentSource_);
  std::string line, shared;
  std::vector<std::string> bodies;
  std::smatch m;
  while (std::getline(in, line)) {
    std::string bare = line;
    if (!bare.empty() && bare.back() == '\r') bare.pop_back();
    if (std::regex_match(bare, m, marker)) {
      passNames_.push_back(m[1].str());
      bodies.emplace_back();
      // Keeps the line numbers of GLSL errors those of the file.
      (bodies.size() == 1 ? shared : bodies.back()) += "\n";
      continue;
    }
    (bodies.empty() ? shared : bodies.back()) += line + "\n";
  }
  if (bodies.empty()) return;
  // Pass 0 is this shader itself; only later passes become separate Shader objects.
  fragmentSource_ = shared + bodies[0];
  for (size_t i = 1; i < bodies.size(); ++i) {
    // A pass keeps the shared lines' numbers; the lines of the passes before it become blank.
    std::string skipped;
    for (size_t j = 0; j < i; ++j) skipped.append(size_t(std::count(bodies[j].begin(), bodies[j].end(), '\n')), '\n');
    // The child's text has no marker lines left, so its constructor does not split again.
    passes_.push_back(std::make_shared<Shader>(name_ + "#" + passNames_[i], vertexSource_, shared + skipped + bodies[i]));
  }
}

const Shader* Shader::pass(int index) const {
  if (index == 0) return this;
  if (index < 0 || index >= passCount()) return nullptr;
  return passes_[size_t(index - 1)].get();
}

const std::string& Shader::passName(int index) const {
  static const std::string none;
  return index >= 0 && size_t(index) < passNames_.size() ? passNames_[size_t(index)] : none;
}

int Shader::FindPass(const std::string& name) const {
  for (size_t i = 0; i < passNames_.size(); ++i)
    if (passNames_[i] == name) return int(i);
  return -1;
}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::LoadAsset(const std::string& name) { return Shaders().Load(name); }
bool Shader::IsLoading(const std::string& name) { return Shaders().IsLoading(name); }

void Shader::ParseProperties(const std::string& source) {
  static const std::regex decl(
      R"(^\s*uniform\s+(float|int|bool|vec2|vec3|vec4|sampler2D)\s+(_\w+)\s*;\s*(//\s*=\s*(.*))?$)");
  std::istringstream in(source);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    // The `.` in the pattern does not match a carriage return, so with it left on, a default in a
    // CRLF file would be missed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only uniforms with a written default are material properties; the others take a value a
    // material sets explicitly, else the global one.
    if (!std::regex_match(line, m, decl) || !m[3].matched) continue;
    // The line `uniform float _Amount; // = 0.5` gives the name _Amount, the type float and the
    // default text 0.5.
    const std::string name = m[2].str();
    if (name == "_MainTex" || name == "_MainTex_TexelSize" || name == "_Time" || name == "_ScreenParams")
      continue;  // set by the engine for each draw
    const int id = PropertyToID(name);
    if (FindProperty(id)) continue;  // declared in both stages
    properties_.push_back({id, name, DefaultFor(m[1].str(), m[4].str())});
  }
}

const ShaderProperty* Shader::FindProperty(int id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

int Shader::PropertyToID(const std::string& name) {
  const int id = mathf::NameHash(name.data(), name.size());
  // emplace keeps the first name recorded for an id. On a hash clash the error is logged and both
  // names still get the same id, so they share one value in a property bag.
  auto [it, inserted] = PropertyNames().emplace(id, name);
  if (!inserted && it->second != name)
    Log::Once(LogLevel::Error, "property-id:" + name,
              "Shader property names \"" + it->second + "\" and \"" + name + "\" share one id");
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string none;
  auto it = PropertyNames().find(id);
  return it == PropertyNames().end() ? none : it->second;
}

void Shader::SetGlobalFloat(int id, float v) { Globals().SetFloat(id, v); }
void Shader::SetGlobalInt(int id, int v) { Globals().SetInt(id, v); }
void Shader::SetGlobalVector(int id, Vec4 v) { Globals().SetVector(id, v); }
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> t) { Globals().SetTexture(id, std::move(t)); }

float Shader::GetGlobalFloat(int id) {
  const ShaderValue* v = Globals().Find(id);
  return v ? v->AsFloat() : 0.0f;
}

Vec4 Shader::GetGlobalVector(int id) {
  const ShaderValue* v = Globals().Find(id);
  // A global of another type is not converted; it reads as Vec4{}, like a missing one.
  return v && v->type == ShaderValueType::Vector ? v->v : Vec4{};
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& name) {
  const ShaderValue* v = Globals().Find(PropertyToID(name));
  return v ? v->texture : nullptr;
}

const ShaderPropertyBag& Shader::globals() { return Globals(); }
void Shader::ClearGlobals() { Globals().Clear(); }

}  // namespace engine
