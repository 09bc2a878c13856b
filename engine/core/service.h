// A service that a lower module declares and a higher one provides. The game's folders depend
// downward only (combat, heroes, game, ui, roster, enemies, visuals), yet a few calls run the other
// way: the fighting body tells the game manager that the current hero fell, the enemy body feeds
// the HUD's boss bar. The lower folder declares what it calls as an interface that derives from
// Service<Interface>; the higher folder implements it and installs, at start-up, a provider that
// returns the implementation in force (typically the scene's instance of its component):
//
//     class BossBar : public engine::Service<BossBar> { public: virtual void setBossHealth(float, float) = 0; };
//     // in the HUD's .cpp:
//     VEL_INSTALL_SERVICE(BossBar, [] () -> BossBar* { ... });
//     // in the enemy body:
//     if (BossBar* bar = BossBar::Current()) bar->setBossHealth(health, MaxHealth);
//
// Current() is nullptr when nothing is installed or the provider has nothing to give (a scene
// without a HUD): the caller returns early, as the game's rule for a missing reference says.
//
// Lifecycle: the provider slot is constant-initialised, so an install made by a static initialiser
// of any library is in place before the first frame whatever the order of the libraries. A later
// install replaces an earlier one (a test may install a stand-in and put the old one back).
#pragma once

#include "engine/core/reflect.h"  // VEL_CONCAT

namespace engine {

template <class Interface>
class Service {
 public:
  using Provider = Interface* (*)();

  // The implementation in force, or nullptr.
  [[nodiscard]] static Interface* Current() { return provider_ ? provider_() : nullptr; }
  // Installs the provider (nullptr uninstalls); returns the one it replaces.
  static Provider Install(Provider provider) {
    Provider old = provider_;
    provider_ = provider;
    return old;
  }
  [[nodiscard]] static bool Installed() { return provider_ != nullptr; }

 protected:
  Service() = default;
  ~Service() = default;

 private:
  static inline Provider provider_ = nullptr;
};

}  // namespace engine

// At namespace scope in one .cpp of the folder that provides the service.
#define VEL_INSTALL_SERVICE(Interface, ...)                                      \
  [[maybe_unused]] static const bool VEL_CONCAT(velServiceInstalled_, __COUNTER__) = \
      (::Interface::Install(__VA_ARGS__), true)
