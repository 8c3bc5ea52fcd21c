/*
 * Turns diagram objects and text items into clipboard content and back. Copying gathers the
 * selection, or the whole window when nothing is selected, into deep copies; a selection is also
 * serialized into private byte formats, and the copies are then drawn as an SVG and a bitmap.
 * Pasting parses those bytes into temporary lists first and only then appends to the shared
 * Diagram lists, after MakeBackup and before clearing ModelSaved. WriteList and WriteItem define a
 * byte layout that TClipReader walks in the same order, so a change to one side needs the same
 * change on the other.
 */
#include "diagram/DiagramClipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramPicture.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "platform/EmfPicture.h"
#include "platform/PictureSurfaces.h"
#include "platform/PlatformServices.h"
#include "plots/PlotClipFormats.h"

namespace ombrel {

TDiagramClipLinks DiagramClipLinks;

namespace {

// Groups inside groups deeper than this are refused rather than followed.
constexpr int32_t kMaxNesting = 32;
// A string's length is also stored in a single byte, so 255 is the longest that fits.
constexpr size_t kMaxDropDownString = 255;
// The first four bytes of a placeable Windows metafile, read as a little-endian number.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
// The placeable header stands before the ordinary metafile header, which takes at least 18 more
// bytes.
constexpr size_t kPlaceableHeader = 22;

// Builds the number byte by byte, so the pointer needs no alignment and the order is little-endian
// on any machine. The caller must make sure that four bytes are there.
int32_t I32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void StoreI32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void AppendI32(std::vector<uint8_t>& out, int32_t v) {
  uint8_t b[4];
  StoreI32(b, v);
  out.insert(out.end(), b, b + 4);
}

// The length of the metafile at the start of the bytes, as its own header
// gives it: an enhanced metafile, or a placeable Windows metafile; 0 when
// the bytes hold no whole picture.
size_t MetafileLength(const uint8_t* data, size_t size) {
  // The enhanced metafile is tried first; the placeable test below runs only when that gives 0.
  if (const size_t emf = PictureStreamLength(data, size)) return emf;
  if (size < kPlaceableHeader + 18 || static_cast<uint32_t>(I32At(data)) != kPlaceableKey) return 0;
  // The ordinary header holds the file's size at offset 6, counted in 16-bit words. A count of 100
  // gives 22 + 2 * 100 = 222 bytes. The sum is done in 64 bits so that a huge count cannot wrap
  // round and pass the size test.
  const uint64_t words = static_cast<uint32_t>(I32At(data + kPlaceableHeader + 6));
  const uint64_t length = kPlaceableHeader + 2 * words;
  // Nine words are the 18 bytes of the ordinary header itself, so a smaller count cannot be a real
  // size.
  if (words < 9 || length > size) return 0;
  return static_cast<size_t>(length);
}

// Variable numbers start at 1; a number outside the main unit's list, or no main unit at all,
// gives an empty name. The paste then keeps the item's stored number instead of looking up a name.
std::string UpperName(int16_t variable) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main || variable < 1 || variable > main->VariableCount()) return std::string();
  return UpperCase(CutTo(main->Var(variable).Name, kNameCapacity));
}

// Writes the fixed-size record image and, for an item with a drop-down, the string count, the
// width and the strings. Each string is a four-byte length, a length byte and its characters, so
// "abc" takes 4 + 1 + 3 = 8 bytes. The work is done on a copy, so the diagram's own item keeps its
// fields.
void WriteItem(std::vector<uint8_t>& out, const TDiagramTextRec& source) {
  TDiagramTextRec item = source;
  // Variable numbers belong to one model, so the name travels with the item and lets the paste
  // find the variable again in another model.
  item.VariableName = UpperName(item.Variable);
  item.StringCopy.clear();
  item.DropDownWidth = item.DropDown ? item.DropDown->Width : 0;
  uint8_t image[kDiagramTextRecSize];
  DiagramTextToImage(item, image);
  out.insert(out.end(), image, image + kDiagramTextRecSize);
  if (!item.DropDown) return;
  AppendI32(out, static_cast<int32_t>(item.DropDown->Items.size()));
  AppendI32(out, item.DropDown->Width);
  for (const std::string& s : item.DropDown->Items) {
    const size_t n = std::min(s.size(), kMaxDropDownString);
    AppendI32(out, static_cast<int32_t>(n));
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

// The picture is written without a length of its own, and the reader finds its end through
// MetafileLength. A picture with even one byte more than its header tells would shift everything
// read after it, so the two sizes must agree exactly.
bool PictureTravels(const TSharedPicture& picture) {
  return !picture.empty() && MetafileLength(picture.data(), picture.size()) == picture.size();
}

// Writes a count, the objects and, for a group, an end marker of kind okGroup followed by the
// group's text items. The marker and the items are counted too: two members and three texts give 2
// + 1 + 3 = 6. An object's image is followed by its members, then its picture, then its rich text.
void WriteList(std::vector<uint8_t>& out, const std::vector<const TDiagramObject*>& objects,
               const std::vector<TDiagramTextRec>* texts, int32_t depth) {
  // The count is known only at the end. Its place is kept as an offset, because a pointer would
  // not survive the growth of the vector.
  const size_t countAt = out.size();
  AppendI32(out, 0);
  int32_t count = 0;
  const TDiagramObject* marker = nullptr;
  for (const TDiagramObject* o : objects) {
    // The marker is held back until after the loop, since the reader takes everything behind it
    // for text items.
    if (o->Rec.Kind == okGroup) {
      marker = o;
      continue;
    }
    // A group met at depth 32 is written with its member flag at 0, so the writer never makes a
    // list deeper than the reader accepts.
    const bool group = o->IsGroup() && depth < kMaxNesting;
    const bool picture = PictureTravels(o->Rec.Picture);
    // A plain picture that cannot say its own length would make the rest unreadable.
    if (o->Rec.Kind == okPicture && !group && !picture) continue;
    TDrawObjectRec rec = o->Rec;
    // The reader decides from the image alone whether picture bytes follow, so a picture that is
    // not written must also leave the record before the image is made.
    if (!picture) rec.Picture = {};
    rec.PictureSize = static_cast<int32_t>(rec.Picture.size());
    uint8_t image[kDrawObjectSize];
    DrawObjectToImage(rec, image);
    // These two flags are put over the finished image, so they must come after DrawObjectToImage.
    // The one at 99 tells the reader that rich text follows, the one at 103 that a member list
    // follows.
    StoreI32(image + 99, rec.Kind == okTextBox ? 1 : 0);
    StoreI32(image + 103, group ? 1 : 0);
    out.insert(out.end(), image, image + kDrawObjectSize);
    if (group) {
      std::vector<const TDiagramObject*> members;
      for (const TDiagramObject& m : o->Members->Objects) members.push_back(&m);
      WriteList(out, members, &o->Members->Texts, depth + 1);
    }
    if (picture) out.insert(out.end(), rec.Picture.data(), rec.Picture.data() + rec.Picture.size());
    if (rec.Kind == okTextBox) {
      AppendI32(out, static_cast<int32_t>(o->RichText.size()));
      out.insert(out.end(), o->RichText.begin(), o->RichText.end());
    }
    ++count;
  }
  const bool hasTexts = texts && !texts->empty();
  // Texts need a marker before them even when the group holds none, so a default record is made
  // into one. The top level passes no texts and gets a marker only if one was among the objects.
  if (marker || hasTexts) {
    TDrawObjectRec end;
    if (marker) end = marker->Rec;
    end.Kind = okGroup;
    end.Picture = {};
    uint8_t image[kDrawObjectSize];
    DrawObjectToImage(end, image);
    out.insert(out.end(), image, image + kDrawObjectSize);
    ++count;
    if (hasTexts)
      for (const TDiagramTextRec& t : *texts) {
        WriteItem(out, t);
        ++count;
      }
  }
  StoreI32(out.data() + countAt, count);
}

// A cursor over bytes that may come from anywhere. I32 and Take do not check the remaining length
// themselves, so each use must be preceded by a test with Have or Left.
class TClipReader {
 public:
  TClipReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Subtracting keeps the test right for a very large n, where at_ + n could wrap. It relies on
  // at_ never passing size_.
  bool Have(size_t n) const { return size_ - at_ >= n; }
  size_t Left() const { return size_ - at_; }
  int32_t I32() {
    const int32_t v = I32At(data_ + at_);
    at_ += 4;
    return v;
  }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }
  const uint8_t* Here() const { return data_ + at_; }

  // Reads what WriteItem wrote. On false the item may be partly filled and the cursor stands
  // somewhere inside it, so the caller has to drop the whole read.
  bool Item(TDiagramTextRec& item) {
    if (!Have(kDiagramTextRecSize)) return false;
    DiagramTextFromImage(Take(kDiagramTextRecSize), item);
    item.StringCopy.clear();
    if (item.DropDown) {
      if (!Have(8)) return false;
      const int32_t n = I32();
      const int32_t width = I32();
      // Each string takes at least its length and its length byte.
      if (n < 0 || static_cast<size_t>(n) > Left() / 5) return false;
      TDropDownState d;
      d.Width = std::max(0, width);
      for (int32_t k = 0; k < n; ++k) {
        if (!Have(4)) return false;
        const int32_t length = I32();
        // The extra byte is the length byte in front of the characters.
        if (length < 0 || static_cast<size_t>(length) > kMaxDropDownString || !Have(static_cast<size_t>(length) + 1))
          return false;
        const uint8_t* s = Take(static_cast<size_t>(length) + 1);
        // The string is stored with two lengths and the shorter one counts: a four-byte length of
        // 3 with a length byte of 200 gives three characters, so nothing beyond the bytes taken is
        // read.
        d.Items.emplace_back(reinterpret_cast<const char*>(s + 1), std::min<size_t>(s[0], static_cast<size_t>(length)));
      }
      item.DropDown = std::move(d);
      // The selection must point into the list just read; an index outside it falls back to the
      // first string, and an empty list also gets 0.
      if (item.SelectedString < 0 || item.SelectedString >= static_cast<int32_t>(item.DropDown->Items.size()))
        item.SelectedString = 0;
    }
    return true;
  }

  // Reads one list and calls itself for the members of a group. It appends as it goes and stops at
  // the first bad entry, so after false the two vectors hold a partial result that must not be
  // used.
  bool List(std::vector<TDiagramObject>& objects, std::vector<TDiagramTextRec>& texts, int32_t depth) {
    // The depth limit bounds the recursion, which is otherwise driven by the bytes alone.
    if (depth > kMaxNesting || !Have(4)) return false;
    const int32_t count = I32();
    // Every entry takes at least an object's bytes.
    if (count < 0 || static_cast<size_t>(count) > Left() / kDrawObjectSize) return false;
    bool items = false;
    for (int32_t i = 0; i < count; ++i) {
      if (items) {
        TDiagramTextRec item;
        if (!Item(item)) return false;
        texts.push_back(std::move(item));
        continue;
      }
      if (!Have(kDrawObjectSize)) return false;
      const uint8_t* image = Take(kDrawObjectSize);
      // The first byte of an image is the kind; a value above okTextBox is refused before the
      // record is built from it.
      if (image[0] > okTextBox) return false;
      TDiagramObject object;
      DrawObjectFromImage(image, kDrawObjectSize, object.Rec);
      object.Rec.Picture = {};
      object.Rec.PictureSize = 0;
      // From the marker on, the remaining entries are text items. The marker itself stays in the
      // list, so a group read back has it among its members.
      if (object.Rec.Kind == okGroup) {
        items = true;
        objects.push_back(std::move(object));
        continue;
      }
      if (I32At(image + 103) != 0) {
        object.Members = std::make_shared<TDiagramGroup>();
        if (!List(object.Members->Objects, object.Members->Texts, depth + 1)) return false;
      }
      if (DrawObjectImageHasPicture(image)) {
        // Unlike in PictureTravels, the length may be smaller than what is left, because rich text
        // or further objects can follow the picture.
        const size_t length = MetafileLength(Here(), Left());
        if (length == 0) return false;
        const uint8_t* p = Take(length);
        object.Rec.Picture = std::vector<uint8_t>(p, p + length);
        object.Rec.PictureSize = static_cast<int32_t>(length);
      }
      if (object.Rec.Kind == okTextBox && I32At(image + 99) != 0) {
        if (!Have(4)) return false;
        const int32_t length = I32();
        if (length < 0 || static_cast<size_t>(length) > Left()) return false;
        const uint8_t* p = Take(static_cast<size_t>(length));
        object.RichText.assign(p, p + length);
      }
      objects.push_back(std::move(object));
    }
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

// Passes no text items: selected items of the window itself go into the separate items format.
std::vector<uint8_t> WriteDiagramObjectsFormat(const std::vector<const TDiagramObject*>& objects) {
  std::vector<uint8_t> out;
  WriteList(out, objects, nullptr, 0);
  return out;
}

// The result is handed over only after the whole list was read, so on false the caller's vector is
// empty rather than half filled.
bool ReadDiagramObjectsFormat(const uint8_t* data, size_t size, std::vector<TDiagramObject>& objects) {
  objects.clear();
  if (!data) return false;
  std::vector<TDiagramObject> read;
  std::vector<TDiagramTextRec> texts;
  TClipReader in(data, size);
  if (!in.List(read, texts, 0)) return false;
  // At the top an end marker has no group to give items to: they are read and left.
  std::erase_if(read, [](const TDiagramObject& o) { return o.Rec.Kind == okGroup; });
  objects = std::move(read);
  return true;
}

// A plain count followed by the items, with no marker between them, since nothing else can stand
// in this format.
std::vector<uint8_t> WriteDiagramItemsFormat(const std::vector<const TDiagramTextRec*>& items) {
  std::vector<uint8_t> out;
  AppendI32(out, static_cast<int32_t>(items.size()));
  for (const TDiagramTextRec* item : items) WriteItem(out, *item);
  return out;
}

bool ReadDiagramItemsFormat(const uint8_t* data, size_t size, std::vector<TDiagramTextRec>& items) {
  items.clear();
  if (!data || size < 4) return false;
  TClipReader in(data, size);
  const int32_t count = in.I32();
  // Each item takes at least its record image, so a count that cannot fit is refused before the
  // loop starts.
  if (count < 0 || static_cast<size_t>(count) > in.Left() / kDiagramTextRecSize) return false;
  std::vector<TDiagramTextRec> read;
  for (int32_t i = 0; i < count; ++i) {
    TDiagramTextRec item;
    if (!in.Item(item)) return false;
    read.push_back(std::move(item));
  }
  items = std::move(read);
  return true;
}

// ---------------------------------------------------------------- copy

namespace {

// The stored edges may be swapped, with Right less than Left; the extent needs them in order.
TShortRect OrderedRect(const TShortRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

// Grows the extent to take in a rectangle. A right or bottom edge that is kNotMeasured counts as
// 0, so the mark is not mistaken for a coordinate.
void Widen(TLongRect& e, const TShortRect& r) {
  const TShortRect o = OrderedRect(r);
  e.Left = std::min<int32_t>(e.Left, o.Left);
  e.Top = std::min<int32_t>(e.Top, o.Top);
  e.Right = std::max<int32_t>(e.Right, o.Right == kNotMeasured ? 0 : o.Right);
  e.Bottom = std::max<int32_t>(e.Bottom, o.Bottom == kNotMeasured ? 0 : o.Bottom);
}

// Holds a value at the ends of the 16-bit range instead of letting it wrap: 40000 becomes 32767.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// An edge that is kNotMeasured stays as it is; adding the offset would turn the mark into an
// ordinary coordinate.
void MoveRect(TShortRect& r, int32_t dx, int32_t dy) {
  r.Left = Short(r.Left + dx);
  r.Top = Short(r.Top + dy);
  if (r.Right != kNotMeasured) r.Right = Short(r.Right + dx);
  if (r.Bottom != kNotMeasured) r.Bottom = Short(r.Bottom + dy);
}

// Members and group texts hold window coordinates of their own, so they move by the same offset as
// the group. The end marker among the members is left alone.
void MoveObject(TDiagramObject& o, int32_t dx, int32_t dy) {
  MoveRect(o.Rec.Bounds, dx, dy);
  if (o.IsGroup()) {
    for (TDiagramObject& m : o.Members->Objects)
      if (m.Rec.Kind != okGroup) MoveObject(m, dx, dy);
    for (TDiagramTextRec& t : o.Members->Texts) MoveRect(t.Bounds, dx, dy);
  }
}

// A copy that owns its own members, so that moving it leaves the original.
TDiagramObject DeepCopy(const TDiagramObject& o) {
  // A plain copy still shares the group's members with the original, so they are cloned level by
  // level below. The copy also lets go of the edit control, which stays with the object in the
  // diagram.
  TDiagramObject c = o;
  c.Control.reset();
  if (o.Members) {
    c.Members = std::make_shared<TDiagramGroup>(*o.Members);
    for (TDiagramObject& m : c.Members->Objects) m = DeepCopy(m);
  }
  return c;
}

// Draws `objects` and `items` into a picture of w x h: an SVG and a bitmap.
void DrawPicture(const TDiagramClipWindow& w, std::vector<TDiagramObject>& objects, std::vector<TDiagramTextRec>& items,
                 bool withPicture, int32_t width, int32_t height, TDiagramClipContent& out) {
  TDiagramWindowRec* rec = DiagramWindow(w.Number);
  if (!rec) return;
  TDiagramDrawState state = w.State;
  state.WindowNumber = w.Number;
  state.ToPicture = true;
  state.ClipboardPicture = withPicture;
  state.Printing = false;
  state.MeasureOnly = false;
  state.Scale = 1.0L;
  state.placeDropDown = nullptr;
  state.ClientWidth = w.ClientWidth;
  state.ClientHeight = w.ClientHeight;
  // The window's extent belongs to the screen; it is put back after the drawing so that a copy
  // leaves it as it was.
  const TLongRect kept = rec->Extent;
  // Runs once for each output, on the vector canvas and on the raster canvas, so it must leave the
  // objects and items fit for a second run.
  auto draw = [&](TCanvas& canvas) {
    TDiagramPainter painter(canvas, *rec, state);
    int32_t pw = 0, ph = 0;
    if (withPicture && rec->Picture && PictureDrawnSize(*rec->Picture, w.ClientWidth, w.ClientHeight, 1.0L, pw, ph))
      PlayPicture(rec->Picture->Bits, canvas, {0, 0, pw, ph});
    for (TDiagramObject& o : objects) painter.DrawObject(o, false);
    for (TDiagramTextRec& item : items) {
      // The item is drawn as unselected, and its flag is then restored for the next pass.
      const uint8_t selected = item.Selected;
      item.Selected = 0;
      painter.DrawTextItem(item);
      item.Selected = selected;
    }
  };
  if (auto vector = PictureMaker().NewVector("Diagram")) {
    draw(vector->Canvas());
    out.Svg = vector->Finish({0, 0, width, height});
  }
  if (auto raster = PictureMaker().NewRaster(width, height)) {
    draw(raster->Canvas());
    out.Image = raster->Image();
  }
  rec->Extent = kept;
}

// The whole text of a box, or its selected text, as plain text and RTF.
void CopyBoxText(TDiagramObject& box, TDiagramClipContent& out) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e) return;
  TRichDocument doc = e->Lines;
  if (e->SelLength > 0) {
    const int32_t start = std::clamp(e->SelStart, 0, doc.Length());
    const int32_t end = std::clamp(e->SelStart + e->SelLength, start, doc.Length());
    // The tail goes first, so that the start offset still holds. With ten characters and a
    // selection from 3 to 7, this removes three at the end, the next line three at the start, and
    // four remain.
    doc.DeleteRange(end, doc.Length() - end);
    doc.DeleteRange(0, start);
  }
  std::string text;
  // Plain text on the clipboard ends its lines with a carriage return and a line feed.
  for (char c : doc.PlainText(false)) {
    if (c == '\n') text += "\r\n";
    else text += c;
  }
  out.Text = text;
  out.Rtf = WriteRtf(doc);
}

}  // namespace

// Gives the box only when it is the sole selection of the window, with no text item selected
// beside it. The pointer leads into Diagram.DrawObjects, so it should not be kept across changes
// to that list.
TDiagramObject* SelectedTextBox(int32_t window) {
  if (CountSelectedTexts(window) != 0 || CountSelectedObjects(window) != 1) return nullptr;
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == window && o.Rec.Selected) return o.Rec.Kind == okTextBox ? &o : nullptr;
  return nullptr;
}

TDiagramClipContent CopyContent(const TDiagramClipWindow& w, int32_t mode) {
  TDiagramClipContent out;
  const int32_t n = w.Number;
  const bool selection = CountSelectedTexts(n) > 0 || CountSelectedObjects(n) > 0;
  if (selection) {
    // A selected box copies its text in place of a picture.
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.OwnerWindow == n && o.Rec.Selected && o.Rec.Kind == okTextBox) {
        // The first selected box decides the whole copy: other selected objects and items are then
        // left out.
        CopyBoxText(o, out);
        return out;
      }
    std::vector<TDiagramObject> objects;
    std::vector<TDiagramTextRec> items;
    for (const TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.OwnerWindow == n && o.Rec.Selected) objects.push_back(DeepCopy(o));
    for (const TDiagramTextRec& t : Diagram.TextItems)
      if (t.Window == n && t.Selected) {
        items.push_back(t);
        if (items.back().DropDown) items.back().DropDown->Control.reset();
      }
    // The left and top edges start near the top of the 16-bit range and the others at 0, so the
    // first rectangle sets them.
    TLongRect extent{32766, 32766, 0, 0};
    for (const TDiagramObject& o : objects) Widen(extent, o.Rec.Bounds);
    for (const TDiagramTextRec& t : items) Widen(extent, t.Bounds);
    if (extent.Left > extent.Right) extent.Left = extent.Right = 0;
    if (extent.Top > extent.Bottom) extent.Top = extent.Bottom = 0;
    std::vector<const TDiagramObject*> written;
    for (const TDiagramObject& o : objects) written.push_back(&o);
    std::vector<const TDiagramTextRec*> writtenItems;
    for (const TDiagramTextRec& t : items) writtenItems.push_back(&t);
    // The private formats are written before the shift below, so they keep the window coordinates
    // and a paste lands near the original place. Only the picture starts at its own corner.
    if (!objects.empty()) out.Objects = WriteDiagramObjectsFormat(written);
    if (!items.empty()) out.Items = WriteDiagramItemsFormat(writtenItems);
    // An extent from 100 to 300 moves by -100 and gives a picture 201 pixels wide.
    for (TDiagramObject& o : objects) MoveObject(o, -extent.Left, -extent.Top);
    for (TDiagramTextRec& t : items) MoveRect(t.Bounds, -extent.Left, -extent.Top);
    // One pixel more than the extent, so that outlines on its right and bottom edges show.
    DrawPicture(w, objects, items, false, std::max(1, extent.Right - extent.Left + 1),
                std::max(1, extent.Bottom - extent.Top + 1), out);
    return out;
  }
  // The whole window.
  TDiagramWindowRec* rec = DiagramWindow(n);
  if (!rec) return out;
  TLongRect extent{0, 0, 0, 0};
  int32_t pw = 0, ph = 0;
  if (rec->Picture && PictureDrawnSize(*rec->Picture, w.ClientWidth, w.ClientHeight, 1.0L, pw, ph))
    extent = {rec->PictureLeft, rec->PictureTop, rec->PictureLeft + pw, rec->PictureTop + ph};
  std::vector<TDiagramObject> objects;
  std::vector<TDiagramTextRec> items;
  for (const TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == n) {
      objects.push_back(DeepCopy(o));
      objects.back().Control = o.Control;  // the box's text as shown
      Widen(extent, o.Rec.Bounds);
    }
  // The text items are part of the picture only in mode 0 without Ctrl; otherwise just the
  // background picture and the objects are drawn.
  if (mode == 0 && !w.Ctrl)
    for (const TDiagramTextRec& t : Diagram.TextItems)
      if (t.Window == n && !t.Hidden) {
        items.push_back(t);
        if (items.back().DropDown) items.back().DropDown->Control.reset();
        Widen(extent, t.Bounds);
      }
  if (rec->Picture) {
    for (TDiagramTextRec& t : items) MoveRect(t.Bounds, -rec->PictureLeft, -rec->PictureTop);
  }
  DrawPicture(w, objects, items, rec->Picture.has_value(), extent.Right - extent.Left + 20,
              extent.Bottom - extent.Top + 20, out);
  return out;
}

// Everything goes to the platform in one call, so the private formats, the picture and the text
// stand on the clipboard together. The private formats are entered only when they hold something.
bool CopytoClip(const TDiagramClipWindow& w, int32_t mode) {
  TDiagramClipContent content = CopyContent(w, mode);
  if (content.Empty()) return false;
  TClipboardContent c;
  if (!content.Objects.empty()) c.Bytes[kClipDrawObjects] = std::move(content.Objects);
  if (!content.Items.empty()) c.Bytes[kClipDiagramItems] = std::move(content.Items);
  c.Svg = std::move(content.Svg);
  c.Image = std::move(content.Image);
  c.Text = std::move(content.Text);
  c.Rtf = std::move(content.Rtf);
  return Platform().SetClipboardContent(c);
}

bool CuttoClip(const TDiagramClipWindow& w) {
  const int32_t n = w.Number;
  if (CountSelectedTexts(n) == 0 && CountSelectedObjects(n) == 0) return false;
  CopytoClip(w, 0);
  // A box with selected text gives only that text: the window's editor cuts it.
  if (TDiagramObject* box = SelectedTextBox(n)) {
    TmyRichEdit* e = RichEditOf(*box);
    if (e && e->SelLength > 0) {
      e->InsertText(std::string());
      return true;
    }
  }
  DeleteSelection(n);
  ModelSaved = false;
  return true;
}

// ---------------------------------------------------------------- paste

bool PastePrivateFormats(int32_t window) {
  std::vector<uint8_t> bytes;
  std::vector<TDiagramObject> objects;
  std::vector<TDiagramTextRec> items;
  bool objectsRead = false, itemsRead = false;
  // The two formats are read independently, and one readable format is enough for a paste.
  if (Platform().ClipboardBytes(kClipDrawObjects, bytes)) objectsRead = ReadDiagramObjectsFormat(bytes.data(), bytes.size(), objects);
  if (Platform().ClipboardBytes(kClipDiagramItems, bytes)) itemsRead = ReadDiagramItemsFormat(bytes.data(), bytes.size(), items);
  if (!objectsRead && !itemsRead) return false;
  if (objects.empty() && items.empty()) return false;
  // The backup comes after the last way out and before the first change, so a paste that finds
  // nothing usable makes no backup and keeps the selection.
  MakeBackup();
  UnselectWindow(window);
  // Gives the whole tree the target window's number, since members and group texts each carry one.
  // It is a std::function because it calls itself for nested groups.
  std::function<void(TDiagramObject&)> place = [&](TDiagramObject& o) {
    o.Rec.OwnerWindow = static_cast<int16_t>(window);
    if (o.IsGroup()) {
      for (TDiagramObject& m : o.Members->Objects) place(m);
      for (TDiagramTextRec& t : o.Members->Texts) t.Window = static_cast<int16_t>(window);
    }
  };
  for (TDiagramObject& o : objects) {
    // The offset keeps the paste from covering its original: an object at (100, 50) lands at (110,
    // 60), and a group takes its members along.
    MoveObject(o, 10, 10);
    place(o);
    o.Rec.Selected = 1;
    Diagram.DrawObjects.push_back(std::move(o));
  }
  for (TDiagramTextRec& t : items) {
    MoveRect(t.Bounds, 10, 10);
    t.Window = static_cast<int16_t>(window);
    // The variable is the one of that name in this model.
    if (!t.VariableName.empty()) t.Variable = static_cast<int16_t>(MainVariableNamed(t.VariableName));
    // The name serves only the trip over the clipboard; from here on the variable number links the
    // item.
    t.VariableName.clear();
    // The old selection was cleared above, so the pasted objects and items alone are selected and
    // can be moved at once.
    t.Selected = 1;
    Diagram.TextItems.push_back(std::move(t));
  }
  ModelSaved = false;
  return true;
}

// Adds a text box that fills most of the client area: 800 by 600 gives the bounds 5, 20, 780, 600.
// Unlike the two other paste functions it neither calls MakeBackup nor clears ModelSaved. The
// reference leads into Diagram.DrawObjects and should be used before that list changes.
TDiagramObject& NewPasteBox(int32_t window, int32_t clientWidth, int32_t clientHeight) {
  TDiagramObject o;
  o.Rec.Kind = okTextBox;
  o.Rec.OwnerWindow = static_cast<int16_t>(window);
  o.Rec.Bounds = {5, 20, Short(clientWidth - 20), Short(clientHeight)};
  Diagram.DrawObjects.push_back(std::move(o));
  TDiagramObject& box = Diagram.DrawObjects.back();
  // Called on the box in the list rather than on the local object, which has been moved from.
  RichEditOf(box);
  return box;
}

// Uses the bitmap when there is one and renders the SVG only without it. With ctrl the picture
// keeps its full size, even when that is larger than the window.
bool PastePictureObject(int32_t window, const std::vector<uint8_t>& svg, const TRasterImage& image,
                        int32_t clientWidth, int32_t clientHeight, bool ctrl) {
  TRasterImage raster = image;
  if (raster.Empty() && !svg.empty() && !PictureMaker().RenderSvg(svg, raster)) return false;
  if (raster.Empty()) return false;
  // The picture is kept as an enhanced metafile, a form that tells its own length, which the
  // objects format needs when the object is copied again.
  std::vector<uint8_t> bytes = EmfOfRaster(raster);
  if (bytes.empty()) return false;
  MakeBackup();
  TDiagramObject o;
  o.Rec.Kind = okPicture;
  o.Rec.OwnerWindow = static_cast<int16_t>(window);
  o.Rec.Selected = 1;
  o.Rec.PictureSize = static_cast<int32_t>(bytes.size());
  o.Rec.Picture = std::move(bytes);
  double width = raster.Width, height = raster.Height;
  if (clientWidth > 0 && clientHeight > 0) {
    // The larger of the two ratios decides, with five percent to spare. An image of 1600 by 600 in
    // a client area of 800 by 600 gives 1.05 * 2 = 2.1 and becomes about 762 by 286. An image
    // exactly as large as the window gives 1.05 and shrinks a little too; smaller images are never
    // enlarged.
    const double f = 1.05 * std::max(width / clientWidth, height / clientHeight);
    if (f > 1 && !ctrl) {
      width /= f;
      height /= f;
    }
  }
  o.Rec.Bounds = {20, 20, Short(20 + static_cast<int32_t>(std::lround(width))),
                  Short(20 + static_cast<int32_t>(std::lround(height)))};
  Diagram.DrawObjects.push_back(std::move(o));
  ModelSaved = false;
  return true;
}

}  // namespace ombrel
