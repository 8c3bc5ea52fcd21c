// The Constants dialog (TConstantDlg), engine side: the constants as a grid,
// sorting by a header click, Paste into the Equations window, Add through the
// "Add New Constant" dialog and Store into Constants.txt. Only Paste and Store
// keep what changed; Done puts the list back as it was.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BuiltInConstants.h"
#include "platform/PlatformServices.h"

namespace ombrel {

class TConstantDlg {
 public:
  int32_t HelpContext = 306;
  std::string Caption = "Constants";
  bool StoreVisible = false;  // shown in place of Paste after an Add
  bool AddEnabled = true, StoreEnabled = true;
  std::string CancelCaption = "Done";
  int32_t SortColumn = 1;
  bool SortAscending = true;
  int32_t SelectedRow = 1;  // grid row, from 1

  // The Add New Constant dialog: a record on OK, nullptr on Cancel.
  std::function<std::unique_ptr<TConstantRec>()> openNewConstant;

  void FormCreate();
  int32_t RowCount() const { return static_cast<int32_t>(ConstantsList.size()) + 1; }
  // The text of one cell; row 0 is the header.
  std::string CellText(int32_t row, int32_t col) const;
  // A click on the header row sorts by that column.
  void GridMouseDown(int32_t row, int32_t col);
  TModalResult PasteBtnClick();
  void AddBtnClick();
  TModalResult CancelBtnClick();
  TModalResult StoreBtnClick();

 private:
  std::vector<TConstantRec> backup_;
};

// The text Constants.txt holds for the list: a comment line, then one line per
// constant.
std::string ConstantsFileText(const std::vector<TConstantRec>& list);

struct TConstantsDialogLinks {
  // Shows the dialog modally; nullptr: nothing to show it with.
  std::function<TModalResult(TConstantDlg&)> run;
  // The Add New Constant dialog the Add button opens.
  std::function<std::unique_ptr<TConstantRec>()> newConstant;
};
extern TConstantsDialogLinks ConstantsDialogLinks;

// Options > Constants.
void ConstantsCommand();

}  // namespace ombrel
