#include "platform/FileDialogs.h"

namespace ombrel {

namespace {
TFileDialogService* installedDialogs = nullptr;
}

THeadlessFileDialogs& HeadlessFileDialogs() {
  static THeadlessFileDialogs headless;
  return headless;
}

TFileDialogService& FileDialogs() { return installedDialogs ? *installedDialogs : HeadlessFileDialogs(); }

void InstallFileDialogs(TFileDialogService* service) { installedDialogs = service; }

bool THeadlessFileDialogs::Run(TFileDialogRec& dialog) {
  shown.push_back(dialog);
  if (answers.empty()) return false;
  const TAnswer answer = answers.front();
  answers.pop_front();
  if (!answer.OK) return false;
  // The boxes are clicked as a user clicks them, so the owner hears each one.
  for (int32_t id : answer.CheckedBoxes) {
    for (TDialogCheckBoxRec& box : dialog.CheckBoxes) {
      if (box.Id != id) continue;
      box.Checked = !box.Checked;
      if (dialog.CheckBoxClicked) dialog.CheckBoxClicked(id, box.Checked);
    }
  }
  for (const auto& [id, index] : answer.ChosenItems) {
    for (TDialogListRec& list : dialog.Lists) {
      if (list.Id != id || index < 0 || static_cast<size_t>(index) >= list.Items.size()) continue;
      list.ItemIndex = index;
      if (dialog.ListItemChosen) dialog.ListItemChosen(id, index);
    }
  }
  dialog.FileName = answer.FileName;
  dialog.FileNames = {answer.FileName};
  if (dialog.MultiSelect) dialog.FileNames.insert(dialog.FileNames.end(), answer.MoreFiles.begin(), answer.MoreFiles.end());
  if (answer.FilterIndex > 0) dialog.FilterIndex = answer.FilterIndex;
  return true;
}

}  // namespace ombrel
