// The player's character-pixelation switch, as the pause menu offers it: stored under
// "Settings.EntityPixelation" (0 or 1, off when absent) and flushed on every change. The pixelator
// reads the same key; until it is part of the build the switch is only stored and read back.
#pragma once

#include "engine/store/settings.h"

namespace pixelation_setting {

inline constexpr const char* PrefsKey = "Settings.EntityPixelation";

[[nodiscard]] inline bool IsEnabled() { return engine::Settings::GetInt(PrefsKey, 0) != 0; }

// Stores and flushes; false when the write failed (the stored file keeps its old value).
inline bool SetEnabled(bool enabled) {
  engine::Settings::SetInt(PrefsKey, enabled ? 1 : 0);
  return engine::Settings::Save();
}

}  // namespace pixelation_setting
