// Number to text and back: every Solution-window cell and every number in an
// equation passes through these.
#include <benchmark/benchmark.h>

#include "core/NumberText.h"

using namespace ombrel;

static void BM_FormatValueAutomatic(benchmark::State& state) {
  const Extended values[] = {0, 1234.56L, 0.0012346L, 999.8L, 2e7L, 5e-8L, -42, 12.3456L};
  for (auto _ : state) {
    for (Extended v : values) benchmark::DoNotOptimize(FormatValue({fkAutomatic, 0}, v));
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_FormatValueAutomatic);

static void BM_TextToNumber(benchmark::State& state) {
  const char* texts[] = {"1.5", "2.5E-3", "300", "-0.125", "1e10", "abc"};
  for (auto _ : state) {
    for (const char* t : texts) {
      bool ok;
      benchmark::DoNotOptimize(TextToNumber(t, ok));
    }
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_TextToNumber);
