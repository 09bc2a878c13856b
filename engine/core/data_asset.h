// Data assets: plain records that content authors fill in (hero definitions, items, spawn points...),
// one JSON object per asset in content/data/<name>.json, read through the record's own reflection
// table (`static void Reflect(RecordBuilder<T>&)`), so a field is declared once and a misspelt key or
// a value of the wrong kind is a content error naming the file and the key.
//
// An asset is loaded once per run and shared: every reference to one name reads the same instance
// (a value one scene writes is what the next scene reads). Code never frees it; ClearCache (tests
// that switch content folders) only forgets it.
//
// A record type opts in with three static members that forward here, so AssetRef<T> can name it:
//     static constexpr const char* kAssetKind = "hero definition";
//     static std::shared_ptr<T> LoadAsset(const std::string& name) { return engine::DataAssets<T>::Load(name); }
//     static bool IsLoading(const std::string& name) { return engine::DataAssets<T>::IsLoading(name); }
// A record with a `std::string name` member gets the asset's name in it. A record may also provide
// `void Validated(const LoadContext&)`, called once its fields are read, to mend or refuse values
// that reflection alone cannot judge.
//
// Names that could leave the data folder (empty, absolute, with "..", "\" or a NUL) name no asset.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/reflect.h"

namespace engine {

// A slot of a list that content may leave empty: null reads as no value (an unassigned entry).
template <class T>
struct FieldCodec<std::optional<T>> {
  static void Load(std::optional<T>& v, const Json& j, LoadContext& c, const std::string& p) {
    if (j.is_null()) { v.reset(); return; }
    T value{};
    FieldCodec<T>::Load(value, j, c, p);
    v = std::move(value);
  }
  static Json Dump(const std::optional<T>& v) { return v ? FieldCodec<T>::Dump(*v) : Json(nullptr); }
  static void Copy(std::optional<T>& d, const std::optional<T>& s, CloneContext& c) {
    if (!s) { d.reset(); return; }
    T value{};
    FieldCodec<T>::Copy(value, *s, c);
    d = std::move(value);
  }
};

// Whether `name` can be the name of a file under a content folder (no escape from it).
[[nodiscard]] bool IsContentRelativeName(const std::string& name);

template <class T>
class DataAssets {
 public:
  [[nodiscard]] static std::string RelativePath(const std::string& name) { return "data/" + name + ".json"; }

  // The shared asset; nullptr when there is no such file; ContentError when it is broken.
  static std::shared_ptr<T> Load(const std::string& name) { return Cache().Load(name); }
  [[nodiscard]] static bool IsLoading(const std::string& name) { return Cache().IsLoading(name); }
  static void ClearCache() { Cache().Clear(); }

  // Reads a record from a JSON object as if it came from the file `file` (tests, tools).
  static std::shared_ptr<T> FromJson(const std::string& name, const Json& j, const std::string& file) {
    LoadContext ctx(file);
    if (!j.is_object()) ctx.Fail("", "an object of " + std::string(T::kAssetKind) + " fields");
    auto asset = std::make_shared<T>();
    if constexpr (requires { asset->name = name; }) asset->name = name;
    LoadFields({&RecordFields<T>()}, asset.get(), j, ctx, "");
    if constexpr (requires(const LoadContext& c) { asset->Validated(c); }) asset->Validated(ctx);
    return asset;
  }

 private:
  static std::shared_ptr<T> Read(const std::string& name) {
    if (!IsContentRelativeName(name)) return nullptr;
    const std::string relative = RelativePath(name);
    if (!Content::Exists(relative)) return nullptr;
    return FromJson(name, Content::ReadJson(relative), Content::PathOf(relative));
  }
  static AssetCache<T>& Cache() {
    static AssetCache<T> cache(&DataAssets::Read);
    return cache;
  }
};

}  // namespace engine
