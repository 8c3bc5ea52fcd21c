// The records of a plot: its curves, its settings block, its text items and
// the program-wide plot list. The model file stores the curve (524 bytes), the
// settings block (423) and the leading 152 bytes of a text item as images at
// fixed offsets; the image functions put the fields there and take them back.
// Reserved bytes are carried as read; references are stored as 0, or as 1
// where a non-zero value only says that data follows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DisplayFonts.h"
#include "core/DrawObjects.h"
#include "core/DrawingPrimitives.h"
#include "core/Extended.h"

namespace ombrel {

struct TTableRec;

constexpr size_t kCurveRecordSize = 524;
constexpr size_t kOldCurveRecordSize = 180;    // files from 3 to before 5.5
constexpr size_t kOlderCurveRecordSize = 509;  // files before 3
constexpr size_t kPlotSettingsSize = 423;
constexpr size_t kOldPlotSettingsSize = 79;
constexpr size_t kPlotTextRecordSize = 152;
constexpr size_t kOldPlotTextRecordSize = 122;
// Marks the title record of a plot in the file.
constexpr int16_t kTitleLegendMark = -99;
// The colour value that names the system's button-face colour.
constexpr uint32_t kButtonFaceColor = 0x8000000F;
constexpr int32_t kPlotTabHeight = 22;

// A six-byte real: exponent biased by 129 (0: the value 0), 39-bit fraction, sign in the top bit.
using TReal48 = std::array<uint8_t, 6>;
TReal48 Real48Of(Extended value);
Extended ExtendedOfReal48(const TReal48& r);
inline constexpr TReal48 kReal48Minus999 = {0x8A, 0x00, 0x00, 0x00, 0xC0, 0xF9};
inline constexpr TReal48 kReal48Minus999_9 = {0x8A, 0x9A, 0x99, 0x99, 0xF9, 0xF9};

enum TLineStyle : int16_t {
  lsNone = 0, lsSolid, lsThick, lsDotted, lsDashed, lsThickDotted, lsThickDashed, lsDashDot, lsThickDashDot,
  lsGrid = 15, lsDottedGrid = 16
};

struct TCurveRec {
  int16_t NPoints = 0;
  uint8_t PlotType = 0;
  uint8_t Spline = 0;
  uint8_t XLog = 0, YLog = 0, XGrid = 0, YGrid = 0;
  Extended XMin = 0, YMin = 0, XMax = 1, YMax = 1;
  int16_t FirstRow = 1, LastRow = 1;
  int16_t XColumn = 0, YColumn = 0;
  int16_t XDivisions = 5, YDivisions = 5;
  std::string XName, YName;  // 30
  TReal48 LineValue = kReal48Minus999;
  uint8_t SplineAllowed = 0;
  uint8_t XLogTicks = 0, YLogTicks = 0;
  uint8_t XErrorBars = 0, YErrorBars = 0;
  int16_t Source = 1;
  int16_t YSide = 1;
  int16_t CurveNumber = 1;
  int16_t XDigits = 3, YDigits = 3;
  uint8_t XFormat = 3, YFormat = 3;
  int16_t XTicksPerDivision = 1, YTicksPerDivision = 1;
  int16_t SymbolSize = 6;
  int16_t SymbolEvery = 1;
  int16_t LineStyle = lsSolid;
  int16_t Symbol = 0;
  int16_t Color = 1;
  uint8_t AutoUpdate = 0;
  int16_t XZeroLine = 0, YZeroLine = 0;
  int32_t TableNumber = 0;
  uint8_t AllRows = 0;
  uint8_t ErrorIdentical = 1;
  std::array<uint8_t, 14> Reserved190{};
  int16_t XSide = 1;
  int16_t ZColumn = 0;
  Extended XInterval = 0.2L, YInterval = 0.2L;
  int16_t ExtraColumn = -1;
  int16_t AnimationFrame = 0;
  int16_t XPlusKind = 0, YPlusKind = 0, XMinusKind = 0, YMinusKind = 0;
  int16_t XPlusTableKind = 0, YPlusTableKind = 0, XMinusTableKind = 0, YMinusTableKind = 0;
  int16_t XPlusColumn = 0, YPlusColumn = 0, XMinusColumn = 0, YMinusColumn = 0;
  std::string ZName, ExtraName;  // 30
  Extended XPlusValue = 0, YPlusValue = 0, XMinusValue = 0, YMinusValue = 0;
  int16_t XPlusTableNumber = 0, YPlusTableNumber = 0, XMinusTableNumber = 0, YMinusTableNumber = 0;
  std::array<uint8_t, 146> Reserved378{};

  // Owned arrays of NPoints values each; an empty error array is none.
  std::vector<Extended> XValues, YValues;
  std::vector<Extended> XErrorPlus, YErrorPlus, XErrorMinus, YErrorMinus;
  // The source table (Parametric and Lookup tables), bound from TableNumber.
  TTableRec* TableRef = nullptr;

  // By axis index (1 X, 2 Y), as the drawing code reads them.
  Extended ScaleMin(int a) const { return a == 1 ? XMin : YMin; }
  Extended ScaleMax(int a) const { return a == 1 ? XMax : YMax; }
  Extended& TickInterval(int a) { return a == 1 ? XInterval : YInterval; }
  bool LogScale(int a) const { return (a == 1 ? XLog : YLog) != 0; }
  bool LogMinorTicks(int a) const { return (a == 1 ? XLogTicks : YLogTicks) != 0; }
  bool AxisGrid(int a) const { return (a == 1 ? XGrid : YGrid) != 0; }
  int16_t MinorTicks(int a) const { return a == 1 ? XTicksPerDivision : YTicksPerDivision; }
  uint8_t LabelFormat(int a) const { return a == 1 ? XFormat : YFormat; }
  int16_t LabelDigits(int a) const { return a == 1 ? XDigits : YDigits; }
  int16_t ZeroLine(int a) const { return a == 1 ? XZeroLine : YZeroLine; }
  bool ErrorBarOn(int a) const { return (a == 1 ? XErrorBars : YErrorBars) != 0; }
  const std::vector<Extended>& ErrorPlus(int a) const { return a == 1 ? XErrorPlus : YErrorPlus; }
  const std::vector<Extended>& ErrorMinus(int a) const { return a == 1 ? XErrorMinus : YErrorMinus; }
  const std::vector<Extended>& Values(int a) const { return a == 1 ? XValues : YValues; }
  bool HasUpperErrors() const { return !XErrorPlus.empty() || !YErrorPlus.empty(); }
  bool HasLowerErrors() const { return !XErrorMinus.empty() || !YErrorMinus.empty(); }
};

void CurveToImage(const TCurveRec& curve, uint8_t* image);
// Takes the first `size` bytes of an image; the fields beyond stay as `curve` has them.
void CurveFromImage(const uint8_t* image, size_t size, TCurveRec& curve);

struct TPlotSettingsRec {
  TShortRect PlotRect;
  int16_t PixelsPerInchX = 96, PixelsPerInchY = 96;
  int16_t PropertyFluid = 0;
  std::array<uint8_t, 4> AxisAutoScale{};
  int16_t WhiteBackground = 0;
  std::array<int16_t, 4> AxisColor{}, AxisFontStyle{}, AxisFontFace{}, AxisFontSize{};
  int16_t BorderColor = 0;
  uint8_t ThickBorder = 0;
  int16_t Reserved55 = 1;
  int16_t MajorTickSize = 5, MinorTickSize = 3;
  int16_t GridLines = 0;
  int16_t GridColor = 0;
  int16_t ToolBarLeft = 0, ToolBarTop = 0;
  uint8_t PlotUnitFlags = 0;
  uint8_t TabInfoFlag = 1;
  uint8_t PrintDescription = 0;
  uint8_t Reserved72 = 0;
  uint8_t IncludeLegend = 1;
  uint8_t ToolBarVisible = 1;
  std::array<uint8_t, 2> Reserved79{};
  std::string Description;  // 255
  // The bytes of the description's string beyond its length, as read.
  std::array<uint8_t, 255> DescriptionTail{};
  int32_t Reserved337 = 0;
  std::array<uint8_t, 8> View3DFlags{};
  std::array<uint8_t, 7> Reserved349{};
  uint8_t AnimationMode = 0;
  int16_t WindowHeight = 0, WindowWidth = 0;
  int16_t UpperAxisOffset = 0;
  std::array<int16_t, 2> Reserved363{};
  int16_t RightAxisOffset = 0;
  std::array<int32_t, 6> View3DTrackBars{};
  std::array<int32_t, 5> Reserved393{};
  int16_t AnimationSpeed = 0;
  int16_t AnimatePanelLeft = 0, AnimatePanelTop = 0;
  uint32_t TabColor = kButtonFaceColor;
};

void PlotSettingsToImage(const TPlotSettingsRec& settings, uint8_t* image);
void PlotSettingsFromImage(const uint8_t* image, size_t size, TPlotSettingsRec& settings);

struct TPlotTextRec {
  int16_t TextLeft = 25, TextTop = 50, TextRight = 999, TextBottom = 999;
  TShortRect SavedPosition;
  int16_t LegendCurve = 0;
  int16_t ColorNo = 1;
  int16_t FontSize = 12;
  int16_t FontFace = 0;
  float AnimationValue = 0;
  int16_t FontStyle = 0;
  uint8_t Opaque = 0, Framed = 0, Orientation = 0;
  int16_t Angle = 0;
  uint8_t Selected = 0;
  uint8_t TextPlacedMark = 0;
  uint8_t Continued = 0;
  std::array<uint8_t, 4> Reserved123{};
  uint8_t ShowName = 1, ShowUnits = 1, AutoUpdate = 0;
  int16_t VariableRef = 0;
  int16_t Reserved132 = 0;
  int16_t MeasuredHeight = 0;
  int16_t AnimationFrame = 0;
  std::array<uint8_t, 14> Reserved138{};
  std::string TextString;  // 255, with the formatting codes
  // The axis an axis title labels: 1 lower X, 2 left Y, 3 right Y, 4 upper X; 0 none (not stored).
  int16_t AxisLabelKey = 0;
  // The cached font of the last drawing (a description; none = to be made).
  std::optional<TFontDescription> TextFont;
};

// The stored record with `chunk` (at most 80 characters) as its file chunk.
void PlotTextToImage(const TPlotTextRec& text, const std::string& chunk, uint8_t* image);
// Takes `size` bytes (122 or 152); returns the chunk.
std::string PlotTextFromImage(const uint8_t* image, size_t size, TPlotTextRec& text);

struct TPlotRec {
  TPlotSettingsRec Settings;  // its PlotRect is the plot's frame
  int32_t PlotNumber = 0;
  TPlotTextRec* FirstSelectedText = nullptr;
  // The curves in list order; the first is the master of the axes (Settings' FirstCurve).
  std::vector<std::unique_ptr<TCurveRec>> Curves;
  std::vector<std::unique_ptr<TPlotTextRec>> TextItems, UndoTextItems;
  std::vector<std::unique_ptr<TDrawObjectRec>> DrawObjects, UndoDrawObjects;
  // The curves as they were before the last change that took undo copies.
  std::vector<std::unique_ptr<TCurveRec>> UndoCurves;
  std::array<std::optional<TFontDescription>, 4> AxisFonts;
  int32_t DragStartRight = 0, DragStartBottom = 0;
  int32_t AlignAnchorIndex = -1;
  uint8_t AlignAnchorKind = 0;
  std::string Title;  // 80
  uint8_t UndoFlags = 0;
  int32_t UndoSettingsData = 0;
  int32_t SelectedTextIndex = -1;
  std::array<int32_t, 2> View3DDragState{};
  // Chosen for printing, and the copy a cancelled choice goes back to.
  uint8_t PrintChosen = 0, SavedPrintChosen = 0;

  TCurveRec* FirstCurve() const { return Curves.empty() ? nullptr : Curves.front().get(); }
  TCurveRec* CurveNumbered(int32_t number) const;
  // A curve after the first uses the upper X axis (x) or the right Y axis.
  bool SecondScaleExists(bool x) const;
};

// Every plot of the Plot window in tab order; plot n at index n - 1.
extern std::vector<std::unique_ptr<TPlotRec>> PlotList;
// The plot shown (1-based); 0 before any plot exists.
extern int32_t CurrentPlotNo;

// A copy of a curve with everything it owns.
std::unique_ptr<TCurveRec> CopyCurve(const TCurveRec& curve);

// Columns of a table of `kind` moved (old number, new number): every curve
// drawn from that kind whose x or y column moved follows it.
void RemapPlotColumns(int32_t kind, const std::vector<std::pair<int32_t, int32_t>>& moves);

}  // namespace ombrel
