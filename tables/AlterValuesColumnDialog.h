// The Alter Values dialog of one table column (TTableChgDlg), engine side:
// clears a range of rows or fills it with a linear or geometric sequence,
// optionally repeated or stepped every N rows; the column remembers the
// pattern for the next use.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "platform/DrawGrid.h"
#include "platform/PlatformServices.h"

namespace ombrel {

struct TColumnRec;
class TTableGrid;
class TTableWindow;

class TTableChgDlg {
 public:
  enum TMode : int32_t { mdLastValue = 0, mdIncrement = 1, mdMultiplier = 2 };
  enum TPatternKind : int32_t { pkRepeat = 0, pkApply = 1 };

  // Set by the caller.
  TTableWindow* Window = nullptr;
  TColumnRec* Column = nullptr;
  TGridRect Selection;
  std::string UnitsText;  // (255)
  std::string Caption;

  int32_t HelpContext = 172;
  int32_t FirstRunV = 1, LastRunV = 1, RunMax = 1;
  bool ClearValues = false;  // false: "Set Values"
  std::string FirstValue, IncorLast;
  int32_t LastIncBox = mdLastValue;
  bool RepeatApplyCB = false;
  int32_t RepeatApplyBox = pkRepeat;
  int32_t RepeatApplyRowsEdit = 10;
  bool PatternControlsEnabled = false;
  // The edit that refused its text ("FirstValue", "IncorLast").
  std::string Focus;

  void FormActivate();
  void LastIncBoxChange();
  void RepeatApplyCBClick(bool checked);
  // mrOK: applied; mrNone: a value did not convert, nothing changed.
  TModalResult OKBtnClick();

 private:
  int32_t Runs() const;
  Extended CellValue(int32_t row) const;
  std::string Shown(Extended value) const;
};

// The dialog filled for column `column` of the grid's table (caption, units,
// column, selection) and activated; false for no number column there.
bool PrepareAlterValues(TTableGrid& grid, int32_t column, TTableChgDlg& dialog);
// The grid's context-menu command for its clicked column.
void AlterValues1Click(TTableGrid& grid);

}  // namespace ombrel
