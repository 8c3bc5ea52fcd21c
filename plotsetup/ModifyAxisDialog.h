// The "Modify Axis" dialog (TModAxisDlg), engine side: one axis of the
// current plot at a time (0 upper X, 1 lower X, 2 left Y, 3 right Y): its
// scale, grid lines or minor ticks, zero line, scale numbers and their font.
// Activation and OK read only these fields, so the MODIFYAXIS macro command
// drives the dialog hidden exactly as the form drives it shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "plots/PlotRecords.h"
#include "plotsetup/PlotSetupDialog.h"

namespace ombrel {

class TPlotWindow;

// An edit box whose change by the user is marked (MinVE and MaxVE are read only then).
class TModifiedEdit : public TDialogEdit {
 public:
  using TDialogEdit::TDialogEdit;
  bool Modified = false;
  void Type(const std::string& text) {
    Value = text;
    Modified = true;
  }
};

class TModAxisDlg {
 public:
  explicit TModAxisDlg(TPlotWindow& window);

  // The axis shown: 0 upper X, 1 lower X, 2 left Y, 3 right Y. Set before FormActivate.
  int32_t Axis = 1;

  // Controls.
  std::string Caption = "Modify Axis:";
  int32_t HelpContext = 67;
  std::string Focus;
  TModifiedEdit MinVE{"MinVE", &Focus}, MaxVE{"MaxVE", &Focus};
  TDialogEdit IntervalV{"IntervalV", &Focus}, MinorTicksV{"MinorTicksV", &Focus}, SizeV{"SizeV", &Focus};
  bool IntervalLabelVisible = true;
  bool LinearBox = true;  // LinearBox checked, else LogBox
  bool ScaleTypeVisible = true;  // LinearBox and LogBox
  bool LogTicks = false, LogTicksVisible = false;
  bool GridBox = false, GridBoxVisible = true;
  bool ZeroBox = false, ZeroBoxVisible = true;
  std::string GridsorTicksC = "# Ticks/Division";
  bool GridsorTicksEnabled = false, GridsorTicksBevel = false, GridsorTicksVisible = true;
  bool ShowScaleBox = true, DisplayVisible = true;
  char Stylebox = 'A';
  char DigitBox = '3';
  bool StyleEnabled = true, DigitEnabled = false;
  int32_t SFontBox = 0;
  bool BoldBox = false, ItalicBox = false;
  int32_t ColorBox = 0;
  bool AutoRescaleCB = false;
  bool XAxis2Enabled = false, YAxis2Enabled = false;
  TModalResult ModalResult = mrNone;

  // State besides the controls.
  bool RightYInUse = false, HiddenScale = false;
  int32_t FieldSet = 1;  // 1 the X fields, 2 the Y fields
  TCurveRec* ScaleCurve = nullptr;
  bool TicksMode = true;
  Extended OldXMin = 0, OldYMin = 0, OldXMax = 1, OldYMax = 1;
  bool OldXLog = false, OldYLog = false;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  // Shows axis `Axis`; false (after a beep) when it has no curve to take its scale from.
  bool SetDefaults();
  void MakeBackup();
  void DeleteBackup();
  void Apply(bool& error);
  TModalResult OKBtnClick();
  void CancelBtnClick();
  // The axis buttons: X-Axis (lower) 1, Y-Axis (left) 2, Y-Axis (right) 3, X-axis (upper) 0.
  void AxisClick(int32_t axis);
  void ShowScaleBoxClick();
  void LogBoxClick();
  void LinearBoxClick();
  void GridBoxClick();
  void GridsorTicksCClick();
  void AutoRescaleCBClick();
  // The format menu: 'A' Automatic, 'F' Fixed decimal, 'E' Exponential.
  void StyleClick(char letter);
  void DigitClick(int32_t digit);

  // The font list of SFontBox.
  static const std::vector<std::string>& FontNames();

 private:
  struct TBackup {
    std::array<int16_t, 4> Color{}, Style{}, Face{}, Size{};
    std::array<uint8_t, 4> AutoScale{};
    std::vector<TCurveRec> Curves;  // without their arrays
  };
  TCurveRec* ScaleCurveOf(int32_t axis) const;
  void Refuse(TDialogEdit& box, bool& error);
  void CopyScale();
  void RecordMacroLine() const;
  TPlotWindow& window_;
  TPlotRec* plot_ = nullptr;
  TBackup backup_;
  bool backedUp_ = false;
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<TModalResult(TModAxisDlg&)> ShowModAxisDlg;

// Opens the Modify Axis dialog on axis `axis` (0 upper X, 1 lower X, 2 left Y,
// 3 right Y) of the current plot: the Plots menu's Modify Axes (axis 1) and a
// double click on an axis of the Plot window. True when it closed with OK;
// false at once without a plot.
bool ShowModifyAxis(int32_t axis);

}  // namespace ombrel
