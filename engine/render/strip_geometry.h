// A polyline turned into quads of a given width, for the line and trail renderers. Each segment
// becomes one quad; neighbouring quads share the corners of their joint, pushed out along the
// mitre of the bend (capped at twice the half width) so a bent strip shows neither gaps nor
// overlaps. The strip lies in the plane of the screen: widths are measured across it in x/y, and
// each point keeps its own z. Points closer than 1e-5 to the one before are skipped.
#pragma once

#include <span>
#include <vector>

#include "engine/render/graphics.h"

namespace engine {

struct StripPoint {
  Vec3 position;  // world units
  float width = 0;
  Color color = Color::White();
};

// Appends the strip's quads to `out`. `uv` is the texture rectangle (u0, v0, u1, v1) stretched over
// the strip's whole length, or, with a `tileLength` above 0, repeated every `tileLength` units along
// it (the strip is cut where a tile ends). With `loop` the last point joins the first.
void BuildStrip(std::span<const StripPoint> points, const Texture* texture, Vec4 uv, bool loop,
                std::vector<TexturedQuad>& out, float tileLength = 0);

}  // namespace engine
