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

// One entry of a sorted draw list as the batch sees it: what it would be batched by, and where on
// the target it can touch pixels.
struct DrawRun {
  int key = 0;          // runs with one key draw alike (texture, shader pass, material values)
  bool movable = false; // its pixels lie within `area` and it has one key (not a mixed or custom draw)
  // x0, y0, x1, y1 in normalised device coordinates; a run that is not movable may touch any pixel.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The order to draw `runs` in (indices, written to `order`) so that runs of one key come together
// where that changes no pixel: a movable run is drawn early, right after an earlier run of its key,
// only past runs whose areas it does not touch (blending makes the order matter only where areas
// meet). Runs of one key keep their order. It looks ahead `window` runs at most.
void OrderForBatching(const std::vector<DrawRun>& runs, std::vector<int>& order, int window = 32);

}  // namespace engine
