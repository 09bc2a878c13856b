// The post-processing overrides the engine draws (post_processing.h): colour adjustments, bloom
// and vignette. Defaults change nothing; each parameter acts only where it is overridden.
#pragma once

#include "engine/render/postfx/volume.h"

namespace engine {

class ColorAdjustments : public VolumeComponentOf<ColorAdjustments> {
 public:
  static constexpr const char* kTypeName = "ColorAdjustments";
  VolumeParameter<float> postExposure{0};                // stops: the colour times 2^exposure
  ClampedFloatParameter contrast{0, -100, 100};         // percent, about mid grey
  VolumeParameter<Color> colorFilter{Color::White()};   // multiplies the colour
  ClampedFloatParameter hueShift{0, -180, 180};         // degrees
  ClampedFloatParameter saturation{0, -100, 100};       // percent: -100 is grey
  std::vector<std::pair<const char*, VolumeParameterBase*>> Parameters() override {
    return {{"postExposure", &postExposure}, {"contrast", &contrast}, {"colorFilter", &colorFilter}, {"hueShift", &hueShift},
            {"saturation", &saturation}};
  }
  using VolumeComponent::Parameters;
};

class Bloom : public VolumeComponentOf<Bloom> {
 public:
  static constexpr const char* kTypeName = "Bloom";
  ClampedFloatParameter threshold{0.9f, 0, 10};   // brightness where the glow starts
  ClampedFloatParameter intensity{0, 0, 100};     // 0: no bloom
  ClampedFloatParameter scatter{0.7f, 0, 1};      // how far the glow spreads
  VolumeParameter<Color> tint{Color::White()};
  std::vector<std::pair<const char*, VolumeParameterBase*>> Parameters() override {
    return {{"threshold", &threshold}, {"intensity", &intensity}, {"scatter", &scatter}, {"tint", &tint}};
  }
  using VolumeComponent::Parameters;
};

class Vignette : public VolumeComponentOf<Vignette> {
 public:
  static constexpr const char* kTypeName = "Vignette";
  VolumeParameter<Color> color{Color::Black()};
  VolumeParameter<Vec2> center{Vec2{0.5f, 0.5f}};
  ClampedFloatParameter intensity{0, 0, 1};
  ClampedFloatParameter smoothness{0.2f, 0.01f, 1};
  std::vector<std::pair<const char*, VolumeParameterBase*>> Parameters() override {
    return {{"color", &color}, {"center", &center}, {"intensity", &intensity}, {"smoothness", &smoothness}};
  }
  using VolumeComponent::Parameters;
};

}  // namespace engine
