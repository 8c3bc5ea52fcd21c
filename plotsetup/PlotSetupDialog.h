// The Plot Setup dialog (TPlotSetup), engine side: its controls as plain
// fields and its handlers. It makes a new x-y or bar plot, or an overlay on
// the current plot, from the columns of a table: one curve per chosen Y
// column, with axes scaled to the data. No handler reads anything the form
// alone knows, so a macro drives it hidden as the form drives it shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EditValueChecks.h"
#include "core/NumberText.h"
#include "platform/PlatformServices.h"
#include "plots/DialogEdit.h"
#include "plots/PlotRecords.h"

namespace ombrel {

struct TColumnRec;
class TSkipStrLabelDlg;

class TPlotSetup {
 public:
  struct TListEntry {
    std::string Name;
    bool IsString = false;
  };
  struct TKindEntry {
    std::string Caption;
    int32_t Kind = 1;
  };
  // One axis's stored scale: lower X, upper X, left Y, right Y.
  struct TScaleStore {
    Extended Min = 0, Max = 1, Interval = 0.2L;
    int16_t Divisions = 5;
    uint8_t Log = 0, Format = fkAutomatic;
    int16_t Digits = 3;
  };
  enum TStoreSlot { ssLowerX = 0, ssUpperX = 1, ssLeftY = 2, ssRightY = 3 };

  TPlotSetup();

  // Set by the caller before FormActivate.
  bool Overlay = false;
  bool BarPlot = false;

  // Controls.
  std::string Caption = "Plot Setup";
  int32_t HelpContext = 225;
  std::string TitleEdit, DescriptionEdit;
  bool doPrintCB = false;
  std::vector<TListEntry> ListBoxX, ListBoxY;
  int32_t XIndex = -1;
  std::vector<bool> YSelected;
  bool XScaleBoxVisible = false, YScaleBoxVisible = false;
  int32_t XScaleIndex = 0, YScaleIndex = 0;
  char XStyle = 'A', YStyle = 'A';
  std::string XDigit = "4", YDigit = "4";
  bool XDigitEnabled = false, YDigitEnabled = false;
  bool XFormatEnabled = true, YFormatEnabled = true;
  std::string Focus;
  TDialogEdit MinXV{"MinXV", &Focus}, MaxXV{"MaxXV", &Focus}, IntervalVX{"IntervalVX", &Focus};
  TDialogEdit MinYV{"MinYV", &Focus}, MaxYV{"MaxYV", &Focus}, IntervalVY{"IntervalVY", &Focus};
  TDialogEdit SpinFirst{"SpinFirst", &Focus}, SpinLast{"SpinLast", &Focus};
  int32_t SpinMin = 1, SpinMax = 99999;
  bool LogX = false, LogY = false, LogXEnabled = true, LogYEnabled = true;
  bool GridX = false, GridY = false, GridXVisible = true, GridYVisible = true;
  bool AxisLabelsBoxXVisible = false, AxisLabelsBoxXEnabled = false;
  int32_t SFontBoxX = 0, SizeVX = 12, StyleBoxX = 0, OrientationBoxX = 0;
  std::vector<TKindEntry> WhichTableBox;
  int32_t WhichTableIndex = 0;
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = 0;
  bool TableIDVisible = false;
  bool SmoothingBox = false, SmoothingEnabled = true, SmoothingVisible = true;
  bool AutoUpdate = false, LegendBox = false;
  bool LabelPointCB = false, LabelPointEnabled = false;
  bool ErrorBarsCB = false, ErrorBarsEnabled = false;
  bool LineBoxVisible = true, SymbolBoxVisible = true, BarBoxVisible = false;
  std::string SymbolLabel = "Symbol";
  int32_t LineBox = 1, SymbolBox = 0, BarBox = 0, ColorBox = 0;
  // Regular symbol entries (16 for an x-y plot); with two Y columns "Auto" is offered
  // as symbol 22 and colour 16.
  int32_t SymbolCount = 22;
  bool AutoOffered = false;
  bool OKEnabled = false;
  TModalResult ModalResult = mrNone;

  // State kept besides the controls.
  TCurveRec Work;
  int32_t TableKind = 1;
  int32_t RowOffset = 0;
  std::array<const TColumnRec*, 3> StringColumn{};
  std::string XUnits, YUnits;
  bool UpperXExists = false, RightYExists = false;
  TCurveRec* NewCurve = nullptr;
  TPlotTextRec* LastText = nullptr;
  TPlotRec* Plot = nullptr;
  int32_t PlotNo = 0, PreviousPlotNo = 0;
  int32_t CurvesPlusOne = 1;
  std::array<TScaleStore, 4> Scale{};
  std::array<int32_t, 5> RememberedTable{};
  int32_t YCount = 0;
  bool NewPlotFlag = false, FirstCurveOfOK = false;
  int32_t SavedSymbol = 0, SavedColor = 0;
  // The proposal's values of axis 1 (X) and 2 (Y).
  std::array<Extended, 3> ScaleMinV{}, ScaleMaxV{}, ScaleIntervalV{};
  std::array<int32_t, 3> ScaleDivisions{};

  // What a shown dialog asks the user; unset, the proposal is taken.
  std::function<bool(std::string& label)> askYLabel;
  std::function<bool(TSkipStrLabelDlg& dialog)> askSkip;
  // Ctrl held while choosing: no proposal.
  bool CtrlHeld() const;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick();
  void ListBoxXClick();
  void ListBoxYClick();
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void XScaleBoxChange();
  void YScaleBoxChange();
  void LogXClick() { LogClick(1, true); }
  void LinearXClick() { LogClick(1, false); }
  void LogYClick() { LogClick(2, true); }
  void LinearYClick() { LogClick(2, false); }
  // The format menus: 'A' Automatic, 'F' Fixed decimal, 'E' Exponential.
  void StyleClick(int32_t axis, char letter);
  // A digit item; the opening of the menu (tag < 0) changes nothing.
  void DigitClick(int32_t axis, int32_t tag);
  void SymbolBoxChange();
  void FixXFormatFields(bool enabled);
  void FixYFormatFields(bool enabled);

  void MinMax(int32_t axis);
  void ScaleMinMax(int32_t axis, int32_t columnIndex, TNumberFormat& format, int32_t& digits, int32_t& divisions,
                   Extended& min, Extended& max);
  bool NewPlotLine(TPlotRec& plot);
  bool OktoSmooth(int32_t column);
  void SetRows();
  void SetXList();
  void SetYList();
  void SetErrorBarCB();
  static std::string FixedVarName(const std::string& name);
  // A column name and units as an axis label shows them (the label-text rules).
  static std::string LabelText(const std::string& name, const std::string& units);

 private:
  void LogClick(int32_t axis, bool log);
  void ShowStoredScale(int32_t axis, const TScaleStore& s);
  void OpenScaleFields(int32_t axis);
  void ApplyAutomaticFormat(int32_t axis);
  void RemoveHalfMadeCurve(TPlotRec& plot);
  bool AxisColumn(int32_t axis, const TColumnRec*& column);
  void MakeAxisLabels(TPlotRec& plot, TCurveRec& c);
  void MakeLegend(TPlotRec& plot, const TCurveRec& c);
  void MakeIndexLabels(TPlotRec& plot, const TCurveRec& c);
  bool PlaceStringLabels(TPlotRec& plot, TCurveRec& c);
  bool ReadScale(int32_t axis, bool fromBoxes, bool maxFromBoxes, int32_t slot);
  void RecordMacroLine(const TCurveRec& c) const;
  std::string ColumnUnits(int32_t axis, int32_t listIndex) const;
  int32_t ColumnIdAt(int32_t listIndex) const;
  int32_t Rows() const;
  TColumnRec* ColumnAt(int32_t listIndex) const;
  TColumnRec* ColumnById(int32_t id) const;
  void Refuse(TDialogEdit& box);
  std::string YNamesJoined() const;
  int32_t CurveCount() const;
  int32_t xAxisTitle_ = -1;
  bool openedOverlay_ = false;
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<TModalResult(TPlotSetup&)> ShowPlotSetup;

}  // namespace ombrel
