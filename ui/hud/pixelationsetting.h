// The player's character-pixelation switch, as the pause menu offers it: stored under
// "Settings.EntityPixelation" (0 or 1, off when absent) and flushed on every change.
//
// The pixelator that draws the characters lives above the HUD, so it installs a
// PixelationSwitch service; the menu goes through it when it is there (the switch then also turns
// every pixelator of the loaded scenes on or off at once) and only stores the value otherwise
// (a build or a test without the visuals).
#pragma once

#include "engine/core/service.h"
#include "engine/store/settings.h"

class PixelationSwitch : public engine::Service<PixelationSwitch> {
 public:
  virtual ~PixelationSwitch() = default;
  [[nodiscard]] virtual bool IsPixelationEnabled() = 0;
  // Stores, flushes and applies the switch; false when the stored file could not be written.
  virtual bool SetPixelationEnabled(bool enabled) = 0;
};

namespace pixelation_setting {

inline constexpr const char* PrefsKey = "Settings.EntityPixelation";

[[nodiscard]] inline bool StoredEnabled() { return engine::Settings::GetInt(PrefsKey, 0) != 0; }

// Stores and flushes; false when the write failed (the stored file keeps its old value).
inline bool StoreEnabled(bool enabled) {
  engine::Settings::SetInt(PrefsKey, enabled ? 1 : 0);
  return engine::Settings::Save();
}

[[nodiscard]] inline bool IsEnabled() {
  if (PixelationSwitch* s = PixelationSwitch::Current()) return s->IsPixelationEnabled();
  return StoredEnabled();
}

inline bool SetEnabled(bool enabled) {
  if (PixelationSwitch* s = PixelationSwitch::Current()) return s->SetPixelationEnabled(enabled);
  return StoreEnabled(enabled);
}

}  // namespace pixelation_setting
