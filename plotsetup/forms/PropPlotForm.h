// The Property Plot Information dialog: the engine's TPropPlotDlg shown with
// its substance list, diagram types, the two families of lines and the
// psychrometric chart's pressure, temperatures and layout.
#pragma once

#include <array>
#include <functional>

#include "platform/qt/DlgForm.h"
#include "plotsetup/PropertyPlot.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ombrel {

class TPropPlotForm : public TDlgForm {
 public:
  TPropPlotForm(TPropPlotDlg& dialog, QWidget* parent);
  TPropPlotDlg& Dlg;

  QListWidget* ListBox1;
  QGroupBox *PlotTypeGB, *GroupBox1, *GroupBox2, *PressureGB, *TemperatureGB, *ReferenceBox;
  std::array<QRadioButton*, 8> TypeButtons{};  // by Tag: TSB 1 .. THB 7 (no 5)
  std::array<QCheckBox*, 17> CheckBoxes{};     // by Tag 1..6, 11..16
  std::array<QLineEdit*, 17> Edits{};
  std::array<QLabel*, 17> UnitLabels{};
  QCheckBox *doQualityB, *MollierCB;
  QLineEdit *PressureV, *TLowEB, *THighEB;
  QLabel *PressureUnits, *TempUnits1, *TempUnits2;
  QComboBox* ReferenceList;
  QPushButton *FluidInfo, *OKBtn, *CancelBtn;

  // Shows the engine's fields again.
  void Load();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
  bool activated_ = false;
};

// Installs the dialog as the Plots menu's Property Plot shows it.
void LinkPropPlotDialog(QWidget* parent);

}  // namespace ombrel
