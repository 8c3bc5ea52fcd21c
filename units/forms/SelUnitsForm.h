// The unit-list dialog (TSelUnitsDlg) over the engine's TSelUnitsModel.
#pragma once

#include <string>

#include "platform/qt/DlgForm.h"
#include "units/UnitsList.h"

class QListWidget;
class QPushButton;

namespace ombrel {

class TSelUnitsForm : public TDlgForm {
 public:
  explicit TSelUnitsForm(QWidget* parent = nullptr);
  TSelUnitsModel Dlg;
  QListWidget* ListBox1 = nullptr;
  QPushButton* ExitB = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Fill();
  void Close(TSelUnitsModel::TCloseResult result);
};

// Runs the dialog placed with its top left at `x`, `y` (screen pixels): true
// after Paste, with the chosen designation in `chosen`.
bool RunSelUnitsDialog(QWidget* parent, int x, int y, std::string& chosen);

}  // namespace ombrel
