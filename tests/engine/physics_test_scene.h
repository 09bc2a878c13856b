// A code-built scene for the physics tests: a fresh World per test, one fixed step per frame, and
// small builders for bodies and colliders. Project settings the tests change are restored.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/platform_effector2d.h"
#include "engine/physics/rigidbody2d.h"

namespace physics_test {

using namespace engine;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMatrix_ = ProjectSettings::Get().collisionMatrix;
    savedGravity_ = ProjectSettings::Get().gravity;
    World::Get().Reset();
    scene = World::Get().CreateScene("physics");
  }
  void TearDown() override {
    World::Get().Reset();
    ProjectSettings::Get().collisionMatrix = savedMatrix_;
    ProjectSettings::Get().gravity = savedGravity_;
  }

  // Frames of exactly one fixed step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) World::Get().Frame(Time::fixedDeltaTime());
  }

  GameObject* Object(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
    GameObject* o = scene->CreateObject(name, parent);
    if (parent) o->transform()->SetLocalPosition({at.x, at.y, 0});
    else o->transform()->SetPosition({at.x, at.y, 0});
    return o;
  }
  static BoxCollider2D* AddBox(GameObject* o, Vec2 size, bool trigger = false) {
    auto* b = o->AddComponent<BoxCollider2D>();
    b->SetSize(size);
    b->SetIsTrigger(trigger);
    return b;
  }
  static CircleCollider2D* AddCircle(GameObject* o, float radius, bool trigger = false) {
    auto* c = o->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return c;
  }
  static Rigidbody2D* AddBody(GameObject* o, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    return rb;
  }
  // A collider with no rigid body: it gets a static body of its own.
  GameObject* StaticBox(const std::string& name, Vec2 at, Vec2 size, int layer = 0, bool trigger = false) {
    GameObject* o = Object(name, at);
    o->SetLayer(layer);
    AddBox(o, size, trigger);
    return o;
  }
  GameObject* DynamicBox(const std::string& name, Vec2 at, Vec2 size, int layer = 0) {
    GameObject* o = Object(name, at);
    o->SetLayer(layer);
    AddBody(o);
    AddBox(o, size);
    return o;
  }
  static Rigidbody2D* Rb(GameObject* o) { return o->GetComponent<Rigidbody2D>(); }
  static Vec2 Pos(GameObject* o) { return o->transform()->position().xy(); }

  Scene* scene = nullptr;

 private:
  std::array<uint32_t, 32> savedMatrix_{};
  Vec2 savedGravity_;
};

}  // namespace physics_test
