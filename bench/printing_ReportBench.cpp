// Activating the Report window: a 20-page report with 200 fields, first with
// nothing changed, then with every field's variable changed by a solve. The
// engine's refresh alone, and with the window's conversions on either side.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "platform/qt/RichTextRenderer.h"
#include "report/ReportFields.h"

namespace ombrel {
namespace {

constexpr int kFields = 200;
constexpr int kLines = 1000;  // 50 lines a page

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

void MakeModel() {
  static bool made = false;
  if (made) return;
  made = true;
  CurrentProgramUnit = NewProgramUnit();
  for (int i = 1; i <= kFields; ++i) {
    AddVariable("T_" + std::to_string(i));
    TVariableRec& v = CurrentProgramUnit->Var(i);
    v.Value = 300 + i;
    v.Units = "m^2/s^2";
  }
}

// Ten lines of prose between fields, as a report holds them.
TReportEdit MakeReport() {
  MakeModel();
  TReportEdit edit;
  edit.DefaultFormat.Face = "Arial";
  edit.DefaultFormat.SizeHalfPoints = 20;
  const std::string line = "The pump raises the pressure of the stream, as the next value shows.\n";
  for (int i = 0; i < kLines; ++i) {
    edit.Document.InsertText(edit.Document.Length(), line, edit.DefaultFormat);
    if (i % (kLines / kFields) == 0) {
      edit.SelStart = edit.Document.Length();
      edit.SelLength = 0;
      edit.InsertVariable(3, i / (kLines / kFields) + 1, true);
    }
  }
  return edit;
}

void SetValues(Extended offset) {
  for (int i = 1; i <= kFields; ++i) CurrentProgramUnit->Var(i).Value = 300 + i + offset;
}

void BM_ActivationNothingChanged(benchmark::State& state) {
  TReportEdit edit = MakeReport();
  for (auto _ : state) benchmark::DoNotOptimize(edit.UpdateKUVInfo());
}
BENCHMARK(BM_ActivationNothingChanged)->Unit(benchmark::kMillisecond);

void BM_ActivationAllFieldsRewritten(benchmark::State& state) {
  TReportEdit edit = MakeReport();
  Extended offset = 0;
  for (auto _ : state) {
    SetValues(offset += 1);
    benchmark::DoNotOptimize(edit.UpdateKUVInfo());
  }
}
BENCHMARK(BM_ActivationAllFieldsRewritten)->Unit(benchmark::kMillisecond);

// The window after the user typed: its text taken from the editor, refreshed.
void BM_WindowActivationNothingChanged(benchmark::State& state) {
  EnsureApplication();
  TReportEdit edit = MakeReport();
  QTextDocument qt;
  FillQtDocument(qt, edit.Document, false);
  for (auto _ : state) {
    edit.Document = RichDocumentOfQt(qt);
    benchmark::DoNotOptimize(edit.UpdateKUVInfo());
  }
}
BENCHMARK(BM_WindowActivationNothingChanged)->Unit(benchmark::kMillisecond);

void BM_WindowActivationAllFieldsRewritten(benchmark::State& state) {
  EnsureApplication();
  TReportEdit edit = MakeReport();
  QTextDocument qt;
  FillQtDocument(qt, edit.Document, false);
  Extended offset = 0;
  for (auto _ : state) {
    SetValues(offset += 1);
    edit.Document = RichDocumentOfQt(qt);
    if (edit.UpdateKUVInfo()) FillQtDocument(qt, edit.Document, false);
  }
}
BENCHMARK(BM_WindowActivationAllFieldsRewritten)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel
