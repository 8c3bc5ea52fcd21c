// A Parametric table of 10,000 runs x 50 columns: SaveTable to a text file,
// and runs inserted and deleted through the Insert or Delete Table Runs dialog.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/CharTables.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "tables/RunDialogs.h"
#include "tables/StoredTables.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

// Builds one Parametric table in the global table store and times saving it, inserting 100 runs
// and deleting 100 runs. The three benchmarks share that table, so each insertion is paired with a
// deletion and only one of the two is timed. The run changes go through the dialog's own handlers,
// as a user's would.
constexpr int32_t kRuns = 10000;
constexpr int32_t kColumns = 50;

// The Parametric table, made once; the other benchmarks of this program use
// the Lookup kind, which this one leaves alone.
TTableWindow& BigParametric() {
  static TTableWindow* window = [] {
    InitCharacterTables('.');
    if (!MainProgramUnit()) CurrentProgramUnit = NewProgramUnit();
    CurrentProgramUnit = MainProgramUnit();
    // Entry 0 is a filler, so that the variable of column c stands at entry c.
    ParametricColumnVars.assign(1, 0);
    for (int32_t c = 1; c <= kColumns; ++c) {
      AddVariable("v" + std::to_string(c));
      ParametricColumnVars.push_back(static_cast<int16_t>(CurrentProgramUnit->VariableCount()));
    }
    TTableWindow* w = SetUpTable(tkParametric, kRuns, kColumns);
    // Each cell gets its own predictable value: r = 8 in column 3 holds 8 * 0.125 + 3 = 4.
    for (const auto& c : w->Columns())
      for (int32_t r = 0; r < kRuns; ++r) c->Values[static_cast<size_t>(r)] = r * 0.125L + c->Number;
    return w;
  }();
  return *window;
}

void BM_SaveTable(benchmark::State& state) {
  BigParametric();
  // The process id keeps two runs of the program from writing the same file.
  const std::string path = "/tmp/ombrel-bench-savetable-" + std::to_string(getpid()) + ".txt";
  for (auto _ : state) {
    if (!SaveTable(tkParametric, path, false)) state.SkipWithError("SaveTable failed");
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["bytes"] = static_cast<double>(std::ftell(f));
    std::fclose(f);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveTable)->Unit(benchmark::kMillisecond);

// Calls the handlers in the order a shown dialog would. Insertion and deletion use the same place
// (after run 5,000) and the same number, so one undoes the other.
void ChangeRuns(bool insert) {
  TInsertRunsDlg dialog;
  dialog.TableKind = tkParametric;
  dialog.FormCreate();
  dialog.FormActivate();
  if (!insert) dialog.DeleteButtonClick();
  dialog.SetPosition(TInsertRunsDlg::ipAfter);
  dialog.AfterNo = kRuns / 2;
  dialog.NumRows = 100;
  dialog.OKBtnClick();
  dialog.FormDestroy();
}

void BM_InsertRuns(benchmark::State& state) {
  BigParametric();
  for (auto _ : state) {
    ChangeRuns(true);
    // Taking the runs out again, untimed, keeps the table from growing by 100 with each pass.
    state.PauseTiming();
    ChangeRuns(false);
    state.ResumeTiming();
  }
  state.counters["runs"] = TableRows[tkParametric];
}
BENCHMARK(BM_InsertRuns)->Unit(benchmark::kMillisecond);

void BM_DeleteRuns(benchmark::State& state) {
  BigParametric();
  for (auto _ : state) {
    state.PauseTiming();
    // The runs to delete are put in first, so the timed deletion starts from 10,100 runs each
    // time.
    ChangeRuns(true);
    state.ResumeTiming();
    ChangeRuns(false);
  }
  state.counters["runs"] = TableRows[tkParametric];
}
BENCHMARK(BM_DeleteRuns)->Unit(benchmark::kMillisecond);

}  // namespace
