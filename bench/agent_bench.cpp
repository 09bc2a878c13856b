// Cutting a trainer's bytes into messages: a burst of N small actions arrives as one read-sized
// chunk after another (64 KiB, as the connection delivers them) and every message is taken as soon
// as it is whole. The time per message must not grow with N: a reader that moved what was left to
// the front for every message it took spent time in the square of the burst (a 40 MiB burst held
// the game for most of a minute).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/agent/trainer_protocol.h"

namespace {

// `count` actions as they go on the wire, back to back.
std::string Burst(size_t count) {
  const std::string one = engine::agent::EncodeFrame({{"v", 1}, {"type", "action"}, {"discrete", {1, 2}}});
  std::string burst;
  burst.reserve(one.size() * count);
  for (size_t i = 0; i < count; ++i) burst += one;
  return burst;
}

void BM_FrameReaderBurst(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const std::string burst = Burst(count);
  constexpr size_t kChunk = 65536;
  for (auto _ : state) {
    engine::agent::FrameReader reader;
    size_t taken = 0;
    for (size_t at = 0; at < burst.size(); at += kChunk) {
      reader.Append(burst.data() + at, std::min(kChunk, burst.size() - at));
      while (std::optional<std::string> m = reader.Next()) ++taken;
    }
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetComplexityN(static_cast<int64_t>(count));
}
BENCHMARK(BM_FrameReaderBurst)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity(benchmark::oN);

// The same burst taken by a reader that is handed all of it at once (what a read with no cap did).
void BM_FrameReaderWholeBurst(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  const std::string burst = Burst(count);
  for (auto _ : state) {
    engine::agent::FrameReader reader;
    reader.Append(burst.data(), burst.size());
    size_t taken = 0;
    while (std::optional<std::string> m = reader.Next()) ++taken;
    benchmark::DoNotOptimize(taken);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetComplexityN(static_cast<int64_t>(count));
}
BENCHMARK(BM_FrameReaderWholeBurst)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity(benchmark::oN);

}  // namespace
