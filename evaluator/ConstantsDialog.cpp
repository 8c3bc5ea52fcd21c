/*
 * Lets the user view, sort, extend, paste from and store the program's constants. The dialog works
 * directly on the shared ConstantsList, so a sort or an added constant takes effect there at once.
 * FormCreate first takes a copy of the list; Cancel moves that copy back, while Paste and Store
 * drop it and so keep the changes. ConstantsCommand ties this together, running the dialog through
 * a link set elsewhere.
 */
#include "evaluator/ConstantsDialog.h"

#include <algorithm>
#include <cerrno>

#include "core/BinaryIO.h"
#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "platform/PathResolver.h"

namespace ombrel {

TConstantsDialogLinks ConstantsDialogLinks;

namespace {

constexpr size_t kSortKeyLength = 30;

// Ignores case and all past 30 characters; texts that differ only later compare equal and keep
// their order under the stable sort.
std::string SortKey(const std::string& s) { return UpperCase(s.substr(0, kSortKeyLength)); }

// Index into the Value, ValueText and Units pairs: 0 for SI, 1 for English.
size_t System() { return UnitSettings.UnitSystem == 1 ? 1 : 0; }

}  // namespace

std::string ConstantsFileText(const std::vector<TConstantRec>& list) {
  std::string text = "//Name [tab] Description [tab] SIValue [tab] SIUnits [tab] EngValue [tab], EngUnits\r\n";
  for (const TConstantRec& c : list)
    text += c.Name + '\t' + c.Description + '\t' + c.ValueText[0] + '\t' + c.Units[0] + '\t' + c.ValueText[1] +
            '\t' + c.Units[1] + "\r\n";
  return text;
}

void TConstantDlg::FormCreate() {
  backup_ = ConstantsList;
  StoreVisible = false;
  SortColumn = 1;
  SortAscending = true;
  SelectedRow = 1;
  // Outside distributable mode, a default folder other than the program folder is enough, even if
  // the latter is read-only.
  const bool writable = !DistributableMode && (ProgramFolderWritable || DefaultFolder != ProgramFolder);
  AddEnabled = StoreEnabled = writable;
}

std::string TConstantDlg::CellText(int32_t row, int32_t col) const {
  static const std::array<const char*, 4> kHeaders = {"Name", "Description", "Value", "Units"};
  if (col < 0 || col > 3) return {};
  if (row == 0) return kHeaders[static_cast<size_t>(col)];
  if (row < 1 || static_cast<size_t>(row) > ConstantsList.size()) return {};
  const TConstantRec& c = ConstantsList[static_cast<size_t>(row - 1)];
  switch (col) {
    case 0:
      return !c.Name.empty() && c.Name.back() == '#' ? c.Name : c.Name + "#";
    case 1:
      return c.Description;
    case 2:
      return c.ValueText[System()];
    default:
      return c.Units[System()];
  }
}

void TConstantDlg::GridMouseDown(int32_t row, int32_t col) {
  if (row != 0 || col < 0 || col > 3) return;
  // A repeated click flips the direction, a new column starts ascending. After FormCreate, a first
  // click on column 1 therefore sorts descending.
  SortAscending = col == SortColumn ? !SortAscending : true;
  SortColumn = col;
  const size_t sys = System();
  auto less = [col, sys](const TConstantRec& a, const TConstantRec& b) {
    switch (col) {
      case 0:
        return SortKey(a.Name) < SortKey(b.Name);
      case 1:
        return SortKey(a.Description) < SortKey(b.Description);
      case 2:
        // Compares numbers, not the text shown: as text, "10" would come before "9".
        return a.Value[sys] < b.Value[sys];
      default:
        return SortKey(a.Units[sys]) < SortKey(b.Units[sys]);
    }
  };
  if (SortAscending)
    std::stable_sort(ConstantsList.begin(), ConstantsList.end(), less);
  else
    std::stable_sort(ConstantsList.begin(), ConstantsList.end(),
                     [&less](const TConstantRec& a, const TConstantRec& b) { return less(b, a); });
}

TModalResult TConstantDlg::PasteBtnClick() {
  backup_.clear();
  if (SelectedRow >= 1 && static_cast<size_t>(SelectedRow) <= ConstantsList.size()) {
    const std::string name = ConstantsList[static_cast<size_t>(SelectedRow - 1)].Name;
    Platform().SetClipboardText(name);
    EquationsEditor().SetSelText(name);
  }
  return mrOK;
}

void TConstantDlg::AddBtnClick() {
  if (!openNewConstant) return;
  std::unique_ptr<TConstantRec> rec = openNewConstant();
  if (!rec) return;
  ConstantsList.push_back(std::move(*rec));
  // Row 0 is the header, so the last row equals the list size: a fourth constant gets row 4.
  SelectedRow = RowCount() - 1;
  StoreVisible = true;
  CancelCaption = "Cancel";
}

TModalResult TConstantDlg::CancelBtnClick() {
  // Needs the copy from FormCreate; with backup_ empty this would clear the whole list.
  ConstantsList = std::move(backup_);
  backup_.clear();
  return mrCancel;
}

TModalResult TConstantDlg::StoreBtnClick() {
  backup_.clear();
  const std::string wanted =
      ResolveWindowsPathForWrite("Constants.txt", DefaultFolder).value_or(DefaultFolder + "/Constants.txt");
  std::string target;
  if (!ResolveSaveTarget(wanted, target, false)) return mrOK;
  const std::string text = ConstantsFileText(ConstantsList);
  // errno is read straight after the failed write, before another call can change it.
  if (!ReplaceFileBytes(target, std::vector<uint8_t>(text.begin(), text.end()))) ReportIOError(IOResultOfErrno(errno));
  return mrOK;
}

void ConstantsCommand() {
  if (!ConstantsDialogLinks.run) return;
  TConstantDlg dlg;
  dlg.openNewConstant = ConstantsDialogLinks.newConstant;
  dlg.FormCreate();
  ConstantsDialogLinks.run(dlg);
}

}  // namespace ombrel
