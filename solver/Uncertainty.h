// Uncertainty propagation: the uncertainty of one calculated variable as the
// root-sum-square of each measured uncertainty times the partial derivative
// of the result with respect to that measured variable, the derivatives found
// by solving the whole model again with each measured variable moved up and
// down a little. The two dialogs' engine sides choose the variables and
// give the measured uncertainties.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/PlatformServices.h"

namespace ombrel {

struct TVariableRec;

// Every Main variable's list mark back to "not in the propagation".
void ClearUncertaintyMarks();
// The absolute uncertainty a measured variable gives: its own, made
// absolute by its value when it is relative.
Extended AbsoluteUncertainty(const TVariableRec& variable);
// The step of a measured value x0 for its partial derivative: a relative
// 1e-5, or an absolute 1e-5 when |x0| <= 1e-5.
Extended UncertaintyStepUp(Extended x0);
Extended UncertaintyStepDown(Extended x0);

// The propagation over the solved point, with the settings' calculated and
// measured variables (step 4 of the dialog's OK). `remeasured`: a variable
// that the equations computed was made measured, so the single-unknown pass
// runs again. Errors are shown; a propagation whose solves failed stores no
// uncertainty (UnsetValue) and keeps its error.
void PropagateUncertainty(bool remeasured);

// "Determine Propagation of Uncertainty" (TUncert), engine side.
class TUncertDlg {
 public:
  bool TableMode = false;
  int32_t HelpTopic = 203;
  // The two lists: variable numbers, with the selection.
  std::vector<int16_t> CalculatedItems;
  int32_t CalculatedIndex = -1;
  std::vector<int16_t> MeasuredItems;
  std::vector<bool> MeasuredSelected;
  bool SetUncertEnabled = false, OKEnabled = false, IncludeEnabled = false;
  bool MoveLabelsShown = false, IncludeShown = true;
  int32_t FirstRun = 1, LastRun = 1;
  // Table mode: the Parametric tables' tab captions and the current one.
  std::vector<std::string> TableItems;
  int32_t TableIndex = -1;
  bool TableBoxEnabled = false;
  // Opens the modal "Uncertainties of Measured Variables" dialog; with
  // nothing set the entries stand as they are.
  std::function<TModalResult()> openMeasuredUncertainties;

  void FormActivate();
  // A red item (computable from measured variables) may be moved.
  bool IsRed(int32_t index) const;
  void ListBox1Click(int32_t index);
  void ListBox2Click();
  void IncludeBtnClick();
  void SetUncertBClick();
  // mrOK when the dialog closes, mrNone when it stays open.
  TModalResult OKClick();
  void FormDestroy();

 private:
  bool BuildMeasuredList(bool& remeasured);
};

// "Uncertainties of Measured Variables" (TMeasuredUncertainties), engine side:
// one row per measured variable of the settings, columns 0 name, 1 value, 2
// units, 3 absolute and 4 relative uncertainty.
class TMeasuredUncertaintiesDlg {
 public:
  bool TableMode = false;
  int32_t HelpTopic = 203;
  int32_t SelectedRow = 1, SelectedColumn = 3;

  void FormActivate();
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()) + 1; }
  std::string CellText(int32_t row, int32_t column) const;
  std::string EditText(int32_t row, int32_t column) const;
  // `toEnd`: Shift and Ctrl held, the edit applies to the rows below too.
  void SetEditText(int32_t row, int32_t column, const std::string& text, bool toEnd = false);
  // False when the last entry is refused (its message shown, its cell selected).
  bool CheckEntry();
  bool SelectCell(int32_t row, int32_t column);
  void MouseDown(int32_t row, int32_t column);
  // True when the dialog closes.
  bool OKClick();
  void CancelClick();

 private:
  TVariableRec& RowVar(int32_t row) const;
  int16_t& RowUncertaintyVar(int32_t row) const;
  std::vector<int32_t> rows_;  // settings entry per grid row (from row 1)
  struct TKept {
    Extended Uncertainty;
    uint8_t Relative;
    int16_t Variable;
  };
  std::vector<TKept> kept_;
  bool refused_ = false;
  int32_t refusedRow_ = 0, refusedColumn_ = 0;
  std::string refusedText_;
  int32_t lastRow_ = 0, lastColumn_ = 0;
  std::string lastText_;
};

}  // namespace ombrel
