// Saving and opening a large model: 12,000 variables, 300 KB of equation text
// and a 200 x 20 Lookup table, in memory and through a file. Each run should
// be linear in the model's size and well under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CharTables.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

// A model of `variables` variables, about `textBytes` of text and a Lookup table.
void MakeModel(int variables, size_t textBytes) {
  ProgramVersion = "6.927";
  InitCharacterTables('.');
  BatchMode = true;
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearVariables(*CurrentProgramUnit);
  ResetTableStore();
  ResetModelFileState();
  // Open resets the model, its tables with it, as the started program does.
  SetResetHook(TResetHook::Tables, [] {
    DisposeAll(tkParametric);
    DisposeAll(tkLookup);
  });
  for (int i = 1; i <= variables; ++i) {
    AddVariable("T" + std::to_string(i));
    CurrentProgramUnit->Var(i).Value = i * 0.5L;
    CurrentProgramUnit->Var(i).Status = 1;
  }
  std::string text;
  for (int i = 1; text.size() + 40 < textBytes; ++i) text += "T" + std::to_string(i) + " = 0.5 * " + std::to_string(i) + " [kJ/kg-K]\r\n";
  MemoryEditor().SetText(text);
  TTableWindow* lookup = SetUpTable(tkLookup, 200, 20);
  for (int c = 1; c <= 20; ++c)
    for (int r = 1; r <= 200; ++r) lookup->SetmyCell(kShownTable, 0, r * c * 0.25L, r, c, 1);
  lookup->MultipleTableRefresh();
}

std::string Path() { return (std::filesystem::temp_directory_path() / "ombrel-bench-model.kuv").string(); }

}  // namespace

static void BM_BuildModelFile(benchmark::State& state) {
  MakeModel(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(0)) * 25);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    BuildModelFileBytes(bytes, false);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildModelFile)->RangeMultiplier(2)->Range(3000, 12000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Through the file: the save writes a temporary file, syncs it and renames it.
static void BM_Save12000(benchmark::State& state) {
  MakeModel(12000, 300000);
  const std::string path = Path();
  for (auto _ : state) SaveModelFile(path, false, false, true);
  std::filesystem::remove(path);
}
BENCHMARK(BM_Save12000)->Unit(benchmark::kMillisecond);

static void BM_Open12000(benchmark::State& state) {
  MakeModel(12000, 300000);
  const std::string path = Path();
  SaveModelFile(path, false, false, true);
  for (auto _ : state) ReadModelFile(false, path);
  std::filesystem::remove(path);
}
BENCHMARK(BM_Open12000)->Unit(benchmark::kMillisecond);

static void BM_OpenModelFile(benchmark::State& state) {
  MakeModel(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(0)) * 25);
  std::vector<uint8_t> bytes;
  BuildModelFileBytes(bytes, false);
  const std::string file(bytes.begin(), bytes.end());
  for (auto _ : state) ReadModelFileBytes(false, "bench.kuv", file);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenModelFile)->RangeMultiplier(2)->Range(3000, 12000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A model read from its file and saved again, as a user's Open then Save.
static void BM_OpenThenSave12000(benchmark::State& state) {
  MakeModel(12000, 300000);
  const std::string path = Path();
  SaveModelFile(path, false, false, true);
  ReadModelFile(false, path);
  for (auto _ : state) SaveModelFile(path, false, false, true);
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenThenSave12000)->Unit(benchmark::kMillisecond);

static void BM_SaveAndOpenCycle12000(benchmark::State& state) {
  MakeModel(12000, 300000);
  const std::string path = Path();
  for (auto _ : state) {
    SaveModelFile(path, false, false, true);
    ReadModelFile(false, path);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAndOpenCycle12000)->Unit(benchmark::kMillisecond);
