// Pixelates the characters (every renderer of the sorting layer "Entity") inside the camera's own
// rendering, without a second camera: just before post-processing its pass draws those renderers
// into a mask with the mask material, runs the camera's colour through the composite material
// (which forms blocks wherever the mask covers) into a temporary, and copies that back.
//
// Which renderer of the pipeline carries it is content (content/renderpipeline.json names both
// shaders and may set any field of the settings); no game code calls it. It is the in-pipeline
// alternative to the texture pixelator on the main camera: the two are meant to be used one at a
// time. While the texture pixelator runs, the characters sit on its temporary object layer, outside
// the main camera's culling mask, so this mask only catches the plane that shows them.
//
// Block size: `pixelBlockSize` screen pixels at `referenceOrthographicSize`, scaled inversely with
// the camera's orthographic size (a block keeps its world size), clamped to the minimum and
// maximum; a block of one pixel or less is no pixelation, and the pass is then not added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

class EntityPixelationRendererFeature : public engine::ScriptableRendererFeature {
 public:
  struct Settings {
    std::string sortingLayerName = "Entity";
    float pixelBlockSize = 6;
    bool scaleWithCameraSize = true;
    bool anchorGridToEntity = true;
    float referenceOrthographicSize = 10;
    float minimumPixelBlockSize = 1;
    float maximumPixelBlockSize = 64;
    float intensity = 1;
    bool pixelateOutline = true;
    bool showInSceneView = true;
  };

  class EntityPixelationPass : public engine::ScriptableRenderPass {
   public:
    static const int EntityMaskTextureId;
    static const int PixelBlockSizeId;
    static const int IntensityId;
    static const int PixelateOutlineId;
    static const int AnchorGridToEntityId;

    EntityPixelationPass(const Settings* settings, std::shared_ptr<engine::Material> maskMaterial,
                         std::shared_ptr<engine::Material> compositeMaterial);

    // Stores the layer and block size and hands the material values to the composite (and the block
    // size to the mask, which measures each character's grid anchor in blocks).
    void Setup(int16_t sortingLayerValue, float blockSize);
    [[nodiscard]] engine::FilteringSettings CreateFilteringSettings() const;
    [[nodiscard]] engine::DrawingSettings CreateMaskDrawingSettings() const;

    // (Re)makes the mask and the temporary colour, only when the camera's target changed.
    void OnCameraSetup(const engine::RenderingData& data) override;
    void Execute(const engine::RenderingData& data) override;
    // Releases both textures.
    void Dispose();

    [[nodiscard]] int16_t sortingLayerValue() const { return sortingLayerValue_; }
    [[nodiscard]] float blockSize() const { return blockSize_; }
    [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& maskHandle() const { return maskHandle_; }
    [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& temporaryColorHandle() const { return temporaryColorHandle_; }

   private:
    const Settings* settings_;
    std::shared_ptr<engine::Material> maskMaterial_;
    std::shared_ptr<engine::Material> compositeMaterial_;
    int16_t sortingLayerValue_ = 0;
    float blockSize_ = 1;
    std::shared_ptr<engine::RenderTexture> maskHandle_;
    std::shared_ptr<engine::RenderTexture> temporaryColorHandle_;
    std::vector<engine::Vec4> regions_;  // this camera's characters in target pixels, reused
  };

  Settings settings;
  std::shared_ptr<engine::Shader> maskShader;
  std::shared_ptr<engine::Shader> compositeShader;
  std::shared_ptr<engine::Material> maskMaterial;
  std::shared_ptr<engine::Material> compositeMaterial;
  std::unique_ptr<EntityPixelationPass> pass;

  // "maskShader", "compositeShader" (shader names) and any field of Settings by its name.
  void Configure(const engine::Json& j) override;
  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, const engine::RenderingData& data) override;
  void Dispose() override;

  [[nodiscard]] float GetCameraScaledPixelBlockSize(const engine::Camera* camera) const;
};
