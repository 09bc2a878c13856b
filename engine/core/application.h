// The game's own request to end the run (a menu's quit button). The main loop ends after the frame
// in which it was asked for, windowed or headless, and writes its outputs as on any other end.
#pragma once

namespace engine {

class Application {
 public:
  static void Quit() { quitRequested_ = true; }
  [[nodiscard]] static bool QuitRequested() { return quitRequested_; }
  static void ResetForTests() { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
};

}  // namespace engine
