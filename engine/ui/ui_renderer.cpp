#include "engine/ui/ui_renderer.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/screen.h"

namespace engine {

void UIRenderer::Render() {
  if (!Graphics::available()) return;
  list_.Build();
  if (list_.batches().empty()) return;
  Log::Once(LogLevel::Warning, "ui-renderer-no-quads",
            "the UI is laid out but not drawn: engine/render has no entry point for textured UI quads yet");
}

Mat4 UIRenderer::OverlayProjection() {
  return Mat4::Ortho(0, float(Screen::width()), 0, float(Screen::height()), -1000, 1000);
}

Vec4 UIRenderer::ScissorPixels(const Rect& clip, int targetWidth, int targetHeight) {
  const float sx = float(targetWidth) / float(Screen::width());
  const float sy = float(targetHeight) / float(Screen::height());
  const float x0 = std::floor(clip.xMin() * sx), y0 = std::floor(clip.yMin() * sy);
  const float x1 = std::ceil(clip.xMax() * sx), y1 = std::ceil(clip.yMax() * sy);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
