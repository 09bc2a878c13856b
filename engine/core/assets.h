// Finding and reading content. The content folder is found beside the executable, in the working
// folder or its parents, or in the source tree the build came from; the environment variable
// VELLORIN_CONTENT names another to load instead (it must be a folder with scenes/ or project.json).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflect.h"

namespace engine {

class Content {
 public:
  // The content root folder, found once; throws std::runtime_error when there is none.
  static const std::string& Root();
  static void SetRoot(const std::string& dir);
  [[nodiscard]] static std::string PathOf(const std::string& relative);  // Root() + "/" + relative
  [[nodiscard]] static bool Exists(const std::string& relative);
  // Reads and parses a JSON file under the content root; a parse error is a ContentError naming it.
  static Json ReadJson(const std::string& relative);
  static std::string ReadText(const std::string& relative);
  // The executable's own path (set by main) helps find content beside an installed binary.
  static void SetExecutablePath(const std::string& argv0);
};

// A cache of named assets of one kind, loaded once per run. `loader` returns nullptr for a missing
// asset and throws ContentError for a broken one.
template <class T>
class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<T>(const std::string& name)>;
  explicit AssetCache(Loader l) : loader_(std::move(l)) {}
  std::shared_ptr<T> Load(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    if (loading_.count(name)) return nullptr;  // a cycle: the caller keeps the name and loads lazily
    loading_.insert(name);
    std::shared_ptr<T> a;
    try {
      a = loader_(name);
    } catch (...) {
      loading_.erase(name);
      throw;
    }
    loading_.erase(name);
    if (a) cache_[name] = a;
    return a;
  }
  [[nodiscard]] bool IsLoading(const std::string& name) const { return loading_.count(name) > 0; }
  void Add(const std::string& name, std::shared_ptr<T> a) { cache_[name] = std::move(a); }
  void Clear() { cache_.clear(); }

 private:
  Loader loader_;
  std::map<std::string, std::shared_ptr<T>> cache_;
  std::set<std::string> loading_;
};

}  // namespace engine
