/*
 * Lets the user set up one optimisation: which unknown to minimise or maximise, which to vary, by
 * what method and within what bounds. FormActivate builds the candidates from the compiled main
 * program and fills both lists from them, marking what the shared MinMaxSettings already hold. The
 * click handlers keep the objective and the independent variables apart and write the selection
 * back into those settings. OKBtnClick reads the controls, insists on enough variables and usable
 * bounds, and only then leaves MinMaxMode on and opens the log. FormActivate has to run before the
 * handlers, since they work on the lists and the selection it sizes.
 */
#include "solver/MinMaxDialog.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "solver/AnalysisMessages.h"
#include "solver/GuessBounds.h"
#include "solver/MinMax.h"
#include "solver/ParametricRuns.h"
#include "tables/TableStore.h"

namespace ombrel {

bool MinMaxDialogOpen = false;

namespace {

// A bound at the unset marks (+-9.99E+3998) is no bound.
bool BoundSet(Extended bound) { return std::fabs(bound) < 9.98E3998L; }

// A main program unit must exist before this is called, because the pointer is dereferenced at
// once.
TProgramUnitRec& Main() { return *MainProgramUnit(); }

// "@3\x" shows as the name of unit 3 followed by the rest.
std::string ShownName(std::string name) {
  // At most 100 names are replaced in one string, which bounds the loop.
  int replacements = 0;
  size_t at = 0;
  while (replacements < 100 && (at = name.find('@', at)) != std::string::npos) {
    size_t end = at + 1;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    // An @ without digits, or with digits not followed by a backslash, is ordinary text: the
    // search moves one character on and leaves it in place.
    if (end == at + 1 || end >= name.size() || name[end] != '\\') {
      ++at;
      continue;
    }
    const int32_t unit = std::stoi(name.substr(at + 1, end - at - 1));
    const TProgramUnitRec* u = ProgramUnitAt(unit);
    // A number with no unit behind it stays as plain digits, so "@3\x" becomes "3\x" when unit 3
    // does not exist.
    const std::string unitName = u ? u->Name : name.substr(at + 1, end - at - 1);
    name = name.substr(0, at) + unitName + name.substr(end);
    // Continues behind the inserted name, so an @ inside a unit's name is not expanded again.
    at += unitName.size();
    ++replacements;
  }
  return name;
}

}  // namespace

void TMinMaxDlg::FormCreate() { MinMaxDialogOpen = true; }
void TMinMaxDlg::FormDestroy() { MinMaxDialogOpen = false; }

// Collects the variables that may be varied or optimised. Variables of a block that has as many
// distinct unknowns as equations are left out, since that block alone settles their values.
void TMinMaxDlg::BuildCandidates() {
  TProgramUnitRec& main = Main();
  // Indexed by variable number, which starts at 1; entry 0 is unused.
  std::vector<uint8_t> determined(static_cast<size_t>(main.VariableCount()) + 1, 0);
  if (main.Structure) {
    const std::vector<int16_t>& ends = main.Structure->BlockEnds;
    for (int32_t b = 1; b <= main.BlockCount; ++b) {
      // BlockEnds is cumulative with a leading entry for block 0: ends 0, 1, 4 give block 2 a size
      // of 4 - 1 = 3.
      const int32_t size = ends[static_cast<size_t>(b)] - ends[static_cast<size_t>(b - 1)];
      if (size < 2) continue;
      // A set, because a variable occurring several times in the block must count once.
      std::set<int32_t> variables;
      for (const TEquationRec* eq = main.FirstEquation; eq; eq = eq->Next) {
        if (eq->LeftOutFlag || eq->BlockNumber != b) continue;
        const std::vector<int32_t>& code = eq->Code;
        for (size_t i = 0; i < code.size();) {
          if (code[i] == tgVariable && i + 1 < code.size()) {
            const int32_t v = code[i + 1];
            if (main.HasVariable(v) && main.Var(v).Status > 0) variables.insert(v);
          }
          // Steps over the operand word too, so that a variable number or other operand is not
          // read as an operation code.
          i += TakesOperandWord(code[i]) ? 2 : 1;
        }
      }
      // A block of 3 equations naming 4 distinct unknowns still has a freedom left, so none of its
      // variables is marked.
      if (static_cast<int32_t>(variables.size()) != size) continue;
      for (int32_t v : variables) determined[static_cast<size_t>(v)] = 1;
    }
  }
  candidates_.clear();
  if (TableMode) {
    for (int32_t c = 1; c <= TableColumnCount(); ++c) {
      const TColumnRec* column = TableColumn(c);
      if (!column || !main.HasVariable(column->Variable) || determined[static_cast<size_t>(column->Variable)]) continue;
      // In table mode a column with an entered value in the first run counts as set and is no
      // candidate.
      if (!RunInputFlag(TableFirstRun, c)) candidates_.push_back(static_cast<int16_t>(column->Variable));
    }
  } else {
    for (int32_t p = 1; p <= main.UnknownCount; ++p) {
      const int16_t v = main.UnknownList[static_cast<size_t>(p)];
      if (main.HasVariable(v) && !determined[static_cast<size_t>(v)]) candidates_.push_back(v);
    }
  }
  // Sorts without regard to case; names that differ only in case keep the order in which they were
  // collected.
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [&](int16_t a, int16_t b) { return UpperCase(main.Var(a).Name) < UpperCase(main.Var(b).Name); });
}

void TMinMaxDlg::FillList(std::vector<TItem>& list, bool showArrays) const {
  list.clear();
  for (int16_t v : candidates_) {
    const std::string& name = Main().Var(v).Name;
    // Array elements are recognised by the closing bracket of the stored name, as in "x[3]". The
    // test for an empty name guards back().
    if (!showArrays && !name.empty() && name.back() == ']') continue;
    list.push_back({v, ShownName(name)});
  }
}

void TMinMaxDlg::FormActivate() {
  if (TableMode) {
    HelpContext = 47;
    TableGroupVisible = true;
    TTableWindow* window = ParametricWindow();
    TableIDText = " " + (window ? window->TableCaption(0) : std::string());
    Caption = "Minimize or Maximize Table " + TableIDText;
    SpinFirst = TableFirstRun;
    SpinLast = TableLastRun;
    Update = UpdateGuessesFlag;
  } else {
    HelpContext = 46;
    TableGroupVisible = false;
  }
  if (DegreesOfFreedom == 1) {
    Algorithm1Text = "Golden Section search";
    Algorithm2Text = "Quadratic approximations";
    Algorithm3Visible = false;
    Label2Text = "independent variable";
    // The genetic method is not offered for one variable, so a stored choice of it falls back to
    // method 2 before Method is read below.
    if (MinMaxSettings.Method == 3) MinMaxSettings.Method = 2;
  } else {
    Algorithm1Text = "Direct search method";
    Algorithm2Text = "Variable metric method";
    Algorithm3Text = "Genetic method";
    Algorithm3Visible = true;
    Label2Text = "independent variables";
  }
  BuildCandidates();
  LogState = MinMaxLogState;
  LogFileCBClick(LogState);
  LogFileNameEdit = MinMaxLogFileName;
  ShowArrays1 = ShowArrays2 = MinMaxShowArrays1;
  FillList(List1, ShowArrays1);
  FillList(List2, ShowArrays2);
  Maximize = MinMaxSettings.Maximize;
  Method = std::clamp<int32_t>(MinMaxSettings.Method, 1, 3);
  if (Method == 3) {
    IndividualsTB = IndividualsPosition(MinMaxSettings.Individuals);
    GenerationsTB = GenerationsPosition(MinMaxSettings.Generations);
    Algorithm3Click();
  } else {
    MaxItV = std::to_string(MinMaxSettings.MaxCalls);
    Algorithm1Click();
  }
  TolV = FormatValue({fkExponential, 3}, MinMaxSettings.Tolerance);
  SelectText = "Select " + std::to_string(DegreesOfFreedom);
  // The first row is the default objective; the stored one replaces it if it is in the list.
  List1Index = List1.empty() ? -1 : 0;
  for (size_t i = 0; i < List1.size(); ++i) {
    if (List1[i].Variable == MinMaxSettings.Objective) List1Index = static_cast<int32_t>(i);
  }
  // A selection kept from a problem with more degrees of freedom is cut to the present number
  // before it is marked.
  MinMaxSettings.Count = static_cast<int16_t>(std::min<int32_t>(MinMaxSettings.Count, DegreesOfFreedom));
  List2Selected.assign(List2.size(), false);
  for (int32_t k = 0; k < MinMaxSettings.Count; ++k) {
    for (size_t i = 0; i < List2.size(); ++i) {
      if (List2[i].Variable == MinMaxSettings.Variables[static_cast<size_t>(k)]) List2Selected[i] = true;
    }
  }
  StoponErrorCB = MinMaxSettings.StopOnError;
}

void TMinMaxDlg::Algorithm1Click() {
  TrackBarsVisible = false;
  MaxItLabel = "Max. function calls";
  RelConvLabel = "Rel. conv. tolerance";
}

void TMinMaxDlg::Algorithm3Click() {
  TrackBarsVisible = true;
  MaxItLabel = "No. of individuals";
  RelConvLabel = "No. of generations";
}

void TMinMaxDlg::LogFileCBClick(int32_t state) {
  LogState = state;
  LogCaption = state == mlBestPoints ? "Log best points" : state == mlAllPoints ? "Log all points" : "Log results to:";
}

// Writes the selected rows to the settings in list order, not in the order of the clicks, and
// stops at kMaxIndependentVariables to stay within the array.
void TMinMaxDlg::StoreSelection() {
  int16_t count = 0;
  for (size_t i = 0; i < List2.size() && count < kMaxIndependentVariables; ++i) {
    if (List2Selected[i]) MinMaxSettings.Variables[static_cast<size_t>(count++)] = List2[i].Variable;
  }
  MinMaxSettings.Count = count;
}

void TMinMaxDlg::ListBox1Click(int32_t index) {
  List1Index = index;
  if (index < 0 || index >= static_cast<int32_t>(List1.size())) return;
  for (size_t i = 0; i < List2.size(); ++i) {
    // The new objective wins: if it was selected as an independent variable, it is deselected
    // there.
    if (List2Selected[i] && List2[i].Variable == List1[static_cast<size_t>(index)].Variable) {
      Platform().Beep();
      List2Selected[i] = false;
    }
  }
}

void TMinMaxDlg::ListBox2Click(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(List2.size())) return;
  List2Selected[static_cast<size_t>(index)] = !List2Selected[static_cast<size_t>(index)];
  const auto selected = [&] { return static_cast<int32_t>(std::count(List2Selected.begin(), List2Selected.end(), true)); };
  // One click adds at most one row, so dropping one is enough. With 2 degrees of freedom and rows
  // 0 and 3 selected, a click on row 5 drops row 0 and leaves 3 and 5.
  if (selected() > DegreesOfFreedom) {
    for (size_t i = 0; i < List2.size(); ++i) {
      if (List2Selected[i] && static_cast<int32_t>(i) != index) {
        List2Selected[i] = false;
        break;
      }
    }
  }
  StoreSelection();
  if (List1Index >= 0 && List1Index < static_cast<int32_t>(List1.size())) {
    const int16_t objective = List1[static_cast<size_t>(List1Index)].Variable;
    for (size_t i = 0; i < List2.size(); ++i) {
      if (List2Selected[i] && List2[i].Variable == objective) {
        Platform().Beep();
        List2Selected[i] = false;
        StoreSelection();
      }
    }
  }
}

void TMinMaxDlg::ShowArrays1CBClick(bool checked) {
  // The row number loses its meaning when the list is rebuilt, so the variable is remembered; 0
  // means none was chosen.
  const int16_t chosen = List1Index >= 0 && List1Index < static_cast<int32_t>(List1.size())
                             ? List1[static_cast<size_t>(List1Index)].Variable
                             : 0;
  ShowArrays1 = checked;
  FillList(List1, checked);
  List1Index = -1;
  for (size_t i = 0; i < List1.size(); ++i) {
    if (chosen && List1[i].Text == Main().Var(chosen).Name) List1Index = static_cast<int32_t>(i);
  }
}

void TMinMaxDlg::ShowArrays2CBClick(bool checked) {
  // Remembers the variables rather than the rows, because the filter shifts the rows; a chosen
  // element that the filter hides is no longer selected.
  std::vector<int16_t> chosen;
  for (size_t i = 0; i < List2.size(); ++i) {
    if (List2Selected[i]) chosen.push_back(List2[i].Variable);
  }
  ShowArrays2 = checked;
  FillList(List2, checked);
  List2Selected.assign(List2.size(), false);
  for (int16_t v : chosen) {
    for (size_t i = 0; i < List2.size(); ++i) {
      if (List2[i].Text == Main().Var(v).Name) List2Selected[i] = true;
    }
  }
}

void TMinMaxDlg::BoundsBClick() {
  // Works from the stored settings, not from the list, so the selection must have been stored
  // first.
  if (MinMaxSettings.Count == 0) return;
  TProgramUnitRec& main = Main();
  // The Variable Information dialog shows the unknowns: for the moment the
  // chosen independent variables alone.
  const int16_t count = main.UnknownCount;
  // Copies entries 0 to count; the list is used from 1, and the copy goes back whole at the end.
  const std::vector<int16_t> list(main.UnknownList.begin(), main.UnknownList.begin() + count + 1);
  main.UnknownCount = MinMaxSettings.Count;
  for (int32_t i = 0; i < MinMaxSettings.Count; ++i)
    main.UnknownList[static_cast<size_t>(i + 1)] = MinMaxSettings.Variables[static_cast<size_t>(i)];
  MinMaxMode = true;
  // The dialog reopens after each reported error until the bounds pass, at most 100 times. Without
  // a callback one check is made and the values stand.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (openVariableInformation) openVariableInformation();
    ClearError();
    for (int32_t i = 0; i < MinMaxSettings.Count && ErrorNumber <= 0; ++i)
      CheckGuessBounds(MinMaxSettings.Variables[static_cast<size_t>(i)]);
    if (ErrorNumber <= 0 || !openVariableInformation) break;
    ShowEquationError(ErrorNumber, 0, 0, -4);
  }
  ClearError();
  main.UnknownCount = count;
  std::copy(list.begin(), list.end(), main.UnknownList.begin());
}

// True if every chosen variable has both bounds set and the lower does not exceed the upper; equal
// bounds pass.
bool TMinMaxDlg::CheckBounds() {
  TProgramUnitRec& main = Main();
  for (int32_t i = 0; i < MinMaxSettings.Count; ++i) {
    TVariableRec& v = main.Var(MinMaxSettings.Variables[static_cast<size_t>(i)]);
    if (!BoundSet(v.Lower) || !BoundSet(v.Upper) || v.Lower > v.Upper) return false;
    // A guess outside its bounds moves to the middle: with bounds 0 and 10, a guess of 25 becomes
    // 5.
    if (v.Guess < v.Lower || v.Guess > v.Upper) v.Guess = 0.5L * (v.Lower + v.Upper);
  }
  return true;
}

TModalResult TMinMaxDlg::OKBtnClick() {
  MinMaxGeneration = 0;
  MinMaxMode = false;
  if (TableMode) {
    UpdateGuessesFlag = Update;
    const int32_t runs = TableRunCount();
    // With 10 runs, an entry of 12 to 15 becomes 1 to 10. The inner maximum keeps the clamp's
    // limits in order for an empty table, which gives 1 to 1.
    TableFirstRun = SpinFirst > runs ? 1 : SpinFirst;
    TableLastRun = std::clamp(SpinLast, TableFirstRun, std::max(runs, TableFirstRun));
  }
  MinMaxSettings.StopOnError = StoponErrorCB;
  MinMaxSettings.Maximize = Maximize;
  MinMaxSettings.Method = static_cast<int16_t>(Method);
  auto refuse = [&](const char* control) {
    Focus = control;
    Platform().Beep();
    return mrNone;
  };
  if (Method == 3 && DegreesOfFreedom > 1) {
    // The track bars hold powers of two: positions 4 to 7 give 16 to 128 individuals, and 1 to 8
    // give 16 to 2048 generations.
    MinMaxSettings.Individuals = 1 << std::clamp(IndividualsTB, 4, 7);
    MinMaxSettings.Generations = 8 << std::clamp(GenerationsTB, 1, 8);
  } else {
    int64_t calls = 0;
    bool ok = false;
    TextToInteger(MaxItV, calls, ok);
    if (!ok || calls < 0) return refuse("MaxItV");
    // Larger entries are capped to fit the 16-bit setting: 70000 becomes 65535.
    MinMaxSettings.MaxCalls = static_cast<uint16_t>(std::min<int64_t>(calls, 65535));
  }
  Extended tolerance = 0;
  if (!TryTextToExtended(TolV, tolerance)) return refuse("TolV");
  MinMaxSettings.Tolerance = tolerance;
  if (List1Index >= 0 && List1Index < static_cast<int32_t>(List1.size()))
    MinMaxSettings.Objective = List1[static_cast<size_t>(List1Index)].Variable;
  const int32_t selected = static_cast<int32_t>(std::count(List2Selected.begin(), List2Selected.end(), true));
  if (selected < DegreesOfFreedom) {
    ShowAlert("Select " + std::to_string(DegreesOfFreedom) + " independent variable" + (DegreesOfFreedom > 1 ? "s" : ""),
              akErrorOK, false);
    return mrNone;
  }
  // Must come before CheckBounds and BoundsBClick, which both take the variables from the
  // settings.
  StoreSelection();
  bool accepted = CheckBounds();
  while (!accepted) {
    // No leaves the optimisation unset: unset bounds would let the search
    // run over +-9.99E+3998, so No ends the dialog as Cancel does.
    if (ShowAlert(GetMessageText(kMsgSetBounds), akInfoYesNo, true) != mrYes) break;
    BoundsBClick();
    accepted = CheckBounds();
  }
  ModelSaved = false;
  MinMaxShowArrays1 = ShowArrays1;
  MinMaxShowArrays2 = ShowArrays2;
  MinMaxLogState = LogState;
  MinMaxLogFileName = LogFileNameEdit;
  if (!accepted) {
    // BoundsBClick may have turned the mode on during the loop, so it is cleared again here.
    MinMaxMode = false;
    return mrCancel;
  }
  MinMaxMode = true;
  // The state and file name are stored above first, because opening the log works from those
  // globals.
  if (MinMaxLogState != mlNone && !MinMaxLogFileName.empty()) OpenMinMaxLog();
  if (MacroRecording) {
    // Gives a line such as "MINIMIZE y x1 x2": the objective first, then the independent variables
    // in stored order.
    std::string line = (Maximize ? "MAXIMIZE " : "MINIMIZE ") + Main().Var(MinMaxSettings.Objective).Name;
    for (int32_t i = 0; i < MinMaxSettings.Count; ++i)
      line += " " + Main().Var(MinMaxSettings.Variables[static_cast<size_t>(i)]).Name;
    AppendMacroLine(line);
  }
  return mrOK;
}

// Needed because a visit to the bounds dialog leaves MinMaxMode on; the selection already stored
// in the settings is kept.
void TMinMaxDlg::CancelBtnClick() { MinMaxMode = false; }

}  // namespace ombrel
