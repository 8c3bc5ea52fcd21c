/*
 * Keeps the formatted-text boxes of a diagram and fills variable values into them. Each box has a
 * template, the RTF bytes in RichText, and an editor whose Lines show either that template or a
 * copy with values in place of references; EditModeDrawn tells which. CopytoLines loads the
 * template, CopyfromLines stores edits back, and ProcessLines rebuilds the value text from the
 * template when Modified or ValuesState says it is due. A reference is "#", a digit 1 to 5 for its
 * form, and the name of a Main variable.
 */
#include "diagram/DiagramRichText.h"

#include <algorithm>
#include <cmath>

#include "core/CharTables.h"
#include "core/ColorTable.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "diagram/DiagramDraw.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

namespace {

// Editors are made with this deleter, which tells them apart from any other
// control a box may carry.
struct TRichEditDeleter {
  void operator()(TmyRichEdit* e) const { delete e; }
};

// get_deleter answers only when the deleter's type matches, so the cast is reached just for
// editors made here.
TmyRichEdit* EditorState(const TDiagramObject& box) {
  return box.Control && std::get_deleter<TRichEditDeleter>(box.Control) ? static_cast<TmyRichEdit*>(box.Control.get())
                                                                          : nullptr;
}

constexpr size_t kMaxName = 30;
// Counts the marker too, so a span covers at most 29 characters after it.
constexpr size_t kMaxSpan = 30;

// A name ends at a delimiter of the equation language, a "\" or a line or
// paragraph break.
bool EndsName(char c) { return IsDelimiter(c) || c == '\\' || static_cast<unsigned char>(c) < 32; }

// The lowered or raised format of `f`, or `f` put back when it is moved.
void SubSuperFormat(TRichCharFormat& f, const TRichCharFormat& first, int32_t direction) {
  // Half points times ten are twips. A 12 point first character has 240: moved, it gets 16 half
  // points and an offset of 80 twips; moved again, 24 half points and offset 0. Everything is
  // measured from `first`, so a mixed selection comes out uniform, and text already moved goes
  // back whatever the direction.
  const int32_t twips = first.SizeHalfPoints * 10;
  if (first.OffsetTwips != 0) {
    f.SizeHalfPoints = std::max(1, twips * 3 / 2 / 10);
    f.OffsetTwips = 0;
  } else {
    f.SizeHalfPoints = std::max(1, twips * 2 / 3 / 10);
    f.OffsetTwips = direction * (twips / 3);
  }
}

}  // namespace

// A span starts at its marker, which stays in the text, while Length counts only the characters
// after it. "T_12" gives a lowered span with Start 1 and Length 2; "m_dot" gives the text "m" and
// a dot accent at position 0.
TReferenceText MarkSubSuperscripts(const std::string& in) {
  TReferenceText out;
  std::string s = in + " ";
  int32_t open = 0;
  size_t start = 0;
  auto close = [&](size_t end) {  // `end`: the character that ends the span
    const size_t length = std::min(end - start, kMaxSpan) - 1;
    out.Spans.push_back({static_cast<uint8_t>(open), static_cast<int32_t>(start), static_cast<int32_t>(length)});
    open = 0;
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '_' && open != 2) {
      const std::string next = UpperCase(s.substr(i + 1, 3));
      if (next == "DOT" || next == "BAR" || next == "HAT") {
        if (next != "HAT" && i > 0) out.Accents.push_back({static_cast<int32_t>(i - 1), static_cast<uint8_t>(next == "BAR" ? 0 : 1)});
        // `i` stays, because the character after "_dot" has moved into its place. A hat goes
        // without leaving a mark.
        s.erase(i, 4);
        continue;
      }
      if (open == 1) {
        // A second underscore does not open a new span: "T_1_2" lowers 1, separator and 2
        // together.
        s[i] = ArgumentSeparator;
      } else {
        s[i] = kSpanMarker;
        open = 1;
        start = i;
      }
    } else if ((c == '^' || c == '|') && open == 0) {
      s[i] = kSpanMarker;
      open = 2;
      start = i;
    } else if (open != 0 && IsDelimiter(c)) {
      close(i);
    }
    ++i;
  }
  if (open != 0) close(s.size());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // A span never reaches past the trimmed text.
  for (TMarkedSpan& span : out.Spans)
    span.Length = std::max(0, std::min(span.Length, static_cast<int32_t>(s.size()) - span.Start - 1));
  out.Text = s;
  return out;
}

int32_t MainVariableNamed(const std::string& name) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main || name.empty()) return 0;
  const std::string upper = UpperCase(name);
  for (int32_t n = 1; n <= main->VariableCount(); ++n)
    if (UpperCase(main->Var(n).Name) == upper) return n;
  return 0;
}

// Style 1 is the value, 2 value and units, 3 name, value and units, 4 units, 5 name. Positions in
// `out` still count the markers, which ProcessLines takes out.
bool ReferenceReplacement(int32_t style, int32_t number, TReferenceText& out) {
  const TVariableRec* v = MainVar(number);
  if (!v || style < 1 || style > 5) return false;
  const std::string value = FormatValue(v->DisplayFormat, v->Value);
  const std::string units = v->Units.empty() ? std::string() : " [" + v->Units + "]";
  out = {};
  switch (style) {
    case 1: out.Text = value; break;
    case 2: {
      out = MarkSubSuperscripts(units);
      // Only the units were scanned, so their positions must move past the value: with "3.5"
      // before " [m^2]", the span start 3 becomes 6.
      for (TMarkedSpan& s : out.Spans) s.Start += static_cast<int32_t>(value.size());
      for (TAccentMark& a : out.Accents) a.Position += static_cast<int32_t>(value.size());
      out.Text = value + out.Text;
      break;
    }
    case 3: {
      out = MarkSubSuperscripts(v->Name + "=" + value + units);
      if (UpperCase(out.Text.substr(0, 5)) == "DELTA") {
        // Five letters become two characters, the marker and a D that the Symbol font shows as a
        // capital delta, hence the shift by 3. An accent can sit among the replaced letters, so
        // its position is held at 0 or above.
        out.Text.replace(0, 5, std::string{kSymbolMarker, 'D'});
        for (TMarkedSpan& s : out.Spans) s.Start -= 3;
        for (TAccentMark& a : out.Accents) a.Position = std::max(0, a.Position - 3);
      }
      break;
    }
    case 4: out = MarkSubSuperscripts(v->Units.empty() ? std::string() : "[" + v->Units + "]"); break;
    default: out = MarkSubSuperscripts(v->Name); break;
  }
  return true;
}

// ---------------------------------------------------------------- the editor

TRichCharFormat TmyRichEdit::SelectionFormat() const {
  if (Lines.Empty()) return DefaultFormat;
  return Lines.FormatAt(std::clamp(SelStart, 0, Lines.Length()), DefaultFormat);
}

// With no selection the change goes to DefaultFormat alone, and the existing text keeps its look.
void TmyRichEdit::ChangeSelection(const std::function<void(TRichCharFormat&)>& change) {
  if (SelLength > 0) {
    Lines.ChangeFormat(SelStart, SelLength, change);
  } else {
    change(DefaultFormat);
  }
  Changed();
}

void TmyRichEdit::SetFace(const std::string& face) {
  ChangeSelection([&](TRichCharFormat& f) { f.Face = face; });
}

void TmyRichEdit::ToggleStyle(int32_t tag) {
  const TRichCharFormat first = SelectionFormat();
  // The format at the start of the selection decides for all of it, so mixed text comes out
  // uniform.
  const bool has = tag == 1 ? first.Bold : tag == 2 ? first.Italic : first.Underline;
  ChangeSelection([&](TRichCharFormat& f) {
    (tag == 1 ? f.Bold : tag == 2 ? f.Italic : f.Underline) = !has;
  });
}

void TmyRichEdit::SetSize(int32_t points) {
  ChangeSelection([&](TRichCharFormat& f) { f.SizeHalfPoints = std::max(1, points) * 2; });
}

void TmyRichEdit::StepSize(int32_t delta) {
  const int32_t points = SelectionFormat().SizeHalfPoints / 2 + delta;
  SetSize(std::max(1, points));
}

void TmyRichEdit::SetColor(int32_t plotColor) {
  const TRGBColor rgb = plotColor == 0 ? TRGBColor{0, 0, 0} : PlotColorRGB(plotColor);
  ChangeSelection([&](TRichCharFormat& f) { f.Color = rgb; });
}

void TmyRichEdit::SubSuper(int32_t direction) {
  const TRichCharFormat first = SelectionFormat();
  ChangeSelection([&](TRichCharFormat& f) { SubSuperFormat(f, first, direction); });
}

void TmyRichEdit::InsertReference(int32_t type, int32_t number) {
  const TVariableRec* v = MainVar(number);
  if (!v || type < 1 || type > 5) return;
  // The form ProcessLines reads; the space keeps text typed afterwards out of the name.
  InsertText("#" + std::to_string(type) + v->Name + " ");
}

void TmyRichEdit::InsertText(const std::string& text) {
  const int32_t at = std::clamp(SelStart, 0, Lines.Length());
  // New text continues the character before it, or takes the first character's format at the very
  // start. This must be read before the selection is deleted.
  const TRichCharFormat format = Lines.Empty() ? DefaultFormat : Lines.FormatAt(at > 0 ? at - 1 : 0, DefaultFormat);
  Lines.DeleteRange(at, std::clamp(SelLength, 0, Lines.Length() - at));
  const int32_t before = Lines.Length();
  Lines.InsertText(at, text, format);
  SelStart = at + Lines.Length() - before;
  SelLength = 0;
  Modified = true;
  Changed();
}

void TmyRichEdit::InsertDocument(const TRichDocument& doc) {
  const int32_t at = std::clamp(SelStart, 0, Lines.Length());
  Lines.DeleteRange(at, std::clamp(SelLength, 0, Lines.Length() - at));
  const int32_t before = Lines.Length();
  Lines.InsertDocument(at, doc);
  SelStart = at + Lines.Length() - before;
  SelLength = 0;
  Modified = true;
  Changed();
}

int32_t TmyRichEdit::CheckedSize() const {
  const TRichCharFormat f = SelectionFormat();
  // Only even sizes from 8 to 18 points are reported; 21 half points and 11 points both give 0.
  if (f.SizeHalfPoints % 2 != 0) return 0;
  const int32_t points = f.SizeHalfPoints / 2;
  return points >= 8 && points <= 18 && points % 2 == 0 ? points : 0;
}

void TmyRichEdit::Changed() {
  // From here on CopyfromLines may store these lines over the template, even over one that could
  // not be read.
  KeepTemplate = false;
  if (linesChanged) linesChanged();
}

TmyRichEdit* RichEditOf(TDiagramObject& box) {
  if (box.Rec.Kind != okTextBox) return nullptr;
  if (TmyRichEdit* e = EditorState(box)) return e;
  std::shared_ptr<TmyRichEdit> made(new TmyRichEdit, TRichEditDeleter{});
  if (!box.RichText.empty()) {
    const TRtfReadResult read = ReadRtf(std::string(box.RichText.begin(), box.RichText.end()));
    // An unreadable template leaves the lines empty; KeepTemplate stops CopyfromLines from writing
    // them over the stored bytes.
    if (read.Ok()) made->Lines = read.Document;
    else made->KeepTemplate = true;
  }
  made->EditModeDrawn = true;
  // A box read or made shows its values at its first drawing in run mode.
  made->Modified = true;
  box.Control = made;
  return made.get();
}

void CopytoLines(TDiagramObject& box) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e) return;
  TRichDocument lines;
  if (!box.RichText.empty()) {
    const TRtfReadResult read = ReadRtf(std::string(box.RichText.begin(), box.RichText.end()));
    if (!read.Ok()) return;  // a template that cannot be read keeps what the box shows
    lines = read.Document;
  }
  e->Lines = std::move(lines);
  e->Accents.clear();
  e->SelStart = e->SelLength = 0;
  e->EditModeDrawn = true;
  // With this off, ProcessLines passes the box over while ValuesState equals ResultsCurrent;
  // CopyfromLines turns it on again.
  e->Modified = false;
  e->Changed();
}

void CopyfromLines(TDiagramObject& box) {
  TmyRichEdit* e = RichEditOf(box);
  // Lines that show values never become the template.
  if (!e || e->KeepTemplate || !e->EditModeDrawn) return;
  const std::string rtf = WriteRtf(e->Lines);
  box.RichText.assign(rtf.begin(), rtf.end());
  // The values are shown at the next drawing.
  e->Modified = true;
}

// True only when a reference was replaced. Work starts from the template each time, because the
// lines may already show older values where the references stood.
bool ProcessLines(TDiagramObject& box) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e || box.RichText.empty()) return false;
  if (!e->Modified && e->ValuesState == ResultsCurrent) return false;
  const TRtfReadResult read = ReadRtf(std::string(box.RichText.begin(), box.RichText.end()));
  if (!read.Ok()) return false;
  TRichDocument doc = read.Document;
  const std::string text = doc.PlainText();
  e->HasReferences = false;

  struct TEdit {
    int32_t At = 0, Length = 0;
    bool Replaced = false;
    TReferenceText With;
    TRichCharFormat Format;
  };
  // Positions refer to the untouched template text, in rising order, and the edits are applied
  // only if some reference resolves. So "#7 a" alone stays whole, but loses its "#7" when a valid
  // reference stands elsewhere in the box.
  std::vector<TEdit> edits;
  bool any = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (text[i] != '#') {
      ++i;
      continue;
    }
    const size_t digit = i + 1;
    if (digit >= n || text[digit] < '1' || text[digit] > '5') {
      // The "#" goes, and the character after it unless it breaks a line.
      const bool takeNext = digit < n && static_cast<unsigned char>(text[digit]) >= 32;
      // "##1T" loses both signs, and the scan goes on at the 1 as plain text.
      TEdit drop;
      drop.At = static_cast<int32_t>(i);
      drop.Length = takeNext ? 2 : 1;
      edits.push_back(std::move(drop));
      i = takeNext ? digit + 1 : digit;
      continue;
    }
    e->HasReferences = true;
    size_t from = digit + 1;
    while (from < n && text[from] == ' ') ++from;
    size_t end = from;
    while (end < n && end - from < kMaxName && !EndsName(text[end])) ++end;
    std::string name = text.substr(from, end - from);
    int32_t v = MainVariableNamed(name);
    bool dot = false;
    // A full stop may have been taken into the name: when the lookup fails it is tried without the
    // stop, which then follows the replacement.
    if (v == 0 && name.size() > 1 && name.back() == '.') {
      v = MainVariableNamed(name.substr(0, name.size() - 1));
      dot = v != 0;
    }
    TEdit edit;
    edit.At = static_cast<int32_t>(i);
    edit.Length = static_cast<int32_t>(end - i);
    if (v != 0 && ReferenceReplacement(text[digit] - '0', v, edit.With)) {
      if (dot) edit.With.Text += '.';
      edit.Replaced = true;
      edit.Format = doc.FormatAt(static_cast<int32_t>(digit));
      any = true;
    } else {
      // An unknown name stays visible: "#1foo" becomes "1foo".
      edit.Length = 1;  // only the "#" goes
    }
    edits.push_back(std::move(edit));
    i = end;
  }
  if (!any) {
    // Nothing to replace: the text stays exactly as it is.
    e->ValuesState = ResultsCurrent;
    e->Modified = false;
    return false;
  }

  // From the end, so that earlier positions hold.
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    doc.DeleteRange(it->At, it->Length);
    if (it->Replaced) doc.InsertText(it->At, it->With.Text, it->Format);
  }
  // The spans, symbols and accents of each replacement, front to back.
  std::vector<TAccentMark> accents;
  // How far the finished text has moved against the template. A 3-character reference shown as
  // "101.3" adds 2 for everything after it. Later edits still hold their markers, but these lie
  // further on and do not disturb `at`.
  int32_t shift = 0;
  for (const TEdit& edit : edits) {
    const int32_t at = edit.At + shift;
    int32_t length = edit.Replaced ? static_cast<int32_t>(edit.With.Text.size()) : 0;
    if (edit.Replaced) {
      std::vector<int32_t> removed;  // positions (in the replacement) of markers taken out
      for (const TMarkedSpan& span : edit.With.Spans) {
        int32_t p = span.Start;
        for (int32_t r : removed)
          if (r < span.Start) --p;
        // Taking out the marker brings the span's first character to the same position, where
        // formatting then starts. An empty span just loses its marker.
        doc.DeleteRange(at + p, 1);
        removed.push_back(span.Start);
        --length;
        if (span.Length <= 0) continue;
        const TRichCharFormat first = doc.FormatAt(at + p);
        doc.ChangeFormat(at + p, span.Length, [&](TRichCharFormat& f) { SubSuperFormat(f, first, span.Kind == 1 ? -1 : 1); });
      }
      std::string shown = doc.PlainText().substr(static_cast<size_t>(at), static_cast<size_t>(std::max(0, length)));
      for (size_t m = shown.find(kSymbolMarker); m != std::string::npos; m = shown.find(kSymbolMarker, m)) {
        doc.DeleteRange(at + static_cast<int32_t>(m), 1);
        // The copy shrinks along with the document, so `m` means the same place in both; the
        // character now there gets the Symbol face.
        shown.erase(m, 1);
        --length;
        if (m < shown.size()) doc.ChangeFormat(at + static_cast<int32_t>(m), 1, [](TRichCharFormat& f) { f.Face = "Symbol"; });
      }
      for (const TAccentMark& a : edit.With.Accents) {
        // Accent positions count the span markers before them, which are gone by now.
        int32_t p = a.Position;
        for (const TMarkedSpan& span : edit.With.Spans)
          if (span.Start < a.Position) --p;
        if (p >= 0 && p < length) accents.push_back({at + p + 1, a.Kind});
      }
    }
    shift += length - edit.Length;
  }
  e->Lines = std::move(doc);
  e->Accents = std::move(accents);
  e->EditModeDrawn = false;
  e->ValuesState = ResultsCurrent;
  e->Modified = false;
  e->SelStart = e->SelLength = 0;
  e->Changed();
  return true;
}

namespace {
// A negative window number takes the boxes of every window.
template <class F>
void ForEachBox(int32_t window, F f) {
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.Kind == okTextBox && (window < 0 || o.Rec.OwnerWindow == window)) f(o);
}
}  // namespace

void CopyfromLinesAll(int32_t window) { ForEachBox(window, [](TDiagramObject& o) { CopyfromLines(o); }); }

void CopytoLinesAll(int32_t window) { ForEachBox(window, [](TDiagramObject& o) { CopytoLines(o); }); }

void RichBoxesToTemplates() {
  ForEachBox(-1, [](TDiagramObject& o) {
    TmyRichEdit* e = o.Control ? RichEditOf(o) : nullptr;
    if (!e) return;  // never shown: the template is as read
    // Lines that show the template may hold the user's edits; lines that show values do not.
    if (e->EditModeDrawn) CopyfromLines(o);
    else CopytoLines(o);
  });
}

int32_t RefreshRichBoxes() {
  int32_t refreshed = 0;
  // The main window's list holds the boxes of every window.
  ForEachBox(-1, [&](TDiagramObject& o) {
    TmyRichEdit* e = RichEditOf(o);
    // A box not yet scanned may hold references too.
    if (!e || (!e->HasReferences && !e->Modified)) return;
    // Forces the rebuild, since values can change while ResultsCurrent stays the same. Boxes
    // without a replaced reference are not counted.
    e->Modified = true;
    if (ProcessLines(o)) ++refreshed;
  });
  return refreshed;
}

TDiagramObject MakeFormattedTextBox(int32_t window, int32_t clientWidth, int32_t clientHeight) {
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  box.Rec.OwnerWindow = static_cast<int16_t>(window);
  box.Rec.FillWindow = 1;
  // A client area of 500 x 250 gives a box from (10, 20) to (480, 200); at height 150 the bottom
  // is 110. The clamps keep the 16-bit bounds from wrapping.
  const int32_t bottom = std::min(200, clientHeight - 40);
  box.Rec.Bounds = {10, 20, static_cast<int16_t>(std::clamp(clientWidth - 20, -32768, 32767)),
                    static_cast<int16_t>(std::clamp(bottom, -32768, 32767))};
  RichEditOf(box);
  return box;
}

void SetBoxText(TDiagramObject& box, const TRichDocument& doc) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e) return;
  e->Lines = doc;
  // Both flags must be set this way before CopyfromLines, which otherwise returns without storing
  // the text.
  e->EditModeDrawn = true;
  e->KeepTemplate = false;
  CopyfromLines(box);
  e->Changed();
}

bool KeepFullWidthBoxes(int32_t window, int32_t clientWidth) {
  // A client width of 500 puts the right side at 490. Boxes already there are passed over, so the
  // result tells whether one really moved.
  const int16_t right = static_cast<int16_t>(std::clamp(clientWidth - 10, -32768, 32767));
  bool moved = false;
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (o.Rec.Kind != okTextBox || !o.Rec.FillWindow || o.Rec.OwnerWindow != window || o.Rec.Bounds.Right == right)
      continue;
    o.Rec.Bounds.Right = right;
    moved = true;
  }
  return moved;
}

// Copying an object shares its Control, so an independent copy needs an editor of its own. Null
// means the source has none yet; RichEditOf makes one from the template when needed.
std::shared_ptr<void> CopyRichEdit(const TDiagramObject& box) {
  const TmyRichEdit* e = box.Rec.Kind == okTextBox ? EditorState(box) : nullptr;
  if (!e) return nullptr;
  std::shared_ptr<TmyRichEdit> copy(new TmyRichEdit(*e), TRichEditDeleter{});
  // Callback and widget belong to the source editor; if kept, changes to the copy would be
  // reported through them.
  copy->linesChanged = nullptr;
  copy->Widget.reset();
  return copy;
}

TRect RichBoxTextRect(const TRect& r, double scale) {
  // The margin follows the scale: 5 at scale 1, 8 at 1.5, 15 at 3.
  const int32_t m = static_cast<int32_t>(std::lround(5 * scale));
  return {r.Left + m, r.Top + m, r.Right - m, r.Bottom - m};
}

void DrawRichTextBox(TDiagramObject& box, TCanvas& canvas, const TRect& r, bool runMode, double scale) {
  TmyRichEdit* e = RichEditOf(box);
  if (!e) return;
  // Drawing may change the lines: run mode fills in values, edit mode brings the template back.
  // When ProcessLines returns false, the present lines are drawn as they are.
  if (runMode) ProcessLines(box);
  else if (!e->EditModeDrawn) CopytoLines(box);
  if (RichTextDrawer) RichTextDrawer(canvas, e->Lines, RichBoxTextRect(r, scale), scale);
}

}  // namespace ombrel
