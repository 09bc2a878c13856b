// The window backend: an SDL2 window with a GL 3.3 core context, the render system registered on
// it, SDL events fed to the input module, real frame time with pacing. See backend.h.
// SDL types stay inside engine/platform.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/platform/backend.h"
#include "engine/platform/frame_pacer.h"

namespace engine::platform {

class WindowBackend final : public Backend {
 public:
  ~WindowBackend() override;
  using Backend::Init;
  std::string Init(const BackendOptions& options) override;
  void PollEvents() override;
  [[nodiscard]] bool QuitRequested() const override { return quit_; }
  float FrameDelta() override;
  void Present() override;
  std::string SaveScreenshot(const std::string& path) override;
  void Shutdown() override;
  [[nodiscard]] bool headless() const override { return false; }

  [[nodiscard]] SDL_Window* window() const { return window_; }

 private:
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void UpdateDrawableSize();
  void ApplySwapInterval();
  void WaitForFrameSlot();
  void WatchVsync();

  // How frames are paced to the target rate: not at all (no target; vsync on), by vsync (probing
  // whether the display honours it, or known to), or by sleeping to each deadline.
  enum class Pacing { Free, Probing, Vsync, Sleep };

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool quit_ = false;
  bool videoStarted_ = false;
  bool firstFrame_ = true;
  bool swapIntervalSet_ = false;
  int appliedFrameRate_ = 0;  // the target the swap interval was last set for
  uint64_t lastCounter_ = 0;
  Pacing pacing_ = Pacing::Free;
  std::unique_ptr<VsyncProbe> probe_;
  uint64_t lastPresent_ = 0;  // counter at the last present while probing
};

}  // namespace engine::platform
