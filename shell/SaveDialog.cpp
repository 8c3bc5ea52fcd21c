#include "shell/SaveDialog.h"

#include <algorithm>

#include "core/FileNames.h"

namespace ombrel {


namespace {

TDialogCheckBoxRec CheckBox(int32_t id, const char* caption, int32_t x, int32_t y, int32_t w, int32_t h) {
  TDialogCheckBoxRec box;
  box.Id = id;
  box.Caption = caption;
  box.X = x;
  box.Y = y;
  box.Width = w;
  box.Height = h;
  return box;
}

const std::vector<TDialogTemplateRec>& Templates() {
  static const std::vector<TDialogTemplateRec> templates = [] {
    const TDialogCheckBoxRec oldFormat =
        CheckBox(kOldFormatCheckBox, "Save in older format for backward compatibility", 4, 1, 200, 12);
    const TDialogCheckBoxRec purge = CheckBox(kPurgeCheckBox, "Purge unused variables", 4, 11, 120, 22);
    return std::vector<TDialogTemplateRec>{{"PURGEVARS", 260, 30, {oldFormat, purge}},
                                           {"SAVEASOLD", 260, 22, {oldFormat}}};
  }();
  return templates;
}

}  // namespace

std::string FilterExtension(const std::string& filter, int32_t index) {
  // Entries alternate description and pattern; the pattern of entry `index`
  // is the 2 x index-th, 1-based.
  size_t from = 0;
  for (int32_t field = 1; field < 2 * index; ++field) {
    from = filter.find('|', from);
    if (from == std::string::npos) return std::string();
    ++from;
  }
  const std::string pattern = filter.substr(from, filter.find('|', from) - from);
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return std::string();
  const std::string ext = pattern.substr(2, pattern.find(';') - 2);
  return ext.find_first_of("*?") == std::string::npos ? ext : std::string();
}

const TDialogTemplateRec* FindDialogTemplate(const std::string& name) {
  for (const TDialogTemplateRec& t : Templates()) {
    if (t.Name == name) return &t;
  }
  return nullptr;
}

TMySaveDialog::TMySaveDialog(const std::string& templateName, int32_t unusedCount) {
  Dialog.Save = true;
  if (const TDialogTemplateRec* t = FindDialogTemplate(templateName)) {
    UnusedCount = unusedCount;
    Dialog.PanelWidth = t->Width;
    Dialog.PanelHeight = t->Height;
    Dialog.CheckBoxes = t->Controls;
  }
}

bool TMySaveDialog::HasCheckBox(int32_t id) const {
  return std::any_of(Dialog.CheckBoxes.begin(), Dialog.CheckBoxes.end(),
                     [id](const TDialogCheckBoxRec& b) { return b.Id == id; });
}

void TMySaveDialog::InitDialog() {
  for (TDialogCheckBoxRec& box : Dialog.CheckBoxes) {
    if (box.Id == kPurgeCheckBox) box.Caption = "Purge " + std::to_string(UnusedCount) + " unused variables";
  }
}

bool TMySaveDialog::CheckBoxClicked(int32_t id, bool checked) {
  if (!HasCheckBox(id)) return false;
  if (id == kPurgeCheckBox) PurgeVariables = checked;
  if (id == kOldFormatCheckBox) OldFormat = checked;
  return true;
}

bool TMySaveDialog::Execute() {
  InitDialog();
  Dialog.CheckBoxClicked = [this](int32_t id, bool checked) { CheckBoxClicked(id, checked); };
  const bool ok = FileDialogs().Run(Dialog);
  Dialog.CheckBoxClicked = nullptr;
  if (ok && FileExtension(Dialog.FileName).empty()) {
    // A name typed without an extension takes the chosen kind's.
    std::string ext = FilterExtension(Dialog.Filter, Dialog.FilterIndex);
    if (ext.empty()) ext = Dialog.DefaultExt;
    if (!ext.empty()) Dialog.FileName += "." + ext;
  }
  return ok;
}

}  // namespace ombrel
