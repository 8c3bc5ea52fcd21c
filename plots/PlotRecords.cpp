/*
 * Converts curves, plot settings and plot texts to and from fixed-size byte images, and holds the
 * list of open plots. Each record has one Visit template that names its byte offsets; a put or a
 * get visitor runs through it, so writing and reading share one layout. The FromImage functions
 * first write the record's present values and lay the given bytes over them, which lets a shorter
 * image leave later fields alone. The rest converts six-byte reals and finds, copies and renumbers
 * curve data.
 */
#include "plots/PlotRecords.h"

#include <cmath>
#include <cstring>

#include "core/BinaryIO.h"
#include "core/RecordImage.h"

namespace ombrel {

// Owns the plots. CurrentPlotNo counts from 1, and 0 means that none is current.
std::vector<std::unique_ptr<TPlotRec>> PlotList;
int32_t CurrentPlotNo = 0;

namespace {

// The offsets are the storage format: moving one makes existing images read wrongly. C is const
// when writing and mutable when reading. A string takes one byte more than its capacity, so XName
// fills 68 to 98 and YName starts at 99. The bytes at 141 to 148 and 244 to 251 are left to
// CurveToImage.
template <class V, class C>
void VisitCurve(V& v, C& c) {
  v.I16(0, c.NPoints);
  v.U8(10, c.PlotType);
  v.U8(11, c.Spline);
  v.U8(12, c.XLog);
  v.U8(13, c.YLog);
  v.U8(14, c.XGrid);
  v.U8(15, c.YGrid);
  v.Ext(16, c.XMin);
  v.Ext(26, c.YMin);
  v.Ext(36, c.XMax);
  v.Ext(46, c.YMax);
  v.I16(56, c.FirstRow);
  v.I16(58, c.LastRow);
  v.I16(60, c.XColumn);
  v.I16(62, c.YColumn);
  v.I16(64, c.XDivisions);
  v.I16(66, c.YDivisions);
  v.Str(68, c.XName, 30);
  v.Str(99, c.YName, 30);
  v.Bytes(130, c.LineValue);
  v.U8(136, c.SplineAllowed);
  v.U8(137, c.XLogTicks);
  v.U8(138, c.YLogTicks);
  v.U8(139, c.XErrorBars);
  v.U8(140, c.YErrorBars);
  v.I16(149, c.Source);
  v.I16(151, c.YSide);
  v.I16(153, c.CurveNumber);
  v.I16(155, c.XDigits);
  v.I16(157, c.YDigits);
  v.U8(159, c.XFormat);
  v.U8(160, c.YFormat);
  v.I16(161, c.XTicksPerDivision);
  v.I16(163, c.YTicksPerDivision);
  v.I16(165, c.SymbolSize);
  v.I16(167, c.SymbolEvery);
  v.I16(169, c.LineStyle);
  v.I16(171, c.Symbol);
  v.I16(173, c.Color);
  v.U8(175, c.AutoUpdate);
  v.I16(176, c.XZeroLine);
  v.I16(178, c.YZeroLine);
  v.I32(184, c.TableNumber);
  v.U8(188, c.AllRows);
  v.U8(189, c.ErrorIdentical);
  v.Bytes(190, c.Reserved190);
  v.I16(208, c.XSide);
  v.I16(210, c.ZColumn);
  v.Ext(212, c.XInterval);
  v.Ext(222, c.YInterval);
  v.I16(232, c.ExtraColumn);
  v.I16(234, c.AnimationFrame);
  v.I16(236, c.XPlusKind);
  v.I16(238, c.YPlusKind);
  v.I16(240, c.XMinusKind);
  v.I16(242, c.YMinusKind);
  v.I16(252, c.XPlusTableKind);
  v.I16(254, c.YPlusTableKind);
  v.I16(256, c.XMinusTableKind);
  v.I16(258, c.YMinusTableKind);
  v.I16(260, c.XPlusColumn);
  v.I16(262, c.YPlusColumn);
  v.I16(264, c.XMinusColumn);
  v.I16(266, c.YMinusColumn);
  v.Str(268, c.ZName, 30);
  v.Str(299, c.ExtraName, 30);
  v.Ext(330, c.XPlusValue);
  v.Ext(340, c.YPlusValue);
  v.Ext(350, c.XMinusValue);
  v.Ext(360, c.YMinusValue);
  v.I16(370, c.XPlusTableNumber);
  v.I16(372, c.YPlusTableNumber);
  v.I16(374, c.XMinusTableNumber);
  v.I16(376, c.YMinusTableNumber);
  v.Bytes(378, c.Reserved378);
}

template <class V, class S>
void VisitSettings(V& v, S& s) {
  v.Rect(0, s.PlotRect);
  v.I16(8, s.PixelsPerInchX);
  v.I16(10, s.PixelsPerInchY);
  v.I16(12, s.PropertyFluid);
  v.Bytes(14, s.AxisAutoScale);
  v.I16(18, s.WhiteBackground);
  // The four axes are stored property by property, not axis by axis: the font size of axis 2 is at
  // 44 + 4 = 48.
  for (size_t i = 0; i < 4; ++i) {
    v.I16(20 + 2 * i, s.AxisColor[i]);
    v.I16(28 + 2 * i, s.AxisFontStyle[i]);
    v.I16(36 + 2 * i, s.AxisFontFace[i]);
    v.I16(44 + 2 * i, s.AxisFontSize[i]);
  }
  v.I16(52, s.BorderColor);
  v.U8(54, s.ThickBorder);
  v.I16(55, s.Reserved55);
  v.I16(57, s.MajorTickSize);
  v.I16(59, s.MinorTickSize);
  v.I16(61, s.GridLines);
  v.I16(63, s.GridColor);
  v.I16(65, s.ToolBarLeft);
  v.I16(67, s.ToolBarTop);
  v.U8(69, s.PlotUnitFlags);
  v.U8(70, s.TabInfoFlag);
  v.U8(71, s.PrintDescription);
  v.U8(72, s.Reserved72);
  v.U8(77, s.IncludeLegend);
  v.U8(78, s.ToolBarVisible);
  v.Bytes(79, s.Reserved79);
  // The tail begins at the description's first character, so the two overlap. The description
  // comes second and wins where they meet; the other order would write the tail over the text.
  v.Bytes(82, s.DescriptionTail);
  v.Str(81, s.Description, 255);
  v.I32(337, s.Reserved337);
  v.Bytes(341, s.View3DFlags);
  v.Bytes(349, s.Reserved349);
  v.U8(356, s.AnimationMode);
  v.I16(357, s.WindowHeight);
  v.I16(359, s.WindowWidth);
  v.I16(361, s.UpperAxisOffset);
  v.I16(363, s.Reserved363[0]);
  v.I16(365, s.Reserved363[1]);
  v.I16(367, s.RightAxisOffset);
  for (size_t i = 0; i < 6; ++i) v.I32(369 + 4 * i, s.View3DTrackBars[i]);
  for (size_t i = 0; i < 5; ++i) v.I32(393 + 4 * i, s.Reserved393[i]);
  v.I16(413, s.AnimationSpeed);
  v.I16(415, s.AnimatePanelLeft);
  v.I16(417, s.AnimatePanelTop);
  v.U32(419, s.TabColor);
}

// Starts at 81 because the bytes before it hold the text chunk, which the two callers handle
// themselves.
template <class V, class T>
void VisitText(V& v, T& t) {
  v.I16(81, t.TextLeft);
  v.I16(83, t.TextTop);
  v.I16(85, t.TextRight);
  v.I16(87, t.TextBottom);
  v.Rect(93, t.SavedPosition);
  v.I16(101, t.LegendCurve);
  v.I16(103, t.ColorNo);
  v.I16(105, t.FontSize);
  v.I16(107, t.FontFace);
  v.F32(109, t.AnimationValue);
  v.I16(113, t.FontStyle);
  v.U8(115, t.Opaque);
  v.U8(116, t.Framed);
  v.U8(117, t.Orientation);
  v.I16(118, t.Angle);
  v.U8(120, t.Selected);
  v.U8(121, t.TextPlacedMark);
  v.U8(122, t.Continued);
  v.Bytes(123, t.Reserved123);
  v.U8(127, t.ShowName);
  v.U8(128, t.ShowUnits);
  v.U8(129, t.AutoUpdate);
  v.I16(130, t.VariableRef);
  v.I16(132, t.Reserved132);
  v.I16(134, t.MeasuredHeight);
  v.I16(136, t.AnimationFrame);
  v.Bytes(138, t.Reserved138);
}

}  // namespace

// Byte 0 is the exponent plus 129, and the other five hold 39 fraction bits with the sign on top.
// For 10, frexp gives 0.625 and 4, so the fraction is 0.25 * 2^39, byte 0 is 132 and byte 5 is
// 0x20; -10 differs in byte 5 alone, 0xA0.
TReal48 Real48Of(Extended value) {
  TReal48 r{};
  if (value == 0 || !std::isfinite(static_cast<double>(value))) return r;
  const bool negative = value < 0;
  int exponent = 0;
  // frexp: |value| = m 2^e with m in [0.5, 1); the six-byte form holds 1.f 2^(e-1).
  const long double m = std::frexp(std::fabs(value), &exponent);
  uint64_t fraction = static_cast<uint64_t>(std::llround((m * 2 - 1) * 549755813888.0L));  // 2^39
  // Rounding can carry the fraction up to a full 1; it then becomes 0 with the exponent one
  // higher.
  if (fraction >> 39) {
    fraction = 0;
    ++exponent;
  }
  const int biased = exponent - 1 + 129;
  // Too small a value becomes zero, and too large a one the greatest magnitude of its sign.
  if (biased <= 0) return r;
  if (biased > 255) return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, static_cast<uint8_t>(negative ? 0xFF : 0x7F)};
  r[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative) r[5] |= 0x80;
  return r;
}

// An exponent byte of 0 means zero whatever the other bytes hold. Otherwise the mask drops the
// sign bit from the fraction: exponent 132 and fraction 0.25 give 1.25 * 2^3 = 10.
Extended ExtendedOfReal48(const TReal48& r) {
  if (r[0] == 0) return 0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= static_cast<uint64_t>(r[1 + i]) << (8 * i);
  fraction &= (uint64_t{1} << 39) - 1;
  const Extended m = 1 + static_cast<Extended>(fraction) / 549755813888.0L;
  const Extended v = std::ldexp(m, r[0] - 129);
  return (r[5] & 0x80) ? -v : v;
}

void CurveToImage(const TCurveRec& curve, uint8_t* image) {
  // Bytes that no field claims are written as zero, so equal records give equal images.
  std::memset(image, 0, kCurveRecordSize);
  TImagePut put{image};
  VisitCurve(put, curve);
  // These four flags tell that error values exist, not what they are. CurveFromImage does not read
  // them and leaves the curve's error lists as they were.
  put.U32(141, curve.XErrorPlus.empty() ? 0 : 1);
  put.U32(145, curve.YErrorPlus.empty() ? 0 : 1);
  put.U32(244, curve.XErrorMinus.empty() ? 0 : 1);
  put.U32(248, curve.YErrorMinus.empty() ? 0 : 1);
}

void CurveFromImage(const uint8_t* image, size_t size, TCurveRec& curve) {
  uint8_t full[kCurveRecordSize];
  CurveToImage(curve, full);
  // An image of 208 bytes ends just before XSide, so that field and those after it keep their
  // values. Bytes past the record size are ignored.
  std::memcpy(full, image, size < kCurveRecordSize ? size : kCurveRecordSize);
  TImageGet get{full};
  VisitCurve(get, curve);
}

void PlotSettingsToImage(const TPlotSettingsRec& settings, uint8_t* image) {
  std::memset(image, 0, kPlotSettingsSize);
  TImagePut put{image};
  VisitSettings(put, settings);
}

void PlotSettingsFromImage(const uint8_t* image, size_t size, TPlotSettingsRec& settings) {
  uint8_t full[kPlotSettingsSize];
  // As with curves, the present settings fill in for whatever a shorter image lacks.
  PlotSettingsToImage(settings, full);
  std::memcpy(full, image, size < kPlotSettingsSize ? size : kPlotSettingsSize);
  TImageGet get{full};
  VisitSettings(get, settings);
}

void PlotTextToImage(const TPlotTextRec& text, const std::string& chunk, uint8_t* image) {
  std::memset(image, 0, kPlotTextRecordSize);
  TImagePut put{image};
  put.Str(0, chunk, 80);
  VisitText(put, text);
}

// The chunk is returned to the caller and not stored in `text`. The empty chunk written first
// makes an image of no bytes return an empty string.
std::string PlotTextFromImage(const uint8_t* image, size_t size, TPlotTextRec& text) {
  uint8_t full[kPlotTextRecordSize];
  PlotTextToImage(text, "", full);
  std::memcpy(full, image, size < kPlotTextRecordSize ? size : kPlotTextRecordSize);
  TImageGet get{full};
  VisitText(get, text);
  std::string chunk;
  get.Str(0, chunk, 80);
  return chunk;
}

bool TPlotRec::SecondScaleExists(bool x) const {
  // Starts at the second curve, since the first one sets the main scales.
  for (size_t i = 1; i < Curves.size(); ++i)
    if ((x ? Curves[i]->XSide : Curves[i]->YSide) == 2) return true;
  return false;
}

// Looks for the stored number, not the list position, and takes the first match. The plot keeps
// ownership of the curve returned.
TCurveRec* TPlotRec::CurveNumbered(int32_t number) const {
  for (const auto& c : Curves)
    if (c->CurveNumber == number) return c.get();
  return nullptr;
}

std::unique_ptr<TCurveRec> CopyCurve(const TCurveRec& curve) { return std::make_unique<TCurveRec>(curve); }

void RemapPlotColumns(int32_t kind, const std::vector<std::pair<int32_t, int32_t>>& moves) {
  // Each column is looked up by its number before the move, so that no
  // column is moved twice.
  const auto moved = [&moves](int16_t column) {
    // With the moves 2 to 3 and 3 to 2, column 2 becomes 3 and stays there; applying the moves one
    // after another would turn it back into 2. A column without a move keeps its number.
    for (const auto& [from, to] : moves)
      if (from == column) return static_cast<int16_t>(to);
    return column;
  };
  for (const std::unique_ptr<TPlotRec>& plot : PlotList) {
    for (const std::unique_ptr<TCurveRec>& curve : plot->Curves) {
      // Column numbers have meaning within one kind of source, so curves from other kinds are left
      // alone.
      if (curve->Source != kind) continue;
      curve->XColumn = moved(curve->XColumn);
      curve->YColumn = moved(curve->YColumn);
    }
  }
}

}  // namespace ombrel
