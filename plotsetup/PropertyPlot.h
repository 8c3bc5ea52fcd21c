// The Property Plot dialog (TPropPlotDlg), engine side: a thermodynamic
// property diagram of one substance (T-s, T-v, P-v, P-h, h-s, T-h or a
// psychrometric chart) as a new plot of the Plot window, with the saturation
// dome, two families of lines of constant value, lines of constant quality or
// relative humidity, their value labels, the axis titles and the title.
// Every handler works on these fields alone, so the PROPPLOT macro command
// drives the dialog hidden exactly as the form drives it shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Substance.h"
#include "platform/PlatformServices.h"
#include "plots/PlotRecords.h"
#include "plotsetup/PlotSetupDialog.h"

namespace ombrel {

// Remembered between uses of the dialog (set by OK and by the PROPPLOT macro
// command, read by FormActivate). LastPropPlotSubstance is -1 at start and
// after every change of the unit settings, so that no values typed in other
// units come back.
extern int32_t LastPropPlotSubstance;
extern uint8_t LastPropPlotType;
extern std::array<bool, 6> PropPlotFirstChecks, PropPlotSecondChecks;
extern std::array<std::string, 6> PropPlotFirstTexts, PropPlotSecondTexts;  // 30 characters each
extern bool ShowQualityLines;
// The dialog is open (FormCreate to FormDestroy).
extern bool PropPlotDialogOpen;
// Installs the forgetting of LastPropPlotSubstance on every store of new unit settings.
void InstallPropertyPlotHooks();

// Plot types (radio button Tag - 1) and the diagram number (type + 1) of the codes.
enum TPropPlotType : uint8_t { ptTS = 0, ptTV, ptPV, ptPH, ptPsychrometric, ptHS, ptTH };

class TPropPlotDlg {
 public:
  struct TListItem {
    std::string Name;
    int32_t FluidIndex = 0;
  };
  // One line of a family: its check box, edit box and unit label (Tags 1..6, 11..16).
  struct TFamilyLine {
    bool Checked = false;
    std::string Caption;
    TDialogEdit* Edit = nullptr;
    std::string UnitLabel;
  };
  // Where a line's value label goes, in data coordinates; 9999 marks a missing coordinate.
  struct TLabelAnchor {
    int32_t UnitKind = 7, Color = 0;
    TCurveRec* Curve = nullptr;
    Extended X1 = 9999, Y1 = 9999, X2 = 9999, Y2 = 9999, Value = 0;
    // A psychrometric first-family label is placed only inside the first curve's X range.
    bool WithinFirstCurve = false;
  };

  TPropPlotDlg();
  TPropPlotDlg(const TPropPlotDlg&) = delete;
  TPropPlotDlg& operator=(const TPropPlotDlg&) = delete;
  ~TPropPlotDlg();

  std::string Caption = "Property Plot Information";
  int32_t HelpContext = 71;
  std::string Focus;

  // Controls.
  std::vector<TListItem> ListBox1;
  int32_t ListBox1Index = -1;
  bool PlotTypeGBVisible = true;
  int32_t CheckedTypeTag = 1;  // the radio button checked: TSB 1, TVB 2, PVB 3, PHB 4, HSB 6, THB 7
  bool THBEnabled = true;
  std::string GroupBox1Caption = "[X] Include lines of ", GroupBox2Caption = "[X] Include lines of ";
  bool GroupBox2Visible = true;
  bool doQualityBChecked = false, doQualityBVisible = true;
  std::string doQualityBCaption = "Show lines of constant quality";
  bool PressureGBVisible = false, TemperatureGBVisible = false, MollierCBVisible = false;
  bool MollierCB = false;
  TDialogEdit PressureV{"PressureV", &Focus}, TLowEB{"TLowEB", &Focus}, THighEB{"THighEB", &Focus};
  std::string PressureUnits, TempUnits1, TempUnits2;
  bool ReferenceBoxVisible = false;
  int32_t ReferenceListIndex = 0;  // "DFT", "NBP", "ASH", "IIR"
  TModalResult ModalResult = mrNone;

  // The control table by Tag: the check box, edit box and unit label of lines
  // 1..6 (first family) and 11..16 (second family).
  TFamilyLine& Line(int32_t tag);
  const TFamilyLine& Line(int32_t tag) const;
  // Entry 0: the number of default values of the first family; 61, 62: the
  // vertical mouse position of the last mouse-down on GroupBox1, GroupBox2;
  // 83: the new plot.
  int32_t DefaultCount = 0;
  int32_t GroupBox1MouseY = 0, GroupBox2MouseY = 0;
  TPlotRec* NewPlot = nullptr;

  // Fields of the dialog object.
  int32_t ListPosition = 0, PreviousListPosition = 0;
  uint8_t PlotType = ptTS;
  int32_t SubstanceClass = 0;  // 1 ideal gas, 2 real fluid, 3 moist air
  std::unique_ptr<TSubstance> Substance;
  // Values 1..6 of the first family; on a psychrometric chart 8 the low and
  // 9 the high temperature, 10 the pressure.
  TPlotValues FirstValues{};
  TPlotValues QualityValues{};
  TPlotValues SecondValues{};  // by box position
  int32_t SecondCount = 0;
  std::array<int32_t, 6> SecondPositions{};

  // Help on a positive topic as the program opens help; unset, nothing opens.
  std::function<void(int32_t topic)> openHelp;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  // The FluidTable index whose alphabetical position is n; 0 when none.
  static int32_t SubAlpha(int32_t n);
  void ListBox1Click();
  void TSBClick() { TypeClick(ptTS); }
  void TVBClick() { TypeClick(ptTV); }
  void PVBClick() { TypeClick(ptPV); }
  void PHBClick();
  void HSBClick() { TypeClick(ptHS); }
  void THBClick() { TypeClick(ptTH); }
  void GroupBox1MouseDown(int32_t y) { GroupBox1MouseY = y; }
  void GroupBox2MouseDown(int32_t y) { GroupBox2MouseY = y; }
  void GroupBox1Click() { ToggleFamily(1); }
  void GroupBox2Click() { ToggleFamily(11); }
  void EditMouseDown(int32_t tag);
  void EditExit(int32_t tag);
  void CheckBoxClick(int32_t) {}
  void doQualityBClick();
  void FixReference();
  void ReferenceListChange(int32_t index);
  void FluidInfoClick();
  void SubstanceCaption() {}
  void OKBtnClick();
  void CancelBtnClick() { ModalResult = mrCancel; }

  // The unit label of a quantity kind in the current unit system; returns the
  // digit count for it (`digits` itself for kind 7).
  static int32_t SUnits(int32_t kind, std::string& text, int32_t digits = 3);
  static std::string SUnits(int32_t kind);
  static Extended RoundToSignificant(int32_t n, Extended x);

  // The parts of OK, open for the tests and the benchmark.
  TCurveRec* AddPropertyCurve(int32_t code, bool append, int16_t lineStyle, bool smoothing, int16_t color,
                              Extended value, std::vector<Extended>& x, std::vector<Extended>& y, int32_t count);
  std::string AxisTitleText(int32_t code, int32_t axis) const;
  void PlaceAxisTitles();
  void PlacePlotTitle();
  void ScalePropertyAxis(int32_t axis);
  int32_t AxisPixel(int32_t axis, Extended v) const;
  void PlaceValueLabel(const TLabelAnchor& a);
  bool ReadSecondFamilyValues();
  void RejectEdit(TDialogEdit& box);
  // The line the PROPPLOT macro command records for the last OK.
  const std::string& MacroLine() const { return macroLine_; }

 private:
  void TypeClick(uint8_t type);
  void ToggleFamily(int32_t firstTag);
  void ShowTypeButtons(bool types);
  bool MakeSubstance(int32_t fluidIndex);
  void DisposeSubstance() { Substance.reset(); }
  int32_t LineData(int32_t code, int32_t index, TPlotValues& values, std::vector<Extended>& x,
                   std::vector<Extended>& y);
  void DiagramSequence(int32_t fluidIndex);
  void PsychrometricSequence(int32_t fluidIndex);
  void PlaceLabels();
  bool IdealGas() const { return SubstanceClass == 1; }
  bool Psychrometric() const { return PlotType == ptPsychrometric; }

  std::array<TFamilyLine, 17> lines_{};
  std::array<std::unique_ptr<TDialogEdit>, 17> edits_{};
  std::vector<TLabelAnchor> firstLabels_, qualityLabels_, secondLabels_;
  int32_t firstCount_ = 0;
  std::string macroLine_;
  TCurveRec* master_ = nullptr;
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<TModalResult(TPropPlotDlg&)> ShowPropPlotDlg;

}  // namespace ombrel
