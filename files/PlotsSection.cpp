// The plots section: every plot of the Plot window with its curves, value and
// error arrays, text items and title, drawn objects with their pictures, and
// its settings block. The reader upgrades the records of older files in the
// order the formats list the upgrades, and checks every count, size and
// length against the bytes present: a plot that does not hold what it
// announces is reported and removed, and the reading stops there unless
// Shift is held.
// Declared in files/ModelSections.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ColorTable.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumericUtils.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/TableStoreLink.h"
#include "files/ByteImage.h"
#include "files/ModelFiles.h"
#include "files/ModelSections.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// Upper bound for the length prefixes read from a file. A prefix beyond it counts as damage before
// a buffer is sized from it.
constexpr size_t kMaxStoredRecord = 4096;
// One text record holds a piece of this many characters. WriteTextItem cuts by it, WritePlot
// counts by it, and the two must agree.
constexpr size_t kChunk = 80;

// ----- writing

void WriteValues(TBinaryWriter& out, const std::vector<Extended>& values, int32_t n) {
  // The reader works out the array's length from NPoints alone, so a short or empty array is
  // filled up with zeros to exactly n values.
  for (int32_t i = 0; i < n; ++i) out.WriteExtended(i < static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(i)] : 0);
}

int32_t IntegralTabCount() {
  TTableWindow* w = TableWindow(tkIntegral);
  return w ? static_cast<int32_t>(w->RunTabs.size()) : 0;
}

// Turns the live table pointer back into the 1-based number that the file stores; UpgradeCurve
// does the reverse on reading. A pointer that is not in its list leaves the number as it was.
// Source 4 is checked against the Integral window's run tabs instead, where 0 to the tab count is
// accepted, and the remaining cases end at 0.
void RefreshSourceTableNumber(TCurveRec& c) {
  if (c.TableRef && c.Source >= 1 && c.Source <= 3 && TableLists[static_cast<size_t>(c.Source)]) {
    const TTableList& list = *TableLists[static_cast<size_t>(c.Source)];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c.TableRef) c.TableNumber = static_cast<int32_t>(i + 1);
  } else if (c.Source == 4) {
    if (c.TableNumber < 0 || c.TableNumber > IntegralTabCount()) c.TableNumber = 0;
  } else {
    c.TableNumber = 0;
  }
}

// Error values travel behind a repeat of the curve's record, first the X array, then the Y array.
// The length prefix is left out in the old layout and for the first error record of a curve with
// Source 1; ReadErrorValues expects exactly the same exception, so the two must change together.
void WriteErrorBarRecord(TBinaryWriter& out, const TCurveRec& c, bool second, bool old = false) {
  if (!old && (second || c.Source != 1)) out.WriteI32(static_cast<int32_t>(kCurveRecordSize));
  uint8_t image[kCurveRecordSize];
  CurveToImage(c, image);
  PutI16(image + 153, static_cast<int16_t>(-c.CurveNumber));
  PutI16(image + 169, 0);
  PutI16(image + 171, 0);
  out.WriteBytes(image, old ? kOldCurveRecordSize : kCurveRecordSize);
  // Both arrays are written even if only one axis has errors: the empty one goes out as zeros, and
  // the reader steps over it when its marker is not set.
  WriteValues(out, second ? c.XErrorMinus : c.XErrorPlus, c.NPoints);
  WriteValues(out, second ? c.YErrorMinus : c.YErrorPlus, c.NPoints);
}

// Text without characters or with no width or height is left out of the file. WritePlot uses this
// one test for both the count and the list of items, so the two cannot drift apart.
bool Storable(const TPlotTextRec& t) {
  return !t.TextString.empty() && t.TextRight != t.TextLeft && t.TextBottom != t.TextTop;
}

// A plot without a storable text gets one blank item of 1 x 1 pixel at its
// frame's corner, so that readers wanting two text records take the plot; the
// reader drops exactly this item.
TPlotTextRec BlankPlaceholder(const TPlotRec& plot) {
  TPlotTextRec t;
  t.TextLeft = plot.Settings.PlotRect.Left;
  t.TextTop = plot.Settings.PlotRect.Top;
  t.TextRight = static_cast<int16_t>(t.TextLeft + 1);
  t.TextBottom = static_cast<int16_t>(t.TextTop + 1);
  t.SavedPosition = {t.TextLeft, t.TextTop, t.TextRight, t.TextBottom};
  t.TextString = " ";
  return t;
}

bool IsBlankPlaceholder(const TPlotTextRec& t, const std::string& chunk) {
  return chunk == " " && t.TextRight - t.TextLeft == 1 && t.TextBottom - t.TextTop == 1 && t.LegendCurve == 0;
}

// Old files place the plot below no tab strip: the reader moves it down again.
int16_t WithoutTabStrip(int16_t y) { return static_cast<int16_t>(y - kPlotTabHeight); }

// Cuts a text into at most three records: 200 characters become 80, 80 and 40, the second and
// third with Continued set. Characters after the 240th are not written. An empty string would
// write no record at all, which Storable rules out beforehand.
void WriteTextItem(TBinaryWriter& out, const TPlotTextRec& t, bool old) {
  uint8_t image[kPlotTextRecordSize];
  const std::string& s = t.TextString;
  for (size_t from = 0; from < std::min<size_t>(s.size(), 3 * kChunk); from += kChunk) {
    TPlotTextRec part = t;
    part.Continued = from > 0 ? 1 : 0;
    if (old) {
      part.TextTop = WithoutTabStrip(part.TextTop);
      part.TextBottom = WithoutTabStrip(part.TextBottom);
    }
    PlotTextToImage(part, s.substr(from, kChunk), image);
    out.WriteBytes(image, old ? kOldPlotTextRecordSize : kPlotTextRecordSize);
  }
}

// The title is stored as one more text record, zero except for its characters and the mark.
// ReadTexts knows it by that mark, not by its position.
void WritePlotTitleRecord(TBinaryWriter& out, const std::string& title, bool old) {
  uint8_t image[kPlotTextRecordSize] = {};
  PutShort(image, title, kChunk);
  PutI16(image + 101, kTitleLegendMark);
  out.WriteBytes(image, old ? kOldPlotTextRecordSize : kPlotTextRecordSize);
}

// Old files hold an axis's interval as the number of intervals.
int16_t IntervalCount(Extended low, Extended high, Extended interval, int16_t held) {
  // Zero, infinite and NaN intervals give no count, so the count already held is kept. Otherwise
  // an axis from 0 to 100 with interval 20 gives 5.
  if (!(interval != 0) || !std::isfinite(interval)) return held;
  const Extended n = std::round((high - low) / interval);
  // The range test comes before the cast, since a tiny interval can give a count that does not fit
  // 16 bits.
  return std::isfinite(n) && n >= -32767 && n <= 32767 ? static_cast<int16_t>(n) : held;
}

// What the old layout keeps of a curve: its reader takes error values only
// behind the upper markers of a Parametric curve.
TCurveRec OldCurve(const TCurveRec& c) {
  TCurveRec stored = c;
  stored.XErrorMinus.clear();
  stored.YErrorMinus.clear();
  if (stored.Source != 1) stored.XErrorPlus.clear(), stored.YErrorPlus.clear();
  // UpgradeCurve reverses this on reading, dividing the axis range by the count to get the
  // interval back.
  stored.XDivisions = IntervalCount(c.XMin, c.XMax, c.XInterval, c.XDivisions);
  stored.YDivisions = IntervalCount(c.YMin, c.YMax, c.YInterval, c.YDivisions);
  return stored;
}

// Writes one plot in the order ReadPlot takes it: record count, curves with their values and
// errors, text count and texts with the title last, drawn objects, settings. The old layout uses
// shorter records without length prefixes and moves vertical positions up by the tab strip, always
// on copies so that the open plot keeps its own.
void WritePlot(TBinaryWriter& out, TPlotRec& plot, const std::string& caption, bool old) {
  int32_t records = 0;
  for (const auto& c : plot.Curves) {
    // One curve without points makes the whole plot go out as a bare zero count, because the
    // reader rejects such a curve. On reading, a zero count creates no plot.
    if (c->NPoints < 1) {
      records = 0;
      break;
    }
    // The count covers error records as well as curves: a curve with Source 1 and both upper and
    // lower errors counts 3 in the current layout and 2 in the old one, which has no lower errors.
    if (old) records += 1 + (c->Source == 1 && c->HasUpperErrors() ? 1 : 0);
    else records += 1 + (c->HasUpperErrors() ? 1 : 0) + (c->HasUpperErrors() && c->HasLowerErrors() ? 1 : 0);
  }
  out.WriteI16(static_cast<int16_t>(records));
  if (records == 0) return;
  for (auto& c : plot.Curves) {
    // Must run before the copy below, or the record would carry an outdated table number.
    RefreshSourceTableNumber(*c);
    // Error values stand only behind upper ones; lone lower ones are not stored.
    TCurveRec stored = old ? OldCurve(*c) : *c;
    if (!stored.HasUpperErrors()) stored.XErrorMinus.clear(), stored.YErrorMinus.clear();
    uint8_t image[kCurveRecordSize];
    CurveToImage(stored, image);
    if (!old) out.WriteI32(static_cast<int32_t>(kCurveRecordSize));
    out.WriteBytes(image, old ? kOldCurveRecordSize : kCurveRecordSize);
    WriteValues(out, c->XValues, c->NPoints);
    WriteValues(out, c->YValues, c->NPoints);
    if (stored.HasUpperErrors()) {
      WriteErrorBarRecord(out, stored, false, old);
      if (stored.HasLowerErrors()) WriteErrorBarRecord(out, stored, true);
    }
  }
  std::vector<const TPlotTextRec*> items;
  // Starts at 1 for the title record, which is written after the items.
  int32_t texts = 1;
  for (const auto& t : plot.TextItems) {
    if (!Storable(*t)) continue;
    items.push_back(t.get());
    // Must match the pieces WriteTextItem writes: 80 characters count 1, 81 count 2, 161 or more
    // count 3.
    texts += 1 + (t->TextString.size() > kChunk ? 1 : 0) + (t->TextString.size() > 2 * kChunk ? 1 : 0);
  }
  const TPlotTextRec placeholder = BlankPlaceholder(plot);
  if (items.empty()) {
    items.push_back(&placeholder);
    // Placeholder plus title. ReadTexts refuses a count below 2.
    texts = 2;
  }
  out.WriteI16(static_cast<int16_t>(texts));
  for (const TPlotTextRec* t : items) WriteTextItem(out, *t, old);
  WritePlotTitleRecord(out, caption, old);
  out.WriteI16(static_cast<int16_t>(plot.DrawObjects.size()));
  for (const auto& o : plot.DrawObjects) {
    TDrawObjectRec stored = *o;
    // The size in the record is taken from the bytes really held, so it agrees with the length
    // written in front of the picture.
    if (stored.Kind == okPicture) stored.PictureSize = static_cast<int32_t>(stored.Picture.size());
    if (old) {
      stored.Bounds.Top = WithoutTabStrip(stored.Bounds.Top);
      stored.Bounds.Bottom = WithoutTabStrip(stored.Bounds.Bottom);
    }
    uint8_t image[kDrawObjectSize];
    DrawObjectToImage(stored, image);
    out.WriteBytes(image, old ? kOldDrawObjectSize : kDrawObjectSize);
    if (stored.Kind == okPicture) {
      out.WriteI32(static_cast<int32_t>(stored.Picture.size()));
      out.WriteBytes(stored.Picture.data(), stored.Picture.size());
    }
  }
  TPlotSettingsRec settingsRec = plot.Settings;
  if (old) {
    settingsRec.PlotRect.Top = WithoutTabStrip(settingsRec.PlotRect.Top);
    settingsRec.PlotRect.Bottom = WithoutTabStrip(settingsRec.PlotRect.Bottom);
  } else {
    out.WriteI32(static_cast<int32_t>(kPlotSettingsSize));
  }
  uint8_t settings[kPlotSettingsSize];
  PlotSettingsToImage(settingsRec, settings);
  out.WriteBytes(settings, old ? kOldPlotSettingsSize : kPlotSettingsSize);
}

// ----- reading

class TPlotsReader {
 public:
  explicit TPlotsReader(TReadContext& rc) : rc_(rc), in_(rc.In), v_(rc.Version) {}
  // False: the section is damaged (its bytes do not hold what it announces).
  bool ReadPlot(int32_t plotNumber);

 private:
  // Asked before bytes are read or memory is reserved for them. The 64-bit argument keeps a
  // product of count and record size from wrapping round.
  bool Have(uint64_t n) const { return n <= in_.Remaining(); }
  bool ReadCurve(TPlotRec& plot, int32_t& counted, int32_t records);
  bool ReadValueArray(std::vector<Extended>& values, int32_t n, bool sixByte);
  bool ReadErrorValues(TCurveRec& c, bool xMarker, bool yMarker, bool second, size_t recordSize);
  void UpgradeCurve(TCurveRec& c, bool first, bool& upperX, bool& upperY, bool& lowerX, bool& lowerY);
  bool ReadTexts(TPlotRec& plot);
  bool ReadObjects(TPlotRec& plot);
  bool ReadSettings(TPlotRec& plot);
  void UpgradeSettings(TPlotRec& plot);

  TReadContext& rc_;
  TBinaryReader& in_;
  const double v_;
};

// Numbers are 1-based. A missing main program or a number outside its variable list gives an empty
// name.
std::string MainVariableName(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main || number < 1 || number > static_cast<int32_t>(main->Variables.size())) return "";
  return main->Variables[static_cast<size_t>(number - 1)].Name;
}

// True only for a list with at least one table, so the caller may take element 0.
bool TableKindExists(int32_t kind) {
  return kind >= 1 && kind <= 4 && TableLists[static_cast<size_t>(kind)] && !TableLists[static_cast<size_t>(kind)]->empty();
}

// Brings a curve record up to the current fields. The limits are not sorted and a file passes
// every block it falls under: version 4.0 runs through those for 4.896, 5.5, 6.572, 6.04, 4.04 and
// 4.64. The four flags tell ReadCurve which error arrays follow; clearing them here keeps it from
// looking for error records.
void TPlotsReader::UpgradeCurve(TCurveRec& c, bool first, bool& upperX, bool& upperY, bool& lowerX, bool& lowerY) {
  if (v_ < 4.896) {
    c.SymbolSize = 6;
    c.SymbolEvery = 1;
  }
  if (v_ < 5.5) {
    c.TableNumber = 0;
    c.TableRef = nullptr;
    // These versions get no table number from the record, so the curve is tied to the first table
    // of its kind, if there is one.
    if ((c.Source == 1 || c.Source == 2) && TableKindExists(c.Source)) {
      c.TableNumber = 1;
      c.TableRef = (*TableLists[static_cast<size_t>(c.Source)])[0].get();
    }
    c.ZName.clear();
    c.XSide = 1;
    c.ZColumn = 0;
    c.AllRows = 0;
    c.ErrorIdentical = 1;
    c.Reserved190 = {};
  }
  if (v_ < 6.572) {
    lowerX = lowerY = false;
    c.ErrorIdentical = 1;
    c.XPlusKind = c.YPlusKind = c.XMinusKind = c.YMinusKind = 0;
    c.XPlusTableKind = c.YPlusTableKind = c.XMinusTableKind = c.YMinusTableKind = 0;
    c.XPlusColumn = c.YPlusColumn = c.XMinusColumn = c.YMinusColumn = 0;
    c.XPlusTableNumber = c.YPlusTableNumber = c.XMinusTableNumber = c.YMinusTableNumber = 0;
    c.XPlusValue = c.YPlusValue = c.XMinusValue = c.YMinusValue = 0;
  }
  if (v_ < 6.04) {
    c.XSide = 1;
    c.ZColumn = 0;
    // The interval is derived from the number of divisions: 0 to 100 in 5 divisions gives 20. Zero
    // divisions give 1 instead of a division by zero.
    c.XInterval = c.XDivisions != 0 ? (c.XMax - c.XMin) / c.XDivisions : 1.0L;
    c.YInterval = c.YDivisions != 0 ? (c.YMax - c.YMin) / c.YDivisions : 1.0L;
  }
  // The plot's first curve goes to side 1 and the later ones to side 2.
  if (v_ < 3.41) c.YSide = first ? 1 : 2;
  if (v_ < 3.2) {
    c.Source = 1;
    c.XName = MainVariableName(c.XColumn);
    c.YName = MainVariableName(c.YColumn);
  }
  if (v_ < 4.04) c.LineValue = kReal48Minus999_9;
  if (v_ < 4.64) {
    upperX = upperY = false;
    c.XErrorBars = c.YErrorBars = 0;
  }
  if (v_ >= 5.5) {
    // A pointer from a file means nothing in this run, so it is cleared and looked up again from
    // the stored table number.
    c.TableRef = nullptr;
    const bool listed = c.Source >= 1 && c.Source <= 4 && TableLists[static_cast<size_t>(c.Source)];
    if (listed && c.TableNumber >= 1 &&
        c.TableNumber <= static_cast<int32_t>(TableLists[static_cast<size_t>(c.Source)]->size())) {
      c.TableRef = (*TableLists[static_cast<size_t>(c.Source)])[static_cast<size_t>(c.TableNumber - 1)].get();
    } else if (c.Source != 4) {
      // A number without a table is dropped, except for Source 4, whose number
      // RefreshSourceTableNumber checks against the Integral window's run tabs rather than a table
      // list.
      c.TableNumber = 0;
    }
  }
}

// Reads n values, where n must not be negative. The vector grows only after the bytes are known to
// be present, so a damaged count cannot ask for memory the file does not back.
bool TPlotsReader::ReadValueArray(std::vector<Extended>& values, int32_t n, bool sixByte) {
  // A six-byte real and its skipped word take the ten bytes of an extended.
  const uint64_t bytes = static_cast<uint64_t>(n) * 10;
  if (!Have(bytes)) return false;
  values.resize(static_cast<size_t>(n));
  if (sixByte) {
    for (int32_t i = 0; i < n; ++i) {
      TReal48 r;
      in_.ReadBytes(r.data(), 6);
      values[static_cast<size_t>(i)] = ExtendedOfReal48(r);
    }
    // The filler stands behind all the values, not between them: for 5 points, 30 bytes of reals
    // are followed by 20 skipped bytes.
    in_.Skip(static_cast<size_t>(4 * n));
  } else {
    for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = in_.ReadExtended();
  }
  return !in_.Failed();
}

// Counterpart of WriteErrorBarRecord. The first error record of a curve with Source 1 has no
// length prefix and takes the size of the curve's own record, passed in by ReadCurve; otherwise
// the prefix replaces that size.
bool TPlotsReader::ReadErrorValues(TCurveRec& c, bool xMarker, bool yMarker, bool second, size_t recordSize) {
  if (second || c.Source != 1) {
    if (!Have(4)) return false;
    const int32_t size = in_.ReadI32();
    if (size < 0 || static_cast<size_t>(size) > kMaxStoredRecord) return false;
    recordSize = static_cast<size_t>(size);
  }
  // Two arrays of ten bytes per point follow the record, so 50 points need 1000 bytes beyond it.
  // With both covered here, the reads below cannot run short.
  if (!Have(recordSize + 20ull * static_cast<uint64_t>(c.NPoints))) return false;
  // The record only repeats the curve already read, so nothing is taken from it.
  in_.Skip(recordSize);
  std::vector<Extended>& x = second ? c.XErrorMinus : c.XErrorPlus;
  std::vector<Extended>& y = second ? c.YErrorMinus : c.YErrorPlus;
  if (xMarker) ReadValueArray(x, c.NPoints, false);
  else in_.Skip(10 * static_cast<size_t>(c.NPoints));
  if (yMarker) ReadValueArray(y, c.NPoints, false);
  else in_.Skip(10 * static_cast<size_t>(c.NPoints));
  return !in_.Failed();
}

// Reads one curve and the error records behind it, and raises counted by 1 to 3. The curve joins
// the plot only when all its parts were read; on failure it is simply released.
bool TPlotsReader::ReadCurve(TPlotRec& plot, int32_t& counted, int32_t records) {
  // From 5.5 on, the record is preceded by its own length, which 0 stands for here. Earlier
  // versions have a fixed size.
  size_t size = v_ >= 5.5 ? 0 : (v_ >= 3 ? kOldCurveRecordSize : kOlderCurveRecordSize);
  if (size == 0) {
    if (!Have(4)) return false;
    const int32_t stored = in_.ReadI32();
    if (stored < 2 || static_cast<size_t>(stored) > kMaxStoredRecord) return false;
    size = static_cast<size_t>(stored);
  }
  if (!Have(size)) return false;
  // At least a full current record, padded with zeros, while exactly the stored size is consumed.
  // Shorter and longer records thus both leave the stream at the values.
  std::vector<uint8_t> record(std::max(size, kCurveRecordSize), 0);
  in_.ReadBytes(record.data(), size);
  auto curve = std::make_unique<TCurveRec>();
  uint8_t zero[kCurveRecordSize] = {};
  CurveFromImage(zero, kCurveRecordSize, *curve);
  // Records of files before 3 are read for their count only.
  CurveFromImage(record.data(), std::min(size, v_ >= 3 ? kCurveRecordSize : kOldCurveRecordSize), *curve);
  TCurveRec& c = *curve;
  if (v_ >= 3 && c.NPoints < 1) {
    ErrorNumber = 100;
    return false;
  }
  // Only files before 3 get here with a count below 1. It becomes 0, since ReadValueArray needs a
  // count that is not negative.
  const int32_t n = std::max<int32_t>(c.NPoints, 0);
  c.NPoints = static_cast<int16_t>(n);
  // A marker counts only if the stored record reaches its last byte: the one at 141 takes four
  // bytes and so needs a size of at least 145.
  bool upperX = size >= 145 && GetI32(&record[141]) != 0, upperY = size >= 149 && GetI32(&record[145]) != 0;
  bool lowerX = size >= 248 && GetI32(&record[244]) != 0, lowerY = size >= 252 && GetI32(&record[248]) != 0;
  UpgradeCurve(c, plot.Curves.empty(), upperX, upperY, lowerX, lowerY);
  // The names decide: the column numbers are looked up afresh in the first table of this kind, and
  // a name without a match keeps its stored number.
  if (c.Source == tkArrays && TableLists[tkArrays] && !TableLists[tkArrays]->empty()) {
    for (const auto& column : (*TableLists[tkArrays])[0]->ColumnList) {
      const std::string name = GetColumnName(column.get());
      if (!name.empty() && name == c.XName) c.XColumn = static_cast<int16_t>(column->Variable);
      if (!name.empty() && name == c.YName) c.YColumn = static_cast<int16_t>(column->Variable);
    }
  }
  const bool sixByte = v_ < 3.91 || !rc_.ModeLetter;
  if (!ReadValueArray(c.XValues, n, sixByte) || !ReadValueArray(c.YValues, n, sixByte)) return false;
  ++counted;
  // Before 6.572 only curves with Source 1 have error records. A marker that asks for a record
  // beyond the plot's announced count means damage; otherwise the next item's bytes would be read
  // as errors.
  if ((c.Source == 1 || v_ >= 6.572) && (upperX || upperY)) {
    if (counted >= records || !ReadErrorValues(c, upperX, upperY, false, size)) return false;
    ++counted;
    if (lowerX || lowerY) {
      if (counted >= records || !ReadErrorValues(c, lowerX, lowerY, true, size)) return false;
      ++counted;
    }
  }
  plot.Curves.push_back(std::move(curve));
  return true;
}

// Reads the text records, sorting out the title, joining continued pieces and dropping the blank
// placeholder. What remains becomes the plot's text items.
bool TPlotsReader::ReadTexts(TPlotRec& plot) {
  const size_t size = v_ >= 5.5 ? kPlotTextRecordSize : kOldPlotTextRecordSize;
  if (!Have(2)) return false;
  const int16_t count = in_.ReadI16();
  if (count < 2) {
    ErrorNumber = 100;
    return false;
  }
  if (!Have(static_cast<uint64_t>(count) * size)) return false;
  TPlotTextRec* last = nullptr;
  for (int32_t k = 1; k <= count; ++k) {
    // Zeroed for each record, so that the part a shorter old record does not fill reads as zero.
    uint8_t image[kPlotTextRecordSize] = {};
    in_.ReadBytes(image, size);
    auto item = std::make_unique<TPlotTextRec>();
    const std::string chunk = PlotTextFromImage(image, kPlotTextRecordSize, *item);
    item->TextString = chunk;
    if (v_ < 6.527) item->Continued = 0;
    if (item->LegendCurve == kTitleLegendMark) {
      plot.Title = chunk;
      continue;
    }
    // A piece is appended to the last item kept, up to 255 characters in all. Without an item
    // before it, it becomes an item of its own.
    if (item->Continued && last) {
      last->TextString = (last->TextString + chunk).substr(0, std::min<size_t>(255, last->TextString.size() + chunk.size()));
      continue;
    }
    if (IsBlankPlaceholder(*item, chunk)) continue;
    TPlotTextRec& t = *item;
    if (v_ < 5.5) {
      t.Reserved132 = t.MeasuredHeight = t.AnimationFrame = 0;
      t.Reserved138 = {};
      t.Continued = 0;
      t.Reserved123 = {};
    }
    if (v_ < 6.005) {
      t.VariableRef = 0;
      t.ShowName = t.ShowUnits = 1;
      t.AutoUpdate = 0;
    }
    // These files take their text positions from the record's place in the list, not from the
    // record. The fourth, for example, lands at left 200 and top 160 before the tab strip is
    // added.
    if (!rc_.ModeLetter) {
      t.FontSize = 12;
      t.ColorNo = 1;
      t.FontStyle = 1;
      t.TextRight = t.TextBottom = 999;
      switch (k) {
        case 1: t.TextLeft = 240, t.TextTop = 280; break;
        case 2: t.TextLeft = 40, t.TextTop = 140; break;
        case 3: t.TextLeft = 440, t.TextTop = 140; break;
        default: t.TextLeft = static_cast<int16_t>(25 * k + 100), t.TextTop = static_cast<int16_t>(25 * k + 60);
      }
      // Only these files put the third item beyond the frame with an opaque flag of no meaning.
      if (k == 3 && t.TextLeft > plot.Settings.PlotRect.Right) t.Opaque = 0;
    }
    t.TextFont.reset();
    t.Selected = 0;
    t.TextPlacedMark = 0;
    if (v_ < 5.507) {
      t.TextTop = static_cast<int16_t>(t.TextTop + kPlotTabHeight);
      t.TextBottom = static_cast<int16_t>(t.TextBottom + kPlotTabHeight);
    }
    plot.TextItems.push_back(std::move(item));
    // Stays valid while the list grows, because the list holds owning pointers and the items
    // themselves do not move.
    last = plot.TextItems.back().get();
  }
  return !in_.Failed();
}

bool TPlotsReader::ReadObjects(TPlotRec& plot) {
  // Files up to 4.015 have no object count here, so nothing may be read.
  if (v_ <= 4.015) return true;
  if (!Have(2)) return false;
  const int16_t count = in_.ReadI16();
  if (count < 0) return false;
  const size_t size = v_ >= 5.5 ? kDrawObjectSize : kOldDrawObjectSize;
  for (int32_t i = 0; i < count; ++i) {
    // Checked object by object, since pictures of varying length stand between the records.
    if (!Have(size)) return false;
    uint8_t image[kDrawObjectSize] = {};
    in_.ReadBytes(image, size);
    auto object = std::make_unique<TDrawObjectRec>();
    DrawObjectFromImage(image, kDrawObjectSize, *object);
    TDrawObjectRec& o = *object;
    if (o.Kind == okPicture) {
      if (!Have(4)) return false;
      const int32_t bytes = in_.ReadI32();
      if (bytes < 0 || !Have(static_cast<uint64_t>(bytes))) return false;
      std::vector<uint8_t> picture(static_cast<size_t>(bytes));
      in_.ReadBytes(picture.data(), picture.size());
      o.Picture = std::move(picture);
      o.PictureSize = bytes;
    } else {
      o.PictureSize = 0;
    }
    UpgradeDrawObject(o, v_);
    if (o.Kind == okLine) {
      // Earlier files have just been given size 3 by UpgradeDrawObject; here a stored size outside
      // 1 to 10 falls back to the same value.
      if (v_ >= 5.014 && (o.ArrowSize < 1 || o.ArrowSize > 10)) o.ArrowSize = 3;
      // A line whose ends coincide is stretched to a width of 10: with Left at 100, Right becomes
      // 110.
      if (o.Bounds.Right == o.Bounds.Left && o.Bounds.Bottom == o.Bounds.Top)
        o.Bounds.Right = static_cast<int16_t>(o.Bounds.Left + 10);
    }
    if (v_ < 5.507) {
      o.Bounds.Top = static_cast<int16_t>(o.Bounds.Top + kPlotTabHeight);
      o.Bounds.Bottom = static_cast<int16_t>(o.Bounds.Bottom + kPlotTabHeight);
    }
    plot.DrawObjects.push_back(std::move(object));
  }
  return !in_.Failed();
}

// Fills in what older settings blocks lack. The order matters: the frame is moved below the tab
// strip before the tool bar takes its top from it.
void TPlotsReader::UpgradeSettings(TPlotRec& plot) {
  TPlotSettingsRec& s = plot.Settings;
  if (v_ < 6.807) {
    s.AnimationMode = 0;
    s.AnimationSpeed = 50;
    s.AnimatePanelLeft = s.AnimatePanelTop = 0;
  }
  if (v_ < 6.516) s.TabColor = kButtonFaceColor;
  if (v_ < 6.511) s.Description.clear();
  if (v_ < 6.04) s.WhiteBackground = s.AxisColor[0];
  if (v_ < 5.507) {
    s.PlotRect.Top = static_cast<int16_t>(s.PlotRect.Top + kPlotTabHeight);
    s.PlotRect.Bottom = static_cast<int16_t>(s.PlotRect.Bottom + kPlotTabHeight);
  }
  if (v_ < 4.882) {
    s.ToolBarVisible = 1;
    s.ToolBarLeft = static_cast<int16_t>(s.PlotRect.Right + 50);
    s.ToolBarTop = s.PlotRect.Top;
  }
  if (v_ < 5.182) s.AxisAutoScale = {};
  if (v_ < 5.5) {
    s.Reserved79 = {};
    s.Reserved337 = 0;
    s.View3DFlags = {};
    s.Reserved349 = {};
    s.UpperAxisOffset = s.RightAxisOffset = 0;
    s.Reserved363 = {};
    s.WindowHeight = 300;
    s.WindowWidth = 400;
    s.View3DTrackBars = {};
    s.Reserved393 = {};
    s.AnimationSpeed = s.AnimatePanelLeft = s.AnimatePanelTop = 0;
    // Applies when the text records gave no title. The first curve's names give one such as "P vs
    // T"; failing that, a fluid number within the table gives the fluid's name. The result is cut
    // to the 80 characters a title record holds.
    if (plot.Title.empty()) {
      const TCurveRec* first = plot.FirstCurve();
      if (first && first->Source > 0) {
        plot.Title = first->YName + " vs " + first->XName;
      } else if (s.PropertyFluid > 0 && s.PropertyFluid < static_cast<int16_t>(FluidTable.size())) {
        plot.Title = FluidTable[static_cast<size_t>(s.PropertyFluid)].Name + " property plot";
      }
      plot.Title = plot.Title.substr(0, std::min<size_t>(80, plot.Title.size()));
    }
  }
}

// A block longer than the known settings is consumed whole but decoded only as far as the known
// size, and a shorter one is padded with zeros. Either way the next plot starts at the right byte.
bool TPlotsReader::ReadSettings(TPlotRec& plot) {
  size_t size = kOldPlotSettingsSize;
  if (v_ >= 5.5) {
    if (!Have(4)) return false;
    const int32_t stored = in_.ReadI32();
    if (stored < 0 || static_cast<size_t>(stored) > kMaxStoredRecord) return false;
    size = static_cast<size_t>(stored);
  }
  if (!Have(size)) return false;
  std::vector<uint8_t> block(std::max(size, kPlotSettingsSize), 0);
  in_.ReadBytes(block.data(), size);
  PlotSettingsFromImage(block.data(), std::min(size, kPlotSettingsSize), plot.Settings);
  UpgradeSettings(plot);
  return !in_.Failed();
}

bool TPlotsReader::ReadPlot(int32_t plotNumber) {
  if (!Have(2)) return false;
  const int16_t records = in_.ReadI16();
  if (records < 0) return false;
  if (records == 0) return true;
  TPlotWindow& window = PlotWindow();
  TPlotRec& plot = *window.CreateMPRPtr();
  // The plot being read is the last in the list, so the list's size is its 1-based number.
  auto fail = [&] {
    window.DisposePlot(static_cast<int32_t>(PlotList.size()));
    return false;
  };
  int32_t counted = 0;
  // The loop counts records, not curves: a curve with upper and lower errors uses up three of
  // them.
  while (counted < records) {
    if (!ReadCurve(plot, counted, records)) return fail();
  }
  // The curves were read only to be dropped, and the rest of the plot stays unread.
  // ReadPlotsSection expects a single plot from these versions, so no later plot depends on where
  // the stream stands.
  if (v_ < 3) {
    ShowAlert(GetMessageText(kMsgOldPlotNotRead), akInfoOK, false);
    OldPlotsDropped = true;
    window.DisposePlot(static_cast<int32_t>(PlotList.size()));
    return true;
  }
  if (!ReadTexts(plot) || !ReadObjects(plot) || !ReadSettings(plot)) return fail();
  // Set only now, because UpgradeSettings may have made up the title. WritePlot stores this
  // caption as the title, not plot.Title.
  window.TabCaptions[static_cast<size_t>(PlotList.size() - 1)] = plot.Title;
  // Must follow ReadSettings, whose title for old files may still need the stored fluid number.
  if (v_ < 4.04) plot.Settings.PropertyFluid = -1;
  AlignCurveAxes(plot);
  return true;
}

}  // namespace

// Curves on the same side share one scale, and the first curve on that side sets it: if it runs
// from 0 to 10 and a later one from 0 to 50, both end at 0 to 10. X and Y sides are handled
// separately.
void AlignCurveAxes(TPlotRec& plot) {
  const TCurveRec* xScale[3] = {};
  const TCurveRec* yScale[3] = {};
  for (auto& c : plot.Curves) {
    // Must come before the lookup, as the side is used as an index into an array whose slots 1 and
    // 2 are used.
    if (c->XSide != 1 && c->XSide != 2) c->XSide = 1;
    if (c->YSide != 1 && c->YSide != 2) c->YSide = 1;
    if (const TCurveRec* s = xScale[c->XSide]) {
      c->XMin = s->XMin, c->XMax = s->XMax, c->XInterval = s->XInterval;
      c->XDigits = s->XDigits, c->XFormat = s->XFormat;
    } else {
      xScale[c->XSide] = c.get();
    }
    if (const TCurveRec* s = yScale[c->YSide]) {
      c->YMin = s->YMin, c->YMax = s->YMax, c->YInterval = s->YInterval;
      c->YDigits = s->YDigits, c->YFormat = s->YFormat;
    } else {
      yScale[c->YSide] = c.get();
    }
  }
}

void UpgradeDrawObject(TDrawObjectRec& o, double version) {
  if (o.Kind == okLine && version < 5.014) {
    o.ArrowSize = 3;
    o.SingleArrow = 1;
  }
  if (version < 5.042) {
    // The old colour number is translated and then cleared. The version limit keeps newer objects,
    // which already hold full colours, from being overwritten.
    o.FillColor = PlotColor(o.LegacyFillColor);
    o.LegacyFillColor = 0;
    o.LineColor = PlotColor(o.LegacyLineColor);
    o.LegacyLineColor = 0;
  }
  if (version < 5.5) {
    o.SwappedX = o.SwappedY = o.Transparent = o.FillWindow = o.AnimationHidden = 0;
    o.Reserved80 = {};
    o.CoordinateVariables = {};
    o.AnimationFrame = 0;
    o.Reserved93 = 0;
    o.ObjectScale = 1.0f;
  }
}

void WritePlotsSection(TBinaryWriter& out, bool oldLayout) {
  TPlotWindow& window = PlotWindow();
  window.MPRFreshen(window.PlotNumber);
  // Each plot is written with the caption at the same index, so the shorter of the two lists sets
  // the count.
  const size_t count = std::min(PlotList.size(), window.TabCaptions.size());
  out.WriteI16(static_cast<int16_t>(count));
  for (size_t i = 0; i < count; ++i) WritePlot(out, *PlotList[i], window.TabCaptions[i], oldLayout);
}

// Replaces all open plots, which are gone even if the section turns out to be damaged. False means
// only that the plot count itself could not be read or was negative; a damaged plot is reported
// here, the plots before it stay, and the result is still true.
bool ReadPlotsSection(TReadContext& rc) {
  TPlotWindow& window = PlotWindow();
  window.DisposeAll();
  TPlotsReader reader(rc);
  int32_t plots = 1;
  // Other files carry no plot count and hold exactly one plot.
  if (rc.Version >= 3.9 && rc.ModeLetter) {
    if (rc.In.Remaining() < 2) return false;
    plots = rc.In.ReadI16();
    if (plots < 0) return false;
  }
  for (int32_t p = 1; p <= plots; ++p) {
    // ErrorNumber is part of the success test below, so an error left from earlier would condemn a
    // good plot.
    ClearError();
    // A failed plot has removed what it had read of itself.
    if (reader.ReadPlot(p) && ErrorNumber == 0) continue;
    RaiseError(kErrUnexpectedRead, "", "plot " + std::to_string(p) + " in " + rc.FileName);
    ShowAlert(GetMessageText(kErrUnexpectedRead), akWarningOK, false);
    // Shows the first of the plots that could be read before the decision to go on or stop.
    if (p > 1 && !PlotList.empty()) {
      window.TabIndex = 0;
      window.PlotTabControlChange();
    }
    // With nothing left to read, going on would only report each missing plot.
    if (!ShiftKeyDown() || rc.In.Remaining() == 0) break;
    ClearError();
  }
  if (!PlotList.empty()) {
    window.TabIndex = 0;
    window.PlotTabControlChange();
  }
  return true;
}

}  // namespace ombrel
