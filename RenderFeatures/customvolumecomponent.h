// A volume override that profiles may carry with two blur amounts. Nothing reads it: the
// full-screen pixelate pass takes its resolution from its feature's settings.
#pragma once

#include "engine/render/postfx/volume.h"

class CustomVolumeComponent : public engine::VolumeComponentOf<CustomVolumeComponent> {
 public:
  static constexpr const char* kTypeName = "CustomVolumeComponent";
  engine::ClampedFloatParameter horizontalBlur{0.05f, 0, 500};
  engine::ClampedFloatParameter verticalBlur{0.05f, 0, 500};
  std::vector<std::pair<const char*, engine::VolumeParameterBase*>> Parameters() override {
    return {{"horizontalBlur", &horizontalBlur}, {"verticalBlur", &verticalBlur}};
  }
  using VolumeComponent::Parameters;
};
