// The full-screen pixelate pass: the camera's colour into a temporary through the material's pass
// 0 ("Pixelate_Vertical": rows of the virtual resolution), then back through pass 1
// ("Pixelate_Horizontal": columns), so the image shows blocks of the virtual resolution's size.
// It runs before post-processing; a camera that draws straight into the window gets nothing.
#pragma once

#include <memory>

#include "RenderFeatures/blursettings.h"
#include "engine/render/material.h"
#include "engine/render/pipeline/render_pipeline.h"

class BlurRenderPass : public engine::ScriptableRenderPass {
 public:
  static constexpr const char* k_VerticalPassName = "Pixelate_Vertical";
  static constexpr const char* k_HorizontalPassName = "Pixelate_Horizontal";
  static const int horizontalBlurId;
  static const int verticalBlurId;

  // `settings` is the feature's, read at every pass.
  BlurRenderPass(std::shared_ptr<engine::Material> material, const BlurSettings* settings);

  void UpdateMaterialParams();
  void Execute(const engine::RenderingData& data) override;

  [[nodiscard]] const std::shared_ptr<engine::Material>& material() const { return material_; }

 private:
  const BlurSettings* settings_;
  std::shared_ptr<engine::Material> material_;
};
