// Builds object trees from content JSON and copies trees for instantiation.
//
// An object is written as:
//   {"name": "Hero", "tag": "Player", "layer": "Default" | 0, "active": true,
//    "position": [x, y, z], "rotation": zDegrees | [x, y, z], "scale": [x, y, z] | [x, y] | s,
//    "components": [{"type": "Rigidbody2D", "enabled": true, "gravityScale": 7}, ...],
//    "children": [ ...objects... ]}
// or as an instance of a template, with overrides:
//   {"template": "Slime", "name": "Slime 1", "position": [3, 0],
//    "overrides": {"Enemy": {"health": 50}}, "components": [...extra...], "children": [...extra...]}
// A scene file is {"settings": {...}, "objects": [ ... ]}; a template file is one object.
// Object references inside a file are paths from its roots (a template: from its root).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"

namespace engine {

class SceneLoader {
 public:
  // Builds the objects of a scene file (not yet in any scene; nothing awake). Throws ContentError.
  static std::vector<std::unique_ptr<GameObject>> BuildScene(const Json& file, LoadContext& ctx);
  // Builds a template's root object (marked as a template: never awake, never found).
  static std::unique_ptr<GameObject> BuildTemplate(const Json& file, LoadContext& ctx);
  // Deep-copies a tree: objects, components and every reflected field. References into the tree
  // are redirected to the copy. The copy belongs to no scene yet.
  static std::unique_ptr<GameObject> CloneTree(const GameObject* original);

 private:
  static std::unique_ptr<GameObject> BuildObject(const Json& j, LoadContext& ctx, const std::string& path);
  static void ApplyObjectHeader(GameObject* o, const Json& j, LoadContext& ctx, const std::string& path);
  static void AddComponents(GameObject* o, const Json& list, LoadContext& ctx, const std::string& path);
  static void ApplyOverrides(GameObject* o, const Json& overrides, LoadContext& ctx, const std::string& path);
  // One object of CloneTree and its children, in order; the fields are copied afterwards.
  static std::unique_ptr<GameObject> CloneObject(const GameObject* src, GameObject* parent, CloneContext& ctx,
                                                 std::vector<std::pair<const Component*, Component*>>& pairs);
};

}  // namespace engine
