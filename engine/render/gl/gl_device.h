// The GL half of the render module: programs made from shaders, textures uploaded from their CPU
// pixels, uniforms filled from materials and the global values. Only render/gl and the window
// backend include this header; it assumes a current GL 3.3 core context (Graphics::available()).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Material;
class Shader;
class Texture;
}  // namespace engine

namespace engine::gl {

// Vertex attribute locations every shader shares.
enum AttributeLocation : GLuint { kPosition = 0, kUV = 1, kColor = 2, kOrigin = 3 };

struct UniformSlot {
  GLint location = -1;
  GLenum type = 0;
  int propertyId = 0;
  int textureUnit = -1;
};

struct ProgramState {
  GLuint program = 0;
  uint32_t context = 0;
  GLint matrixVP = -1, mainTex = -1, mainTexelSize = -1, time = -1, screenParams = -1;
  std::vector<UniformSlot> properties;
  ~ProgramState();
};

// Per-draw values the engine itself provides.
struct FrameUniforms {
  Mat4 viewProjection;
  Vec4 time{};
  Vec4 screenParams{};
};

// The linked program of a shader; nullptr when it fails to build (logged once per shader).
ProgramState* UseProgram(const Shader& shader);
// Binds a texture (uploading or re-uploading its pixels as needed) to a texture unit.
void BindTexture(const Texture* texture, int unit);
// Sets the engine uniforms, then every material property: the material's value, else the global one.
void ApplyUniforms(const ProgramState& p, const Material* material, const Texture* mainTexture, const FrameUniforms& f);
// Logs (once per place) any pending GL error.
void CheckError(const char* where);

}  // namespace engine::gl
