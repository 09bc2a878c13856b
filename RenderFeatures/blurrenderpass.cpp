/*
 * Redraws the camera's colour in place with two blits, going through a temporary so that neither
 * blit reads the texture it is writing. Execute copies the settings into the material before the
 * first blit, so a resolution changed while running shows at the next draw.
 */
#include "RenderFeatures/blurrenderpass.h"

#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

using namespace engine;

const int BlurRenderPass::horizontalBlurId = Shader::PropertyToID("_HorizontalBlur");
const int BlurRenderPass::verticalBlurId = Shader::PropertyToID("_VerticalBlur");

BlurRenderPass::BlurRenderPass(std::shared_ptr<Material> material, const BlurSettings* settings)
    : settings_(settings), material_(std::move(material)) {
  passName = "Pixelate";
  renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
}

void BlurRenderPass::UpdateMaterialParams() {
  if (!material_ || !settings_) return;
  material_->SetFloat(horizontalBlurId, settings_->horizontalResolution);
  material_->SetFloat(verticalBlurId, settings_->verticalResolution);
}

void BlurRenderPass::Execute(const RenderingData& data) {
  if (data.colorTargetIsBackBuffer || !data.colorTarget) return;
  RenderTexture* source = data.colorTarget;
  RenderTextureDescriptor d = source->descriptor();
  // The blits only carry colour, so the temporary is requested without a depth buffer.
  d.depthBits = 0;
  auto temp = RenderTexture::GetTemporary(d, "_TempPixelateTexture");
  UpdateMaterialParams();
  if (material_ && temp) {
    Graphics::Blit(source, temp.get(), material_.get(), 0);
    Graphics::Blit(temp.get(), source, material_.get(), 1);
  }
  RenderTexture::ReleaseTemporary(temp);
}
