/*
 * Works out from a texture's CPU pixels which part of a quad can show and which part hides what
 * lies beneath it. CoverageOf turns a uv rect into whole texels, has Measure scan them when no
 * kept result matches, and stores the answer on the texture for later calls. CutByCovers is
 * separate geometry: it shrinks a box by covers that its caller supplies.
 */
#include "engine/render/gl/overdraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::gl {

namespace {

// A rect's texels are known only when its edges lie on texel edges (within rounding).
bool OnTexelGrid(float texels, int& out) {
  const float r = std::round(texels);
  if (std::fabs(texels - r) > 1e-3f) return false;
  out = int(r);
  return true;
}

// The longest run of true entries: [begin, end).
void LongestRun(const std::vector<uint8_t>& full, int& begin, int& end) {
  // Only a strictly longer run replaces the best, so the first of equal runs wins: 1,1,0,1,1,1
  // gives [3, 6), and no true entry gives the empty [0, 0).
  begin = end = 0;
  for (int i = 0, n = int(full.size()); i < n;) {
    if (!full[size_t(i)]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && full[size_t(j)]) ++j;
    if (j - i > end - begin) begin = i, end = j;
    i = j;
  }
}

Texture::RectCoverage Measure(const Texture& t, int x0, int y0, int x1, int y1) {
  Texture::RectCoverage c{x0, y0, x1, y1, t.version(), {}, {}};
  const int w = x1 - x0, h = y1 - y0, tw = t.width(), th = t.height();
  const std::vector<uint8_t>& px = t.pixels();
  // v counts rows up from the bottom of the image; the CPU rows run from its top.
  const auto alpha = [&](int x, int v) { return px[(size_t(th - 1 - v) * size_t(tw) + size_t(x)) * 4 + 3]; };
  // The bounds start inverted, so if no texel has alpha the test vx0 < vx1 fails and the visible
  // rect stays as initialised.
  int vx0 = w, vy0 = h, vx1 = 0, vy1 = 0;
  std::vector<uint8_t> fullRows(size_t(h), 1), fullColumns(size_t(w), 1);
  for (int v = 0; v < h; ++v)
    for (int x = 0; x < w; ++x) {
      const uint8_t a = alpha(x0 + x, y0 + v);
      if (a != 0) vx0 = std::min(vx0, x), vy0 = std::min(vy0, v), vx1 = std::max(vx1, x + 1), vy1 = std::max(vy1, v + 1);
      if (a != 255) fullRows[size_t(v)] = 0, fullColumns[size_t(x)] = 0;
    }
  const auto frac = [](int texels, int size) { return float(texels) / float(size); };
  if (vx0 < vx1) c.visible = {frac(vx0, w), frac(vy0, h), frac(vx1, w), frac(vy1, h)};
  int r0 = 0, r1 = 0, k0 = 0, k1 = 0;
  LongestRun(fullRows, r0, r1);
  LongestRun(fullColumns, k0, k1);
  // Compares areas in texels: in an 8 by 4 rect, two full rows (16) beat three full columns (12).
  // A tie goes to the rows.
  if (r1 > r0 && (r1 - r0) * w >= (k1 - k0) * h)
    c.opaque = {0, frac(r0, h), 1, frac(r1, h)};
  else if (k1 > k0)
    c.opaque = {frac(k0, w), 0, frac(k1, w), 1};
  return c;
}

// A span of fractions of the rect [a, b] as seen from a rect that runs the other way.
Box Oriented(const Vec4& f, bool flipU, bool flipV) {
  Box b{f.x, f.y, f.z, f.w};
  // Mirroring swaps the ends as well, which keeps minimum before maximum: 0.1 to 0.4 becomes 0.6
  // to 0.9.
  if (flipU) b.x0 = 1 - f.z, b.x1 = 1 - f.x;
  if (flipV) b.y0 = 1 - f.w, b.y1 = 1 - f.y;
  return b;
}

}  // namespace

bool CoverageOf(const Texture& texture, Vec4 uv, Box& visible, Box& opaque) {
  if (texture.isRenderTexture() || texture.filterMode != FilterMode::Point || texture.pixels().empty()) return false;
  const int tw = texture.width(), th = texture.height();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!OnTexelGrid(std::min(uv.x, uv.z) * float(tw), x0) || !OnTexelGrid(std::max(uv.x, uv.z) * float(tw), x1) ||
      !OnTexelGrid(std::min(uv.y, uv.w) * float(th), y0) || !OnTexelGrid(std::max(uv.y, uv.w) * float(th), y1))
    return false;
  // Measure indexes the pixels without checking, and divides by the rect's size, so rects outside
  // the texture or without area must stop here.
  if (x0 < 0 || y0 < 0 || x1 > tw || y1 > th || x1 <= x0 || y1 <= y0) return false;
  std::vector<Texture::RectCoverage>& kept = texture.coverage;
  auto it = std::find_if(kept.begin(), kept.end(), [&](const Texture::RectCoverage& c) {
    // The version is part of the key, so results for older pixels no longer match; they stay in
    // the list until it is cleared.
    return c.x0 == x0 && c.y0 == y0 && c.x1 == x1 && c.y1 == y1 && c.version == texture.version();
  });
  if (it == kept.end()) {
    // Pixels rewritten often (or many rects of one sheet) must not grow the list without end.
    if (kept.size() >= 32) kept.clear();
    kept.push_back(Measure(texture, x0, y0, x1, y1));
    it = kept.end() - 1;
  }
  visible = Oriented(it->visible, uv.x > uv.z, uv.y > uv.w);
  opaque = Oriented(it->opaque, uv.x > uv.z, uv.y > uv.w);
  return true;
}

bool CutByCovers(Box& kept, std::span<const Box> covers) {
  // One cut can make another cover span the box, hence the repeated passes. With a 10 by 10 box, a
  // cover over x 0-3, y 4-10 does nothing until one over y 0-4 has cut the bottom. The strict
  // comparisons stop a cover from cutting at the same edge twice, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Box& c : covers) {
      if (kept.empty()) return false;
      if (c.empty()) continue;
      const bool acrossWidth = c.x0 <= kept.x0 && c.x1 >= kept.x1, acrossHeight = c.y0 <= kept.y0 && c.y1 >= kept.y1;
      // Here `kept` is left as it was, not emptied, so callers must go by the return value.
      if (acrossWidth && acrossHeight) return false;
      if (acrossWidth && c.y0 <= kept.y0 && c.y1 > kept.y0) {
        kept.y0 = c.y1, changed = true;
      } else if (acrossWidth && c.y1 >= kept.y1 && c.y0 < kept.y1) {
        kept.y1 = c.y0, changed = true;
      } else if (acrossHeight && c.x0 <= kept.x0 && c.x1 > kept.x0) {
        kept.x0 = c.x1, changed = true;
      } else if (acrossHeight && c.x1 >= kept.x1 && c.x0 < kept.x1) {
        kept.x1 = c.x0, changed = true;
      }
    }
  }
  return !kept.empty();
}

}  // namespace engine::gl
