// The Default Variable Information dialog over the engine's TDVarInfoDlg.
#pragma once

#include "platform/qt/DlgForm.h"
#include "units/DefaultInfoDialog.h"

class QTableWidget;

namespace ombrel {

class TDVarInfoForm : public TDlgForm {
 public:
  TDVarInfoForm(TDVarInfoDlg& dlg, QWidget* parent = nullptr);
  QTableWidget* Grid = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void Fill();
  void Pressed(int row, int col);
  TDVarInfoDlg& dlg_;
  bool filling_ = false;
};

void LinkDefaultInfoDialog(QWidget* parent);

}  // namespace ombrel
