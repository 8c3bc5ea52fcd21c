// The Function Information dialog over the engine's TFuncInfoDlg, which
// lives for the whole run so that the mode and selections persist.
#pragma once

#include "evaluator/FunctionInfo.h"
#include "platform/qt/DlgForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace ombrel {

class TFuncInfoForm : public TDlgForm {
 public:
  TFuncInfoForm(TFuncInfoDlg& dlg, QWidget* parent = nullptr);
  QRadioButton *Mathfunctions, *ThermoFunctions, *Userlibrary, *Externalfunctions, *SolidLiquidRB;
  QListWidget *ListBox1, *ListBox2;
  QTreeWidget* Outline1;
  QLineEdit* Example;
  QPushButton *OKBtn, *HelpBtn, *CancelBtn, *View, *FluidInfo, *AutoLoadBtn;

 private:
  void Show();
  void ShowButtons();
  TFuncInfoDlg& dlg_;
  bool filling_ = false;
};

void LinkFunctionInfoDialog(QWidget* parent);

}  // namespace ombrel
