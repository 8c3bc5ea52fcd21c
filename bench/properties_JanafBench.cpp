// The JANAF procedure as a Newton iteration calls it: a substance looked up in
// the shipped JANAF.DLP (748 records, read once and kept) and its polynomials
// evaluated. ELECTRON is the first record, N2 in the middle, ZRO2 the last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "properties/janaf/JanafProcedure.h"

using namespace ombrel;

namespace {

void BM_JanafCall(benchmark::State& state, const char* substance) {
  TExternalNode in{500, nullptr};
  TExternalNode out[3] = {{0, &out[1]}, {0, &out[2]}, {0, nullptr}};
  char text[kExternalTextBuffer];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%s", substance);
    JanafProcedure(OMBREL_USERLIB_DIR, text, 1, &in, out);
    benchmark::DoNotOptimize(out[0].Value);
  }
  if (text[0] != '\0') state.SkipWithError(text);
}

BENCHMARK_CAPTURE(BM_JanafCall, first_record, "ELECTRON");
BENCHMARK_CAPTURE(BM_JanafCall, n2, "N2");
BENCHMARK_CAPTURE(BM_JanafCall, last_record, "ZRO2");

}  // namespace
