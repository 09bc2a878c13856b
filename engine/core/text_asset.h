// A text asset: the whole text of a file under content/text/<name>.txt, loaded once per run
// (dialogue texts, sign lines). The text is kept as it is in the file, UTF-8, line ends included.
#pragma once

#include <memory>
#include <string>

namespace engine {

class TextAsset {
 public:
  static constexpr const char* kAssetKind = "text asset";
  // nullptr when the file does not exist.
  static std::shared_ptr<TextAsset> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  static std::shared_ptr<TextAsset> Create(std::string name, std::string text);
  static void ClearCache();

  std::string name;
  std::string text;
};

}  // namespace engine
