/*
 * Switches named looks on and off by setting the `active` flag of overrides in volume profiles and
 * the active state of UI images. Awake claims `Instance`, builds the name index and clears
 * everything; ApplyFilter and ClearFilter then start from the same two resets. The index holds
 * positions in `filters`, so that list must not be reordered or shortened after Awake.
 */
#include "visuals/filters/filtermanager.h"

#include "engine/core/log.h"

using namespace engine;

VEL_REGISTER_COMPONENT(FilterManager);

void FilterManager::UIEffect::Reflect(RecordBuilder<UIEffect>& b) {
  b.Field("name", &UIEffect::name).Field("targetImage", &UIEffect::targetImage);
}

void FilterManager::FilterData::Reflect(RecordBuilder<FilterData>& b) {
  b.Field("filterName", &FilterData::filterName).Field("profile", &FilterData::profile).Field("enableUIImages", &FilterData::enableUIImages);
}

const std::shared_ptr<VolumeProfile>& FilterManager::FilterData::volumeProfile() const {
  // Loaded at the first request and kept. An empty profile name gives a null pointer, which the
  // three getters turn into nullptr; a load that yields null is tried again at the next call.
  if (!loaded_ && !profile.empty()) loaded_ = VolumeProfile::LoadAsset(profile);
  return loaded_;
}

ColorAdjustments* FilterManager::FilterData::colorAdjustments() const {
  return volumeProfile() ? volumeProfile()->Get<ColorAdjustments>() : nullptr;
}
Bloom* FilterManager::FilterData::bloom() const { return volumeProfile() ? volumeProfile()->Get<Bloom>() : nullptr; }
Vignette* FilterManager::FilterData::vignette() const { return volumeProfile() ? volumeProfile()->Get<Vignette>() : nullptr; }

void FilterManager::Reflect(TypeBuilder<FilterManager>& t) {
  t.Field("allUIEffects", &FilterManager::allUIEffects)
      .Field("filters", &FilterManager::filters)
      .Method("ApplyFilter", &FilterManager::ApplyFilter)
      .Method("ClearFilter", &FilterManager::ClearFilter);
}

void FilterManager::Awake() {
  if (FilterManager* living = Instance.Get(); living && living != this) {
    Destroy(gameObject());
    // Leaves before the resets below, so a duplicate does not switch off the filter that the
    // living manager has in force.
    return;
  }
  Instance = this;
  filterDict.clear();
  for (size_t i = 0; i < filters.size(); ++i) filterDict.emplace(filters[i].filterName, i);  // the first of a name stays
  DisableAllUI();
  ResetAllEffects();
}

void FilterManager::OnDestroy() {
  // A duplicate being destroyed must not clear the living manager's handle.
  if (Instance.Get() == this) Instance = nullptr;
}

void FilterManager::DisableAllUI() {
  // Walks `allUIEffects` alone, so an image named in a filter's `enableUIImages` has to be listed
  // there too to be hidden again.
  for (const UIEffect& e : allUIEffects)
    if (Image* image = e.targetImage.Get()) image->gameObject()->SetActive(false);
}

void FilterManager::ResetAllEffects() {
  for (const FilterData& f : filters) {
    if (auto* c = f.colorAdjustments()) c->active = false;
    if (auto* b = f.bloom()) b->active = false;
    if (auto* v = f.vignette()) v->active = false;
  }
}

void FilterManager::ApplyFilter(std::string filterName) {
  auto it = filterDict.find(filterName);
  if (it == filterDict.end()) {
    Log::Warning("Filter not found : " + filterName);
    // An unknown name leaves the filter now in force untouched.
    return;
  }
  // The resets come before the switching on: two filters may share a profile, and a later reset
  // would put out what was just lit.
  ResetAllEffects();
  DisableAllUI();
  const FilterData& f = filters[it->second];
  if (auto* c = f.colorAdjustments()) c->active = true;
  if (auto* b = f.bloom()) b->active = true;
  if (auto* v = f.vignette()) v->active = true;
  for (const Ref<Image>& image : f.enableUIImages)
    if (Image* i = image.Get()) i->gameObject()->SetActive(true);
}

void FilterManager::ClearFilter() {
  ResetAllEffects();
  DisableAllUI();
}
