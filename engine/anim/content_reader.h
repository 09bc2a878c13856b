// Small readers for the animation module's content files (clips and controllers). Every failure
// throws ContentError naming the file, the JSON path inside it and what was expected. Unknown keys
// are errors too, so a misspelt "exitTime" does not silently fall back to a default.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/reflect.h"

namespace engine::anim_detail {

class ContentReader {
 public:
  explicit ContentReader(std::string file) : ctx_(std::move(file)) {}
  [[nodiscard]] const std::string& File() const { return ctx_.File(); }
  [[nodiscard]] LoadContext& Context() { return ctx_; }
  [[noreturn]] void Fail(const std::string& path, const std::string& expected) const { ctx_.Fail(path, expected); }

  static std::string Key(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

  void RequireObject(const Json& j, const std::string& path) const {
    if (!j.is_object()) Fail(path, "an object");
  }
  void AllowOnly(const Json& j, const std::string& path, std::initializer_list<const char*> keys) const;

  // Optional values: `fallback` when the key is absent.
  // Numbers must fit their type (no wrapped integers, no infinite floats); the bounded form also
  // requires min <= value <= max (a missing key gives `fallback` unchecked).
  [[nodiscard]] float Number(const Json& j, const std::string& path, const char* key, float fallback) const;
  [[nodiscard]] float Number(const Json& j, const std::string& path, const char* key, float fallback, float min,
                             float max) const;
  [[nodiscard]] int Integer(const Json& j, const std::string& path, const char* key, int fallback) const;
  [[nodiscard]] bool Boolean(const Json& j, const std::string& path, const char* key, bool fallback) const;
  [[nodiscard]] std::string String(const Json& j, const std::string& path, const char* key,
                                   const std::string& fallback) const;
  // Required string.
  [[nodiscard]] std::string RequiredString(const Json& j, const std::string& path, const char* key) const;
  // An array (empty when absent).
  [[nodiscard]] const Json& Array(const Json& j, const std::string& path, const char* key) const;

 private:
  LoadContext ctx_;
};

}  // namespace engine::anim_detail
