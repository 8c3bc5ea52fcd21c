// The Save As dialog: the standard save dialog with a panel of check boxes
// below its controls, taken from one of two templates. "PURGEVARS" offers to
// purge unused variables and to save in the older format; "SAVEASOLD" offers
// the older format alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"

namespace ombrel {

// The check boxes' control numbers, as the templates give them.
constexpr int32_t kPurgeCheckBox = 101;
constexpr int32_t kOldFormatCheckBox = 102;

struct TDialogTemplateRec {
  std::string Name;
  int32_t Width = 0, Height = 0;  // dialog units
  std::vector<TDialogCheckBoxRec> Controls;
};
// The extension (no dot) of the pattern of 1-based filter entry `index`
// ("KUV" for "*.KUV"); "" when the pattern names none.
std::string FilterExtension(const std::string& filter, int32_t index);

// The template of that name, or nullptr.
const TDialogTemplateRec* FindDialogTemplate(const std::string& name);

class TMySaveDialog {
 public:
  // Without a template name the dialog has no panel.
  TMySaveDialog(const std::string& templateName, int32_t unusedCount);

  int32_t UnusedCount = 0;
  bool PurgeVariables = false;
  bool OldFormat = false;
  // What the standard dialog is given; Execute leaves the choice in it.
  TFileDialogRec Dialog;

  // The dialog's creation: control 101 reads "Purge " + UnusedCount + " unused variables".
  void InitDialog();
  // A check box was clicked; true when it is one of the panel's.
  bool CheckBoxClicked(int32_t id, bool checked);
  bool HasCheckBox(int32_t id) const;
  // Shows the dialog through the file-dialog service; true after OK.
  bool Execute();
};

constexpr int32_t kMsgSaveSolutionCaption = 513;

}  // namespace ombrel
