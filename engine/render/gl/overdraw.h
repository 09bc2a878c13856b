// Keeps the batch from shading fragments nobody sees. Software GL pays for every fragment, and the
// arena's backdrop layers are big sprites stacked far to near: most of each layer is either
// fully transparent (the air above a skyline) or covered by the flat fill of a nearer layer.
// Before a camera's quads are drawn, each big point-filtered quad is trimmed to the texels that
// are not fully transparent, and cut where a quad drawn later writes fully opaque texels over it.
// Only what cannot show is removed: a kept edge overlaps its cover by a fraction of a texel, so
// every pixel is shaded by the same quads it was before, and the picture stays the same.
// Pure geometry over the texture's CPU pixels, no GL.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine::gl {

// An axis-aligned rectangle: x0, y0 (minimum) and x1, y1 (maximum). Empty unless x0 < x1 and y0 < y1.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool empty() const { return !(x0 < x1 && y0 < y1); }
};

// Of the texels a quad's uv rect shows, as fractions of the rect along u and v (0 at uv.x / uv.y,
// 1 at uv.z / uv.w, whichever way the rect runs): `visible` bounds the texels that are not fully
// transparent (empty when none are); `opaque` is the larger of the widest run of fully opaque rows
// across the whole width and the widest run of fully opaque columns across the whole height
// (empty when there is none). nullptr when the texels cannot be known: a render texture, a
// filtering that blends neighbours, a rect off the texel grid or outside the texture.
// The answer is kept on the texture for its pixels' version.
bool CoverageOf(const Texture& texture, Vec4 uv, Box& visible, Box& opaque);

// Narrows `kept` to the part not covered by any of `covers` (drawn fully opaque above it), as far
// as a rectangle can: a cover that spans the whole width of what is kept cuts it from above or
// below, one that spans its whole height cuts it from the side. False when nothing is left.
bool CutByCovers(Box& kept, std::span<const Box> covers);

}  // namespace engine::gl
