// The X-Y-Z Plot Setup dialog (TContourSetup), engine side: its controls as
// plain fields and its handlers. From three columns of a table (scattered
// points) or a rectangle of cells (a grid over column and row positions) it
// makes a new plot of contour lines, colour bands or a 3-D surface, fitting
// a smooth surface through the data first.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "platform/PlatformServices.h"
#include "plotsetup/ContourData.h"
#include "plots/PlotRecords.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plotsetup/SurfaceFit.h"

namespace ombrel {

struct TColumnRec;

// The dialog's settings kept for the run (not stored in files).
struct TContourMemory {
  int32_t Resolution = 30;
  bool ColourBands = false, ThreeD = false, LabelContours = true, TwoD = false;
  int32_t Smoothing = 1;  // written by OK, never read back
};
extern TContourMemory ContourMemory;
// The dialog is open (FormCreate to FormDestroy).
extern bool ContourDialogOpen;

class TContourSetup {
 public:
  using TListEntry = TPlotSetup::TListEntry;
  using TKindEntry = TPlotSetup::TKindEntry;
  enum TPresentation { prLines = 0, prBands = 1, pr3D = 2 };

  TContourSetup();

  // Controls.
  std::string Caption = "X-Y-Z Plot Setup";
  int32_t HelpContext = 227;
  std::string Focus;
  std::string TitleEdit, DescriptionEdit;
  bool doPrintCB = false;
  std::vector<TKindEntry> WhichTableBox;
  int32_t WhichTableIndex = -1;
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = -1;
  bool TableIDVisible = false;
  std::vector<TListEntry> ListBoxX, ListBoxY, ListBoxZ;
  int32_t XIndex = -1, YIndex = -1, ZIndex = -1;
  bool ListsVisible = true;
  TDialogEdit MinXV{"MinXV", &Focus}, MaxXV{"MaxXV", &Focus}, IntervalVX{"IntervalVX", &Focus};
  TDialogEdit MinYV{"MinYV", &Focus}, MaxYV{"MaxYV", &Focus}, IntervalVY{"IntervalVY", &Focus};
  TDialogEdit MinZV{"MinZV", &Focus}, MaxZV{"MaxZV", &Focus}, IntervalVZ{"IntervalVZ", &Focus};
  TDialogEdit FirstCol2D{"FirstCol2D", &Focus}, LastCol2D{"LastCol2D", &Focus};
  TDialogEdit FirstRow2D{"FirstRow2D", &Focus}, LastRow2D{"LastRow2D", &Focus};
  TDialogEdit SpinFirst{"SpinFirst", &Focus}, SpinLast{"SpinLast", &Focus};
  bool Boxes2DVisible = false, SpinGroupVisible = true, RowGroupVisible = true, TypeGroupVisible = true;
  bool LogX = false, LogY = false, LogXEnabled = true, LogYEnabled = true;
  bool GridX = false, GridY = false, GridXVisible = true, GridYVisible = true;
  bool FormatVisible = true;  // the format labels and boxes of both axes
  bool YAxisVisible = true;
  char XStyle = 'F', YStyle = 'F';
  std::string XDigit = "4", YDigit = "4";
  bool XDigitEnabled = true, YDigitEnabled = true;
  std::string GroupCaption = "Contour Variable";
  bool ZListYellow = false;
  bool LegendBox = true;
  std::string LegendCaption = "Label contours";
  bool LegendVisible = true;
  int32_t Presentation = prLines;
  bool Plot3DEnabled = true;
  bool TableRB = false;  // "2-D table data" (else "3-column data")
  int32_t ResolutionInd = 30, ResolutionMin = 20, ResolutionMax = 41;
  int32_t SmoothIndic = 0;
  bool SmoothingVisible = true;
  bool ProgressPanelVisible = false;
  int32_t ProgressBar1 = 0;
  bool OKEnabled = false;
  TModalResult ModalResult = mrNone;

  // State.
  int32_t TableKind = 1;
  bool TwoD = false;
  int32_t FirstColumn = 1, LastColumn = 1, FirstRow = 1, LastRow = 1;
  int32_t RowOffset = 0;
  bool ColourChoice = false;
  int32_t ColourIndex = -1, SavedZIndex = -1;
  std::string SavedMinZ, SavedMaxZ;  // 30 each
  std::array<int32_t, 5> RememberedTable{};
  TCurveRec Work;
  TSurfacePoints Points;
  int32_t XColumn = 0, YColumn = 0, ZColumn = 0, ColourColumn = 0;
  // Data limits (by axis 1..4) and the automatic limits proposed for them.
  std::array<Extended, 5> DataMin{}, DataMax{}, AutoMin{}, AutoMax{};
  Extended ContourMin = 0, ContourMax = 1, ContourInterval = 0.1L, Shape = 0;
  bool AbortFlag = false;
  TSurfaceFit Fit;
  int32_t GridSize = 0;
  TPlotRec* Plot = nullptr;
  int32_t PlotNo = 0, PreviousPlotNo = 0;

  // Ctrl held while choosing: the limits stay.
  std::function<bool()> ctrlHeld;
  // The form shows the progress panel and its bar.
  std::function<void()> progressChanged;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void WhichTableBoxChange();
  void TableIDFill();
  void TableIDBoxChange();
  void ListBoxXClick() { ListClick(1); }
  void ListBoxYClick() { ListClick(2); }
  void ListBoxZClick() { ListClick(3); }
  void LinearXClick() { LogClick(1, false); }
  void LogXClick() { LogClick(1, true); }
  void LinearYClick() { LogClick(2, false); }
  void LogYClick() { LogClick(2, true); }
  // The format menus: 'A' Automatic, 'F' Fixed decimal, 'E' Exponential; digits 0..9.
  void StyleClick(int32_t axis, char letter);
  void DigitClick(int32_t axis, int32_t digit);
  void LinesBClick();
  void BandsBClick();
  void Plot3DRBClick();
  void ColumnsRBClick();
  void TableRBClick();
  // `groupClicked`: the group itself was clicked (not called by another handler).
  void GroupBox3Click(bool groupClicked = true);
  void AbortBtnClick();
  void OKBtnClick();

  void SetXList();
  void SetYList();
  void SetZList();
  void SetRows();
  void MinMax(int32_t axis);
  // The proposal for axis 1 X, 2 Y, 3 contour variable, 4 colour variable.
  void ScaleMinMax(int32_t axis, TNumberFormat& format, int32_t& digits, int32_t& divisions, Extended& min,
                   Extended& max);
  // The data limits and display format of the axis's column (every cell in 2-D mode).
  bool GatherColumnRange(int32_t axis, Extended& min, Extended& max, TNumberFormat& format);
  bool NewPlotLine();
  void DisposeNewCurve(const std::string& text);
  int32_t AxisLabelWidth(Extended value) const;
  void RejectEdit(TDialogEdit& edit);
  std::string MacroLine() const;

 private:
  bool CtrlHeld() const { return ctrlHeld ? ctrlHeld() : CtrlKeyDown(); }
  void ListClick(int32_t axis);
  void LogClick(int32_t axis, bool log);
  void FillList(std::vector<TListEntry>& list) const;
  void ShowProgress(int32_t percent);
  void PresentationCommon(bool threeD);
  bool ReadLimits(int32_t axis);
  void Intervals(int32_t axis);
  void Refuse();
  void MakeTitles(TCurveRec& c);
  std::string AxisTitle(int32_t listIndex, const std::string& name) const;
  int32_t Rows() const;
  int32_t Columns() const;
  TColumnRec* ColumnAt(int32_t listIndex) const;
  TColumnRec* ColumnById(int32_t id) const;
  int32_t ColumnIdAt(int32_t listIndex) const;
  std::string VariableName(int32_t listIndex) const;
  std::string ColumnUnits(int32_t listIndex) const;
  void DisposeNewPlot();
  static bool CtrlKeyDown();
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<TModalResult(TContourSetup&)> ShowContourSetup;

}  // namespace ombrel
