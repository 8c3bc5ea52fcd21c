// The "Add New Constant" dialog over the engine's TNewConstDlg.
#pragma once

#include <memory>

#include "platform/qt/DlgForm.h"
#include "units/NewConstantDialog.h"

class QLineEdit;
class QPushButton;

namespace ombrel {

class TNewConstForm : public TDlgForm {
 public:
  explicit TNewConstForm(QWidget* parent = nullptr);
  TNewConstDlg Dlg;
  QLineEdit *NameE, *DescriptE, *SIValueE, *SIUnitsE, *EngValueE, *EngUnitsE;
  QPushButton *OKBtn, *CancelBtn, *ConvertBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Gather();
  void FocusRefused();
};

// Registers the dialog as the one the Constants dialog's Add opens.
void LinkNewConstantDialog(QWidget* parent);

}  // namespace ombrel
