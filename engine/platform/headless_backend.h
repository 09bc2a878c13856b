// The headless backend: no window, no GL context, no SDL video. Each frame is exactly 1/60 s of
// real time; input comes only from the input module's script. See backend.h.
#pragma once

#include "engine/platform/backend.h"

namespace engine::platform {

class HeadlessBackend final : public Backend {
 public:
  static constexpr float kFrameDelta = 1.0f / 60.0f;
  using Backend::Init;
  std::string Init(const BackendOptions& options) override;
  void PollEvents() override {}
  [[nodiscard]] bool QuitRequested() const override { return false; }
  float FrameDelta() override { return kFrameDelta; }
  void Present() override {}
  std::string SaveScreenshot(const std::string& path) override;
  void Shutdown() override {}
  [[nodiscard]] bool headless() const override { return true; }
};

}  // namespace engine::platform
