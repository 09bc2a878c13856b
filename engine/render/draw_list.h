// What one camera draws, in order: the renderers that have something to draw, are enabled on
// active scene objects whose layer is in the camera's culling mask, sorted by sorting layer
// (project.json order), sortingOrder, distance along the camera's view (farther first) and
// creation order. Pure bookkeeping, no GL: the GL batch consumes the list.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Renderer;

struct DrawItem {
  Renderer* renderer = nullptr;  // nullptr: entry `drawable` of the camera's world drawables
  int drawable = -1;
  int sortingLayer = 0;
  int sortingOrder = 0;
  float distance = 0;    // along the camera's forward axis
  int64_t creation = 0;  // the renderer's instance id
};

// True when `a` is drawn before (under) `b`.
[[nodiscard]] bool DrawsBefore(const DrawItem& a, const DrawItem& b);

// Fills `out` (cleared first) with the camera's visible renderers in drawing order; with a range,
// only those whose sorting layer lies in [minSortingLayer, maxSortingLayer].
void BuildDrawList(const Camera& camera, std::vector<DrawItem>& out, int minSortingLayer = INT_MIN, int maxSortingLayer = INT_MAX);

// Whether a renderer takes part in drawing at all (enabled, on an active scene object, not empty).
[[nodiscard]] bool IsDrawable(const Renderer& r);

}  // namespace engine
