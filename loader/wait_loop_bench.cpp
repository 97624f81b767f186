// The wait loop of the strobe pulse must take longer for a larger count: the
// optimiser may not fold it away. Run: build/loader/simload_wait_bench
#include <benchmark/benchmark.h>

#include "platform/clock.h"

namespace {

void BM_WaitLoop(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) platform::RunWaitLoop(n);
  state.SetItemsProcessed(state.iterations() * (n < 0 ? 0 : n + 1));
}
// -1 stands for the counts 8000 to FFFF, which wait not at all.
BENCHMARK(BM_WaitLoop)->Arg(-1)->Arg(0)->Arg(20)->Arg(1000)->Arg(0x7FFF);

}  // namespace

BENCHMARK_MAIN();
