// The X-Y-Z Plot Setup dialog (TContourSetupDlg) with its progress panel and
// Abort, and the Scale limits dialog (TScaleMinMax): the engine dialogs of
// plots/ shown.
#pragma once

#include "plotsetup/ContourSetup.h"
#include "plots/ScaleMinMaxDialog.h"
#include "platform/qt/DlgForm.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace ombrel {

class TContourSetupDlg : public TDlgForm {
 public:
  TContourSetupDlg(TContourSetup& dialog, QWidget* parent);
  TContourSetup& Dlg;

  QLineEdit *TitleEdit, *DescriptionEdit;
  QCheckBox* doPrintCB;
  QComboBox *WhichTableBox, *TableIDBox;
  QListWidget *ListBoxX, *ListBoxY, *ListBoxZ;
  QLineEdit *MinXV, *MaxXV, *IntervalVX, *MinYV, *MaxYV, *IntervalVY, *MinZV, *MaxZV, *IntervalVZ;
  QLabel *IntervalXLabel, *IntervalYLabel, *IntervalZLabel, *FormatXLabel, *FormatYLabel;
  QPushButton *XStylebox, *XDigitBox, *YStyleBox, *YDigitBox;
  QRadioButton *LinearX, *LogX, *LinearY, *LogY;
  QCheckBox *GridX, *GridY, *LegendBox;
  QGroupBox *ColumnsBox, *RowsBox2D, *GroupBox3, *RowGroup, *TypeGroup;
  QLineEdit *FirstCol2D, *LastCol2D, *FirstRow2D, *LastRow2D;
  QSpinBox *SpinFirst, *SpinLast;
  QRadioButton *LinesB, *BandsB, *Plot3DRB, *ColumnsRB, *TableRB;
  QSlider *ResolutionInd, *SmoothIndic;
  QLabel* SmoothingLabel;
  QFrame* ProgressPanel;
  QProgressBar* ProgressBar1;
  QPushButton *AbortBtn, *OKBtn;

  void Load();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
  bool activated_ = false;
};

class TScaleMinMaxForm : public TDlgForm {
 public:
  TScaleMinMaxForm(TScaleMinMax& dialog, QWidget* parent);
  TScaleMinMax& Dlg;
  QLineEdit *MinEdit, *MaxEdit;
};

// Installs both dialogs for the Plots menu and the 3-D view.
void LinkContourSetupDialogs(QWidget* parent);

}  // namespace ombrel
