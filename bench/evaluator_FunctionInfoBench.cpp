// The Function Information dialog fills its lists and tree on every change of
// mode; each fill should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/PropertyCatalog.h"
#include "evaluator/FunctionInfo.h"

using namespace ombrel;

// The library tree over 300 library routines in 10 library files.
static void BM_FunctionInfoLibraryTree(benchmark::State& state) {
  std::vector<std::string> libraries;
  for (int l = 0; l < 10; ++l) libraries.push_back("/lib/L" + std::to_string(l) + ".LIB");
  for (int r = 1; r <= kMaxFuncProcs; ++r) {
    auto f = std::make_unique<TFuncProcRec>();
    f->Name = "F" + std::to_string(r);
    f->HeaderText = "FUNCTION " + f->Name + "(a,b)";
    f->IsLibrary = 1;
    f->LibraryPath = libraries[static_cast<size_t>(r % 10)];
    FuncProcs[static_cast<size_t>(r)] = std::move(f);
  }
  FuncProcCount = kMaxFuncProcs;
  for (auto _ : state) {
    TFuncInfoDlg d;
    d.LoadedLibraries = libraries;
    d.Mode = 0;
    d.UserlibraryClick();
    benchmark::DoNotOptimize(d.Outline1.size());
  }
  for (int r = 1; r <= kMaxFuncProcs; ++r) FuncProcs[static_cast<size_t>(r)].reset();
  FuncProcCount = 0;
}
BENCHMARK(BM_FunctionInfoLibraryTree)->Unit(benchmark::kMillisecond);

// The fluid-property lists over every fluid.
static void BM_FunctionInfoFluidLists(benchmark::State& state) {
  BuildFunctionCatalog();
  BuildPropertyCatalogs();
  for (auto _ : state) {
    TFuncInfoDlg d;
    d.ThermoFunctionsClick();
    benchmark::DoNotOptimize(d.ListBox2.size());
  }
}
BENCHMARK(BM_FunctionInfoFluidLists)->Unit(benchmark::kMillisecond);
