// The forms of the dialogs that change a plot after it was made: Modify Plot,
// Modify Axis, the error bar dialog and Delete Plot Window. Each shows its
// engine dialog's fields, hands every user action to the engine handler and
// shows the fields again.
#pragma once

#include <functional>

#include "platform/qt/DlgForm.h"
#include "plotsetup/DeletePlotDialog.h"
#include "plotsetup/ErrorBarDialog.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"

// Declares Qt windows laid over engine dialog objects. Each form keeps a reference to its dialog
// and not a copy, so the dialog object has to outlive the form. The widgets are public members,
// while the steps that move values between widgets and dialog, Store and Run, are private to the
// forms that have them. TDeletePlotForm declares only a list and none of these steps.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace ombrel {

class TModPlotForm : public TDlgForm {
 public:
  TModPlotForm(TModPlot& dialog, QWidget* parent);
  TModPlot& Dlg;

  // These pointers have no initialisers, so each is indeterminate until the constructor has
  // assigned it.
  QLineEdit* TitleEdit;
  QListWidget* PlotListBox;
  QComboBox *BorderColorBox, *BorderLineBox, *GridColorBox, *GridLineBox;
  QLineEdit *Width, *Height;
  QLabel *WidthLabel, *HeightLabel;
  QGroupBox *PlotLineGroup, *ErrorBarsGroup, *XAxisGroup, *YAxisGroup, *AnimationGroup;
  QComboBox *LineBox, *ColorBox, *SymbolBox;
  QCheckBox *SmoothingBox, *AutoUpdate;
  QPushButton* HotWirePropsB;
  QSlider* SizeTrack;
  QLineEdit* ShowSymbolEdit;
  QToolButton *SpinShowDown, *SpinShowUp;
  QCheckBox *ErrorBarsXCB, *ErrorBarsYCB;
  QRadioButton *X1RB, *X2RB, *Y1RB, *Y2RB;
  QCheckBox *WhiteBG, *BandedLegendBox, *XChange;
  QSpinBox *MinorTickSpin, *MajorTickSpin, *SpinFrame;
  QComboBox* EqualGreaterCB;
  QPushButton *DeleteBtn, *ApplyBtn, *OKBtn;

  void Load();

 protected:
  // QDialog calls this for Escape and for the window's close button, so the override also sees a
  // dialog that is left without pressing one of its own buttons.
  void reject() override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  void FillSymbols();
  void ShowFocus();
  bool loading_ = false;
  bool closed_ = false;
};

class TModAxisForm : public TDlgForm {
 public:
  TModAxisForm(TModAxisDlg& dialog, QWidget* parent);
  TModAxisDlg& Dlg;

  QRadioButton *Xaxis, *YAxis1, *YAxis2, *XAxis2;
  QLineEdit *MinVE, *MaxVE, *IntervalV, *MinorTicksV, *SizeV;
  QLabel* IntervalLabel;
  QRadioButton *LinearBox, *LogBox;
  QCheckBox *GridBox, *ZeroBox, *LogTicks, *ShowScaleBox, *AutoRescaleCB, *BoldBox, *ItalicBox;
  QPushButton *GridsorTicksC, *Stylebox, *DigitBox;
  QGroupBox* DisplayGroup;
  QComboBox *SFontBox, *ColorBox;

  void Load();

 protected:
  void reject() override;

 private:
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
  bool closed_ = false;
};

class TErrorBarForm : public TDlgForm {
 public:
  TErrorBarForm(TErrorBarDlg& dialog, QWidget* parent);
  TErrorBarDlg& Dlg;

  // The widgets of one side. Sharing one struct lets MakeSide serve both sides, picked by its
  // bool, and return the set by value; a copy holds just the pointers, not the widgets.
  struct TSideWidgets {
    QGroupBox* Group;
    QRadioButton *AbsoluteRB, *RelativeRB, *TableRB;
    QLineEdit *AbsEdit, *RelEdit;
    QGroupBox* TableGroup;
    QComboBox *WhichTableBox, *TableIDBox;
    QListWidget* ListBox;
  };
  // The braces start every pointer in both sets at null; the pointers declared below have no start
  // value.
  TSideWidgets Upper{}, Lower{};
  QCheckBox* IdenticalCB;
  QPushButton *OKBtn, *CancelBtn;

  void Load();

 private:
  TSideWidgets MakeSide(bool upper);
  void Store();
  void Run(const std::function<void()>& handler);
  bool loading_ = false;
};

class TDeletePlotForm : public TDlgForm {
 public:
  TDeletePlotForm(TDeletePlotDlg& dialog, QWidget* parent);
  TDeletePlotDlg& Dlg;
  QListWidget* PlotListBox;
};

// Installs the forms as the engine's dialogs show them.
void LinkPlotModifyDialogs(QWidget* parent);

}  // namespace ombrel
