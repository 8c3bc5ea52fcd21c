// The "Modify Plot" dialog (TModPlot), engine side. It works directly on the
// Plot window's working copy of the current plot: the curves one by one or
// several at once, their deletion, the exchange of X and Y, the plot-wide
// settings. Apply and OK show the changes at once; Cancel puts the plot back
// as it was at activation, from the plot's undo copies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "plotsetup/PlotDataChanges.h"
#include "plots/PlotRecords.h"
#include "plotsetup/PlotSetupDialog.h"

namespace ombrel {

class TPlotWindow;

class TModPlot {
 public:
  // One axis's scale as found at activation: lower X, upper X, left Y, right Y.
  struct TScaleSet {
    Extended Min = 0, Max = 1, Interval = 0.2L;
    int16_t Digits = 3;
    uint8_t Format = 3;
  };

  explicit TModPlot(TPlotWindow& window);

  // Controls.
  std::string Caption = "Modify Plot";
  int32_t HelpContext = 709;
  std::string Focus;
  std::string TitleEdit;
  std::vector<std::string> PlotListBox;
  std::vector<bool> Selected;
  int32_t ItemIndex = -1;  // the focused item
  int32_t BorderColorBox = 0, BorderLineBox = 0, GridColorBox = 0, GridLineBox = 0;
  TDialogEdit Width{"Width", &Focus}, Height{"Height", &Focus};
  std::string WidthLabel = "in", HeightLabel = "in";
  bool PlotLineVisible = true;
  int32_t LineBox = 1, ColorBox = 0;
  bool SmoothingBox = false, SmoothingEnabled = true;
  bool AutoUpdate = false, AutoUpdateEnabled = false, HotWirePropsBEnabled = false;
  int32_t SymbolBox = 0;
  int32_t SymbolDropDownCount = 8;
  int32_t SizeTrack = 6;  // 4 to 18
  int32_t SpinShow = 1;
  std::string ShowSymbolEdit = "1";
  bool SymbolControlsEnabled = true;
  bool ErrorBarsXCB = false, ErrorBarsYCB = false, ErrorBarsEnabled = false;
  int32_t XSideButton = 1, YSideButton = 1;  // X1RB / X2RB, Y1RB / Y2RB checked
  bool X1Enabled = false, X2Enabled = false, Y1Enabled = false, Y2Enabled = false;
  // The "X-axis", "Y-axis" and "Error bars" groups (disabled with several curves chosen).
  bool GroupsEnabled = true;
  bool WhiteBG = false;
  bool BandedLegendBox = false, BandedLegendVisible = false;
  bool XChange = false, XChangeVisible = true, XChangeEnabled = true;
  int32_t MinorTickSpin = 3, MajorTickSpin = 5;
  bool AnimationVisible = false;
  int32_t SpinFrame = 0;
  bool EqualGreater = true;  // ">=", else " ="
  bool OKEnabled = true;
  TModalResult ModalResult = mrNone;

  // State besides the controls.
  TPlotRec* Plot = nullptr;
  TPlotDataChanges DataChanges;
  TCurveRec* CurrentCurve = nullptr;
  std::vector<std::unique_ptr<TCurveRec>> DeletedCurves;
  int32_t SelectedCount = 1;
  int16_t WhiteBackgroundAtActivation = 0;
  int32_t ExchangeCount = 0;
  bool UpperXInUse = false, RightYInUse = false;
  bool XChangeState = false;
  std::array<TScaleSet, 4> Scales{};
  int32_t LastClicked = 0;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void PlotListBoxClick();
  void ApplyClick();
  // mrOK closes; mrNone keeps the dialog open.
  TModalResult OKBtnClick();
  void CancelBtnClick();
  void DeleteClick();
  void AutoUpdateClick();
  void HotWirePropsBClick();
  // tag 1 the X box, 2 the Y box; the box's new state is already set.
  void ErrorBarsXCBClick(int32_t tag);
  void SymbolBoxChange();
  void SymbolBoxDropDown();
  void SpinShowDownClick();
  void SpinShowUpClick();
  void ShowSymbolEditExit();
  void BandedLegendBoxClick();

  void SetPlotLineInfo();
  static bool CanSmoothIt(const TCurveRec& curve);
  void MakeBackup();
  void CheckX2Y2Scales();
  void FillCurveList();
  // False when a refused entry keeps the dialog open.
  bool ApplyToCurve(bool fromOK);
  bool ScanX2Scales();
  bool ScanY2Scales();
  void ExchangeXY();
  void CopyToSelectedCurves(const TCurveRec& before);
  void RemoveAxisLabelTexts(int16_t key);

 private:
  bool HasTableWindow(const TCurveRec& c) const;
  bool ReadFrameSize(TDialogEdit& box, Extended& inches);
  void RemoveText(size_t index);
  std::string FrameText(int32_t pixels) const;
  TPlotWindow& window_;
  // Text items taken out of the plot (deleted curves' legends, removed axis labels): freed at OK or Cancel.
  std::vector<std::unique_ptr<TPlotTextRec>> removedTexts_;
  bool xChangeAllowed_ = true;
  bool xChangeShown_ = true;
  bool keepOpen_ = false;
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<TModalResult(TModPlot&)> ShowModPlotDlg;

// Opens the Modify Plot dialog on the current plot: the Plots menu's command
// and the Plot window's double click inside the plot rectangle (which then
// refreshes automatically updated curves). True when it closed with OK;
// false at once without a plot.
bool ShowModifyPlot();

}  // namespace ombrel
