// The scene's named screen filters. Each filter takes a volume profile (its colour-adjustment,
// bloom and vignette overrides, each optional: what the profile holds) and a set of UI images;
// applying it switches every filter's overrides off and every filter image off, then its own on,
// so exactly one filter is in force. Scene controls call ApplyFilter and ClearFilter by name.
//
// Lifecycle: the first FilterManager of a run is the service (Instance, a handle: a destroyed
// manager reads as absent and the next scene's takes its place); a second one destroys its own
// object when created. At creation it indexes the filters by name (the first of a name wins) and
// puts every effect off. The profiles are shared assets, so the scene's volumes that carry them
// show the switch.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/postfx/overrides.h"
#include "engine/ui/image.h"

class FilterManager : public engine::Component {
  VEL_COMPONENT(FilterManager, engine::Component)

 public:
  struct UIEffect {
    std::string name;
    engine::Ref<engine::Image> targetImage;
    static void Reflect(engine::RecordBuilder<UIEffect>& b);
  };
  struct FilterData {
    std::string filterName;
    std::string profile;  // the content/volumes profile whose overrides this filter switches
    std::vector<engine::Ref<engine::Image>> enableUIImages;
    // The filter's overrides: the profile's, nullptr when it holds none of that kind.
    [[nodiscard]] engine::ColorAdjustments* colorAdjustments() const;
    [[nodiscard]] engine::Bloom* bloom() const;
    [[nodiscard]] engine::Vignette* vignette() const;
    [[nodiscard]] const std::shared_ptr<engine::VolumeProfile>& volumeProfile() const;
    static void Reflect(engine::RecordBuilder<FilterData>& b);

   private:
    mutable std::shared_ptr<engine::VolumeProfile> loaded_;
  };

  static inline engine::Ref<FilterManager> Instance;

  std::vector<UIEffect> allUIEffects;
  std::vector<FilterData> filters;
  std::map<std::string, size_t> filterDict;  // name → index in `filters`

  void Awake() override;
  void OnDestroy() override;
  void ApplyFilter(std::string filterName);
  void ClearFilter();

  static void Reflect(engine::TypeBuilder<FilterManager>& t);

 private:
  void DisableAllUI();
  void ResetAllEffects();
};
