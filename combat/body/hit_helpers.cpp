#include "combat/body/hit_helpers.h"

namespace {

// Enough for every name a heavy fight holds at once; past it a forgotten name is simply freed.
constexpr size_t kMostSpareNames = 4096;

// Never destroyed: attacks destroyed as the program ends still hand their names back.
std::vector<std::string>& Spares() {
  static auto* spares = [] {
    auto* v = new std::vector<std::string>();
    v->reserve(kMostSpareNames);
    return v;
  }();
  return *spares;
}

}  // namespace

void hit_helpers::RememberName(std::vector<std::string>& names, const std::string& name) {
  std::vector<std::string>& spares = Spares();
  if (spares.empty() || name.size() <= std::string().capacity()) {
    names.push_back(name);
    return;
  }
  std::string s = std::move(spares.back());
  spares.pop_back();
  s.assign(name);
  names.push_back(std::move(s));
}

void hit_helpers::ForgetNames(std::vector<std::string>& names) {
  std::vector<std::string>& spares = Spares();
  for (std::string& n : names) {
    // Short names live inside the string itself: nothing to keep.
    if (spares.size() == kMostSpareNames || n.capacity() <= std::string().capacity()) continue;
    spares.push_back(std::move(n));
  }
  names.clear();
}

size_t hit_helpers::SpareNames() { return Spares().size(); }
