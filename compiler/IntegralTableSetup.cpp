#include "compiler/IntegralTableSetup.h"

#include <map>
#include <string>
#include <vector>

#include "compiler/ArrayRangeItems.h"
#include "compiler/CompileDriver.h"
#include "compiler/TextMatching.h"
#include "compiler/Directives.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/Preferences.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"
#include "evaluator/IntegralTerms.h"
#include "platform/PlatformServices.h"
#include "solver/SolverLinks.h"
#include "tables/TableStore.h"

namespace ombrel {

std::map<int32_t, Extended> IntegralTableLastWritten;

namespace {

constexpr int32_t kMaxIntegralColumns = 1000;
// The rows the table is described with until the integration lays it out.
constexpr int32_t kInitialIntegralRows = 21;
// Column widths that are given back to a new table.
constexpr int32_t kNarrowestKeptWidth = 20;
constexpr int32_t kWidestKeptWidth = 241;

// The Integral table of the store as the solver writes it: rows from 1,
// columns from 1, growing when the integration passes the rows laid out.
class TStoreIntegralTable : public TIntegralTableLink {
 public:
  int32_t Slot() const override {
    const TTableWindow* window = TableWindow(tkIntegral);
    return window ? window->IntegrationVariable : 0;
  }
  int32_t GridRowCount() const override {
    const TTableWindow* window = TableWindow(tkIntegral);
    return window ? window->GridRows : 0;
  }
  void SetGridRowCount(int32_t rows) override {
    TTableWindow* window = TableWindow(tkIntegral);
    if (!window || rows < 1) return;
    window->GridRows = rows;
    TableRows[static_cast<size_t>(tkIntegral)] = rows - 1;
    if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkIntegral);
  }
  void SetCell(int32_t row, int32_t column, Extended value) override {
    TTableWindow* window = TableWindow(tkIntegral);
    TColumnRec* rec = window ? FindColumn(window->Columns(), column) : nullptr;
    if (!rec || row < 1) return;
    if (row > rec->Cells()) {
      rec->Values.resize(static_cast<size_t>(row), UnsetValue);
      rec->InputFlags.resize(static_cast<size_t>(row), 1);
    }
    rec->Values[static_cast<size_t>(row - 1)] = value;
    if (row + 1 > window->GridRows) SetGridRowCount(row + 1);
  }
  Extended LastWritten(int32_t column) const override {
    const auto it = IntegralTableLastWritten.find(column);
    return it == IntegralTableLastWritten.end() ? UnsetValue : it->second;
  }
  void SetLastWritten(int32_t column, Extended value) override { IntegralTableLastWritten[column] = value; }
};

TStoreIntegralTable StoreIntegralTable;

void Warn(int32_t number, const std::string& p1, int32_t kind, TModalResult* answer = nullptr) {
  SetMessageParam(1, p1);
  const TModalResult result = ShowAlert(GetMessageText(number), kind, true);
  if (answer) *answer = result;
}

// The output increment as written: a number, or a known variable of Main.
bool ReadIncrement(const std::string& text, Extended& increment) {
  if (text.empty()) return false;
  if (IsLetter(text[0])) {
    const int32_t v = FindVariable(text);
    if (v <= 0 || CurrentProgramUnit->Var(v).Status != -1) {
      ClearError();
      return false;
    }
    increment = CurrentProgramUnit->Var(v).Value;
    return true;
  }
  bool ok = false;
  increment = TextToNumber(text, ok);
  return ok;
}

class TColumnCollector {
 public:
  explicit TColumnCollector(TIntegrationVarRec& slot) : slot_(slot) {}

  // False when the set-up ends (ErrorNumber 58 after a box).
  bool Add(const std::string& written) {
    const std::string name = CutTo(written, kNameCapacity);
    if (name.find_first_of("+-*/") != std::string::npos) {
      Warn(kMsgDirectiveSyntax, "$IntegralTable", akErrorOK);
      ErrorNumber = kErrCancelled;
      return false;
    }
    if (limitShown_) return true;
    const int32_t v = FindVariable(name);
    if (v <= 0) {
      ClearError();
      TModalResult answer = mrOK;
      Warn(kMsgIntegralColumnMissing, name, akWarningOKCancel, &answer);
      if (answer == mrCancel) ErrorNumber = kErrCancelled;
      return answer != mrCancel;
    }
    if (slot_.ColumnCount == kMaxIntegralColumns) {
      limitShown_ = true;
      SetMessageParam(2, "in the Integral table.  Remaining variables will not be included");
      TModalResult answer = mrOK;
      Warn(kMsgColumnLimit, std::to_string(kMaxIntegralColumns), akWarningOKCancel, &answer);
      if (answer == mrCancel) ErrorNumber = kErrCancelled;
      return answer != mrCancel;
    }
    slot_.ColumnVariables.push_back(static_cast<int16_t>(v));
    ++slot_.ColumnCount;
    return true;
  }

 private:
  TIntegrationVarRec& slot_;
  bool limitShown_ = false;
};

// A new Integral table window with one column per column variable; the widths
// the user gave the columns of the last one stay with their variables.
void MakeIntegralTable(TIntegrationVarRec& slot, int32_t slotNumber) {
  std::map<int32_t, int32_t> widths;
  if (TTableWindow* old = TableWindow(tkIntegral)) {
    for (const auto& column : old->Columns()) widths[column->Variable] = column->Width;
    DestroyTableWindow(tkIntegral);
  }
  const int32_t columns = slot.ColumnCount + 1;
  TTableWindow* window = SetUpTable(tkIntegral, kInitialIntegralRows, columns);
  if (!window) return;
  window->Shown = false;
  window->IntegrationVariable = slotNumber;
  const TProgramUnitRec& unit = *CurrentProgramUnit;
  for (int32_t c = 1; c <= columns; ++c) {
    TColumnRec* column = FindColumn(window->Columns(), c);
    const int32_t v = slot.ColumnVariables[static_cast<size_t>(c)];
    if (!column || !unit.HasVariable(v)) continue;
    const TVariableRec& var = unit.Var(v);
    column->Variable = v;
    column->Header = CutTo(var.Name, kNameCapacity);
    column->Format = var.DisplayFormat;
    const auto kept = widths.find(v);
    if (kept != widths.end() && kept->second > kNarrowestKeptWidth && kept->second < kWidestKeptWidth)
      column->Width = kept->second;
  }
  IntegralTableLastWritten.clear();
  Platform().PumpMessages();
}

}  // namespace

void SetupIntegralTable() {
  const std::string request = Trim(IntegralTableRequest);
  TProgramUnitRec* main = MainProgramUnit();
  if (request.empty() || !main) return;
  CurrentProgramUnit = main;
  std::string rest = request, variableName, incrementText;
  Extended increment = 0;
  const size_t colon = request.find(':');
  if (colon != std::string::npos) {
    variableName = Trim(request.substr(0, colon));
    rest = request.substr(colon + 1);
    incrementText = CutTo(TakeItem(rest), kNameCapacity);
    if (!ReadIncrement(incrementText, increment)) {
      Warn(kMsgIntegralIncrement, incrementText.empty() ? "?" : incrementText, akWarningOK);
      return;
    }
  } else {
    variableName = TakeItem(rest);
  }
  NumberIntegrationVariables(main->IntegrationVarCount);
  const int32_t v = FindVariable(variableName);
  int32_t slotNumber = 0;
  if (v <= 0 || !IntegrationSlotOf(*main, v, slotNumber)) {
    ClearError();
    Warn(kMsgNotIntegrationVariable, variableName, akWarningOK);
    IntegralTableRequest.clear();
    return;
  }
  TIntegrationVarRec& slot = main->IntegrationVars[static_cast<size_t>(slotNumber)];
  slot.ColumnCount = 0;
  slot.ColumnVariables.assign(2, 0);
  slot.ColumnVariables[1] = static_cast<int16_t>(v);
  slot.OutputIncrement = increment;
  slot.RowCounter = 0;
  TColumnCollector collector(slot);
  while (ErrorNumber == 0) {
    const std::string item = TakeItem(rest);
    if (item.empty()) {
      if (slot.ColumnCount == 0) {
        Warn(kMsgDirectiveSyntax, "$IntegralTable", akWarningOK);
        ErrorNumber = kErrCancelled;
      }
      break;
    }
    for (const std::string& name : ItemNames(item)) {
      if (ErrorNumber != 0 || !collector.Add(name)) break;
    }
  }
  if (slot.ColumnCount > 0 && ErrorNumber == 0) MakeIntegralTable(slot, slotNumber);
}

void FreeIntegralTable() { DestroyTableWindow(tkIntegral); }

void InstallIntegralTable() {
  CompileDriverLinks.setupIntegralTable = SetupIntegralTable;
  CompileDriverLinks.freeIntegralTable = FreeIntegralTable;
  SolverLinks.integralTable = &StoreIntegralTable;
  SolverLinks.integrals.numberIntegrationVariables = NumberIntegrationVariables;
  SolverLinks.integrals.stepIntegral = StepIntegral;
  SolverLinks.integrals.automaticStepSetting = [] { return IntegrationSettings.StepFraction < 0; };
}

}  // namespace ombrel
