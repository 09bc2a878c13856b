// A hidden real window for the pixel tests. ctest runs everything with SDL's dummy video driver;
// these tests switch to the real one while their window is open, and skip without a display (CI runs
// them under Xvfb).
#pragma once

#include <cstdlib>
#include <string>

#include "engine/platform/window_backend.h"

namespace testsupport {

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Opens `backend` as a hidden window of width x height pixels: "" or why not.
inline std::string OpenHiddenWindow(engine::platform::WindowBackend& backend, int width, int height) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  engine::platform::BackendOptions o;
  o.hidden = true;
  o.width = width;
  o.height = height;
  return backend.Init(o);
}

// Closes the window and puts the dummy driver back for the headless tests that follow.
inline void CloseHiddenWindow(engine::platform::WindowBackend& backend) {
  backend.Shutdown();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace testsupport
