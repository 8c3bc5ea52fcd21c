// The save-or-append dialog (TSaveAppendDlg): a file name, a Browse button and
// "Append to existing file". Solve, Solve Table and the Arrays table offer it
// while a macro is recorded, to record the line that saves their results.
#pragma once

#include <string>

#include "platform/qt/DlgForm.h"

class QCheckBox;
class QLineEdit;

namespace ombrel {

class TSaveAppendDlg : public TDlgForm {
 public:
  explicit TSaveAppendDlg(QWidget* parent = nullptr);
  QLineEdit* FileNameEdit = nullptr;
  QCheckBox* doAppendCB = nullptr;
  void BrowseClick();

  // Shown modally with `caption`: false on Cancel.
  static bool Ask(const std::string& caption, std::string& file, bool& append);
};

// The dialog answers the engine's questions for it.
void InstallSaveAppendDialog();

}  // namespace ombrel
