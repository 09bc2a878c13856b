// Draws a camera's post-processing from the blended volume stack, in place over the camera's
// colour target: bloom (threshold, a chain of half-resolution steps down and back up, added with
// its intensity and tint), then colour adjustments and the vignette in one full-screen pass of
// "Hidden/Vellorin/PostProcess". Runs inside the camera's rendering, after the passes injected
// before post-processing. Temporaries come from the render-texture pool and go back at once.
#pragma once

#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/postfx/volume.h"

namespace engine {

class PostProcessing {
 public:
  // Whether the stack holds anything that changes the picture.
  [[nodiscard]] static bool HasWork(const VolumeStack& stack);
  // False headless, when there is nothing to do, or when the shader is missing (logged once).
  static bool Render(const RenderingData& data, const VolumeStack& stack);
  // The bloom chain stops halving at this many steps, or when a side would drop below 2 pixels.
  static constexpr int kMaxBloomSteps = 5;
};

}  // namespace engine
