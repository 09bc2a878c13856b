// The platform under the frame loop: where events come from, how long a frame took, where the
// frame goes. Two kinds:
// - the window backend: an SDL2 window (1280x720, resizable) with a GL 3.3 core context; it
//   registers the render system, feeds SDL events to the input module, forwards focus changes to
//   World::RaiseApplicationFocus, measures real frame time and paces frames to
//   Time::targetFrameRate(): by vsync when the display refreshes at that rate and honours it,
//   else by sleeping to each frame's deadline with at most 1 ms waited on the clock (see
//   frame_pacer.h); with no target, vsync is on;
// - the headless backend: no window, no GL, no SDL video; every frame lasts exactly 1/60 s of real
//   time, so a headless run is deterministic. Nothing is drawn.
//
// Lifecycle, as app/main.cpp drives it:
//   auto b = MakeWindowBackend();  if (auto err = b->Init(); !err.empty()) fail(err);
//   while (...) { b->PollEvents(); if (b->QuitRequested()) break; World::Get().Frame(b->FrameDelta()); b->Present(); }
//   b->SaveScreenshot(path);  // optional, reads the last composed frame
//   b->Shutdown();
#pragma once

#include <memory>
#include <string>

namespace engine::platform {

struct BackendOptions {
  std::string title = "Vellorin";
  int width = 1280;
  int height = 720;
  bool hidden = false;  // a window that is never shown (rendering tests)
};

class Backend {
 public:
  virtual ~Backend() = default;
  // "" on success, else why the backend cannot start.
  virtual std::string Init(const BackendOptions& options) = 0;
  std::string Init() { return Init(BackendOptions{}); }
  // Drains pending events into the input module; notices quit requests, resizes and focus changes.
  virtual void PollEvents() = 0;
  [[nodiscard]] virtual bool QuitRequested() const = 0;
  // Real seconds since the previous frame began (the window backend waits here to keep a target
  // frame rate); the first call gives 1/60 s.
  virtual float FrameDelta() = 0;
  // Shows the frame the render step composed.
  virtual void Present() = 0;
  // Writes the last composed frame as a PNG. "" on success, else why not.
  virtual std::string SaveScreenshot(const std::string& path) = 0;
  virtual void Shutdown() = 0;
  [[nodiscard]] virtual bool headless() const = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();
std::unique_ptr<Backend> MakeWindowBackend();

// Writes the screen target (what the window shows) to a PNG with SDL_image. "" on success.
std::string SaveScreenshot(const std::string& path);

}  // namespace engine::platform
