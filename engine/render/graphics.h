// The drawing device as the rest of the engine sees it, with no GL type in sight. Every call is
// safe without a GL context: headless runs (and tests) get `available() == false`, nothing draws
// and the queries answer false or empty, without a single GL call.
//
// Lifecycle: the window backend makes a GL 3.3 core context current and calls InitContext; from
// then on the render system calls RenderFrame once per frame (every camera into its target, then
// afterCamerasRendered over the screen target, then the screen target blitted to the window);
// ShutdownContext runs before the context goes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;
class Texture;

// One corner of a TexturedQuad: a position in the space the draw's view-projection maps, a uv with
// v = 0 at the bottom of the texture, and a colour the texture is multiplied by.
struct TexturedVertex {
  Vec3 position;
  Vec2 uv;
  Color color = Color::White();
};

// A quad with explicit corners (two triangles: 0-1-2 and 2-3-0), for draws that are not renderers
// (the UI). A null texture draws the vertex colours on white.
struct TexturedQuad {
  const Texture* texture = nullptr;
  std::array<TexturedVertex, 4> vertices{};
};

// Something that is not a renderer but draws among a camera's renderers in their sorting order (a
// world-space canvas): the same keys as a renderer's draw-list entry, and what it draws. Either
// `quads`, corners in world space, drawn as DrawQuads would with the default sprite material but
// joining the camera's batch (a run of health bars goes out in one draw); or, when `quads` is
// empty, `draw`, called with the camera's target and viewport bound (it may scissor, so what is
// batched before it goes out first). Both must stay valid until the camera has drawn.
struct WorldDrawable {
  int sortingLayer = 0;
  int sortingOrder = 0;
  float distance = 0;    // along the camera's forward axis
  int64_t creation = 0;  // ties are broken by it, like a renderer's instance id
  std::function<void()> draw;
  std::span<const TexturedQuad> quads;
};

// Which of a camera's renderers a DrawRenderers call draws: those whose sorting layer (its position
// in project.json's order) lies in [sortingLayerMin, sortingLayerMax].
struct FilteringSettings {
  int sortingLayerMin = 0;
  int sortingLayerMax = 1 << 15;
};

// How DrawRenderers draws them: with `overrideMaterial`'s pass `overridePass` instead of each
// renderer's own material (the renderer's texture and colour still reach it), or with their own
// materials when there is none. `clear` clears the whole target to `clearColor` first (only when
// something is drawn).
struct DrawingSettings {
  const Material* overrideMaterial = nullptr;
  int overridePass = 0;
  bool clear = false;
  Color clearColor = Color::Clear();
};

class Graphics {
 public:
  [[nodiscard]] static bool available();
  // Bumped by every InitContext: GL names made under an older context are never deleted.
  [[nodiscard]] static uint32_t contextGeneration();
  // Checks the GL version and sets the fixed state. False (with the reason) below GL 3.3.
  static bool InitContext(std::string* error);
  static void ShutdownContext();

  // Every enabled camera into its target (depth order), then the screen target to the window's
  // default framebuffer of the screen's size. Called by the render system.
  static void RenderFrame();
  // Renders one camera now into its target (the screen target without one). False headless or
  // when the target cannot be made.
  static bool RenderCamera(Camera& camera);

  // The offscreen frame that cameras without a target draw into, sized like the screen.
  [[nodiscard]] static RenderTexture* screenTarget();
  // The render target later draws and clears go to (nullptr: the screen target).
  static void SetRenderTarget(RenderTexture* target);
  [[nodiscard]] static RenderTexture* activeRenderTarget();
  static void Clear(Color color);
  // Draws `source` over the whole of `dest` (nullptr: the screen target) with the material's shader
  // ("Hidden/Blit" without one), `source` bound as _MainTex, with the shader's pass `pass`. False
  // headless, or when the shader has no such pass. `source` and `dest` must differ.
  static bool Blit(const Texture* source, RenderTexture* dest, const Material* material = nullptr, int pass = 0);
  // The same over the given rectangles of `dest` only (x, y, width, height in pixels from the
  // bottom-left, `source` read at the same place), in one draw; the rest of `dest` is left as it
  // is. Overlapping rectangles draw their common pixels more than once.
  static bool Blit(const Texture* source, RenderTexture* dest, const Material* material, int pass, std::span<const Vec4> pixelRects);
  // Draws quads into whatever target and viewport are bound now (inside a camera event: that
  // camera's target and viewport), in order, blended, both faces, with the material's shader (the
  // default sprite material without one); consecutive quads with one texture go out in one draw.
  // `scissorPixels` (x, y, width, height from the bottom-left, in pixels of the bound target)
  // limits the draw when given. False headless or when the material has no shader.
  static bool DrawQuads(std::span<const TexturedQuad> quads, const Mat4& viewProjection, const Material* material = nullptr,
                        const Vec4* scissorPixels = nullptr);
  // Draws the renderers `camera` sees that pass `filter`, in the camera's drawing order (back to
  // front), into `dest` (nullptr: the screen target) over the camera's viewport with its view and
  // projection. World drawables are not renderers and are left out. Returns how many renderers
  // drew: 0 headless, when the target cannot be made, or when none passes (the target is then left
  // untouched, not even cleared). The previously bound target comes back afterwards. With
  // `drawnPixelRects`, it gets (cleared first) a rectangle of whole target pixels (x, y, width,
  // height from the bottom-left) for each renderer that drew, so later full-screen steps can keep
  // to where something is.
  static int DrawRenderers(const Camera& camera, RenderTexture* dest, const FilteringSettings& filter, const DrawingSettings& drawing,
                           std::vector<Vec4>* drawnPixelRects = nullptr);
  // Reads RGBA8 pixels of a render target (nullptr: the screen target); (x, y) from the bottom-left,
  // rows bottom first. False headless or outside the target.
  static bool ReadPixels(const RenderTexture* source, int x, int y, int width, int height, std::vector<uint8_t>& rgba);
  [[nodiscard]] static Color ReadPixel(const RenderTexture* source, int x, int y);

  [[nodiscard]] static int maxTextureSize();
  [[nodiscard]] static std::string deviceName();
  [[nodiscard]] static std::string apiName();
  // Draw calls of the last RenderFrame (batching checks).
  [[nodiscard]] static int drawCallsLastFrame();

  // Raised by RenderFrame before the first camera draws (build what the frame's passes will draw).
  static inline Event<> beforeCamerasRendered;
  // Raised by RenderFrame after every camera has drawn and before the blit to the window, with the
  // screen target bound over its whole size: overlays (the screen-space UI) draw here.
  static inline Event<> afterCamerasRendered;
  // Raised for every camera as it builds its draw list: handlers add what draws among its sprites.
  static inline Event<const Camera&, std::vector<WorldDrawable>&> collectWorldDrawables;
};

}  // namespace engine
