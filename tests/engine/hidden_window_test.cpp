// The hidden windows of the pixel tests, opened and closed back to back in one process as a whole
// test run does, and the process state a closed one leaves for the tests that follow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/hidden_window.h"

namespace {

std::optional<std::string> VideoDriver() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver ? std::optional<std::string>(driver) : std::nullopt;
}

void SetVideoDriver(const std::optional<std::string>& driver) {
  if (driver)
    setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

// Puts SDL_VIDEODRIVER back as the test found it, on every way out.
struct KeepVideoDriver {
  std::optional<std::string> kept = VideoDriver();
  ~KeepVideoDriver() { SetVideoDriver(kept); }
};

// A window closed and the next opened at once, over and over: each open must find the display.
// On an X server that resets when its last client leaves (Xvfb from xvfb-run) a reopen landed in
// the reset about once in twenty and failed with "x11 not available". The windows show it on the
// tests' own path; SDL's video start and stop alone, far cheaper, run often enough to hit it
// whenever the display is left to reset.
TEST(HiddenWindowOnDisplay, OpensAgainRightAfterTheLastOneClosed) {
  if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
  KeepVideoDriver keep;
  for (int cycle = 0; cycle < 20; ++cycle) {
    engine::platform::WindowBackend backend;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 64, 36), "") << "cycle " << cycle;
    testsupport::CloseHiddenWindow(backend);
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  for (int cycle = 0; cycle < 300; ++cycle) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "cycle " << cycle << ": " << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

// Closing puts back the video driver the process had, set or not: a window test that left "dummy"
// behind made the game an executable test starts afterwards come up without a window.
TEST(HiddenWindow, ClosingPutsBackTheVideoDriverTheProcessHad) {
  KeepVideoDriver keep;
  const std::optional<std::string> cases[] = {std::nullopt, std::string("dummy"), std::string("wayland")};
  for (const auto& before : cases) {
    SCOPED_TRACE(before.value_or("(unset)"));
    SetVideoDriver(before);
    engine::platform::WindowBackend backend;
    testsupport::OpenHiddenWindow(backend, 64, 36);  // without a display it fails, and must restore all the same
    testsupport::OpenHiddenWindow(backend, 64, 36);  // a second open starts over: still the first one's driver
    EXPECT_EQ(VideoDriver(), "x11");
    testsupport::CloseHiddenWindow(backend);
    EXPECT_EQ(VideoDriver(), before);
  }
}

}  // namespace
