// The variable-information file and window over a main program of 12,000
// variables (hand-made records, as a compile leaves them): loading a file
// with a line for each, a Save merging into a file of 12,000 lines, and the
// window opening and giving the text and style of every cell of its rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"
#include "units/VarInfoFile.h"
#include "varinfo/VarInfoWindow.h"

using namespace ombrel;

namespace {

constexpr int kVariables = 12000;

void MakeMain() {
  static const bool made = [] {
    if (ProgramUnits.empty()) {
      ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
      ProgramUnits[0]->Name = "Main";
      ProgramUnits[0]->TextTo = kMainTextEnd;
      ProgramUnits[0]->WasCalled = 1;
    }
    TProgramUnitRec& main = *ProgramUnits[0];
    CurrentProgramUnit = &main;
    for (int i = 1; i <= kVariables; ++i) {
      TVariableRec v;
      v.Name = (i % 3 == 0 ? "X[" + std::to_string(i) + "]" : "v" + std::to_string(i));
      v.UpperName = UpperCase(v.Name);
      v.Guess = i;
      v.Status = 1;
      v.Units = "kPa";
      main.Variables.push_back(v);
      SetVarHashEntry(main, FindVarHashSlot(main, v.UpperName), static_cast<int16_t>(i));
      main.OrderedVariables[static_cast<size_t>(++main.OrderedCount)] = static_cast<int16_t>(i);
    }
    return true;
  }();
  (void)made;
}

std::string Folder() {
  const std::filesystem::path p = std::filesystem::temp_directory_path() / "ombrel-varinfo-bench";
  std::filesystem::create_directories(p);
  return p.string();
}

void BM_LoadVarInfoFile(benchmark::State& state) {
  MakeMain();
  const std::string path = Folder() + "/all.VAR";
  SaveVarInfoFile(path, *CurrentProgramUnit, "");
  for (auto _ : state) {
    LoadVarInfoFile(path, false, false);
    ClearError();
  }
}
BENCHMARK(BM_LoadVarInfoFile)->Unit(benchmark::kMillisecond);

void BM_SaveMergingIntoAFileOf12000Lines(benchmark::State& state) {
  MakeMain();
  const std::string path = Folder() + "/merge.VAR";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= kVariables; ++i) out << "OTHER" << i << "\t1\t0\t1\tA3\t1\t\r\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Each run merges into the same 12,000 lines of other variables.
    const std::string copy = Folder() + "/merge-copy.VAR";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    SaveVarInfoFile(copy, *CurrentProgramUnit, "");
  }
}
BENCHMARK(BM_SaveMergingIntoAFileOf12000Lines)->Unit(benchmark::kMillisecond);

void BM_OpenTheWindowAndDrawEveryRow(benchmark::State& state) {
  MakeMain();
  for (auto _ : state) {
    TVarInfoModel m;
    m.ShowArrays = true;
    m.FormCreate();
    m.ShowArrayElmtsCBClick(true);
    size_t chars = 0;
    for (int32_t r = 0; r < m.RowCountShown; ++r)
      for (int32_t c = 0; c < kVarInfoColumns; ++c) {
        chars += m.CellText(c, r).size();
        benchmark::DoNotOptimize(m.CellStyle(c, r));
      }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_OpenTheWindowAndDrawEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace
