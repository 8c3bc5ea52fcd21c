// The Linear Regression dialog and its statistics dialog on the screen: the
// engine dialogs of plots/LinearRegression shown with the equation drawn in
// a scroll box, where a click picks a term to exclude.
#pragma once

#include "platform/qt/DlgForm.h"
#include "plotsetup/LinearRegression.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace ombrel {

class TLinearRegressionForm : public TDlgForm {
 public:
  TLinearRegressionForm(TLinearRegressionDlg& dialog, QWidget* parent);
  TLinearRegressionDlg& Dlg;

  QComboBox *WhichTableBox, *TableIDBox;
  QListWidget *ListBox1, *ListBox2;
  QSpinBox *SpinFirst, *SpinLast, *SpinDIG;
  QCheckBox* CrossTermsBox;
  QScrollArea* ScrollBox;
  QWidget* Image;
  QPushButton *ExcludeBtn, *OKBtn, *StatsBtn, *CancelBtn;

  void Load();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
};

class TLinRegressStatsForm : public TDlgForm {
 public:
  TLinRegressStatsForm(TLinRegressStatsDlg& dialog, QWidget* parent);
  TLinRegressStatsDlg& Dlg;
};

// Installs the Tables menu's Linear Regression command's dialog.
void LinkLinearRegressionDialog(QWidget* parent);

}  // namespace ombrel
