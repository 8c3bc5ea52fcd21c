/*
 * Wraps a raster picture as an enhanced metafile, and plays enhanced (EMF) and old-style (WMF)
 * metafiles onto a TCanvas. Playing first checks the header, then walks the records by their
 * stated sizes, handing each to a player that holds the mapping, the object table and the text
 * state. TRecordReader bounds the numeric reads to one record, and TObject and the style helpers
 * serve both formats. The players differ in mapping: EMF goes from logical to device units and
 * then to the destination, WMF straight from its window. Records change state that later ones use,
 * so order matters.
 */
#include "platform/EmfPicture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/TextCodec.h"

namespace ombrel {

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kHeaderSize = 88;
constexpr size_t kStretchFixed = 80;
constexpr size_t kInfoHeader = 40;
// A bitmap record larger than this is not drawn (a damaged count, not a picture).
constexpr int64_t kMaxDibPixels = int64_t{1} << 26;

// Overwrites bytes in place without growing the vector, so the caller must have sized it first.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Reads inside one record: every read checked against the record's size.
class TRecordReader {
 public:
  TRecordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Compares by subtraction, because at + n could wrap around for a damaged offset and seem to
  // fit.
  bool Has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
  // A read outside the record gives 0 instead of failing, so a caller that must tell a missing
  // field from a zero asks Has first.
  uint32_t U32(size_t at) const {
    if (!Has(at, 4)) return 0;
    return static_cast<uint32_t>(data_[at]) | (static_cast<uint32_t>(data_[at + 1]) << 8) |
           (static_cast<uint32_t>(data_[at + 2]) << 16) | (static_cast<uint32_t>(data_[at + 3]) << 24);
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  uint16_t U16(size_t at) const {
    if (!Has(at, 2)) return 0;
    return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8));
  }
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint8_t U8(size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  // The one accessor without a check: the caller must have passed Has for the whole span it will
  // read.
  const uint8_t* At(size_t at) const { return data_ + at; }
  size_t Size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// One slot of a metafile's object table; Kind says which of the other fields count, and None marks
// a free slot. The defaults describe a solid black pen or brush, which SelectStock builds on.
struct TObject {
  enum TKind { None, Pen, Brush, Font } Kind = None;
  TColorValue Color = 0;
  int32_t Width = 1;
  TPenStyle PenStyle = TPenStyle::Solid;
  TBrushStyle BrushStyle = TBrushStyle::Solid;
  TFontDescription FontValue;
};

// Only the low four bits hold the line style. Dash-dot and dash-dot-dot share one result because
// TPenStyle has no separate value for the second.
TPenStyle PenStyleOf(uint32_t style) {
  switch (style & 0x0F) {
    case 1: return TPenStyle::Dash;
    case 2: return TPenStyle::Dot;
    case 3:
    case 4: return TPenStyle::DashDot;
    case 5: return TPenStyle::Clear;
    default: return TPenStyle::Solid;
  }
}

// The hatch counts only for style 2; styles other than 1 and 2, such as patterns, become a solid
// fill.
TBrushStyle BrushStyleOf(uint32_t style, uint32_t hatch) {
  if (style == 1) return TBrushStyle::Clear;
  if (style != 2) return TBrushStyle::Solid;
  switch (hatch) {
    case 0: return TBrushStyle::Horizontal;
    case 1: return TBrushStyle::Vertical;
    case 2: return TBrushStyle::FDiagonal;
    case 3: return TBrushStyle::BDiagonal;
    case 4: return TBrushStyle::Cross;
    default: return TBrushStyle::DiagCross;
  }
}

// A colour reference's low three bytes are red, green, blue, as ours.
TColorValue ColorOf(uint32_t ref) { return ref & 0x00FFFFFF; }

// A device coordinate or size; damaged values stay in a range every canvas draws.
int32_t Clamp(double v) {
  // NaN and infinity have no integer value to round to, so they become 0 before the clamp.
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -1e7, 1e7)));
}

// Plays EMF records one at a time. Objects wait in the table in logical units and are scaled when
// selected, by the mapping in force at that moment; a later change of mapping does not touch a pen
// or font already on the canvas.
class TPlayer {
 public:
  TPlayer(TCanvas& canvas, const TRect& bounds, const TRect& dest, size_t handles)
      : canvas_(canvas), bounds_(bounds), dest_(dest), objects_(handles) {
    // The bounds include their last pixel, hence the + 1: bounds 0 to 99 drawn into a width of 200
    // give fx_ = 200 / 100 = 2. The floor of 1 keeps the division below from meeting zero.
    const double bw = std::max(bounds.Right - bounds.Left + 1, 1);
    const double bh = std::max(bounds.Bottom - bounds.Top + 1, 1);
    fx_ = (dest.Right - dest.Left) / bw;
    fy_ = (dest.Bottom - dest.Top) / bh;
  }

  // False ends the picture.
  bool Play(uint32_t type, const TRecordReader& r);

 private:
  // Modes 7 and 8 are the isotropic and anisotropic ones, the only two that use the extents here;
  // other modes just shift by the origins. The zero tests protect the divisions by winExt_.
  bool Scaled() const { return (mapMode_ == 7 || mapMode_ == 8) && winExt_.X != 0 && winExt_.Y != 0; }
  double DeviceX(double x) const {
    return Scaled() ? (x - winOrg_.X) * vpExt_.X / winExt_.X + vpOrg_.X : x - winOrg_.X + vpOrg_.X;
  }
  double DeviceY(double y) const {
    return Scaled() ? (y - winOrg_.Y) * vpExt_.Y / winExt_.Y + vpOrg_.Y : y - winOrg_.Y + vpOrg_.Y;
  }
  // Logical to device, then device to destination. With a window extent of 1000, a viewport extent
  // of 100, bounds 0 to 99 and a destination 200 wide starting at 10, x = 500 becomes 50 and then
  // 10 + 50 * 2 = 110.
  TPoint Map(double x, double y) const {
    return {Clamp(dest_.Left + (DeviceX(x) - bounds_.Left) * fx_), Clamp(dest_.Top + (DeviceY(y) - bounds_.Top) * fy_)};
  }
  // Absolute, since an extent may be negative to flip an axis while a pen width or font size must
  // keep its sign.
  double ScaleX() const { return std::fabs(fx_ * (Scaled() ? static_cast<double>(vpExt_.X) / winExt_.X : 1.0)); }
  double ScaleY() const { return std::fabs(fy_ * (Scaled() ? static_cast<double>(vpExt_.Y) / winExt_.Y : 1.0)); }
  TObject* ObjectAt(uint32_t index) {
    // Index 0 stands for the metafile itself in this format, so that slot is never handed out.
    // Callers skip the record on nullptr and go on playing.
    if (index == 0 || index >= objects_.size()) return nullptr;
    return &objects_[index];
  }
  void SelectPen(const TObject& pen);
  void SelectBrush(const TObject& brush);
  void SelectFont(const TObject& font);
  void SelectStock(uint32_t index);
  bool Points16(const TRecordReader& r, std::vector<TPoint>& points) const;
  bool StretchDIBits(const TRecordReader& r);
  bool TextOutW(const TRecordReader& r);

  TCanvas& canvas_;
  TRect bounds_, dest_;
  double fx_ = 1, fy_ = 1;
  std::vector<TObject> objects_;
  uint32_t mapMode_ = 1;
  TPoint winOrg_, vpOrg_, winExt_{1, 1}, vpExt_{1, 1};
  TColorValue textColor_ = kBlack;
  // Already scaled, and kept so that a change of text colour can set the same font again.
  TFontDescription font_;
  bool fontSelected_ = false;
};

void TPlayer::SelectPen(const TObject& pen) {
  // A thin pen in a shrunken picture would round to 0, so at least one pixel is kept.
  const int32_t width = std::max(1, Clamp(pen.Width * ScaleX()));
  canvas_.SetPen(pen.Color, width);
  canvas_.SetPenStyle(pen.PenStyle);
}

void TPlayer::SelectBrush(const TObject& brush) { canvas_.SetBrush(brush.Color, brush.BrushStyle); }

void TPlayer::SelectFont(const TObject& font) {
  font_ = font.FontValue;
  // ScaleY is never negative, so the sign of Height survives, and with it the meaning of a
  // negative height as character height.
  font_.Height = Clamp(font_.Height * ScaleY());
  font_.Width = Clamp(font_.Width * ScaleX());
  fontSelected_ = true;
  canvas_.SetFont(font_, textColor_);
}

void TPlayer::SelectStock(uint32_t index) {
  TObject o;
  // The top bit only marks a stock object; the rest is its number. Each case sets just what
  // differs from the defaults of TObject, so the clear brush and the clear pen need no colour.
  switch (index & 0x7FFFFFFF) {
    case 0: o.Color = kWhite; SelectBrush(o); break;
    case 1: o.Color = MakeColor(192, 192, 192); SelectBrush(o); break;
    case 2: o.Color = MakeColor(128, 128, 128); SelectBrush(o); break;
    case 3: o.Color = MakeColor(64, 64, 64); SelectBrush(o); break;
    case 4: o.Color = kBlack; SelectBrush(o); break;
    case 5: o.BrushStyle = TBrushStyle::Clear; SelectBrush(o); break;
    case 6: o.Color = kWhite; SelectPen(o); break;
    case 7: o.Color = kBlack; SelectPen(o); break;
    case 8: o.PenStyle = TPenStyle::Clear; SelectPen(o); break;
    default: break;  // stock fonts and palettes keep what is selected
  }
}

bool TPlayer::Points16(const TRecordReader& r, std::vector<TPoint>& points) const {
  // Type, Size, Bounds (16), Count, then Count points of two int16.
  const uint32_t count = r.U32(24);
  // The Has test comes first so that Size() - 28 cannot wrap. Dividing the room by 4 instead of
  // multiplying the count avoids an overflow, and it stops a damaged count before the resize
  // allocates for it.
  if (!r.Has(28, 0) || count > (r.Size() - 28) / 4) return false;
  points.resize(count);
  for (uint32_t i = 0; i < count; ++i) points[i] = Map(r.I16(28 + 4 * i), r.I16(30 + 4 * i));
  return true;
}

// Draws an uncompressed bitmap record. False means damaged or unusable data and ends the whole
// picture; true without drawing means a form that is merely skipped.
bool TPlayer::StretchDIBits(const TRecordReader& r) {
  if (!r.Has(0, kStretchFixed)) return false;
  const int32_t xDest = r.I32(24), yDest = r.I32(28);
  const int32_t xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
  const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
  const uint32_t usage = r.U32(64);
  const int32_t cxDest = r.I32(72), cyDest = r.I32(76);
  // Both offsets count from the start of the record. At least 40 bytes of bitmap header are
  // required, which covers the header fields read below.
  if (cbBmi < kInfoHeader || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return false;
  const int32_t width = r.I32(offBmi + 4);
  const int32_t rawHeight = r.I32(offBmi + 8);
  const uint32_t bits = r.U16(offBmi + 14);
  const uint32_t compression = r.U32(offBmi + 16);
  // INT32_MIN is refused because it has no positive counterpart, so the negation on the next line
  // would overflow. A negative height marks rows stored from the top down.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || compression != 0) return false;
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (static_cast<int64_t>(width) * height > kMaxDibPixels) return false;
  if (bits != 8 && bits != 24 && bits != 32) return true;  // not drawn, not damaged
  const uint32_t headerSize = r.U32(offBmi);
  // The header may be longer than 40 bytes; the palette begins after its stated size, so that size
  // must lie within cbBmi.
  if (headerSize < kInfoHeader || headerSize > cbBmi) return false;
  std::vector<TColorValue> palette;
  if (bits == 8) {
    // A nonzero usage means the table does not hold plain RGB colours, so the bitmap is skipped.
    if (usage != 0) return true;
    uint32_t used = r.U32(offBmi + 32);
    // Zero stands for the full table of 8-bit colours. With a 40-byte header, 256 entries need 40
    // + 1024 = 1064 bytes in cbBmi.
    if (used == 0 || used > 256) used = 256;
    if (static_cast<uint64_t>(headerSize) + 4ull * used > cbBmi) return false;
    for (uint32_t i = 0; i < used; ++i) {
      const size_t at = offBmi + headerSize + 4 * i;
      // Palette entries are stored blue, green, red and an unused byte, hence the reversed
      // offsets.
      palette.push_back(MakeColor(r.U8(at + 2), r.U8(at + 1), r.U8(at)));
    }
  }
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 =
  // 4 units, or 16 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // This check is what allows the raw row pointers below: they go through At, which checks
  // nothing.
  if (stride * static_cast<uint64_t>(height) > cbBits) return false;
  // The source rectangle, kept inside the bitmap.
  const int32_t sx0 = std::clamp(xSrc, 0, width), sy0 = std::clamp(ySrc, 0, height);
  // The sum is taken in 64 bits because offset plus size may pass the int32 range. With width 100,
  // an offset of 90 and a size of 20 end at 100.
  const int32_t sx1 = std::clamp(static_cast<int32_t>(std::min<int64_t>(int64_t{xSrc} + cxSrc, width)), sx0, width);
  const int32_t sy1 = std::clamp(static_cast<int32_t>(std::min<int64_t>(int64_t{ySrc} + cySrc, height)), sy0, height);
  TRasterImage image;
  // When no image can be made for this size, only this bitmap is left out and playing continues.
  if (!MakeRasterImage(sx1 - sx0, sy1 - sy0, image)) return true;
  for (int32_t y = sy0; y < sy1; ++y) {
    // Rows of a bottom-up bitmap are stored from the last; the source
    // rectangle counts from the bitmap's top either way.
    const int32_t storedRow = rawHeight > 0 ? height - 1 - y : y;
    // In a bottom-up bitmap of height 10, the top row y = 0 is stored row 9.
    const uint8_t* row = r.At(offBits) + stride * static_cast<uint64_t>(storedRow);
    for (int32_t x = sx0; x < sx1; ++x) {
      uint8_t red, green, blue;
      if (bits == 8) {
        const uint8_t i = row[x];
        // An index beyond a short palette is painted black.
        const TColorValue c = i < palette.size() ? palette[i] : kBlack;
        red = static_cast<uint8_t>(c), green = static_cast<uint8_t>(c >> 8), blue = static_cast<uint8_t>(c >> 16);
      } else {
        // Three or four bytes a pixel; the fourth byte of a 32-bit pixel is ignored.
        const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
        blue = p[0], green = p[1], red = p[2];
      }
      uint8_t* to = image.Pixels.data() + image.Offset(x - sx0, y - sy0);
      to[0] = red, to[1] = green, to[2] = blue;
    }
  }
  const TPoint a = Map(xDest, yDest);
  // Added as doubles, since position plus size could overflow int32.
  const TPoint b = Map(static_cast<double>(xDest) + cxDest, static_cast<double>(yDest) + cyDest);
  // A negative size or a flipped axis makes b lie before a, so the corners are put in order for
  // the canvas.
  canvas_.StretchDraw({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, image);
  return true;
}

bool TPlayer::TextOutW(const TRecordReader& r) {
  // Type, Size, Bounds (16), graphics mode, two scales, then the text record:
  // reference point, character count, string offset, options, rectangle, offDx.
  if (!r.Has(0, 76)) return false;
  const int32_t x = r.I32(36), y = r.I32(40);
  const uint32_t chars = r.U32(44), offString = r.U32(48);
  // Limiting chars to half the record size comes before the reserve, so a damaged count cannot ask
  // for a huge string.
  if (chars > r.Size() / 2 || !r.Has(offString, static_cast<size_t>(chars) * 2)) return false;
  std::string text;
  text.reserve(chars);
  for (uint32_t i = 0; i < chars; ++i) {
    const uint16_t unit = r.U16(offString + 2 * i);
    // Each half of a surrogate pair, like any character outside Windows-1252, turns into one '?',
    // so a pair shows as two.
    const int byte = unit >= 0xD800 && unit <= 0xDFFF ? -1 : Win1252ByteOf(unit);
    text += byte < 0 ? '?' : static_cast<char>(byte);
  }
  const TPoint p = Map(x, y);
  canvas_.TextOut(p.X, p.Y, text);
  return true;
}

// Carries out one record, whose fields start at offset 8 after type and size. False comes from a
// record too short for its fields or from damaged data; unknown types and bad object indexes
// return true and are passed over.
bool TPlayer::Play(uint32_t type, const TRecordReader& r) {
  switch (type) {
    case emrSetWindowExtEx:
    case emrSetWindowOrgEx:
    case emrSetViewportExtEx:
    case emrSetViewportOrgEx: {
      if (!r.Has(0, 16)) return false;
      const TPoint v{r.I32(8), r.I32(12)};
      if (type == emrSetWindowExtEx) winExt_ = v;
      else if (type == emrSetWindowOrgEx) winOrg_ = v;
      else if (type == emrSetViewportExtEx) vpExt_ = v;
      else vpOrg_ = v;
      return true;
    }
    case emrSetMapMode:
      if (!r.Has(0, 12)) return false;
      mapMode_ = r.U32(8);
      return true;
    case emrSetTextColor:
      if (!r.Has(0, 12)) return false;
      textColor_ = ColorOf(r.U32(8));
      // The canvas takes the colour together with the font, so the font must be set again or later
      // text would keep the old colour. Before any font is selected, the colour waits in
      // textColor_ for SelectFont.
      if (fontSelected_) canvas_.SetFont(font_, textColor_);
      return true;
    case emrMoveToEx:
    case emrLineTo: {
      if (!r.Has(0, 16)) return false;
      const TPoint p = Map(r.I32(8), r.I32(12));
      if (type == emrMoveToEx) canvas_.MoveTo(p.X, p.Y);
      else canvas_.LineTo(p.X, p.Y);
      return true;
    }
    case emrPolyline16:
    case emrPolygon16: {
      std::vector<TPoint> points;
      if (!Points16(r, points)) return false;
      if (type == emrPolyline16) canvas_.Polyline(points);
      else canvas_.Polygon(points);
      return true;
    }
    case emrRectangle:
    case emrEllipse: {
      if (!r.Has(0, 24)) return false;
      const TPoint a = Map(r.I32(8), r.I32(12)), b = Map(r.I32(16), r.I32(20));
      const TRect box{a.X, a.Y, b.X, b.Y};
      // A round rectangle with zero corners, because RoundRect both outlines with the pen and
      // fills with the brush.
      if (type == emrRectangle) canvas_.RoundRect(box, 0, 0);
      else canvas_.Ellipse(box);
      return true;
    }
    case emrCreatePen: {
      if (!r.Has(0, 28)) return false;
      TObject* o = ObjectAt(r.U32(8));
      if (!o) return true;
      *o = {};
      o->Kind = TObject::Pen;
      o->PenStyle = PenStyleOf(r.U32(12));
      // The width is the x of a point; its y at offset 20 is not used. A width of 0 becomes 1.
      o->Width = std::clamp(r.I32(16), 1, 1000);
      o->Color = ColorOf(r.U32(24));
      return true;
    }
    case emrCreateBrushIndirect: {
      if (!r.Has(0, 24)) return false;
      TObject* o = ObjectAt(r.U32(8));
      if (!o) return true;
      *o = {};
      o->Kind = TObject::Brush;
      o->BrushStyle = BrushStyleOf(r.U32(12), r.U32(20));
      o->Color = ColorOf(r.U32(16));
      return true;
    }
    case emrExtCreateFontIndirectW: {
      // The index, then the logical font: height, width, escapement,
      // orientation, weight, four bytes of style, four of precision and
      // family, and 32 UTF-16 units of face name.
      if (!r.Has(0, 104)) return false;
      TObject* o = ObjectAt(r.U32(8));
      if (!o) return true;
      *o = {};
      o->Kind = TObject::Font;
      TFontDescription& f = o->FontValue;
      f.Height = std::clamp(r.I32(12), -10000, 10000);
      f.Width = std::clamp(r.I32(16), -10000, 10000);
      // The remainder keeps its sign: 3700 becomes 100 and -900 stays -900.
      f.Escapement = r.I32(20) % 3600;
      f.Orientation = r.I32(24) % 3600;
      f.Weight = std::clamp(r.I32(28), 0, 1000);
      f.Italic = r.U8(32) != 0;
      f.Underline = r.U8(33) != 0;
      f.StrikeOut = r.U8(34) != 0;
      f.CharSet = r.U8(35);
      for (size_t i = 0; i < 32; ++i) {
        // The name starts at 12 + 28 = 40 and its 32 units end at 104, the size checked above. A
        // name that fills them all has no closing zero.
        const uint16_t unit = r.U16(40 + 2 * i);
        if (unit == 0) break;
        const int byte = Win1252ByteOf(unit);
        f.Face += byte < 0 ? '?' : static_cast<char>(byte);
      }
      return true;
    }
    case emrSelectObject: {
      if (!r.Has(0, 12)) return false;
      const uint32_t index = r.U32(8);
      // The top bit separates stock objects from slots of the table, so it is tested before
      // ObjectAt.
      if (index & 0x80000000u) {
        SelectStock(index);
        return true;
      }
      const TObject* o = ObjectAt(index);
      if (!o) return true;
      if (o->Kind == TObject::Pen) SelectPen(*o);
      else if (o->Kind == TObject::Brush) SelectBrush(*o);
      else if (o->Kind == TObject::Font) SelectFont(*o);
      return true;
    }
    case emrDeleteObject: {
      if (!r.Has(0, 12)) return false;
      // Only the slot is cleared. The canvas and font_ hold their own values, so what was selected
      // from it stays in use.
      if (TObject* o = ObjectAt(r.U32(8))) *o = {};
      return true;
    }
    case emrStretchDIBits: return StretchDIBits(r);
    case emrExtTextOutW: return TextOutW(r);
    default: return true;
  }
}

// Checks the fixed header and hands back what playing needs. The headerSize it returns is also the
// offset of the first record, and it must be a multiple of 4 within the data.
bool ReadHeader(const uint8_t* data, size_t size, TRect& bounds, size_t& handles, size_t& headerSize) {
  const TRecordReader r(data, size);
  // The size is tested before any field is read, so the fields below lie within the 88 bytes.
  if (!data || size < kHeaderSize || r.U32(0) != emrHeader || r.U32(40) != kEmfSignature) return false;
  headerSize = r.U32(4);
  if (headerSize < kHeaderSize || headerSize > size || headerSize % 4 != 0) return false;
  bounds = {r.I32(8), r.I32(12), r.I32(16), r.I32(20)};
  handles = r.U16(56);
  return true;
}

}  // namespace

// Writes three records: the header, one bitmap record holding the whole image, and the end. An
// image of 2 × 2 has 8-byte rows and 16 bytes of pixels, so the bitmap record takes 80 + 40 + 16 =
// 136 and the file 88 + 136 + 20 = 244 bytes.
std::vector<uint8_t> EmfOfRaster(const TRasterImage& image) {
  // An image whose pixel buffer is shorter than its stated height gives an empty result instead of
  // a read past the buffer.
  if (image.Empty() || image.Pixels.size() < image.Offset(0, image.Height)) return {};
  const uint32_t w = static_cast<uint32_t>(image.Width), h = static_cast<uint32_t>(image.Height);
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  const size_t bitsSize = stride * h;
  const size_t stretchSize = kStretchFixed + kInfoHeader + bitsSize;
  const size_t total = kHeaderSize + stretchSize + 20;
  // Zero-filled, so fields that are not written below, and the padding at the end of rows, are 0.
  std::vector<uint8_t> out(total, 0);
  // Header: bounds in device pixels (inclusive), frame in hundredths of a
  // millimetre at 96 pixels per inch, a 1920 × 1080 reference device.
  Put32(out, 0, emrHeader);
  Put32(out, 4, kHeaderSize);
  Put32(out, 16, w - 1);
  Put32(out, 20, h - 1);
  // Adding 48 rounds to nearest, and the 1 comes off because the frame is inclusive too: 96 pixels
  // give 2540 - 1 = 2539.
  Put32(out, 32, static_cast<uint32_t>((static_cast<uint64_t>(w) * 2540 + 48) / 96 - 1));
  Put32(out, 36, static_cast<uint32_t>((static_cast<uint64_t>(h) * 2540 + 48) / 96 - 1));
  Put32(out, 40, kEmfSignature);
  Put32(out, 44, 0x10000);
  Put32(out, 48, static_cast<uint32_t>(total));
  // The record count, followed by a handle count of 1 for the reserved slot 0, as no objects are
  // created.
  Put32(out, 52, 3);
  Put16(out, 56, 1);
  Put32(out, 72, 1920);
  Put32(out, 76, 1080);
  // The reference device's size in millimetres: 1920 pixels over 508 mm is 96 per inch, matching
  // the frame above.
  Put32(out, 80, 508);
  Put32(out, 84, 286);
  size_t at = kHeaderSize;
  Put32(out, at, emrStretchDIBits);
  Put32(out, at + 4, static_cast<uint32_t>(stretchSize));
  Put32(out, at + 16, w - 1);
  Put32(out, at + 20, h - 1);
  Put32(out, at + 40, w);
  Put32(out, at + 44, h);
  Put32(out, at + 48, kStretchFixed);
  Put32(out, at + 52, kInfoHeader);
  // Offsets here count from the start of this record: fixed part, bitmap header, then pixels.
  Put32(out, at + 56, kStretchFixed + kInfoHeader);
  Put32(out, at + 60, static_cast<uint32_t>(bitsSize));
  Put32(out, at + 68, 0x00CC0020);  // SRCCOPY
  Put32(out, at + 72, w);
  Put32(out, at + 76, h);
  const size_t info = at + kStretchFixed;
  Put32(out, info, kInfoHeader);
  Put32(out, info + 4, w);
  Put32(out, info + 8, h);
  Put16(out, info + 12, 1);
  Put16(out, info + 14, 24);
  Put32(out, info + 20, static_cast<uint32_t>(bitsSize));
  const size_t bits = info + kInfoHeader;
  for (uint32_t y = 0; y < h; ++y) {
    // The height is written positive, which means bottom-up storage, so image row 0 goes to the
    // last stored row. The loop below also turns red, green, blue into blue, green, red.
    uint8_t* row = out.data() + bits + stride * (h - 1 - y);
    const uint8_t* from = image.Pixels.data() + image.Offset(0, static_cast<int32_t>(y));
    for (uint32_t x = 0; x < w; ++x, from += 3) {
      *row++ = from[2];
      *row++ = from[1];
      *row++ = from[0];
    }
  }
  at += stretchSize;
  Put32(out, at, emrEof);
  Put32(out, at + 4, 20);
  Put32(out, at + 12, 16);
  // The end record closes by repeating its own size.
  Put32(out, at + 16, 20);
  return out;
}

bool EmfPictureSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  TRect bounds;
  size_t handles = 0, headerSize = 0;
  if (!ReadHeader(data, size, bounds, handles, headerSize)) return false;
  // Computed in 64 bits, as extreme bounds would overflow int32. Bounds 0 to 99 give 100; reversed
  // bounds give 0 or less and are held at 0.
  width = static_cast<int32_t>(std::clamp<int64_t>(int64_t{bounds.Right} - bounds.Left + 1, 0, 32767));
  height = static_cast<int32_t>(std::clamp<int64_t>(int64_t{bounds.Bottom} - bounds.Top + 1, 0, 32767));
  return true;
}

// False only for an unusable header. Damage met later just stops the loop, what was drawn so far
// stays, and the result is still true.
bool PlayEmf(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& dest) {
  TRect bounds;
  size_t handles = 0, at = 0;
  if (!ReadHeader(data, size, bounds, handles, at)) return false;
  // Reversed or enormous bounds are replaced by the size of the destination, so that one device
  // unit becomes one destination pixel.
  if (int64_t{bounds.Right} - bounds.Left > 1'000'000 || int64_t{bounds.Bottom} - bounds.Top > 1'000'000 ||
      bounds.Right < bounds.Left || bounds.Bottom < bounds.Top)
    bounds = {0, 0, dest.Right - dest.Left - 1, dest.Bottom - dest.Top - 1};
  TPlayer player(canvas, bounds, dest, handles);
  while (size - at >= 8) {
    const TRecordReader head(data + at, size - at);
    const uint32_t type = head.U32(0), recordSize = head.U32(4);
    // The minimum of 8 guarantees that the loop moves on, since a size of 0 would repeat the same
    // record for ever; the last test keeps the record inside the data.
    if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - at) break;
    if (type == emrEof) break;
    if (!player.Play(type, TRecordReader(data + at, recordSize))) break;
    at += recordSize;
  }
  return true;
}

}  // namespace ombrel

namespace ombrel {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
// More object slots than this is a damaged header, not a picture.
constexpr uint16_t kMaxWmfObjects = 4096;

enum TWmfRecord : uint16_t {
  wmfEof = 0x0000,
  wmfSetTextColor = 0x0209,
  wmfSetWindowOrg = 0x020B,
  wmfSetWindowExt = 0x020C,
  wmfLineTo = 0x0213,
  wmfMoveTo = 0x0214,
  wmfSelectObject = 0x012D,
  wmfDeleteObject = 0x01F0,
  wmfCreatePen = 0x02FA,
  wmfCreateFont = 0x02FB,
  wmfCreateBrush = 0x02FC,
  wmfPolygon = 0x0324,
  wmfPolyline = 0x0325,
  wmfEllipse = 0x0418,
  wmfRectangle = 0x041B,
  wmfTextOut = 0x0521,
  wmfRoundRect = 0x061C,
  wmfExtTextOut = 0x0A32,
};

// Plays WMF records one at a time. Parameters start at offset 6, after a 32-bit size and the
// function number, and are mostly stored in reverse, y before x. Play returns nothing: a record
// that cannot be used is passed over and the next one still runs.
class TWmfPlayer {
 public:
  TWmfPlayer(TCanvas& canvas, const TRect& dest, size_t objects, std::optional<TRect> window)
      : canvas_(canvas), dest_(dest), objects_(objects) {
    // The placeable bounds serve as the window until the records set their own; without either,
    // the zero extents give a scale of 1.
    if (window) {
      org_ = {window->Left, window->Top};
      ext_ = {window->Right - window->Left, window->Bottom - window->Top};
    }
  }

  void Play(uint16_t function, const TRecordReader& r) {
    switch (function) {
      case wmfSetWindowOrg: org_ = {r.I16(8), r.I16(6)}; break;
      case wmfSetWindowExt: ext_ = {r.I16(8), r.I16(6)}; break;
      case wmfSetTextColor: textColor_ = ColorOf(r.U32(6)); break;
      case wmfMoveTo: canvas_.MoveTo(MapX(r.I16(8)), MapY(r.I16(6))); break;
      case wmfLineTo: canvas_.LineTo(MapX(r.I16(8)), MapY(r.I16(6))); break;
      case wmfRectangle: canvas_.RoundRect(Box(r), 0, 0); break;
      case wmfEllipse: canvas_.Ellipse(Box(r)); break;
      case wmfRoundRect: {
        // The corner height and width come first, so the box starts at 10. A flipped axis makes
        // the scale negative, hence the absolute values.
        canvas_.RoundRect(Box(r, 10), Clamp(std::fabs(r.I16(8) * Fx())), Clamp(std::fabs(r.I16(6) * Fy())));
        break;
      }
      case wmfPolygon:
      case wmfPolyline: {
        const size_t n = r.U16(6);
        if (!r.Has(8, n * 4)) return;
        std::vector<TPoint> points(n);
        // Points are stored x first, unlike the parameters of most other records here.
        for (size_t i = 0; i < n; ++i) points[i] = {MapX(r.I16(8 + 4 * i)), MapY(r.I16(10 + 4 * i))};
        if (function == wmfPolygon) canvas_.Polygon(points);
        else canvas_.Polyline(points);
        break;
      }
      case wmfCreatePen: {
        TObject o;
        o.Kind = TObject::Pen;
        o.PenStyle = PenStyleOf(r.U16(6));
        o.Width = std::max<int32_t>(1, r.I16(8));
        o.Color = ColorOf(r.U32(12));
        Add(o);
        break;
      }
      case wmfCreateBrush: {
        TObject o;
        o.Kind = TObject::Brush;
        o.BrushStyle = BrushStyleOf(r.U16(6), r.U16(12));
        o.Color = ColorOf(r.U32(8));
        Add(o);
        break;
      }
      case wmfCreateFont: {
        TObject o;
        o.Kind = TObject::Font;
        // Scaled when created, not when selected as in TPlayer, so the window must be set
        // beforehand. The sign is forced negative to mean character height.
        o.FontValue.Height = -std::abs(Clamp(r.I16(6) * Fy()));
        o.FontValue.Escapement = r.I16(10);
        o.FontValue.Weight = r.I16(14);
        o.FontValue.Italic = r.U8(16) != 0;
        o.FontValue.Underline = r.U8(17) != 0;
        std::string face;
        // The name ends at a NUL, after 32 bytes or at the end of the record, whichever comes
        // first.
        for (size_t i = 24; i < 56 && r.Has(i, 1) && r.U8(i) != 0; ++i) face += static_cast<char>(r.U8(i));
        o.FontValue.Face = face;
        Add(o);
        break;
      }
      case wmfSelectObject: {
        const uint16_t index = r.U16(6);
        if (index >= objects_.size()) return;
        const TObject& o = objects_[index];
        if (o.Kind == TObject::Pen) {
          canvas_.SetPen(o.Color, std::max(1, Clamp(o.Width * std::fabs(Fx()))));
          canvas_.SetPenStyle(o.PenStyle);
        } else if (o.Kind == TObject::Brush) {
          canvas_.SetBrush(o.Color, o.BrushStyle);
        } else if (o.Kind == TObject::Font) {
          // Pens and brushes reach the canvas at once, while a font waits here until Text sets it
          // with the text colour of that moment.
          font_ = o.FontValue;
        }
        break;
      }
      case wmfDeleteObject:
        if (const uint16_t index = r.U16(6); index < objects_.size()) objects_[index] = TObject{};
        break;
      case wmfTextOut: {
        // The string is padded to an even length before the position: 5 characters take 6 bytes,
        // so y is at 14 and x at 16.
        const size_t n = r.U16(6), padded = (n + 1) & ~size_t{1};
        if (!r.Has(8, padded + 4)) return;
        Text(r, 8, n, r.I16(8 + padded + 2), r.I16(8 + padded));
        break;
      }
      case wmfExtTextOut: {
        const size_t n = r.U16(10);
        // Either of these two option bits means that a rectangle of four 16-bit values comes
        // before the string, moving it from 14 to 22.
        const size_t at = (r.U16(12) & 0x0006) ? 22 : 14;
        if (!r.Has(at, n)) return;
        Text(r, at, n, r.I16(8), r.I16(6));
        break;
      }
      default: break;
    }
  }

 private:
  // The sign of the extent is kept so that a negative one flips the axis. An extent of 1000 over a
  // width of 200 gives 0.2, so x = 500 lands 100 pixels in.
  double Fx() const { return ext_.X ? static_cast<double>(dest_.Right - dest_.Left) / ext_.X : 1.0; }
  double Fy() const { return ext_.Y ? static_cast<double>(dest_.Bottom - dest_.Top) / ext_.Y : 1.0; }
  int32_t MapX(int32_t x) const { return Clamp(dest_.Left + (x - org_.X) * Fx()); }
  int32_t MapY(int32_t y) const { return Clamp(dest_.Top + (y - org_.Y) * Fy()); }
  // A box stored bottom, right, top, left from `at`.
  TRect Box(const TRecordReader& r, size_t at = 6) const {
    TRect b{MapX(r.I16(at + 6)), MapY(r.I16(at + 4)), MapX(r.I16(at + 2)), MapY(r.I16(at))};
    // A flipped axis or reversed corners would give a negative size, so the sides are put in
    // order.
    if (b.Left > b.Right) std::swap(b.Left, b.Right);
    if (b.Top > b.Bottom) std::swap(b.Top, b.Bottom);
    return b;
  }
  // Takes the lowest free slot, because a WMF create record names no index and later records count
  // on this rule. After two creations and the deletion of object 0, the next object becomes 0
  // again. With no slot free the object is dropped.
  void Add(const TObject& o) {
    for (TObject& slot : objects_) {
      if (slot.Kind != TObject::None) continue;
      slot = o;
      return;
    }
  }
  // The caller must have checked that n bytes lie at `at`. They go to the canvas unchanged, and as
  // long as no font with a face name is selected the canvas keeps its own.
  void Text(const TRecordReader& r, size_t at, size_t n, int32_t x, int32_t y) {
    std::string text(reinterpret_cast<const char*>(r.At(at)), n);
    if (!font_.Face.empty()) canvas_.SetFont(font_, textColor_);
    canvas_.TextOut(MapX(x), MapY(y), text);
  }

  TCanvas& canvas_;
  TRect dest_;
  std::vector<TObject> objects_;
  TPoint org_{0, 0}, ext_{0, 0};
  TColorValue textColor_ = kBlack;
  TFontDescription font_;
};

}  // namespace

// Recognises the optional 22-byte block before a WMF by its key; bounds stays untouched when the
// result is false.
bool WmfPlaceableBounds(const uint8_t* data, size_t size, TRect& bounds) {
  if (!data || size < kPlaceableSize) return false;
  const TRecordReader r(data, size);
  if (r.U32(0) != kPlaceableKey) return false;
  bounds = {r.I16(6), r.I16(8), r.I16(10), r.I16(12)};
  return true;
}

bool PlayWmf(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& dest) {
  if (!data) return false;
  size_t at = 0;
  std::optional<TRect> window;
  TRect placeable;
  if (WmfPlaceableBounds(data, size, placeable)) {
    window = placeable;
    at = kPlaceableSize;
  }
  // The subtraction cannot wrap: at is 0, or 22 after a check that the data is at least that long.
  if (size - at < kWmfHeaderSize) return false;
  const TRecordReader header(data + at, size - at);
  const uint16_t type = header.U16(0), headerWords = header.U16(2);
  // The header states its own length in 16-bit words, and 9 of them are the 18 bytes skipped
  // below.
  if ((type != 1 && type != 2) || headerWords != 9) return false;
  const uint16_t objects = header.U16(10);
  if (objects > kMaxWmfObjects) return false;
  at += kWmfHeaderSize;
  TWmfPlayer player(canvas, dest, objects, window);
  while (size - at >= 6) {
    const TRecordReader head(data + at, size - at);
    // Record sizes count 16-bit words, and doubling in 64 bits keeps a huge count from wrapping to
    // a small one. The smallest record is 3 words, or 6 bytes, which also keeps the loop moving.
    const uint64_t bytes = uint64_t{head.U32(0)} * 2;
    const uint16_t function = head.U16(4);
    if (bytes < 6 || bytes > size - at) break;
    if (function == wmfEof) break;
    player.Play(function, TRecordReader(data + at, static_cast<size_t>(bytes)));
    at += static_cast<size_t>(bytes);
  }
  return true;
}

}  // namespace ombrel
