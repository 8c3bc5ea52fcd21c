// The Function Information dialog over the engine's TFuncInfoDlg, which
// lives for the whole run so that the mode and selections persist.
#pragma once

#include "evaluator/FunctionInfo.h"
#include "shell/forms/DlgForm.h"

class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace ombrel {

class TFuncInfoForm : public TDlgForm {
 public:
  TFuncInfoForm(TFuncInfoDlg& dlg, QWidget* parent = nullptr);
  QRadioButton *Mathfunctions, *ThermoFunctions, *Userlibrary, *SolidLiquidRB;
  QListWidget *ListBox1, *ListBox2;
  QTreeWidget* Outline1;
  QLineEdit* Example;

 private:
  void Show();
  TFuncInfoDlg& dlg_;
  bool filling_ = false;
};

void LinkFunctionInfoDialog(QWidget* parent);

}  // namespace ombrel
