/*
 * Keeps the running requests in one process-wide list and pushes their minimum to the game state
 * after each change. A request object holds only the id of its list entry, so Set rewrites that
 * entry and End erases it.
 */
#include "combat/feel/gameplaytimescale.h"

#include <algorithm>
#include <vector>

#include "combat/services/game_state.h"

namespace {

struct Request {
  uint64_t id;
  float scale;
};

// Never destroyed: requests held by components and routines may end while statics go at exit.
std::vector<Request>& Requests() {
  static auto& v = *new std::vector<Request>();
  return v;
}

uint64_t gNextId = 0;

}  // namespace

void GameplayTimeScaleRequest::Set(float scale) {
  std::vector<Request>& all = Requests();
  if (id_ == 0) {
    // Ids start at 1 because the counter is incremented first, which leaves 0 free to mean "not
    // running".
    id_ = ++gNextId;
    all.push_back({id_, scale});
  } else {
    for (Request& r : all)
      if (r.id == id_) r.scale = scale;
  }
  Apply();
}

void GameplayTimeScaleRequest::End() {
  if (id_ == 0) return;
  std::erase_if(Requests(), [id = id_](const Request& r) { return r.id == id; });
  id_ = 0;
  Apply();
}

float GameplayTimeScaleRequest::Composed() {
  // Starting from 1 caps the result: requests of 0.4 and 0.001 give 0.001, while a single request
  // of 2 still gives 1.
  float lowest = 1;
  for (const Request& r : Requests()) lowest = std::min(lowest, r.scale);
  return lowest;
}

int GameplayTimeScaleRequest::RunningCount() { return static_cast<int>(Requests().size()); }

void GameplayTimeScaleRequest::Apply() { GameState::SetGameplayTimeScale(Composed()); }
