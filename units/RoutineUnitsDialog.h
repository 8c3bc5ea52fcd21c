// The dialog that takes the units of the variables of one equation of a user
// Function or Procedure (TFuncProcUnits): the routine's locals and the main
// program's variables that the equation reaches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

struct TLocalVariableRec;

class TFuncProcUnits {
 public:
  // One entry: a main-program variable (MainVariable > 0) or a local.
  struct TEntry {
    std::string DisplayName;
    int32_t MainVariable = 0;
    TLocalVariableRec* Local = nullptr;
  };
  std::string Caption = "Enter units for the following variables";
  int32_t RoutineIndex = 0;

  // Kept sorted by display name; an array element is added once, under its
  // array's name.
  void AddMainVariable(const std::string& displayName, int32_t index);
  void AddLocal(const std::string& displayName, TLocalVariableRec* local);
  const std::vector<TEntry>& Entries() const { return entries_; }

  // The grid: a header row and one row per entry; row height and widths in pixels.
  static constexpr int32_t kRowHeight = 18;
  int32_t RowCount = 1;
  int32_t ColWidths[2] = {128, 206};
  int32_t GridWidthChange = 0, GridHeightChange = 0;
  bool ScrollBar = true;
  std::vector<std::string> Units;  // the Units column as edited, one per entry

  // False: no entries, the dialog closes at once with Cancel.
  bool FormActivate();
  std::string CellText(int32_t row, int32_t col) const;
  void SetUnitsText(int32_t row, const std::string& text);
  TModalResult OKBtnClick();

 private:
  void Add(TEntry entry);
  std::vector<TEntry> entries_;
};

struct TEquationRec;

struct TFuncProcUnitsLinks {
  std::function<TModalResult(TFuncProcUnits&)> run;
};
extern TFuncProcUnitsLinks FuncProcUnitsLinks;

// The Debug window's "Set Variable Units" for an equation of routine
// `routine`; nothing shows when the equation names no variable.
void ShowRoutineEquationUnits(int32_t routine, const TEquationRec& equation);

}  // namespace ombrel
