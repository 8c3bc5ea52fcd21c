// The Constants dialog over the engine's TConstantDlg.
#pragma once

#include "evaluator/ConstantsDialog.h"
#include "platform/qt/DlgForm.h"

class QPushButton;
class QTableWidget;

namespace ombrel {

class TConstantForm : public TDlgForm {
 public:
  TConstantForm(TConstantDlg& dlg, QWidget* parent = nullptr);
  QTableWidget* Grid = nullptr;
  QPushButton *OKBtn = nullptr, *StoreBtn = nullptr, *AddBtn = nullptr, *CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  void Fill();
  // The width column `column` needs for its heading and every text in it.
  int ColumnTextWidth(int column) const;
  TConstantDlg& dlg_;
};

// Registers the dialog with the engine's Constants command.
void LinkConstantsDialog(QWidget* parent);

}  // namespace ombrel
