/*
 * Turns engine shaders, textures and render textures into GL objects on demand and makes them
 * again when a new context replaces the old. Each object keeps the context generation it was made
 * in, and names are deleted only while that generation is current. A draw calls UseProgram first,
 * then ApplyUniforms, which writes to the program in use and binds its textures. Pixels go up
 * again when a texture's version differs from the uploaded one, and framebuffers are rebuilt on
 * the same test.
 */
#include "engine/render/gl/gl_device.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/gl/gpu_resources.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine::gl {

namespace {

// GL names mean something only in the context that made them. After a context change the same
// number may belong to another object, so both parts must hold before a name is reused or deleted.
bool Current(uint32_t context) { return Graphics::available() && context == Graphics::contextGeneration(); }

// Returns 0 on failure, with the shader object already deleted and `error` filled, so the caller
// cleans up only stages that succeeded.
GLuint Compile(GLenum stage, const std::string& source, const std::string& shaderName, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = shaderName + (stage == GL_VERTEX_SHADER ? ".vert" : ".frag") + ": " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Sorts the active uniforms into the engine's own locations and the general `_` properties; any
// other name is ignored. Samplers take units in the order GL lists them: with _MainTex, _A and _B
// listed so, _A gets unit 1 and _B unit 2.
void FindUniforms(ProgramState& p) {
  GLint count = 0;
  glGetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &count);
  int nextUnit = 1;  // unit 0 is _MainTex
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.program, GLuint(i), sizeof name, &len, &size, &type, name);
    const std::string n(name, size_t(len));
    const GLint loc = glGetUniformLocation(p.program, name);
    if (n == "vel_MatrixVP") p.matrixVP = loc;
    else if (n == "_MainTex") p.mainTex = loc;
    else if (n == "_MainTex_TexelSize") p.mainTexelSize = loc;
    else if (n == "_Time") p.time = loc;
    else if (n == "_ScreenParams") p.screenParams = loc;
    else if (!n.empty() && n[0] == '_') {
      UniformSlot s{loc, type, Shader::PropertyToID(n), -1};
      if (type == GL_SAMPLER_2D) s.textureUnit = nextUnit++;
      p.properties.push_back(s);
    }
  }
}

std::shared_ptr<ProgramState> Build(const Shader& shader) {
  std::string error;
  const GLuint vs = Compile(GL_VERTEX_SHADER, shader.vertexSource(), shader.name(), error);
  // Skipped when the vertex stage failed, so `error` keeps that first message.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, shader.fragmentSource(), shader.name(), error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    Log::Error("Shader \"" + shader.name() + "\" does not compile: " + error);
    return nullptr;
  }
  auto p = std::make_shared<ProgramState>();
  // Set before anything can fail, because the destructor deletes the program only when this
  // matches the current generation.
  p->context = Graphics::contextGeneration();
  p->program = glCreateProgram();
  glAttachShader(p->program, vs);
  glAttachShader(p->program, fs);
  // Attribute locations take effect at link time, so these bindings must come before
  // glLinkProgram.
  glBindAttribLocation(p->program, kPosition, "vel_Position");
  glBindAttribLocation(p->program, kUV, "vel_UV");
  glBindAttribLocation(p->program, kColor, "vel_Color");
  glBindAttribLocation(p->program, kOrigin, "vel_Origin");
  glLinkProgram(p->program);
  // An attached shader is only marked for deletion and goes away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p->program, sizeof log, nullptr, log);
    Log::Error("Shader \"" + shader.name() + "\" does not link: " + log);
    return nullptr;  // the ProgramState destructor deletes the program
  }
  FindUniforms(*p);
  return p;
}

// Neither filter uses mipmaps, which suits textures that only ever get level 0 here; GL's default
// minifying filter would leave them incomplete.
GLint FilterOf(const Texture& t) { return t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR; }
GLint WrapOf(const Texture& t) { return t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

// Fills the texture bound on the active unit, so the caller binds first. With a height of 4, GL
// row 0 comes from CPU row 3 and GL row 3 from CPU row 0.
void Upload(const Texture& t) {
  // CPU rows run top-down, GL rows bottom-up: flip so that v = 0 is the bottom of the image.
  const size_t row = size_t(t.width()) * 4;
  std::vector<uint8_t> flipped(t.pixels().size());
  for (int y = 0; y < t.height(); ++y)
    std::copy_n(t.pixels().data() + size_t(t.height() - 1 - y) * row, row, flipped.data() + size_t(y) * row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  t.gpu.version = t.version();
}

// Converts by the type the shader declares, not the one stored in the value. Types without a case,
// such as matrices, are left unset.
void SetUniform(const UniformSlot& s, const ShaderValue& v) {
  switch (s.type) {
    case GL_FLOAT: glUniform1f(s.location, v.AsFloat()); break;
    case GL_INT:
    case GL_BOOL: glUniform1i(s.location, v.AsInt()); break;
    case GL_FLOAT_VEC2: glUniform2f(s.location, v.v.x, v.v.y); break;
    case GL_FLOAT_VEC3: glUniform3f(s.location, v.v.x, v.v.y, v.v.z); break;
    case GL_FLOAT_VEC4: glUniform4f(s.location, v.v.x, v.v.y, v.v.z, v.v.w); break;
    default: break;
  }
}

}  // namespace

ProgramState::~ProgramState() {
  if (program && Current(context)) glDeleteProgram(program);
}

ProgramState* UseProgram(const Shader& shader) {
  // A failed build is remembered, so a broken shader is not compiled again on every draw.
  if (shader.failed) return nullptr;
  if (!shader.gpu || shader.gpu->context != Graphics::contextGeneration()) {
    // Replacing a state from an earlier context deletes nothing in GL, since its generation no
    // longer matches.
    shader.gpu = Build(shader);
    if (!shader.gpu) {
      shader.failed = true;
      return nullptr;
    }
  }
  glUseProgram(shader.gpu->program);
  return shader.gpu.get();
}

void BindTexture(const Texture* texture, int unit) {
  const Texture* t = texture ? texture : Texture::White().get();
  glActiveTexture(GLenum(GL_TEXTURE0 + unit));
  if (t->isRenderTexture()) {
    auto& rt = const_cast<RenderTexture&>(static_cast<const RenderTexture&>(*t));
    // On failure `t` becomes the white texture, which is why the checks below ask
    // isRenderTexture() again: white then takes the ordinary upload path.
    if (!EnsureRenderTexture(rt)) t = Texture::White().get();
  }
  if (!t->isRenderTexture() && (!Current(t->gpu.context) || t->gpu.name == 0)) {
    glGenTextures(1, &t->gpu.name);
    t->gpu.context = Graphics::contextGeneration();
    t->gpu.version = 0;
  }
  glBindTexture(GL_TEXTURE_2D, t->gpu.name);
  if (!t->isRenderTexture() && t->gpu.version != t->version()) Upload(*t);
  // Set at every bind, so a changed filter or wrap mode works without a new upload.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(*t));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(*t));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(*t));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(*t));
}

// Needs `p` to be the program in use, since glUniform calls write to the current one. Locations of
// -1 mark uniforms the shader lacks.
void ApplyUniforms(const ProgramState& p, const Material* material, const Texture* mainTexture, const FrameUniforms& f) {
  if (p.matrixVP >= 0) glUniformMatrix4fv(p.matrixVP, 1, GL_FALSE, f.viewProjection.m);
  if (p.time >= 0) glUniform4f(p.time, f.time.x, f.time.y, f.time.z, f.time.w);
  if (p.screenParams >= 0) glUniform4f(p.screenParams, f.screenParams.x, f.screenParams.y, f.screenParams.z, f.screenParams.w);
  const Texture* main = mainTexture ? mainTexture : Texture::White().get();
  BindTexture(main, 0);
  if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  if (p.mainTexelSize >= 0) {
    const Vec4 ts = main->texelSize();
    glUniform4f(p.mainTexelSize, ts.x, ts.y, ts.z, ts.w);
  }
  const ShaderPropertyBag& globals = Shader::globals();
  for (const UniformSlot& s : p.properties) {
    const ShaderValue* v = material ? material->values().Find(s.propertyId) : nullptr;
    if (!v) v = globals.Find(s.propertyId);
    if (s.textureUnit >= 0) {
      // A sampler without a texture value gets white rather than whatever an earlier draw left on
      // that unit.
      BindTexture(v && v->type == ShaderValueType::Texture ? v->texture.get() : nullptr, s.textureUnit);
      glUniform1i(s.location, s.textureUnit);
    } else if (v) {
      SetUniform(s, *v);
    }
  }
  // Later code that binds a texture without choosing a unit then works on unit 0.
  glActiveTexture(GL_TEXTURE0);
}

// Takes one pending error per call. It may come from any GL call since the last check, not only
// from `where`.
void CheckError(const char* where) {
  const GLenum e = glGetError();
  if (e != GL_NO_ERROR)
    Log::Once(LogLevel::Error, std::string("gl-error:") + where, std::string("GL error ") + std::to_string(e) + " in " + where);
}

void ReleaseTexture(GpuObject& o) {
  if (o.name && Current(o.context)) glDeleteTextures(1, &o.name);
  // Cleared even when nothing was deleted, so a stale name is not used again and a second release
  // does nothing.
  o = GpuObject{};
}

void ReleaseRenderTexture(RenderTexture& rt) {
  if (rt.framebuffer.name && Current(rt.framebuffer.context)) glDeleteFramebuffers(1, &rt.framebuffer.name);
  if (rt.depthBuffer.name && Current(rt.depthBuffer.context)) glDeleteRenderbuffers(1, &rt.depthBuffer.name);
  rt.framebuffer = GpuObject{};
  rt.depthBuffer = GpuObject{};
  ReleaseTexture(rt.gpu);
}

// True means the framebuffer is complete and matches the current version and context. The caller's
// framebuffer and texture bindings are put back.
bool EnsureRenderTexture(RenderTexture& rt) {
  if (!Graphics::available() || rt.width() <= 0 || rt.height() <= 0) return false;
  if (Current(rt.framebuffer.context) && rt.framebuffer.name && rt.framebuffer.version == rt.version()) return true;
  ReleaseRenderTexture(rt);
  const uint32_t ctx = Graphics::contextGeneration();
  // Read after the release: deleting a bound object resets its binding to 0, so no deleted name
  // can be restored later.
  GLint prevFbo = 0, prevTex = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
  glGenTextures(1, &rt.gpu.name);
  glBindTexture(GL_TEXTURE_2D, rt.gpu.name);
  const bool half = rt.format() == RenderTextureFormat::RGBAHalf;
  // The null pointer reserves storage without filling it, so the contents are undefined until
  // something clears or draws.
  glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA,
               half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(rt));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(rt));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(rt));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(rt));
  glGenFramebuffers(1, &rt.framebuffer.name);
  glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer.name);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.gpu.name, 0);
  // Any positive depth size gives the same 24-bit depth with 8-bit stencil; with 0 the target has
  // neither.
  if (rt.depthBits() > 0) {
    glGenRenderbuffers(1, &rt.depthBuffer.name);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.depthBuffer.name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rt.depthBuffer.name);
    rt.depthBuffer.context = ctx;
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
  glBindTexture(GL_TEXTURE_2D, GLuint(prevTex));
  // Must precede the failure branch, because ReleaseRenderTexture deletes only names whose context
  // is current.
  rt.gpu.context = rt.framebuffer.context = ctx;
  rt.gpu.version = rt.framebuffer.version = rt.version();
  if (!complete) {
    Log::Once(LogLevel::Error, "rt-incomplete:" + rt.name,
              "Render texture \"" + rt.name + "\" (" + std::to_string(rt.width()) + "x" + std::to_string(rt.height()) +
                  ") cannot be drawn into on this device");
    ReleaseRenderTexture(rt);
    return false;
  }
  return true;
}

}  // namespace engine::gl
