// The text export of the 12,000-equation chain model (its DUPLICATE form) as
// a solve leaves it: its text, 12,000 variables with their values and a
// Parametric table of 100 runs. Export and import each take well under a
// second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchModels.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/XptFile.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

void MakeSolvedChain(int n) {
  ProgramVersion = "6.927";
  InitCharacterTables('.');
  BatchMode = true;
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearVariables(*CurrentProgramUnit);
  ResetTableStore();
  ResetModelFileState();
  SetResetHook(TResetHook::Tables, [] {
    DisposeAll(tkParametric);
    DisposeAll(tkLookup);
  });
  // The loop form: the chain written out is longer than the editor holds.
  MemoryEditor().SetText(bench::ChainLoops(n));
  Extended x = 1;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) x += 0.5L * i;
    AddVariable("X[" + std::to_string(i) + "]");
    TVariableRec& v = CurrentProgramUnit->Var(i);
    v.Value = x;
    v.Guess = 1;
    v.Lower = -InfinityValue;
    v.Upper = InfinityValue;
    v.Status = static_cast<int16_t>(i);
  }
  ParametricColumnVars = {0, 1, static_cast<int16_t>(n)};
  TTableWindow* table = SetUpTable(tkParametric, 100, 2);
  for (int r = 1; r <= 100; ++r) table->SetmyCell(kShownTable, 0, r * 0.1L, r, 1, 1);
  table->MultipleTableRefresh();
  CompiledCurrent = true;
}

std::string XptPath() { return (std::filesystem::temp_directory_path() / "ombrel-bench-model.xpt").string(); }

}  // namespace

static void BM_XptExport12000(benchmark::State& state) {
  MakeSolvedChain(12000);
  const std::string path = XptPath();
  for (auto _ : state) SaveModelFile(path, false, false, true);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_XptExport12000)->Unit(benchmark::kMillisecond);

static void BM_XptImport12000(benchmark::State& state) {
  MakeSolvedChain(12000);
  const std::string path = XptPath();
  SaveModelFile(path, false, false, true);
  for (auto _ : state) {
    if (!ReadModelFile(false, path)) state.SkipWithError(("the export did not read: " + GetMessageText(ErrorNumber)).c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_XptImport12000)->Unit(benchmark::kMillisecond);
