// The heaviest fight a player can make, in the training arena "实战演练" as it ships: a team of
// seven heroes (the current one in the fight, six benched), the arena's boss brought onto the main
// floor, 30 enemies (the arena's own and copies of its goblin and training dummy, spread over the
// floor) and the 200 projectiles of projectile_mix.h flying among them above the floor. The HUD,
// the health bars, the damage numbers and the input and UI systems run as in the game.
//
// As in the projectile benchmark, the measured round is a fight that has been going on: one
// rehearsal round of the same projectiles runs first and is cleared away, so the pools already hold
// what the fight needs.
//
// BM_HeavyFight/0 runs headless. BM_HeavyFight/1 opens the game's window (1280×720, the render
// system drawing every frame) and needs a display; under Xvfb with software GL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/vellorin_bench
//       --benchmark_filter='BM_HeavyFight/1'
// Its frame time is the frame's work and the buffer swap; the pacing wait before a frame is not in it.
//
// Counters: us/frame and p90_us/frame (the median and the 90th percentile of the frames' steady-clock
// times: a frame in which the busy machine took the CPU away does not count in the median),
// allocs/frame, hits/frame, enemies (alive at the end), alive (projectiles still flying at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_support.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/backend.h"
#include "engine/store/data_folder.h"
#include "engine/ui/ui_system.h"
#include "game/flow/gamemanager.h"
#include "heroes/team/heroteamselection.h"
#include "projectile_mix.h"

namespace {

using engine::Vec3;
using namespace bench::projectiles;

constexpr const char* kArena = "实战演练";
constexpr int kStartFrames = 120;  // the team is placed and play has started
constexpr int kWarmupFrames = 6;
constexpr int kMeasuredFrames = 48;  // under the sword's 1 s of flight
constexpr int kSettleFrames = 60;
constexpr int kEnemies = 30;
constexpr float kFrame = 1.0f / 60.0f;
const std::vector<std::string> kTeam = {"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript",
                                        "Sarokh",  "ZhuJue", "Peloria"};

// Over the main floor (x -15 to 15, its top at y -0.5), from ankle to well above head height.
Vec3 OverTheFloor(int i) {
  return {-12 + static_cast<float>((i * 37) % 100) * 0.24f, -0.2f + static_cast<float>((i * 53) % 24) * 0.15f, 0};
}

bool IsFighter(const engine::GameObject* o) {
  const auto* b = o->GetComponent<Mainbehavier>();
  return b && o->CompareTag("enemy") && o->activeInHierarchy() && b->health > 0;
}

// The arena's enemies of the main floor, copied until there are kEnemies, the boss brought over;
// returns them, the boss first.
std::vector<engine::GameObject*> GatherTheCrowd() {
  engine::GameObject* boss = engine::FindObjectByName("TrainingGolem");
  std::vector<engine::GameObject*> crowd;
  if (boss) {
    boss->transform()->SetPosition({-9, -0.5f, 0});
    crowd.push_back(boss);
  }
  std::vector<engine::GameObject*> originals;
  for (const char* name : {"Goblin", "TrainingDummy", "Sparrer"})
    if (engine::GameObject* o = engine::FindObjectByName(name)) {
      crowd.push_back(o);
      if (o->name() != "Sparrer") originals.push_back(o);
    }
  for (int i = 0; static_cast<int>(crowd.size()) < kEnemies && !originals.empty(); ++i) {
    engine::InstantiateParams p;
    p.position = {-13.5f + static_cast<float>(i % 27), -0.5f, 0};
    crowd.push_back(engine::Instantiate(originals[static_cast<size_t>(i) % originals.size()], p));
  }
  // The window is a second of a long fight: nobody falls in it (a fallen boss would end it with
  // the summary).
  for (engine::GameObject* o : crowd)
    if (auto* b = o->GetComponent<Mainbehavier>()) b->health = b->MaxHealth = 1e6f;
  return crowd;
}

int Fighters() {
  int n = 0;
  for (const auto& root : engine::World::Get().activeScene()->roots()) n += IsFighter(root.get());
  return n;
}

void BM_HeavyFight(benchmark::State& state) {
  const bool windowed = state.range(0) != 0;
  std::unique_ptr<engine::platform::Backend> backend;
  if (windowed) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      state.SkipWithError("no display: run under Xvfb (see the file's head)");
      for (auto _ : state) {
      }
      return;
    }
    backend = engine::platform::MakeWindowBackend();
    if (std::string err = backend->Init({}); !err.empty()) {
      state.SkipWithError(("no window: " + err).c_str());
      for (auto _ : state) {
      }
      return;
    }
  }
  bench::ScratchFolder data("heavy");
  engine::ProjectSettings::Load("project.json");
  (void)engine::DataFolder::SetPath(data.path());
  engine::EnsureInputSystem();
  engine::EnsureUISystem();
  engine::World::Get().Reset();
  engine::Random::InitState(1);
  if (std::string err = HeroTeamSelection::Commit(kTeam); !err.empty()) {
    state.SkipWithError(("the team: " + err).c_str());
    for (auto _ : state) {
      }
    return;
  }
  engine::World::Get().LoadSceneNow(kArena);
  const auto frame = [&backend] {
    if (backend) backend->PollEvents();
    engine::World::Get().Frame(kFrame);
    if (backend) backend->Present();
  };
  for (int i = 0; i < kStartFrames; ++i) frame();
  const std::vector<engine::GameObject*> crowd = GatherTheCrowd();
  engine::GameObject* hero = gamemanager::instance ? gamemanager::instance->player.Get() : nullptr;
  if (!hero || crowd.empty()) {
    state.SkipWithError("the arena has no hero or no enemies after its start");
    for (auto _ : state) {
    }
    engine::World::Get().Reset();
    return;
  }
  // The rehearsal round.
  (void)Fire(hero, crowd, OverTheFloor);
  for (int i = 0; i < kWarmupFrames + kMeasuredFrames; ++i) frame();
  ClearProjectiles();
  for (int i = 0; i < kSettleFrames; ++i) frame();

  const int made = Fire(hero, crowd, OverTheFloor);
  for (int i = 0; i < kWarmupFrames; ++i) frame();
  const auto hitsSoFar = [] {
    const auto& counts = engine::GameEvents::Counts();
    const auto it = counts.find("hit");
    return it == counts.end() ? int64_t{0} : it->second;
  };
  const int64_t hitsBefore = hitsSoFar();
  std::vector<double> us;
  us.reserve(kMeasuredFrames);
  const int64_t before = bench::AllocationCount();
  bench::MeasuredRoundBegins();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  bench::MeasuredRoundEnds();
  const int64_t allocs = bench::AllocationCount() - before;
  const double frames = static_cast<double>(state.iterations());
  state.counters["us/frame"] = bench::Percentile(us, 0.5);
  state.counters["p90_us/frame"] = bench::Percentile(us, 0.9);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
  state.counters["hits/frame"] = static_cast<double>(hitsSoFar() - hitsBefore) / frames;
  state.counters["enemies"] = Fighters();
  state.counters["alive"] = AliveProjectiles();
  state.counters["made"] = made;
  engine::World::Get().Reset();
  if (backend) backend->Shutdown();
}
// Arg 0 headless, arg 1 windowed (skipped without a display).
BENCHMARK(BM_HeavyFight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
