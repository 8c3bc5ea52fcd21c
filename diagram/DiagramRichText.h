// Formatted-text boxes of a diagram: a box's text with live references to the
// variables of Main ("#" + style digit + name), the template that keeps them,
// the text the box shows, and the formatting commands of its menu. The
// template is the box's RTF (TDiagramObject::RichText), which the model file
// stores; the lines are what the box shows: the template itself in edit mode,
// the references replaced by values in run mode. Everything here runs
// without a window; the window's editor mirrors the lines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/RichText.h"
#include "diagram/DiagramRecords.h"

namespace ombrel {

// An accent the value substitution recorded over character Position (1-based).
struct TAccentMark {
  int32_t Position = 0;
  uint8_t Kind = 0;  // 0 bar, 1 dot
  friend bool operator==(const TAccentMark&, const TAccentMark&) = default;
};

// A sub- or superscript span of a replacement text; Start is the marker's
// 0-based position in it, Length the characters after the marker.
struct TMarkedSpan {
  uint8_t Kind = 1;  // 1 subscript, 2 superscript
  int32_t Start = 0, Length = 0;
};

// A replacement text: character 1 opens each span, character 2 puts the
// character after it in the Symbol font.
struct TReferenceText {
  std::string Text;
  std::vector<TMarkedSpan> Spans;
  std::vector<TAccentMark> Accents;  // Position 0-based in Text, before the markers go
};

constexpr char kSpanMarker = 1;
constexpr char kSymbolMarker = 2;

// Marks "_" subscripts and "^" or "|" superscripts of `in`; "_DOT", "_BAR"
// and "_HAT" go (the first two leave an accent over the character before).
TReferenceText MarkSubSuperscripts(const std::string& in);
// The text of a reference of `style` (1 to 5) to variable `number` of Main.
bool ReferenceReplacement(int32_t style, int32_t number, TReferenceText& out);
// The variable of Main named `name` (any case), 0 when none.
int32_t MainVariableNamed(const std::string& name);

// The state of one box's editor.
class TmyRichEdit {
 public:
  TRichDocument Lines;
  int32_t SelStart = 0, SelLength = 0;
  bool ValuesState = false;     // ResultsCurrent when the references were last replaced
  bool EditModeDrawn = false;   // last drawn in edit mode: the lines show the template
  bool HasReferences = false;
  bool Modified = false;
  bool CanUndo = false;         // the window's editor tells
  bool KeepTemplate = false;    // the template could not be read: it stays until the user writes
  TRichCharFormat DefaultFormat = [] {
    TRichCharFormat f;
    f.Face = "Arial";
    return f;
  }();
  std::vector<TAccentMark> Accents;
  // Told after the engine changed the lines.
  std::function<void()> linesChanged;
  // The window's editor; the engine never looks inside. Declared after the
  // link so that the editor, going first, can still clear it.
  std::shared_ptr<void> Widget;

  // Formatting of the selection (the typing attributes without one).
  TRichCharFormat SelectionFormat() const;
  void ChangeSelection(const std::function<void(TRichCharFormat&)>& change);
  void SetFace(const std::string& face);
  void ToggleStyle(int32_t tag);  // 1 bold, 2 italic, 3 underline
  void SetSize(int32_t points);
  void StepSize(int32_t delta);
  void SetColor(int32_t plotColor);
  // Lowers (-1) or raises (+1) the selection, or puts it back when it is moved.
  void SubSuper(int32_t direction);
  // Replaces the selection by "#" + type + the variable's name + " ".
  void InsertReference(int32_t type, int32_t number);
  void InsertText(const std::string& text);
  void InsertDocument(const TRichDocument& doc);
  int32_t CheckedSize() const;  // 8..18 when the selection has that size, else 0

  // The lines changed: the window's editor follows.
  void Changed();
};

// The box's editor, made from its template the first time; null for
// anything but a formatted-text box.
TmyRichEdit* RichEditOf(TDiagramObject& box);

// The template becomes the lines (edit mode), the lines the template.
void CopytoLines(TDiagramObject& box);
void CopyfromLines(TDiagramObject& box);
// Replaces the references of the template by their current texts when the
// box was modified or the results changed since; true when the lines changed.
bool ProcessLines(TDiagramObject& box);
// Every box of window `window` (-1: all windows).
void CopyfromLinesAll(int32_t window);
void CopytoLinesAll(int32_t window);
// Before a save: every box keeps its references in its template.
void RichBoxesToTemplates();
// Refreshing all windows: every box with references shows the current values;
// the number of boxes whose text changed.
int32_t RefreshRichBoxes();

// The Text Item dialog's "Formatted text": a box across the window (left 10,
// top 20, right client width - 20, bottom the smaller of 200 and client
// height - 40) that keeps to the window's width. The dialog holds it until
// OK appends it to DrawObjects; its text comes after.
TDiagramObject MakeFormattedTextBox(int32_t window, int32_t clientWidth, int32_t clientHeight);
void SetBoxText(TDiagramObject& box, const TRichDocument& doc);
// The window was resized: every full-width box of `window` ends 10 pixels
// short of the client width (not while objects are dragged). True when one moved.
bool KeepFullWidthBoxes(int32_t window, int32_t clientWidth);
// An undo copy of a box's editor state: its lines as they are now, which the
// template may not hold yet; no window editor goes with it.
std::shared_ptr<void> CopyRichEdit(const TDiagramObject& box);

// Draws a box's text into its rectangle `r` (less a margin of 5 scaled
// pixels): in run mode the references are replaced first.
void DrawRichTextBox(TDiagramObject& box, TCanvas& canvas, const TRect& r, bool runMode, double scale);
// The rectangle the text fills.
TRect RichBoxTextRect(const TRect& r, double scale);

}  // namespace ombrel
