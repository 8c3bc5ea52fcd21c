// The Curve Fit dialog and its guess and statistics dialogs on the screen:
// the engine dialogs of plots/CurveFit, with the equation drawn by the engine.
#pragma once

#include "platform/qt/DlgForm.h"
#include "plotsetup/CurveFit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace ombrel {

class TCurveFitForm : public TDlgForm {
 public:
  TCurveFitForm(TCurveFitDlg& dialog, QWidget* parent);
  TCurveFitDlg& Dlg;

  QListWidget* ListBox;
  QLineEdit *XName, *YName;
  QRadioButton *PolyB, *ExpoB, *PowerB, *LogB, *UserB;
  QToolButton *SpinUp, *SpinDown;
  QWidget *PaintDIG, *PaintEqn;
  QPlainTextEdit* UserEqn;
  QCheckBox *LegendBox, *CopyBox;
  QPushButton *OKBtn, *StatsBtn, *CancelBtn, *RetryBtn;

  void Load();
  // Exit, Escape and the caption's close button alike.
  void reject() override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
};

class TcfGuessForm : public TDlgForm {
 public:
  TcfGuessForm(TcfGuessDlg& dialog, QWidget* parent);
  TcfGuessDlg& Dlg;
  QTableWidget* Grid;
  QLineEdit *MaxIt, *Tol;
  QPushButton *OKBtn, *CancelBtn;
};

class TCFStatsForm : public TDlgForm {
 public:
  TCFStatsForm(TCFStatsDlg& dialog, QWidget* parent);
  TCFStatsDlg& Dlg;
  QTableWidget* Grid;
  QCheckBox* Clipbox;
  QPushButton* OKBtn;
};

// Installs the three dialogs' windows, owned by `parent`.
void LinkCurveFitDialogs(QWidget* parent);

}  // namespace ombrel
