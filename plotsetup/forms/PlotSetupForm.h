// The Plot Setup dialog (TPlotSetupDlg) and the String Label Setup dialog:
// the engine dialogs of plots/ shown with their owner-drawn line, symbol, bar
// and colour lists and the format and digit menus.
#pragma once

#include "plotsetup/PlotSetupDialog.h"
#include "plots/StringLabelDialog.h"
#include "platform/qt/DlgForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ombrel {

class TPlotSetupDlg : public TDlgForm {
 public:
  TPlotSetupDlg(TPlotSetup& dialog, QWidget* parent);
  TPlotSetup& Dlg;

  QLineEdit *TitleEdit, *DescriptionEdit;
  QCheckBox* doPrintCB;
  QListWidget *ListBoxX, *ListBoxY;
  QComboBox *XScaleBox, *YScaleBox;
  QPushButton *XStylebox, *XDigitBox, *YStyleBox, *YDigitBox;
  QLineEdit *MinXV, *MaxXV, *IntervalVX, *MinYV, *MaxYV, *IntervalVY;
  QLabel *IntervalXLabel, *IntervalYLabel, *SymbolLabel, *LineLabel, *MinXLabel = nullptr, *MaxXLabel = nullptr;
  QRadioButton *LinearX, *LogX, *LinearY, *LogY;
  QCheckBox *GridX, *GridY;
  QGroupBox* AxisLabelsBoxX;
  QComboBox *SFontBoxX, *StyleBoxX, *OrientationBoxX;
  QSpinBox* SizeVX;
  QComboBox *WhichTableBox, *TableIDBox;
  QSpinBox *SpinFirst, *SpinLast;
  QCheckBox *SmoothingBox, *AutoUpdate, *LegendBox, *LabelPointCB, *ErrorBarsCB;
  QComboBox *LineBox, *SymbolBox, *BarBox, *ColorBox;
  QPushButton* OKBtn;

  // Shows the engine's fields again.
  void Load();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  void FillSymbols();
  bool loading_ = false;
  bool activated_ = false;
  bool closed_ = false;
};

class TSkipStrLabelForm : public TDlgForm {
 public:
  TSkipStrLabelForm(TSkipStrLabelDlg& dialog, QWidget* parent);
  TSkipStrLabelDlg& Dlg;
  QSpinBox* SkipEdit;
};

// Installs the dialogs as the Plots menu and the plot setup show them.
void LinkPlotSetupDialogs(QWidget* parent);

}  // namespace ombrel
