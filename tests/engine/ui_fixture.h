// A small UI world: a fresh run on the 1920x1080 reference screen, one scene, helpers to make a
// canvas and rects, and a mouse driven through the input module and the real frame loop.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

class UIWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Screen::SetSize(1920, 1080);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    scene = engine::World::Get().CreateScene("ui-world");
  }
  void TearDown() override {
    engine::World::Get().Reset();
    engine::Screen::SetSize(1920, 1080);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
  }

  // A screen canvas scaled from the 1920x1080 reference (scale factor 1 on the reference screen).
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject* o = scene->CreateObject(name);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Canvas>();
    o->AddComponent<engine::CanvasScaler>();
    o->AddComponent<engine::GraphicRaycaster>();
    return o;
  }
  // A rect centred on `centre` (canvas units from the parent's centre) with a fixed size.
  engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vec2 centre = {},
                                  engine::Vec2 size = {100, 100}) {
    engine::GameObject* o = scene->CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition(centre);
    rt->SetSizeDelta(size);
    return rt;
  }
  engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vec2 centre = {},
                           engine::Vec2 size = {100, 100}) {
    return MakeRect(name, parent, centre, size)->gameObject()->AddComponent<engine::Image>();
  }

  // The input module's pointer position (y down) of a point given from the screen centre, y up.
  static engine::Vec2 In(engine::Vec2 fromCentre) { return {960 + fromCentre.x, 540 - fromCentre.y}; }
  static void Mouse(engine::Vec2 fromCentre) { engine::Input::QueueMouseMove(In(fromCentre)); }
  static void Frame() { engine::World::Get().Frame(1.0f / 60.0f); }
  static void Frames(int n) { engine::World::Get().RunFrames(n, 1.0f / 60.0f); }
  static void Press(engine::Vec2 at) {
    Mouse(at);
    engine::Input::QueueMouseButton(0, true);
    Frame();
  }
  static void MoveTo(engine::Vec2 at) {
    Mouse(at);
    Frame();
  }
  static void Release(engine::Vec2 at) {
    Mouse(at);
    engine::Input::QueueMouseButton(0, false);
    Frame();
  }
  // Presses at `from`, moves in `steps` even steps to `to` (one frame each) and releases there.
  static void Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    Press(from);
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)));
    Release(to);
  }

  engine::Scene* scene = nullptr;
};

}  // namespace ui_test
