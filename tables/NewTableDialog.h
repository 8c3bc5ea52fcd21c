// The New Parametric Table dialog (TNewTableDlg), engine side: the variables
// offered and those of the table, in order; a new table from them, or, in
// insert mode, the current table's columns rebuilt in the new order. The form
// (tables/forms) only mirrors these lists and calls the handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

class TNewTableDlg {
 public:
  struct TItem {
    std::string Name;
    int16_t Variable = 0;  // 1-based index in the Main unit
    bool Selected = false;
  };
  enum TList : int32_t { lsNone = 0, lsVarList = 1, lsTableList = 2 };

  // Set by the opener.
  bool InsertMode = false;
  bool TableChoice = false;
  int32_t InsertPosition = -1;

  std::string Caption;
  int32_t HelpContext = 51;
  std::vector<TItem> VarList, TableList;
  bool ShowArrayVars = true;
  int32_t SpinRuns = 10;
  static constexpr int32_t kMaxRuns = 99999;
  std::string TableNameEdit;
  std::vector<std::string> TableNameBox;  // the tab captions (insert mode)
  int32_t TableNameIndex = -1;
  bool TableNameBoxEnabled = false;
  bool OKEnabled = false, IncludeEnabled = false, ExcludeEnabled = false;
  // The control that gets the focus after a refused OK ("TableNameEdit").
  std::string Focus;
  int32_t DragSource = lsNone;
  int32_t PressedList = lsNone;
  int32_t DragStartX = 0, DragStartY = 0;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void FillVarList();
  void SetButtons();
  void IncludeBtnClick();
  void ExcludeBtnClick();
  // `index` is the clicked item, already toggled in the list by the form.
  void VarListClick(int32_t index, bool shift);
  void TableListClick();
  void ShowArrayVarsClick(bool checked);
  void TableNameBoxChange(int32_t index);
  // The mouse in a list; MouseMove is true once a drag of that list begins.
  void MouseDown(int32_t list, int32_t x, int32_t y);
  bool MouseMove(int32_t x, int32_t y);
  void MouseUp();
  // Items of DragSource dropped on `target`; for a drop on the table list
  // from itself, the row under the drop point (y / itemHeight + topRow) gets
  // the dragged item, which is the one selected or else `current`.
  void DragDrop(int32_t target, int32_t y, int32_t itemHeight, int32_t topRow, int32_t current);
  // mrOK: done; mrNone: the dialog stays open.
  TModalResult OKBtnClick();
  void CancelBtnClick();

 private:
  void MoveSelected(std::vector<TItem>& from, std::vector<TItem>& to);
  void MoveTableVariables();
  bool RebuildColumns();
  bool MakeNewTable();
};

// Makes a Parametric table of `runs` runs over the first ParametricColumnCount
// entries of ParametricColumnVars (the macro command NEWTABLE); no window is
// shown and nothing is recorded. False when the table could not be made.
bool CreateParametricTable(int32_t runs, const std::string& name);

}  // namespace ombrel
