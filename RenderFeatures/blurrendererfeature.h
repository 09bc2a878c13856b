// The renderer feature of the full-screen pixelate pass (BlurRenderPass). The pipeline's content
// names its shader ("settings": {"shader": "Hidden/Vellorin/Pixelate"}) and may change the
// virtual resolution ("horizontalResolution", "verticalResolution"). Every game and scene-view
// camera of the renderer that lists it gets the pass, overlay cameras included; without a shader
// (or with a shader that does not exist) nothing is ever added.
#pragma once

#include <memory>
#include <string>

#include "RenderFeatures/blurrenderpass.h"
#include "RenderFeatures/blursettings.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/shader.h"

class BlurRendererFeature : public engine::ScriptableRendererFeature {
 public:
  BlurSettings settings{320, 180};
  std::shared_ptr<engine::Shader> shader;
  std::shared_ptr<engine::Material> material;
  std::unique_ptr<BlurRenderPass> blurRenderPass;

  void Configure(const engine::Json& j) override;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, const engine::RenderingData& data) override;
  void Dispose() override;
};
