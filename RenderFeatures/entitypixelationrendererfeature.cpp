/*
 * Pixelates one sorting layer in the camera's image. AddRenderPasses decides per camera whether
 * there is anything to do, works out the block size and stores it in the pass through Setup;
 * OnCameraSetup then fits the two textures to the target, and Execute draws the mask, composites
 * into the temporary and copies the result back. The feature owns the settings and the pass only
 * points at them, while the materials are shared by both. The textures belong to the pass and are
 * released by its Dispose.
 */
#include "RenderFeatures/entitypixelationrendererfeature.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

const bool kRegistered =
    RenderPipeline::RegisterFeature("EntityPixelationRendererFeature", [] { return std::make_shared<EntityPixelationRendererFeature>(); });

// Gives null both for a key without a string and for an unknown shader, but only the unknown one
// is logged. The name is part of the log key, so two different missing shaders each get their own
// warning.
std::shared_ptr<Shader> ShaderNamed(const Json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return nullptr;
  const std::string name = j[key].get<std::string>();
  auto shader = Shader::Find(name);
  if (!shader)
    Log::Once(LogLevel::Warning, std::string("entity-pixelation-shader:") + name,
              "EntityPixelationRendererFeature: no shader " + name + "; the pass is off");
  return shader;
}

// An absent key keeps the field's present value, so content needs to name just the settings it
// changes.
template <class T>
void Read(const Json& j, const char* key, T& field) {
  if (j.contains(key)) field = j[key].get<T>();
}

}  // namespace

const int EntityPixelationRendererFeature::EntityPixelationPass::EntityMaskTextureId = Shader::PropertyToID("_EntityMaskTexture");
const int EntityPixelationRendererFeature::EntityPixelationPass::PixelBlockSizeId = Shader::PropertyToID("_PixelBlockSize");
const int EntityPixelationRendererFeature::EntityPixelationPass::IntensityId = Shader::PropertyToID("_Intensity");
const int EntityPixelationRendererFeature::EntityPixelationPass::PixelateOutlineId = Shader::PropertyToID("_PixelateOutline");
const int EntityPixelationRendererFeature::EntityPixelationPass::AnchorGridToEntityId = Shader::PropertyToID("_AnchorGridToEntity");

// ------------------------------------------------------------------------------------ feature

void EntityPixelationRendererFeature::Configure(const Json& j) {
  (void)kRegistered;
  // The outer test separates an absent key, which keeps the current shader, from a present but
  // unusable one, which clears it.
  if (j.contains("maskShader")) maskShader = ShaderNamed(j, "maskShader");
  if (j.contains("compositeShader")) compositeShader = ShaderNamed(j, "compositeShader");
  Settings& s = settings;
  Read(j, "sortingLayerName", s.sortingLayerName);
  Read(j, "pixelBlockSize", s.pixelBlockSize);
  Read(j, "scaleWithCameraSize", s.scaleWithCameraSize);
  Read(j, "anchorGridToEntity", s.anchorGridToEntity);
  Read(j, "referenceOrthographicSize", s.referenceOrthographicSize);
  Read(j, "minimumPixelBlockSize", s.minimumPixelBlockSize);
  Read(j, "maximumPixelBlockSize", s.maximumPixelBlockSize);
  Read(j, "intensity", s.intensity);
  Read(j, "pixelateOutline", s.pixelateOutline);
  Read(j, "showInSceneView", s.showInSceneView);
}

void EntityPixelationRendererFeature::Create() {
  // The old pass gives up its textures and its global mask before it is replaced; the new one
  // starts with empty handles and makes its own.
  if (pass) pass->Dispose();
  maskMaterial.reset();
  compositeMaterial.reset();
  if (maskShader) maskMaterial = std::make_shared<Material>(maskShader, "Entity Pixelation Mask (Runtime)");
  if (compositeShader) compositeMaterial = std::make_shared<Material>(compositeShader, "Entity Pixelation Composite (Runtime)");
  pass = std::make_unique<EntityPixelationPass>(&settings, maskMaterial, compositeMaterial);
  pass->renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
}

// With the default settings an orthographic size of 5 gives 6 * 10 / 5 = 12 pixels and a size of
// 20 gives 3, while a size of 0.5 gives 120 and is cut to 64. A null or perspective camera skips
// the scaling but is still clamped. The 0.01 floors keep the division away from zero and negative
// sizes.
float EntityPixelationRendererFeature::GetCameraScaledPixelBlockSize(const Camera* camera) const {
  float b = std::max(settings.pixelBlockSize, 1.0f);
  if (settings.scaleWithCameraSize && camera && camera->orthographic)
    b = b * std::max(settings.referenceOrthographicSize, 0.01f) / std::max(camera->orthographicSize, 0.01f);
  const float lo = std::max(settings.minimumPixelBlockSize, 1.0f);
  // The maximum is raised to the minimum if it lies below it, because std::clamp is undefined when
  // its bounds are crossed.
  const float hi = std::max(settings.maximumPixelBlockSize, lo);
  return std::clamp(b, lo, hi);
}

void EntityPixelationRendererFeature::AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) {
  if (!pass || !maskMaterial || !compositeMaterial || !data.camera) return;
  const Camera& cam = *data.camera;
  const bool game = cam.cameraType == CameraType::Game;
  if (!game && !(settings.showInSceneView && cam.cameraType == CameraType::SceneView)) return;
  if (settings.intensity <= 0) return;
  // Overlay cameras draw into their base camera's image, which is pixelated once already.
  if (game && cam.renderType != CameraRenderType::Base) return;
  // A layer the project does not have pixelates nothing; that is content's choice, not an error.
  const int layer = ProjectSettings::Get().SortingLayerIndex(settings.sortingLayerName);
  if (layer < 0) return;
  const float blockSize = GetCameraScaledPixelBlockSize(&cam);
  // With the defaults this is reached at an orthographic size of 60, where 6 * 10 / 60 = 1; wider
  // views are left unpixelated.
  if (blockSize <= 1) return;
  // One pass object serves each camera of this feature, so Setup overwrites the layer and block
  // size stored for the camera before.
  pass->Setup(int16_t(layer), blockSize);
  renderer.EnqueuePass(pass.get());
}

void EntityPixelationRendererFeature::Dispose() {
  // The pass has no destructor that does this: resetting the pointer alone would neither call
  // Release on the textures nor take the mask out of the global slot.
  if (pass) pass->Dispose();
  pass.reset();
  maskMaterial.reset();
  compositeMaterial.reset();
}

// --------------------------------------------------------------------------------------- pass

EntityPixelationRendererFeature::EntityPixelationPass::EntityPixelationPass(const Settings* settings, std::shared_ptr<Material> maskMaterial,
                                                                            std::shared_ptr<Material> compositeMaterial)
    : settings_(settings), maskMaterial_(std::move(maskMaterial)), compositeMaterial_(std::move(compositeMaterial)) {
  passName = "Entity Pixelation";
  renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
}

void EntityPixelationRendererFeature::EntityPixelationPass::Setup(int16_t sortingLayerValue, float blockSize) {
  sortingLayerValue_ = sortingLayerValue;
  blockSize_ = blockSize;
  const float b = std::max(blockSize, 1.0f);
  if (compositeMaterial_ && settings_) {
    compositeMaterial_->SetFloat(PixelBlockSizeId, b);
    compositeMaterial_->SetFloat(IntensityId, std::clamp(settings_->intensity, 0.0f, 1.0f));
    compositeMaterial_->SetFloat(PixelateOutlineId, settings_->pixelateOutline ? 1.0f : 0.0f);
    compositeMaterial_->SetFloat(AnchorGridToEntityId, settings_->anchorGridToEntity ? 1.0f : 0.0f);
  }
  if (maskMaterial_) maskMaterial_->SetFloat(PixelBlockSizeId, b);
}

// The lower and upper bounds are the same value, which narrows the range to the one layer.
FilteringSettings EntityPixelationRendererFeature::EntityPixelationPass::CreateFilteringSettings() const {
  return {sortingLayerValue_, sortingLayerValue_};
}

DrawingSettings EntityPixelationRendererFeature::EntityPixelationPass::CreateMaskDrawingSettings() const {
  return {maskMaterial_.get(), 0, true, Color::Clear()};
}

namespace {

// Re-makes `handle` only when the wanted texture differs from the one it holds.
void ReAllocateIfNeeded(std::shared_ptr<RenderTexture>& handle, const RenderTextureDescriptor& d, const char* name) {
  if (handle && handle->descriptor() == d) return;
  if (handle) handle->Release();
  handle = RenderTexture::Create(d.width, d.height, d.depthBits, d.format, name);
  // Create takes no sampling modes, so they are set afterwards. Clamping keeps a sample past the
  // border from wrapping round to the opposite edge.
  handle->filterMode = d.filterMode;
  handle->wrapMode = TextureWrapMode::Clamp;
}

}  // namespace

void EntityPixelationRendererFeature::EntityPixelationPass::OnCameraSetup(const RenderingData& data) {
  if (!data.colorTarget) return;
  RenderTextureDescriptor d = data.colorTarget->descriptor();
  d.depthBits = 0;
  // Point sampling returns single texels, so neighbouring colours or mask values are not blended
  // when the textures are read.
  d.filterMode = FilterMode::Point;
  RenderTextureDescriptor mask = d;
  // Half-float channels can hold values outside 0 to 1 and in finer steps than 8-bit ones,
  // whatever format the camera's target has.
  mask.format = RenderTextureFormat::RGBAHalf;
  ReAllocateIfNeeded(maskHandle_, mask, "_EntityPixelationMask");
  ReAllocateIfNeeded(temporaryColorHandle_, d, "_EntityPixelationTemporaryColor");
}

void EntityPixelationRendererFeature::EntityPixelationPass::Execute(const RenderingData& data) {
  if (!maskHandle_ || !temporaryColorHandle_ || !data.camera || !data.colorTarget || data.colorTargetIsBackBuffer) return;
  if (!maskMaterial_ || !compositeMaterial_) return;
  // With none of the layer's renderers in view the mask would be empty and the composite a copy:
  // both steps are skipped. Otherwise they keep to each character's rectangle, grown by a block
  // (the outline's blocks reach at most half a block past a character): the rest of the picture
  // would only be copied onto itself.
  if (Graphics::DrawRenderers(*data.camera, maskHandle_.get(), CreateFilteringSettings(), CreateMaskDrawingSettings(), &regions_) == 0)
    return;
  // For a block size of 6 the margin is 7 pixels, and for 4.5 it is 5 + 1 = 6.
  const float grow = std::ceil(blockSize_) + 1;
  const float w = float(data.colorTarget->width()), h = float(data.colorTarget->height());
  // A region is x, y, width and height. With a margin of 7, x = 100 and width 40 become 93 and 54;
  // at x = 3 the left edge stops at 0 and the width is 50. Clipping both edges first and then
  // subtracting keeps the rectangle inside the target.
  for (Vec4& r : regions_) {
    const float x0 = std::max(r.x - grow, 0.0f), y0 = std::max(r.y - grow, 0.0f);
    const float x1 = std::min(r.x + r.z + grow, w), y1 = std::min(r.y + r.w + grow, h);
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  if (regions_.empty()) return;
  // The mask has to be in its global slot before the composite blit, which is given only the
  // camera's colour as its source.
  Shader::SetGlobalTexture(EntityMaskTextureId, maskHandle_);
  // If the composite fails, the copy back is skipped, so old contents of the temporary never reach
  // the camera's image.
  if (!Graphics::Blit(data.colorTarget, temporaryColorHandle_.get(), compositeMaterial_.get(), 0, regions_)) return;
  // The copy uses the same regions as the composite, since the temporary was written nowhere else
  // in this pass and may hold an earlier frame there.
  Graphics::Blit(temporaryColorHandle_.get(), data.colorTarget, nullptr, 0, regions_);
}

void EntityPixelationRendererFeature::EntityPixelationPass::Dispose() {
  // The slot is cleared only while it still holds this pass's mask, so a mask that another
  // instance has set since then stays in place.
  if (maskHandle_ && Shader::GetGlobalTexture("_EntityMaskTexture") == maskHandle_) Shader::SetGlobalTexture(EntityMaskTextureId, nullptr);
  if (maskHandle_) maskHandle_->Release();
  if (temporaryColorHandle_) temporaryColorHandle_->Release();
  maskHandle_.reset();
  temporaryColorHandle_.reset();
}
