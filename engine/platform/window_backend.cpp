/*
 * Runs the frame loop on an SDL window with a GL context. Init builds SDL video, window, context
 * and the services on top in that order, and Shutdown takes them down again, also after an Init
 * that stopped halfway. Each frame drains events, measures (and if need be waits out) the frame
 * time, then swaps buffers. The pacing mode links the last two: it is chosen from the target frame
 * rate, and while it is Probing each present feeds the probe until vsync is kept or sleeping takes
 * over.
 */
#include "engine/platform/window_backend.h"

#include <SDL_image.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine::platform {

namespace {

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// SDL reads these attributes when the window and context are created, so they have to be set
// before either.
void RequestCoreProfile() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Cameras draw into offscreen targets with their own depth-stencil; the window only shows colour.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

WindowBackend::~WindowBackend() { Shutdown(); }

std::string WindowBackend::Init(const BackendOptions& options) {
  if (window_) Shutdown();  // a second Init starts over
  // A new context knows nothing of the old swap interval, so it must be set again even if the
  // target has not changed.
  swapIntervalSet_ = false;
  ConfigureSdlInputHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return SdlError("SDL video does not start");
  videoStarted_ = true;
  RequestCoreProfile();
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    // The message is taken before Shutdown, whose own SDL calls could replace the error text.
    std::string err = SdlError("the window cannot be made");
    Shutdown();
    return err;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
    std::string err = SdlError("no OpenGL 3.3 core context");
    Shutdown();
    return err;
  }
  std::string err;
  if (!Graphics::InitContext(&err)) {
    Shutdown();
    return err;
  }
  // The swap interval belongs to the current GL context, so this has to follow SDL_GL_MakeCurrent.
  ApplySwapInterval();
  UpdateDrawableSize();
  ResetSdlInputState();
  EnsureRenderSystem();
  // A window plays sound; without a device the run goes on silent, as a headless one does.
  // Hidden windows serve rendering checks and stay silent.
  if (!options.hidden)
    if (std::string audioErr = audio_output::Open(); !audioErr.empty()) Log::Warning("vellorin: no sound: " + audioErr);
  quit_ = false;
  firstFrame_ = true;
  return "";
}

void WindowBackend::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    // Focus events go two ways: here to the World, and through TranslateSdlEvent to Input and the
    // cursor state.
    if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e.window);
    TranslateSdlEvent(e);
  }
  UpdateDrawableSize();
  // Runs after the loop so that the plan uses the newest focus.
  if (window_) ApplyCursorState(window_);
}

void WindowBackend::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: World::Get().RaiseApplicationFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: World::Get().RaiseApplicationFocus(false); break;
    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
    default: break;
  }
}

void WindowBackend::UpdateDrawableSize() {
  if (!window_) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A zero size keeps the last good one, so the screen never gets an empty area from here.
  if (w > 0 && h > 0) Screen::SetPixelSize(w, h);
}

// Without a frame-rate target: vsync, as fast as the display shows frames. With one: vsync when the
// display refreshes at that rate and really waits for its blank (probed over the first presents),
// else no vsync and the backend sleeps to each frame's deadline.
void WindowBackend::ApplySwapInterval() {
  const int target = Time::targetFrameRate();
  // Called on every present and before each wait, so it does nothing unless the target has changed
  // or nothing has been set yet.
  if (swapIntervalSet_ && target == appliedFrameRate_) return;
  swapIntervalSet_ = true;
  appliedFrameRate_ = target;
  probe_.reset();
  if (target <= 0) {
    SDL_GL_SetSwapInterval(1);
    pacing_ = Pacing::Free;
    return;
  }
  SDL_DisplayMode mode{};
  const int refresh = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
  // A difference of 1 is let through because rates are whole numbers here: a 59.94 Hz display may
  // report 59 for a target of 60. A 144 Hz display with that target goes on to sleeping, as does a
  // refused swap interval or an unknown rate (0).
  if (refresh > 0 && std::abs(refresh - target) <= 1 && SDL_GL_SetSwapInterval(1) == 0) {
    pacing_ = Pacing::Probing;
    probe_ = std::make_unique<VsyncProbe>(1.0 / refresh);
    // Zero marks that no present has been timed yet, so the first one only starts the clock.
    lastPresent_ = 0;
    return;
  }
  SDL_GL_SetSwapInterval(0);
  pacing_ = Pacing::Sleep;
}

void WindowBackend::WaitForFrameSlot() {
  if (window_) ApplySwapInterval();  // the target may have changed since the last present
  const int target = Time::targetFrameRate();
  if (target <= 0 || pacing_ != Pacing::Sleep) return;
  // The deadline counts from the start of the previous frame, so work already done is part of the
  // slot. At 50 frames per second and 10,000,000 ticks per second a slot is 200,000 ticks; after
  // 150,000 ticks of work, 50,000 are waited.
  FramePacer(SystemClock()).WaitUntil(lastCounter_ + SDL_GetPerformanceFrequency() / uint64_t(target));
}

float WindowBackend::FrameDelta() {
  if (firstFrame_) {
    firstFrame_ = false;
    lastCounter_ = SDL_GetPerformanceCounter();
    return 1.0f / 60.0f;
  }
  WaitForFrameSlot();
  // Read after the wait, so the delta includes it. A late frame moves the next deadline along with
  // it, and lost time is not caught up.
  const uint64_t now = SDL_GetPerformanceCounter();
  const double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return float(dt);
}

void WindowBackend::Present() {
  if (!window_) return;
  ApplySwapInterval();
  SDL_GL_SwapWindow(window_);
  if (pacing_ == Pacing::Probing) WatchVsync();
}

void WindowBackend::WatchVsync() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t last = lastPresent_;
  lastPresent_ = now;
  if (last == 0) return;
  // The probe exists exactly while pacing is Probing: ApplySwapInterval sets both together, and a
  // verdict ends both here.
  switch (probe_->Add(double(now - last) / double(SDL_GetPerformanceFrequency()))) {
    case VsyncProbe::Verdict::Unknown: return;
    case VsyncProbe::Verdict::Honoured: pacing_ = Pacing::Vsync; break;
    case VsyncProbe::Verdict::Ignored:
      SDL_GL_SetSwapInterval(0);
      pacing_ = Pacing::Sleep;
      break;
  }
  probe_.reset();
}

std::string WindowBackend::SaveScreenshot(const std::string& path) { return platform::SaveScreenshot(path); }

// Takes things down in reverse order: GL resources need their context, and the context its window.
// Each handle is tested and cleared, so a second call or a half-finished Init is handled too.
void WindowBackend::Shutdown() {
  audio_output::Close();
  if (context_) {
    Graphics::ShutdownContext();
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
  }
}

std::string SaveScreenshot(const std::string& path) {
  // Reads the composed target rather than the window's back buffer, whose contents are undefined
  // after a swap.
  RenderTexture* screen = Graphics::screenTarget();
  if (!screen) return "there is no drawn frame (no GL context)";
  const int w = screen->width(), h = screen->height();
  std::vector<uint8_t> px;
  if (!Graphics::ReadPixels(screen, 0, 0, w, h, px)) return "the frame cannot be read back";
  // GL rows run bottom-up; PNG rows top-down. The shot is opaque, as the window shows it.
  std::vector<uint8_t> rows(px.size());
  // Four bytes per pixel, RGBA. With 720 rows, output row 0 is copied from row 719.
  const size_t stride = size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(px.data() + size_t(h - 1 - y) * stride, stride, rows.data() + size_t(y) * stride);
    for (size_t x = 0; x < size_t(w); ++x) rows[size_t(y) * stride + x * 4 + 3] = 255;
  }
  // The surface borrows the memory of `rows` without copying or owning it, so `rows` has to
  // outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32, int(stride), SDL_PIXELFORMAT_RGBA32);
  if (!s) return SdlError("no surface for the screenshot");
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return std::string("cannot write \"") + path + "\": " + IMG_GetError();
  return "";
}

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<WindowBackend>(); }

}  // namespace engine::platform
