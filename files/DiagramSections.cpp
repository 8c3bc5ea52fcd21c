/*
 * Turns the global Diagram into the two diagram sections of a model file and back. A record is a
 * fixed head, whose bytes are read differently by kind, file version and the window or marker word
 * at 61, followed by its text. The first section holds the background picture and one counted run
 * of windows, texts, hot areas and buttons; the second holds a block of strings and the drawn
 * objects, nested by group. The reader fills Diagram as it goes, so a failed read leaves it partly
 * filled, and the second section works on the text items that the first one gave.
 */
#include "files/DiagramSections.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "compiler/Names.h"
#include "core/ColorTable.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/NumericUtils.h"
#include "core/ShortString.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramRecords.h"
#include "files/ByteImage.h"
#include "files/ModelFiles.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
// Put at 19 and 27 in the head of a drop-down string. The reader knows such a head by its place
// behind the item, not by this value.
constexpr int16_t kStringRecordLeft = -100;
// Owner word of the pseudo text box that carries the report text at the end of the top object
// list.
constexpr int16_t kReportOwner = -999;
// Deepest member list: the top list is depth 0, the writer opens lists down to depth 16, and the
// reader refuses depth 17. Both sides must share the limit, or the writer could make files that
// the reader turns down.
constexpr int32_t kMaxNesting = 16;
// The flag put ahead of a picture. The reader takes any value above 0 as "a picture follows" and 0
// or less as none.
constexpr int32_t kPictureFlag = 16;
// Highest window number accepted from a record. A record with a higher one at 61 is read and
// passed over.
constexpr int16_t kMaxWindowNumber = 999;
// A text of a record: a string of at most 255 characters; a drop-down
// string's length counts one more.
constexpr int16_t kMaxTextLength = 256;

using THead = std::array<uint8_t, kDiagramHeadSize>;

// Packs two texts into the one text that a record has. Split cuts at the first \x01, so the first
// text must not hold that character itself.
std::string Joined(const std::string& a, const std::string& b) { return a + '\x01' + b; }

// Without a separator the whole text goes to a and b becomes empty. The substr with npos covers
// that case.
void Split(const std::string& text, std::string& a, std::string& b) {
  const size_t at = text.find('\x01');
  a = text.substr(0, at);
  b = at == std::string::npos ? std::string() : text.substr(at + 1);
}

// The error code overload keeps a failing look at the disk from throwing: it counts as no file, as
// do an empty name and a directory.
bool FileExists(const std::string& name) {
  std::error_code ignored;
  return !name.empty() && std::filesystem::is_regular_file(name, ignored);
}

void PutRect(uint8_t* p, const TShortRect& r) {
  PutI16(p, r.Left);
  PutI16(p + 2, r.Top);
  PutI16(p + 4, r.Right);
  PutI16(p + 6, r.Bottom);
}

TShortRect GetRect(const uint8_t* p) { return {GetI16(p), GetI16(p + 2), GetI16(p + 4), GetI16(p + 6)}; }

// Keeps the low 16 bits and wraps rather than clamps: 70000 becomes 4464.
int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// ----- writing

class TDiagramWriter {
 public:
  // References to out and form are kept, so both must outlive the writer. newNumbers may be null,
  // which leaves variable numbers as they are.
  TDiagramWriter(TBinaryWriter& out, const std::vector<int16_t>* newNumbers, const TDiagramWriteForm& form)
      : out_(out), numbers_(newNumbers), form_(form) {}

  void WriteDiagramSection();
  void WriteDiagramWindowsSection();
  bool SideFilesWritten() const { return sideFilesWritten_; }

 private:
  int16_t Renumbered(int16_t v) const;
  // The head and text of one record; records of a window (0 or more) other
  // than window records carry the colours at 27 to 34 (0 for buttons, whose
  // records hold no colours).
  void WriteRecord(THead head, std::string text, uint32_t background = 0, uint32_t textColor = 0);
  void WriteItem(const TDiagramTextRec& item);
  void WriteWindowRecord(int16_t number, const TDiagramWindowRec& window);
  void WriteOwnButton(uint8_t kind, int16_t window, const TWindowButton& button, const std::string& text,
                      uint8_t flag49);
  void WriteHotArea(int32_t number, const THotAreaRec& area);
  void WriteButton(const TPlotButtonRec& button);
  void WritePictureBlock(const TDiagramPicture& picture);
  std::string ChildPictureName(int32_t window) const;
  void WriteObjects(const std::vector<TDiagramObject>& objects, const std::vector<TDiagramTextRec>* texts,
                    bool top, int32_t depth);

  TBinaryWriter& out_;
  const std::vector<int16_t>* numbers_;
  // File name and format of this save. An empty FileName stands for the global ModelFileName.
  const TDiagramWriteForm& form_;
  // Goes false when a picture file beside the model can't be committed; writing carries on, and
  // the caller learns of it at the end.
  bool sideFilesWritten_ = true;
};

// Maps an old variable number to its new one for the file. Element 0 of the table isn't used: with
// 4 elements, 1 to 3 are looked up, while 4 or a negative number becomes 0, the value for no
// variable. 0 itself stays 0.
int16_t TDiagramWriter::Renumbered(int16_t v) const {
  if (!numbers_ || v == 0) return v;
  const int32_t count = static_cast<int32_t>(numbers_->size()) - 1;
  return v >= 1 && v <= count ? (*numbers_)[static_cast<size_t>(v)] : 0;
}

// Writes head, length byte and text. The word at 73 holds the text's length without the length
// byte, so "Calculate" stores 9 and 10 bytes follow the head; ReadText relies on that one byte
// more.
void TDiagramWriter::WriteRecord(THead head, std::string text, uint32_t background, uint32_t textColor) {
  // The colours overwrite 27 to 34. Records that keep a rectangle there must be window records or
  // have a negative marker at 61, or this step would destroy it.
  if (GetI16(&head[61]) >= 0 && head[0] != dkWindowRecord) {
    PutI32(&head[27], static_cast<int32_t>(background));
    PutI32(&head[31], static_cast<int32_t>(textColor));
  }
  if (text.size() > 255) text.resize(255);
  PutI16(&head[73], static_cast<int16_t>(text.size()));
  out_.WriteBytes(head.data(), head.size());
  out_.WriteU8(static_cast<uint8_t>(text.size()));
  out_.WriteBytes(text.data(), text.size());
}

// Works on a copy, so that renumbering and the file's own form of the text don't reach the live
// diagram.
void TDiagramWriter::WriteItem(const TDiagramTextRec& item) {
  TDiagramTextRec copy = item;
  copy.Variable = Renumbered(item.Variable);
  copy.LeftVariable = Renumbered(item.LeftVariable);
  copy.TopVariable = Renumbered(item.TopVariable);
  copy.StringCount = 0;
  if (item.HasDropDown()) {
    // The reader takes this count, at 65 of the head, to know how many string records follow. It
    // must agree with the loop at the end.
    copy.StringCount = static_cast<int16_t>(item.DropDown->Items.size());
    copy.Text = "1";
  }
  // StringsFile is the number of a string value, which has meaning in this run alone. The file
  // name itself therefore goes out as the record's text, and the reader stores it anew under a
  // fresh number. If the file is gone, the number is cleared and the text stays.
  if (copy.StringsFile > 0 && copy.StringsFile <= StringValueCount()) {
    const std::string name = GetStringValue(copy.StringsFile);
    if (FileExists(name)) {
      copy.Text = name;
    } else {
      copy.StringsFile = 0;
    }
  } else {
    copy.StringsFile = 0;
  }
  THead head;
  DiagramHeadToImage(copy, head.data());
  WriteRecord(head, copy.Text, copy.BackgroundColor, copy.TextColor);
  if (!item.HasDropDown()) return;
  for (const std::string& s : item.DropDown->Items) {
    THead h{};
    PutI16(&h[19], kStringRecordLeft);
    PutI16(&h[27], kStringRecordLeft);
    h[67] = 1;
    const std::string text = s.substr(0, 255);
    // The length counts one byte more, of no meaning, behind the string.
    PutI16(&h[73], static_cast<int16_t>(text.size() + 1));
    // These bytes are written directly, as WriteRecord would count and write the text without the
    // extra byte. For "abc" the word at 73 is 4 and five bytes follow: 3, a, b, c, 0.
    out_.WriteBytes(h.data(), h.size());
    out_.WriteU8(static_cast<uint8_t>(text.size()));
    out_.WriteBytes(text.data(), text.size());
    out_.WriteU8(0);
  }
}

// The tool bar's rectangle lies where other records have colours, which WriteRecord allows for
// this kind. The reader takes the whole rectangle for the main window, but just right and bottom
// for a child, whose left and top come from its hot area record.
void TDiagramWriter::WriteWindowRecord(int16_t number, const TDiagramWindowRec& window) {
  THead h{};
  h[0] = dkWindowRecord;
  PutRect(&h[27], window.ToolBar);
  h[50] = window.ToolBarShown ? 1 : 0;
  PutI16(&h[61], number);
  WriteRecord(h, "Calculate");
}

void TDiagramWriter::WriteOwnButton(uint8_t kind, int16_t window, const TWindowButton& button,
                                    const std::string& text, uint8_t flag49) {
  THead h{};
  h[0] = kind;
  PutRect(&h[19], button.Bounds);
  h[49] = flag49;
  PutI16(&h[61], window);
  // The byte at 67 is inverted: 0 means visible. The reader's tests for 0 depend on that.
  h[67] = button.Visible ? 0 : 1;
  WriteRecord(h, text);
}

// Flag, four words, byte count and bits. The same block stands inside the model file and alone in
// a side file, so ReadPicture serves both.
void TDiagramWriter::WritePictureBlock(const TDiagramPicture& picture) {
  out_.WriteI32(kPictureFlag);
  out_.WriteI16(picture.MapMode);
  out_.WriteI16(picture.XExtent);
  out_.WriteI16(picture.YExtent);
  out_.WriteI16(picture.HandleWord);
  out_.WriteI32(static_cast<int32_t>(picture.Bits.size()));
  out_.WriteBytes(picture.Bits.data(), picture.Bits.size());
}

// For a model "dir/pump.x" and window 2 this gives "PUMP_2.WMF". It holds no directory, as the
// reader accepts a plain name beside the model file.
std::string TDiagramWriter::ChildPictureName(int32_t window) const {
  const std::string& file = form_.FileName.empty() ? ModelFileName : form_.FileName;
  return UpperCase(std::filesystem::path(file).stem().string()) + "_" + std::to_string(window) + ".WMF";
}

// Writes a hot area with its child window as three or four records: the area, its navigation
// buttons, a picture if there is one, and the window record. The reader ties the middle ones to
// the hot area read last, so the area must come first and nothing of another area may come
// between.
void TDiagramWriter::WriteHotArea(int32_t number, const THotAreaRec& area) {
  const TDiagramWindowRec& child = area.Child;
  THead h{};
  PutI16(&h[1], Low16(area.OwnerWindow));
  PutI16(&h[3], -1);
  PutRect(&h[19], {Low16(area.Area.Left), Low16(area.Area.Top), Low16(area.Area.Right), Low16(area.Area.Bottom)});
  // The last two words are width and height here, not right and bottom. PutRect serves just to lay
  // down four words.
  PutRect(&h[27], {child.Left, child.Top, child.Width, child.Height});
  PutI16(&h[39], Renumbered(area.LeftVariable));
  PutI16(&h[41], Renumbered(area.TopVariable));
  PutI16(&h[43], Renumbered(area.WidthVariable));
  PutI16(&h[45], Renumbered(area.HeightVariable));
  h[50] = child.ToolBarShown ? 1 : 0;
  PutI16(&h[55], child.ToolBar.Left);
  PutI16(&h[57], child.ToolBar.Top);
  PutI16(&h[61], kHotAreaMarker);
  h[68] = area.Enabled;
  WriteRecord(h, area.Name);

  THead n{};
  PutRect(&n[19], child.GotoButton.Bounds);
  PutRect(&n[27], child.UpLevelButton.Bounds);
  n[50] = h[50];
  PutI16(&n[55], child.ToolBar.Left);
  PutI16(&n[57], child.ToolBar.Top);
  PutI16(&n[61], kNavigationMarker);
  WriteRecord(n, Joined(child.GotoButton.Caption, child.UpLevelButton.Caption));

  if (child.Picture) {
    THead p{};
    PutI16(&p[27], child.PictureLeft);
    PutI16(&p[29], child.PictureTop);
    PutI16(&p[31], child.Picture->XExtent);
    PutI16(&p[33], child.Picture->YExtent);
    PutI16(&p[61], kChildPictureMarker);
    const std::string name = ChildPictureName(number);
    WriteRecord(p, name);
    if (!form_.OldFormat) {
      WritePictureBlock(*child.Picture);
    } else {
      // The old format has no room for the picture inside the section, so the block goes to a file
      // of its own beside the model. The record above carries that file's name as its text.
      TBinaryWriter file(true);
      TDiagramWriter side(file, nullptr, form_);
      side.WritePictureBlock(*child.Picture);
      const std::string& model = form_.FileName.empty() ? ModelFileName : form_.FileName;
      const std::filesystem::path target = std::filesystem::path(model).parent_path() / name;
      if (!file.Commit(target.string())) sideFilesWritten_ = false;
    }
  }
  // Child windows are numbered from 1 in the order of HotAreas. The reader counts the same way,
  // and so finds the window again by this number.
  WriteWindowRecord(Low16(number), child);
}

// The fields share offsets between kinds: the word at 1 is a tag for a Calculate or plot button
// and an action for a link or movie. A change here needs the same change in RecreateButton.
void TDiagramWriter::WriteButton(const TPlotButtonRec& b) {
  THead h{};
  const int16_t window = Low16(b.Window);
  PutRect(&h[19], b.Bounds);
  PutI16(&h[3], window);
  std::string text = b.Caption;
  switch (b.Kind) {
    case bkCalculate:
      h[0] = dkCalculateButton;
      PutI16(&h[1], Low16(b.Tag));
      h[49] = b.SkipConfirmations;
      h[51] = b.HasGlyph ? 0 : 1;
      // Calculate buttons store their window twice, at 3 and 61. The other kinds leave 61 at 0,
      // which also lets them pass the reader's range check on that word.
      PutI16(&h[61], window);
      PutI16(&h[63], Low16(b.TableNumber));
      h[67] = b.Visible ? 0 : 1;
      break;
    case bkPlot:
      h[0] = dkPlotButton;
      PutI16(&h[1], Low16(b.Tag));
      PutI16(&h[47], b.HasGlyph ? 1 : 0);
      break;
    case bkLink:
      h[0] = dkLinkButton;
      PutI16(&h[1], Low16(b.Action));
      PutI16(&h[47], b.GlyphNumber);
      text = Joined(b.Caption, b.Target);
      break;
    case bkPrint:
      h[0] = dkPrintButton;
      PutI16(&h[47], b.HasGlyph ? 1 : 0);
      break;
    case bkMovie:
      h[0] = dkMovieButton;
      PutI16(&h[1], Low16(b.Action));
      PutI16(&h[47], b.GlyphNumber);
      h[49] = b.Options[0];
      h[52] = b.Options[1];
      h[53] = b.Options[2];
      h[67] = b.Options[3];
      PutI16(&h[55], b.FrameWidth);
      PutI16(&h[57], b.FrameHeight);
      // Four words at 39, 41, 43 and 45, renumbered like the variables of texts and objects.
      for (size_t i = 0; i < 4; ++i) PutI16(&h[39 + 2 * i], Renumbered(b.Variables[i]));
      text = b.Target;
      break;
    default: return;
  }
  WriteRecord(h, text);
}

void TDiagramWriter::WriteDiagramSection() {
  const TDiagramWindowRec& main = Diagram.Main;
  // A flag of 0 stands for no picture, also when one is held but DiagramEmpty is set.
  if (main.Picture && !DiagramEmpty) {
    WritePictureBlock(*main.Picture);
  } else {
    out_.WriteI32(0);
  }
  // The count covers heads, not items. The fixed 4 are the main window's record and its save, load
  // and help buttons. With 3 texts, one of them a drop-down of 5 strings, 1 button and 2 hot
  // areas, one with a picture, it is 4 + 3 + 1 + 5 + 5 + 4 = 22.
  int32_t records = 4 + static_cast<int32_t>(Diagram.TextItems.size() + Diagram.Buttons.size());
  for (const TDiagramTextRec& item : Diagram.TextItems) {
    if (item.HasDropDown()) records += static_cast<int32_t>(item.DropDown->Items.size());
  }
  // Three records from WriteHotArea, or four with a picture, and one help button written at the
  // end.
  for (const THotAreaRec& area : Diagram.HotAreas) records += area.Child.Picture ? 5 : 4;
  out_.WriteI16(static_cast<int16_t>(records));
  // The main window's record must be the first: the reader takes the first record as that window
  // without looking at its kind.
  WriteWindowRecord(0, main);
  WriteOwnButton(dkSaveButton, 0, main.SaveButton, main.SaveButton.Caption, 0);
  WriteOwnButton(dkLoadButton, 0, main.LoadButton, main.LoadButton.Caption, 0);
  for (const TDiagramTextRec& item : Diagram.TextItems) WriteItem(item);
  for (size_t i = 0; i < Diagram.HotAreas.size(); ++i) WriteHotArea(static_cast<int32_t>(i + 1), Diagram.HotAreas[i]);
  for (const TPlotButtonRec& button : Diagram.Buttons) WriteButton(button);
  auto help = [&](int16_t number, const TDiagramWindowRec& w) {
    WriteOwnButton(dkHelpButton, number, w.HelpButton, Joined(w.HelpButton.Caption, w.HelpTarget),
                   w.HelpNoGlyph ? 1 : 0);
  };
  help(0, main);
  // Help buttons come after the hot areas because the reader looks up their window by number, and
  // it must exist by then.
  for (size_t i = 0; i < Diagram.HotAreas.size(); ++i) help(static_cast<int16_t>(i + 1), Diagram.HotAreas[i].Child);
}

// Writes one object list: the count, the objects, then for a member list the end marker and its
// texts. A group calls it again for its members, directly behind the group's own image and ahead
// of any picture or rich text bytes, which is the order ReadObjects expects.
void TDiagramWriter::WriteObjects(const std::vector<TDiagramObject>& objects,
                                  const std::vector<TDiagramTextRec>* texts, bool top, int32_t depth) {
  const bool old = form_.OldFormat;
  const size_t size = old ? kOldDrawObjectSize : kDrawObjectSize;
  // An end marker belongs at the end of a member list, before its texts; one
  // is added when texts have none.
  std::vector<const TDiagramObject*> plain;
  const TDiagramObject* marker = nullptr;
  for (const TDiagramObject& o : objects) {
    if (o.Rec.Kind == okGroup) {
      marker = &o;
    } else {
      plain.push_back(&o);
    }
  }
  // The top list passes no texts and gets no marker, since behind a marker the reader takes what
  // is left of the count as text records.
  const bool hasTexts = texts && !texts->empty();
  TDiagramObject added;
  added.Rec.Kind = okGroup;
  if (top) marker = nullptr;
  if (!marker && hasTexts) marker = &added;
  // The last term is the report text's box. Texts and their drop-down strings count too: 3
  // objects, a marker and 2 texts, one with 4 strings, make 3 + 1 + 2 + 4 = 10. Members of a
  // nested group are left out, as their list has its own count.
  int32_t count = static_cast<int32_t>(plain.size()) + (marker ? 1 : 0) + (top && !old ? 1 : 0);
  if (marker && hasTexts) {
    for (const TDiagramTextRec& t : *texts) {
      count += 1 + (t.HasDropDown() ? static_cast<int32_t>(t.DropDown->Items.size()) : 0);
    }
  }
  out_.WriteI16(static_cast<int16_t>(count));
  uint8_t image[kDrawObjectSize];
  for (const TDiagramObject* object : plain) {
    const TDiagramObject& o = *object;
    TDrawObjectRec rec = o.Rec;
    rec.CoordinateVariables = {Renumbered(rec.CoordinateVariables[0]), Renumbered(rec.CoordinateVariables[1]),
                               Renumbered(rec.CoordinateVariables[2]), Renumbered(rec.CoordinateVariables[3])};
    if (rec.Kind == okPicture) rec.PictureSize = static_cast<int32_t>(rec.Picture.size());
    DrawObjectToImage(rec, image);
    const bool members = o.IsGroup() && !old && depth < kMaxNesting;
    // This word tells the reader that a member list follows the image. It is set from what is
    // written here, not from the record, so a group in the old format or at the depth limit goes
    // out without members and without the flag.
    PutI32(image + 103, members ? 1 : 0);
    out_.WriteBytes(image, size);
    if (members) WriteObjects(o.Members->Objects, &o.Members->Texts, false, depth + 1);
    if (rec.Kind == okPicture) {
      out_.WriteI32(static_cast<int32_t>(rec.Picture.size()));
      out_.WriteBytes(rec.Picture.data(), rec.Picture.size());
    } else if (rec.Kind == okTextBox) {
      out_.WriteI32(static_cast<int32_t>(o.RichText.size()));
      out_.WriteBytes(o.RichText.data(), o.RichText.size());
    }
  }
  if (marker) {
    DrawObjectToImage(marker->Rec, image);
    out_.WriteBytes(image, size);
    if (hasTexts) {
      for (const TDiagramTextRec& t : *texts) WriteItem(t);
    }
  }
  if (top && !old) {
    // The report text travels as a text box with the owner kReportOwner, by which the reader moves
    // its bytes to Diagram.ReportText instead of the object list.
    std::memset(image, 0, sizeof image);
    image[0] = okTextBox;
    PutI16(image + 57, kReportOwner);
    const float scale = 1.0f;
    std::memcpy(image + 95, &scale, 4);
    out_.WriteBytes(image, kDrawObjectSize);
    // The hook runs ahead of the size, so that size and bytes are taken from the same state of
    // Rtf.
    if (DiagramReadLinks.reportTextToRecord) DiagramReadLinks.reportTextToRecord();
    const std::string& rtf = Diagram.ReportText.Rtf;
    out_.WriteI32(static_cast<int32_t>(rtf.size()));
    out_.WriteBytes(rtf.data(), rtf.size());
  }
}

void TDiagramWriter::WriteDiagramWindowsSection() {
  // A strings block of one zero byte. The reader cuts it at that zero, gets no lines, and so
  // leaves table cells alone.
  out_.WriteI32(1);
  out_.WriteU8(0);
  WriteObjects(Diagram.DrawObjects, nullptr, true, 0);
}

// ----- reading

class TDiagramReader {
 public:
  explicit TDiagramReader(TReadContext& rc) : rc_(rc), in_(rc.In), v_(rc.Version) {}
  bool ReadDiagramSection();
  bool ReadDiagramWindowsSection();

 private:
  // Asked ahead of reads and allocations, so that a size from a damaged file can't ask for more
  // than the file still holds.
  bool Have(uint64_t n) const { return !in_.Failed() && in_.Remaining() >= n; }
  bool ReadHead(THead& head);
  bool ReadText(const THead& head, std::string& text);
  bool ReadPicture(std::optional<TDiagramPicture>& picture);
  bool ReadDiagramItems();
  // One record with its drop-down strings; `group`: read inside a group's
  // member list, where items go to the group.
  bool ReadDiagramItem(int32_t& counter, int32_t limit, TDiagramGroup* group);
  void RecreateButton(const THead& head, const std::string& text);
  void ReadChildPictureFile(TDiagramWindowRec& child, const std::string& name);
  bool ReadDiagramStringsBlock();
  void RemapTableStrings(int32_t kind);
  bool ReadObjects(std::vector<TDiagramObject>& list, TDiagramGroup* group, int32_t depth);

  TReadContext& rc_;
  TBinaryReader& in_;
  double v_;
  // Points into Diagram.HotAreas, so adding an area may leave it dangling; it is set again right
  // after each push_back. Null until the first area.
  THotAreaRec* hotArea_ = nullptr;  // the hot area read last
  // Lines of the strings block, kept in order and with empty ones, since old files refer to them
  // by position.
  std::vector<std::string> stringLines_;
};

bool TDiagramReader::ReadHead(THead& head) {
  if (!Have(kDiagramHeadSize)) return false;
  in_.ReadBytes(head.data(), head.size());
  return true;
}

// Reads t + 1 bytes, t being the word at 73. Before 4.202 they are text up to a zero byte; later
// the first is a length. That length is limited to t: a drop-down string "abc" has t = 4 and
// length 3, so the extra byte behind it is dropped.
bool TDiagramReader::ReadText(const THead& head, std::string& text) {
  const int16_t t = GetI16(&head[73]);
  if (t < 0 || t > kMaxTextLength || !Have(static_cast<uint64_t>(t) + 1)) return false;
  std::string bytes(static_cast<size_t>(t) + 1, '\0');
  in_.ReadBytes(bytes.data(), bytes.size());
  if (v_ < 4.202) {
    text = bytes.substr(0, bytes.find('\0'));
  } else {
    const size_t n = std::min<size_t>(static_cast<uint8_t>(bytes[0]), static_cast<size_t>(t));
    text = bytes.substr(1, n);
  }
  if (text.size() > 255) text.resize(255);
  return true;
}

// False means damaged data; no picture is a success that leaves the argument unset. The picture is
// handed over after its bits are read, so a failure leaves no half-filled one.
bool TDiagramReader::ReadPicture(std::optional<TDiagramPicture>& picture) {
  if (!Have(4)) return false;
  const int32_t flag = in_.ReadI32();
  if (flag <= 0) return true;
  // Four words and the byte count: 4 * 2 + 4 = 12.
  if (!Have(12)) return false;
  TDiagramPicture p;
  p.MapMode = in_.ReadI16();
  p.XExtent = in_.ReadI16();
  p.YExtent = in_.ReadI16();
  p.HandleWord = in_.ReadI16();
  const int32_t bytes = in_.ReadI32();
  if (bytes < 0 || !Have(static_cast<uint64_t>(bytes))) return false;
  p.Bits.resize(static_cast<size_t>(bytes));
  in_.ReadBytes(p.Bits.data(), p.Bits.size());
  picture = std::move(p);
  return true;
}

void TDiagramReader::ReadChildPictureFile(TDiagramWindowRec& child, const std::string& name) {
  // The name comes from the file: only a plain name beside the model file.
  if (!IsPlainFileName(name)) return;
  const std::filesystem::path path = std::filesystem::path(rc_.FileName).parent_path() / name;
  if (!FileExists(path.string())) return;
  // A file that can't be opened or read leaves the child without a picture and doesn't fail the
  // model's load.
  TBinaryReader file(true);
  if (!file.Open(path.string())) return;
  TReadContext side{file, v_, rc_.ModeLetter, false, path.string()};
  TDiagramReader reader(side);
  std::optional<TDiagramPicture> picture;
  if (reader.ReadPicture(picture) && picture) child.Picture = std::move(picture);
}

void TDiagramReader::RecreateButton(const THead& h, const std::string& text) {
  const int16_t window = GetI16(&h[3]);
  // Counts the hot areas read so far, so the checks against it expect hot area records ahead of
  // the buttons, as the writer puts them.
  const int32_t areas = static_cast<int32_t>(Diagram.HotAreas.size());
  TPlotButtonRec b;
  b.Bounds = GetRect(&h[19]);
  b.Window = window;
  switch (h[0]) {
    case dkCalculateButton:
      // A Calculate button without width and height is dropped with a beep. Its record has been
      // read in full, so the next one still starts at the right place.
      if (b.Bounds.Right == b.Bounds.Left && b.Bounds.Bottom == b.Bounds.Top) {
        ThrottledBeep();
        return;
      }
      b.Kind = bkCalculate;
      // Its window is at 3 and 61 alike; a damaged 3 gives way to 61.
      if (window < 0 || window > kMaxWindowNumber) b.Window = std::clamp<int16_t>(GetI16(&h[61]), 0, kMaxWindowNumber);
      b.Caption = text;
      b.Tag = GetI16(&h[1]);
      b.Visible = h[67] == 0;
      b.SkipConfirmations = h[49];
      b.HasGlyph = h[51] == 0;
      b.TableNumber = GetI16(&h[63]);
      break;
    case dkPlotButton:
      b.Kind = bkPlot;
      b.Caption = text;
      b.Tag = GetI16(&h[1]);
      // A plot button of an unknown window moves to the main window, whereas a print button of one
      // is left out.
      if (window > areas) b.Window = 0;
      b.Action = -1;
      b.HasGlyph = GetI16(&h[47]) >= 1;
      break;
    case dkLinkButton:
      b.Kind = bkLink;
      Split(text, b.Caption, b.Target);
      b.Action = GetI16(&h[1]);
      b.GlyphNumber = GetI16(&h[47]);
      break;
    case dkPrintButton:
      if (window > areas) return;
      b.Kind = bkPrint;
      b.Caption = text;
      b.Tag = GetI16(&h[1]);
      b.Action = -1;
      b.HasGlyph = GetI16(&h[47]) >= 1;
      break;
    case dkMovieButton:
      b.Kind = bkMovie;
      b.Target = text;
      b.Action = GetI16(&h[1]);
      b.GlyphNumber = GetI16(&h[47]);
      b.Options = {h[49], h[52], h[53], h[67]};
      b.FrameWidth = GetI16(&h[55]);
      b.FrameHeight = GetI16(&h[57]);
      for (size_t i = 0; i < 4; ++i) b.Variables[i] = GetI16(&h[39 + 2 * i]);
      break;
    default: return;
  }
  Diagram.Buttons.push_back(std::move(b));
}

bool TDiagramReader::ReadDiagramItem(int32_t& counter, int32_t limit, TDiagramGroup* group) {
  THead head;
  // The counter goes up for each head, drop-down strings included, to match the writer's count.
  // Running past the limit means a damaged file.
  if (++counter > limit || !ReadHead(head)) return false;
  TDiagramTextRec item;
  DiagramHeadFromImage(head.data(), item);
  if (item.HasDropDown()) item.Movable = 1;
  if (v_ <= 5.15) {
    item.BackgroundColor = kWhite;
    item.TextColor = PlotColor(item.ColorNumber);
  } else {
    const int32_t background = GetI32(&head[27]);
    // A stored background of 0 counts as not set and becomes white.
    item.BackgroundColor = background == 0 ? kWhite : static_cast<uint32_t>(background);
    item.TextColor = static_cast<uint32_t>(GetI32(&head[31]));
  }
  std::string text;
  if (!ReadText(head, text)) return false;
  // The stored number belongs to the run that saved the file. The text holds the file's name: if
  // that file exists, it gets a number of this run, otherwise the item has no strings file.
  if (item.StringsFile > 0) item.StringsFile = FileExists(text) ? static_cast<int16_t>(StoreStringValue(text)) : 0;
  item.Reserved71 = 0;
  item.Text = text;
  if (item.HasDropDown() && v_ > 4.815) {
    const int16_t strings = GetI16(&head[65]);
    if (strings < 0) return false;
    for (int16_t s = 0; s < strings; ++s) {
      THead h;
      std::string entry;
      if (++counter > limit || !ReadHead(h) || !ReadText(h, entry)) return false;
      if (entry.size() >= 254) entry.resize(253);
      // The part behind "//" holds assignments, and the decimal comma conversion is applied there
      // alone; commas in the part ahead of it are text and stay.
      const size_t list = entry.find("//");
      if (list != std::string::npos) {
        std::string assignments = entry.substr(list + 2);
        ConvertDecimalCommas(assignments);
        entry = entry.substr(0, list + 2) + assignments;
      }
      item.DropDown->Items.push_back(entry);
    }
  }
  const int16_t marker = item.Window;
  if (marker == kNavigationMarker) {
    // Navigation and picture records have no number of their own area. Without a hot area before
    // them they are passed over.
    if (!hotArea_) return true;
    TDiagramWindowRec& child = hotArea_->Child;
    child.GotoButton.Bounds = GetRect(&head[19]);
    child.UpLevelButton.Bounds = GetRect(&head[27]);
    Split(text, child.GotoButton.Caption, child.UpLevelButton.Caption);
    return true;
  }
  if (marker == kChildPictureMarker) {
    std::optional<TDiagramPicture> picture;
    // The picture is read before the check for a hot area, because its bytes must be taken from
    // the stream even when nobody gets them.
    if (v_ >= 5.5 && !ReadPicture(picture)) return false;
    if (!hotArea_) return true;
    TDiagramWindowRec& child = hotArea_->Child;
    child.PictureLeft = GetI16(&head[27]);
    child.PictureTop = GetI16(&head[29]);
    if (v_ >= 5.5) {
      if (picture) child.Picture = std::move(picture);
    } else {
      ReadChildPictureFile(child, text);
    }
    return true;
  }
  if (marker == kHotAreaMarker) {
    THotAreaRec area;
    area.Name = text;
    const TShortRect r = GetRect(&head[19]);
    area.Area = {r.Left, r.Top, r.Right, r.Bottom};
    area.Enabled = head[68];
    area.OwnerWindow = v_ >= 5.032 ? GetI16(&head[1]) : 0;
    // Versions before 6.082 use the words at 39 to 45 for the places of the two navigation
    // buttons, as handled further down. The version test keeps those places from being taken for
    // variable numbers.
    if (v_ > 6.72) {
      area.LeftVariable = GetI16(&head[39]);
      area.TopVariable = GetI16(&head[41]);
      area.WidthVariable = GetI16(&head[43]);
      area.HeightVariable = GetI16(&head[45]);
    }
    TDiagramWindowRec& child = area.Child;
    // Taken before the area is added: with two areas already there, the new window is number 3.
    // DiagramWindow lookups and the writer's numbering depend on this order.
    child.Number = static_cast<int32_t>(Diagram.HotAreas.size()) + 1;
    child.Caption = text;
    child.Left = GetI16(&head[27]);
    child.Top = GetI16(&head[29]);
    child.Width = GetI16(&head[31]);
    child.Height = GetI16(&head[33]);
    child.GotoButton.Visible = true;
    child.ToolBar.Left = child.ToolBar.Top = 15;
    child.ToolBarShown = false;
    if (v_ >= 4.884) {
      child.ToolBar.Left = GetI16(&head[55]);
      child.ToolBar.Top = GetI16(&head[57]);
      child.ToolBarShown = head[50] != 0 && !DistributableMode;
    }
    if (v_ < 6.082) {
      // Old files give just left and top, so right and bottom repeat them and the rectangle has no
      // size.
      child.GotoButton.Bounds = {GetI16(&head[39]), GetI16(&head[41]), GetI16(&head[39]), GetI16(&head[41])};
      child.UpLevelButton.Bounds = {GetI16(&head[43]), GetI16(&head[45]), GetI16(&head[43]), GetI16(&head[45])};
    }
    Diagram.HotAreas.push_back(std::move(area));
    hotArea_ = &Diagram.HotAreas.back();
    return true;
  }
  // The special markers are handled above, so a value still outside the range is unknown. The
  // record has been read whole, and true lets the reading go on with the next.
  if (marker < kNavigationMarker || marker > kMaxWindowNumber) return true;
  switch (item.Kind) {
    case dkCalculateButton:
    case dkPlotButton:
    case dkLinkButton:
    case dkPrintButton:
    case dkMovieButton: RecreateButton(head, text); return true;
    case dkSaveButton:
    case dkLoadButton: {
      TWindowButton& b = item.Kind == dkSaveButton ? Diagram.Main.SaveButton : Diagram.Main.LoadButton;
      b.Visible = head[67] == 0;
      b.Bounds = GetRect(&head[19]);
      b.Caption = text;
      return true;
    }
    case dkHelpButton: {
      TDiagramWindowRec* w = DiagramWindow(marker);
      if (!w) return true;
      w->HelpButton.Visible = head[67] == 0;
      w->HelpButton.Bounds = GetRect(&head[19]);
      Split(text, w->HelpButton.Caption, w->HelpTarget);
      w->HelpNoGlyph = head[49] != 0;
      return true;
    }
    case dkWindowRecord: {
      // The tool bar's size; its place came with the window's first record.
      if (TDiagramWindowRec* w = DiagramWindow(marker)) {
        w->ToolBar.Right = GetI16(&head[31]);
        w->ToolBar.Bottom = GetI16(&head[33]);
      }
      return true;
    }
    default: break;
  }
  item.Movable = 1;
  item.Bounds.Right = item.Bounds.Bottom = kNotMeasured;
  if (item.Kind == dkText && v_ < 6.088) ReplaceAll("\\n", "\\", item.Text, 255);
  // A string variable takes its value from the file's text, while a number goes the other way: its
  // text is made anew from the variable's value and format. The main unit's variables must be
  // loaded before this section for either to happen. Inputs inside a group keep the text as
  // stored.
  if (item.Kind == dkInput && !item.HasDropDown() && !group) {
    TProgramUnitRec* main = MainProgramUnit();
    if (main && main->HasVariable(item.Variable)) {
      TVariableRec& var = main->Var(item.Variable);
      if (var.IsString) {
        var.Value = StoreStringValue(item.Text);
      } else {
        item.Text = NumberToText(var.DisplayFormat, var.Value);
      }
    }
  }
  if (group) {
    group->Texts.push_back(std::move(item));
  } else {
    Diagram.TextItems.push_back(std::move(item));
  }
  return true;
}

bool TDiagramReader::ReadDiagramItems() {
  // TextItems starts empty here, while HotAreas and Buttons are added to as they stand, and child
  // window numbers go on from the areas already present.
  Diagram.TextItems.clear();
  if (!Have(2)) return false;
  const int16_t records = in_.ReadI16();
  if (records < 0) return false;
  TDiagramWindowRec& main = Diagram.Main;
  main.ToolBar.Left = main.ToolBar.Top = 15;
  main.ToolBarShown = false;
  int32_t counter = 0;
  if (v_ >= 4.81 && records > 0) {
    THead head;
    std::string text;
    ++counter;
    if (!ReadHead(head) || !ReadText(head, text)) return false;
    // In files before 6.757 the first record can also be a visible button, so it is offered to
    // RecreateButton, which ignores other kinds.
    if (v_ < 6.757 && head[67] == 0) RecreateButton(head, text);
    if (v_ >= 4.884) {
      main.ToolBar = GetRect(&head[27]);
      main.ToolBarShown = head[50] != 0 && !DistributableMode;
    }
  }
  while (counter < records) {
    if (!ReadDiagramItem(counter, records, nullptr)) return false;
  }
  return true;
}

bool TDiagramReader::ReadDiagramSection() {
  std::optional<TDiagramPicture> picture;
  if (!ReadPicture(picture)) return false;
  if (picture) {
    DiagramEmpty = false;
    Diagram.Main.Picture = std::move(picture);
  }
  // Files before 4.07 have the picture alone.
  return v_ < 4.07 || ReadDiagramItems();
}

bool TDiagramReader::ReadDiagramStringsBlock() {
  if (!Have(4)) return false;
  const int32_t size = in_.ReadI32();
  if (size < 0 || !Have(static_cast<uint64_t>(size))) return false;
  std::string text(static_cast<size_t>(size), '\0');
  in_.ReadBytes(text.data(), text.size());
  text = text.substr(0, text.find('\0'));
  stringLines_.clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    stringLines_.push_back(text.substr(at, end - at));
    // CR, LF and the pair CR LF each end one line. "a", CR LF, CR LF, "b" gives three lines with
    // an empty one between, which keeps the numbers of later lines right.
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  for (const std::string& line : stringLines_) StoreStringValue(line);
  RemapTableStrings(tkParametric);
  RemapTableStrings(tkLookup);
  return true;
}

void TDiagramReader::RemapTableStrings(int32_t kind) {
  // The string cells of these files hold the numbers of the block's lines.
  std::set<TColumnRec*> done;
  const TProgramUnitRec* main = MainProgramUnit();
  auto remap = [&](TColumnRec* column) {
    // A column can be reached through both the table list and the open window. A second pass would
    // take the new string number for a line number and change the cell again, hence the set.
    if (!column || !done.insert(column).second) return;
    const bool text = column->IsString != 0 ||
                      (kind == tkParametric && main && main->HasVariable(column->Variable) &&
                       main->Var(column->Variable).IsString);
    if (!text) return;
    for (Extended& cell : column->Values) {
      // With 5 lines, a cell of 3 becomes the string value of stringLines_[3]; 0, 5 and 2.5 stay
      // as they are. The comparison is written so that a NaN is passed over too.
      if (!(cell >= 1 && cell < static_cast<Extended>(stringLines_.size())) || cell != std::floor(cell)) continue;
      cell = StoreStringValue(stringLines_[static_cast<size_t>(cell)]);
    }
  };
  if (const TTableList* tables = TableLists[static_cast<size_t>(kind)].get()) {
    for (const auto& table : *tables) {
      for (const auto& column : table->ColumnList) remap(column.get());
    }
  }
  if (TTableWindow* window = TableWindow(kind)) {
    for (const auto& column : window->Columns()) remap(column.get());
  }
}

// Reads one list and, for a group, its members by recursion. The count covers objects, the marker,
// texts and drop-down strings of this list, but not those of nested lists, which count for
// themselves.
bool TDiagramReader::ReadObjects(std::vector<TDiagramObject>& list, TDiagramGroup* group, int32_t depth) {
  if (depth > kMaxNesting || !Have(2)) return false;
  const int16_t count = in_.ReadI16();
  if (count < 0) return false;
  const size_t size = v_ >= 5.5 ? kDrawObjectSize : kOldDrawObjectSize;
  const bool groups = v_ > 6.12;
  bool records = false;
  int32_t counter = 0;
  while (counter < count) {
    if (records) {
      // At the top a marker has no group to give the records to: they are read and left.
      TDiagramGroup dropped;
      if (!ReadDiagramItem(counter, count, group ? group : &dropped)) return false;
      continue;
    }
    ++counter;
    if (!Have(size)) return false;
    // Cleared first, so that the shorter image of files before 5.5 leaves zeros in the part it
    // doesn't fill.
    uint8_t image[kDrawObjectSize] = {};
    in_.ReadBytes(image, size);
    TDiagramObject object;
    TDrawObjectRec& o = object.Rec;
    DrawObjectFromImage(image, size, o);
    // Byte 55 is the lock the user set: it stays (clearing it lost the lock at every read).
    UpgradeDrawObject(o, v_);
    if (o.Kind == okGroup) {
      // Before groups an end marker meant nothing; at the top it has no group.
      records = groups;
      // A group keeps its marker as an object, which WriteObjects later picks out of the list and
      // writes behind the others.
      if (group && groups) list.push_back(std::move(object));
      continue;
    }
    if (groups && size == kDrawObjectSize && GetI32(image + 103) != 0) {
      object.Members = std::make_shared<TDiagramGroup>();
      if (!ReadObjects(object.Members->Objects, object.Members.get(), depth + 1)) return false;
    }
    if (o.Kind == okPicture || o.Kind == okTextBox) {
      if (!Have(4)) return false;
      const int32_t bytes = in_.ReadI32();
      if (bytes > 0 && !Have(static_cast<uint64_t>(bytes))) return false;
      std::vector<uint8_t> data(bytes > 0 ? static_cast<size_t>(bytes) : 0);
      in_.ReadBytes(data.data(), data.size());
      if (o.Kind == okPicture) {
        // The object has been counted and its size read, so leaving it out doesn't disturb what
        // follows.
        if (bytes <= 0) continue;  // no picture: the object goes
        o.PictureSize = bytes;
        o.Picture = std::move(data);
      } else if (o.OwnerWindow == kReportOwner && !group) {
        Diagram.ReportText.Rtf.assign(data.begin(), data.end());
        continue;
      } else {
        object.RichText = std::move(data);
      }
    }
    list.push_back(std::move(object));
  }
  return true;
}

// Reads the strings block, settles old drop-downs with it, then reads the objects.
// ReadDiagramSection must have run, as the drop-downs are found in Diagram.TextItems.
bool TDiagramReader::ReadDiagramWindowsSection() {
  if (v_ >= 4.42) {
    if (!ReadDiagramStringsBlock()) return false;
    if (v_ < 4.815) {
      // Old drop-downs hold the numbers of their strings among the block's lines.
      for (TDiagramTextRec& item : Diagram.TextItems) {
        if (!item.HasDropDown()) continue;
        item.DropDown->Items.clear();
        for (int32_t n : DropDownStringNumbers(item.Text)) {
          item.DropDown->Items.push_back(n >= 0 && static_cast<size_t>(n) < stringLines_.size()
                                             ? stringLines_[static_cast<size_t>(n)]
                                             : n >= 1 && n <= StringValueCount() ? GetStringValue(n) : "??");
        }
        const int16_t shown = item.SelectedString;
        if (shown >= 0 && static_cast<size_t>(shown) < item.DropDown->Items.size())
          item.Value = StoreStringValue(item.DropDown->Items[static_cast<size_t>(shown)]);
      }
    }
  }
  Diagram.DrawObjects.clear();
  return v_ < 4.43 || ReadObjects(Diagram.DrawObjects, nullptr, 0);
}

void CollectVariables(const TDiagramTextRec& item, std::vector<int16_t>& out) {
  for (int16_t v : {item.Variable, item.LeftVariable, item.TopVariable}) {
    if (v != 0) out.push_back(v);
  }
}

void CollectVariables(const std::vector<TDiagramObject>& objects, std::vector<int16_t>& out) {
  for (const TDiagramObject& o : objects) {
    for (int16_t v : o.Rec.CoordinateVariables) {
      if (v != 0) out.push_back(v);
    }
    if (o.Members) {
      CollectVariables(o.Members->Objects, out);
      for (const TDiagramTextRec& t : o.Members->Texts) CollectVariables(t, out);
    }
  }
}

}  // namespace

// Drops the result, so a caller who must know whether the side files were written needs the other
// overload.
void WriteDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers) {
  WriteDiagramSections(out, newNumbers, TDiagramWriteForm{});
}

// The result tells of the side files alone; errors of out itself are for the caller to ask of out.
bool WriteDiagramSections(TBinaryWriter& out, const std::vector<int16_t>* newNumbers,
                          const TDiagramWriteForm& form) {
  // The file keeps every box's references, not the values it shows.
  RichBoxesToTemplates();
  TDiagramWriter writer(out, newNumbers, form);
  writer.WriteDiagramSection();
  writer.WriteDiagramWindowsSection();
  return writer.SideFilesWritten();
}

// Each section gets its own reader, so nothing but Diagram and the other global state carries over
// from one to the other.
bool ReadDiagramSection(TReadContext& rc) { return TDiagramReader(rc).ReadDiagramSection(); }

bool ReadDiagramWindowsSection(TReadContext& rc) { return TDiagramReader(rc).ReadDiagramWindowsSection(); }

// Lists the variable numbers the diagram refers to, without zeros but with repeats. It must cover
// the fields that the writer passes through Renumbered; a new field needs both, or its variable
// could be left out of the new numbering and be written as 0.
std::vector<int16_t> MarkDiagramVariables() {
  std::vector<int16_t> variables;
  for (const TDiagramTextRec& item : Diagram.TextItems) CollectVariables(item, variables);
  CollectVariables(Diagram.DrawObjects, variables);
  for (const THotAreaRec& a : Diagram.HotAreas) {
    for (int16_t v : {a.LeftVariable, a.TopVariable, a.WidthVariable, a.HeightVariable}) {
      if (v != 0) variables.push_back(v);
    }
  }
  for (const TPlotButtonRec& b : Diagram.Buttons) {
    if (b.Kind != bkMovie) continue;
    for (int16_t v : b.Variables) {
      if (v != 0) variables.push_back(v);
    }
  }
  return variables;
}

// Puts the 22-byte placeable header ahead of the metafile bits. Left and top at 6 and 8 stay 0, so
// width and height serve as right and bottom.
std::vector<uint8_t> PlaceableMetafile(int16_t width, int16_t height, const std::vector<uint8_t>& bits) {
  uint8_t header[22] = {};
  PutI32(header, static_cast<int32_t>(0x9AC6CDD7u));
  PutI16(header + 10, width);
  PutI16(header + 12, height);
  PutI16(header + 14, 96);  // units per inch: one unit a screen pixel
  uint16_t sum = 0;
  // The checksum is the XOR of the ten words before it. For 100 by 50 that is 0xCDD7 ^ 0x9AC6 ^
  // 0x64 ^ 0x32 ^ 0x60 = 0x5727. It must be made after the other fields are set.
  for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(header[i] | (header[i + 1] << 8));
  PutI16(header + 20, static_cast<int16_t>(sum));
  std::vector<uint8_t> file(sizeof header + bits.size());
  std::copy(bits.begin(), bits.end(), std::copy(header, header + sizeof header, file.begin()));
  return file;
}

void BackgroundPicturesToObjects() {
  auto convert = [](TDiagramWindowRec& w, int32_t number) {
    if (!w.Picture) return;
    const TDiagramPicture& p = *w.Picture;
    // Extents in 0.01 mm give pixels at 100 / 25.4 per mm; unknown ones the window's size less its margin.
    int32_t width = static_cast<int32_t>(std::lround(p.XExtent / 25.4));
    int32_t height = static_cast<int32_t>(std::lround(p.YExtent / 25.4));
    if (p.XExtent <= 0 || p.YExtent <= 0) {
      // A window 420 wide gives a picture 400 wide. One unknown extent is enough for both sizes to
      // come from the window.
      width = w.Width - 20;
      height = w.Height - 20;
    }
    TDiagramObject object;
    TDrawObjectRec& o = object.Rec;
    o.Kind = okPicture;
    o.OwnerWindow = Low16(number);
    o.Bounds = {w.PictureLeft, w.PictureTop, static_cast<int16_t>(w.PictureLeft + width),
                static_cast<int16_t>(w.PictureTop + height)};
    std::vector<uint8_t> file = PlaceableMetafile(static_cast<int16_t>(width), static_cast<int16_t>(height), p.Bits);
    o.PictureSize = static_cast<int32_t>(file.size());
    o.Picture = std::move(file);
    Diagram.DrawObjects.push_back(std::move(object));
    // Clears the picture last, since p refers to it. After that the window has no background, so a
    // second call adds no second object.
    w.Picture.reset();
  };
  convert(Diagram.Main, 0);
  for (size_t i = 0; i < Diagram.HotAreas.size(); ++i) convert(Diagram.HotAreas[i].Child, static_cast<int32_t>(i + 1));
}

// A number counts when a blank follows it: "3 7 12 " gives 3, 7 and 12, but "3 7 12" just 3 and 7.
// A part that isn't a number, such as the empty one between two blanks, gives 0 and so keeps the
// positions of the rest.
std::vector<int32_t> DropDownStringNumbers(const std::string& text) {
  std::vector<int32_t> numbers;
  size_t at = 0;
  for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', at)) {
    const std::string part = text.substr(at, blank - at);
    char* end = nullptr;
    const long n = std::strtol(part.c_str(), &end, 10);
    numbers.push_back(end != part.c_str() && n >= INT32_MIN && n <= INT32_MAX ? static_cast<int32_t>(n) : 0);
    at = blank + 1;
  }
  return numbers;
}

// Accepts a name that can't lead out of the directory it is joined to: no separators, no drive
// colon, and no ".." even inside a name such as "a..wmf". A zero character is refused because
// system calls would end the name there.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace ombrel
