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

// SDL_VIDEODRIVER as it was before the open hidden window switched it to x11, put back on close: a
// fixed "dummy" would reach whatever runs next in the process, the games the executable tests start
// included, and make the order of the tests matter.
struct DriverBeforeWindow {
  bool saved = false;
  bool set = false;
  std::string value;
};
inline DriverBeforeWindow& driverBeforeWindow() {
  static DriverBeforeWindow d;
  return d;
}

// Opens `backend` as a hidden window of width x height pixels: "" or why not.
inline std::string OpenHiddenWindow(engine::platform::WindowBackend& backend, int width, int height) {
  DriverBeforeWindow& before = driverBeforeWindow();
  if (!before.saved) {  // a second open before a close keeps what the first one found
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    before = {true, driver != nullptr, driver ? driver : ""};
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  engine::platform::BackendOptions o;
  o.hidden = true;
  o.width = width;
  o.height = height;
  return backend.Init(o);
}

// Closes the window and puts back the driver the headless tests that follow had (ctest's dummy).
inline void CloseHiddenWindow(engine::platform::WindowBackend& backend) {
  backend.Shutdown();
  DriverBeforeWindow& before = driverBeforeWindow();
  if (!before.saved) return;
  if (before.set)
    setenv("SDL_VIDEODRIVER", before.value.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  before.saved = false;
}

}  // namespace testsupport
