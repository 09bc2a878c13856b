/*
 * Puts the pixelate pass into the pipeline. A factory registered during static initialisation
 * makes the feature, Configure takes the shader and resolution from the content, Create builds the
 * material and the pass from them, and AddRenderPasses queues that pass for a camera. The pass
 * keeps a pointer to this object's settings, so the feature must outlive it.
 */
#include "RenderFeatures/blurrendererfeature.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

using namespace engine;

namespace {
const bool kRegistered = RenderPipeline::RegisterFeature("BlurRendererFeature", [] { return std::make_shared<BlurRendererFeature>(); });
}

void BlurRendererFeature::Configure(const Json& j) {
  (void)kRegistered;
  // A missing or non-string name leaves the shader as it was; an unknown name sets it to null, and
  // Create then builds nothing.
  if (j.contains("shader") && j["shader"].is_string()) {
    const std::string name = j["shader"].get<std::string>();
    shader = Shader::Find(name);
    if (!shader) Log::Once(LogLevel::Warning, "blur-shader:" + name, "BlurRendererFeature: no shader " + name + "; the pass is off");
  }
  settings.horizontalResolution = j.value("horizontalResolution", settings.horizontalResolution);
  settings.verticalResolution = j.value("verticalResolution", settings.verticalResolution);
}

void BlurRendererFeature::Create() {
  if (!shader) return;
  material = std::make_shared<Material>(shader, "Pixelate (Runtime)");
  blurRenderPass = std::make_unique<BlurRenderPass>(material, &settings);
  blurRenderPass->renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
}

void BlurRendererFeature::AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) {
  if (!shader || !material || !blurRenderPass || !data.camera) return;
  const CameraType type = data.camera->cameraType;
  if (type != CameraType::Game && type != CameraType::SceneView) return;
  renderer.EnqueuePass(blurRenderPass.get());
}

void BlurRendererFeature::Dispose() {
  blurRenderPass.reset();
  material.reset();
}
