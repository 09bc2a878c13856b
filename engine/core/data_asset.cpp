#include "engine/core/data_asset.h"

namespace engine {

bool IsContentRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  // ".." anywhere: no segment may climb, and a name like "a..b" is not worth telling apart.
  return name.find("..") == std::string::npos;
}

}  // namespace engine
