#include "engine/platform/headless_backend.h"

#include "engine/render/screen.h"

namespace engine::platform {

std::string HeadlessBackend::Init(const BackendOptions&) {
  // The screen is the reference screen: pointer positions and screen points agree one to one.
  Screen::SetPixelSize(Screen::width(), Screen::height());
  return "";
}

std::string HeadlessBackend::SaveScreenshot(const std::string&) {
  return "the headless backend draws nothing: run with a window for a screenshot";
}

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine::platform
