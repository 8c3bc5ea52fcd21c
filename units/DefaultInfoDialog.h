// The Default Variable Information dialog (TDVarInfoDlg), engine side: the
// defaults of new variables by first letter as a grid, the style and digit
// menus, OK (which carries the changed fields to the current unit's
// variables and records "DEFVARINFO" macro lines), Store to a ".dvi" or
// ".prf" file, and Load from a ".dvi" file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/DviFile.h"
#include "core/Guesses.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// The ".dvi" file used last by Store or Load.
extern std::string DviFileName;

class TDVarInfoDlg {
 public:
  enum TColumn { dcLetter = 0, dcGuess, dcLower, dcUpper, dcStyle, dcDigits, dcUnits };
  static constexpr int32_t kRows = 26;

  int32_t HelpContext = 39;
  std::string Caption = "Default Variable Information";
  TNumberFormat LimitFormat{fkExponential, 4};
  int32_t BadCellRow = -1, BadCellCol = -1;
  int32_t Row = 0, Col = dcGuess;  // the current cell (rows from 0 for A)
  // The format of the row last pressed in a Display column, for the check marks.
  TNumberFormat MenuFormat{0, 0};

  // The Solution window's redraw, when it is visible.
  std::function<void()> redrawSolution;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  std::string HeaderText(int32_t col) const;
  std::string CellText(int32_t row, int32_t col) const;
  // The digits are grey while the row's format is automatic.
  bool CellGrey(int32_t row, int32_t col) const;
  bool CellEditable(int32_t col) const { return col == dcGuess || col == dcLower || col == dcUpper || col == dcUnits; }
  std::string GridGetEditText(int32_t row, int32_t col) const { return CellText(row, col); }
  void GridSetEditText(int32_t row, int32_t col, const std::string& text);
  // A press on a cell: false while a bad cell is pending (the current cell
  // moves back to it). Columns 4 and 5 then ask for their menu: `menu` 1 the
  // style menu, 2 the digit menu, 0 none.
  bool GridMouseDown(int32_t row, int32_t col, int32_t& menu);
  // The menus act on the current row. Style: 3 Auto, 1 Fixed, 0 Exponential, 2 Hidden.
  void SetStyle(uint8_t kind);
  void SetDigits(int16_t digits);

  // False when a bad cell held it (beep, the cell made current).
  bool Apply();
  TModalResult OKBtnClick();
  TModalResult CancelBtnClick();
  // mrOK after a ".dvi" was written; mrNone otherwise (Cancel, ".prf", a failure).
  TModalResult StoreClick();
  void LoadBTNClick();

 private:
  void Finish();
  TDefaultVarInfoTable saved_{};
  bool haveSaved_ = false;
};

// The DEFVARINFO macro lines for what differs between `now` and `before`.
std::vector<std::string> DefVarInfoMacroLines(const TDefaultVarInfoTable& now, const TDefaultVarInfoTable& before);

struct TDefaultInfoLinks {
  std::function<TModalResult(TDVarInfoDlg&)> run;
};
extern TDefaultInfoLinks DefaultInfoLinks;

// Options > Default Info.
void DefaultInfoCommand();

}  // namespace ombrel
