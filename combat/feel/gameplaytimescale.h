// Requests for a slower game, composed. Every effect that slows gameplay holds one request while it
// runs: a hit-stop, the dash slow motion, a bullet time or recovering slow motion, a body's frame
// freeze, an ability's slow time. The time scale is the lowest scale that any running request asks
// for (1 when none runs), written through GameState::SetGameplayTimeScale, so a paused game stays
// at 0. The end of one effect therefore gives back what the others still ask: a hit-stop that ends
// inside a bullet time returns to the bullet time's scale, not to full speed.
//
// Lifecycle: a request is a value its effect owns. It starts with Set, follows every later Set at
// once, and ends with End or when it is destroyed: a routine's local request ends with the routine
// (stopped or finished), a component's member with the component.
//
// Warning: a direct GameState::SetGameplayTimeScale write is no request; the next change of any
// request writes the composed scale over it.
#pragma once

#include <cstdint>

class GameplayTimeScaleRequest {
 public:
  GameplayTimeScaleRequest() = default;
  explicit GameplayTimeScaleRequest(float scale) { Set(scale); }
  ~GameplayTimeScaleRequest() { End(); }
  GameplayTimeScaleRequest(const GameplayTimeScaleRequest&) = delete;
  GameplayTimeScaleRequest& operator=(const GameplayTimeScaleRequest&) = delete;

  // Starts the request, or changes the scale it asks for; the time scale follows at once.
  void Set(float scale);
  // Ends it (nothing when it is not running); the time scale becomes what the others still ask.
  void End();
  [[nodiscard]] bool running() const { return id_ != 0; }

  // The lowest scale the running requests ask for; 1 when none runs.
  [[nodiscard]] static float Composed();
  [[nodiscard]] static int RunningCount();
  // Writes the composed scale through the game manager's gate (0 while paused).
  static void Apply();

 private:
  uint64_t id_ = 0;
};
