// The Formatted Equations window without its widget: the drawing of typeset
// text, equations and routine headers, the layout of the whole model with its
// comments, and the paint, print and copy passes with selection and dragging.
// Everything draws on one TCanvas, whatever the output (screen, print page,
// clipboard picture).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "equations/EquationFormatter.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

struct TBookmarkRec;
struct TEquationRec;

// One laid-out equation, header or End line.
struct TFmtLayoutRec {
  TRect Bounds;  // layout pixels, without the item's display offset
  TEquationRec* Equation = nullptr;
  int32_t RoutineIndex = 0;  // n header of routine n, -n its End line; an equation's routine
  int32_t UnitIndex = 0;     // n header of unit n, -n its End line; an equation's unit
  TBookmarkRec* Bookmark = nullptr;
};

// Replaces every `from` by `to`, left to right, never inside inserted text;
// the name is cut to 30 characters first.
std::string ReplaceInName(std::string name, char from, const std::string& to);

// The 0-based line of the Equations text where the equation starts.
int32_t EquationsLineOf(const TEquationRec* eq);

// The lines of comment text with the "^" of units inserted inside brackets.
std::string MarkCommentUnits(const std::string& text);

// What the view needs of the window around it; empty members do nothing.
struct TFormattedViewLinks {
  // The formatter failed on an equation: the window closes and the Equations
  // window shows the error.
  std::function<void(TEquationRec*)> formatError;
};

class TFormattedView {
 public:
  TFormattedView();

  TEquationFormatter Formatter;
  TFormatFonts& Fonts() { return Formatter.Fonts; }
  TFormattedViewLinks Links;

  // Drawing state.
  int32_t PenX = 0, PenY = 0;
  int32_t RightmostX = 0;
  int32_t PageHeight = 32000;
  int32_t PageWidth = 999999;
  bool Printing = false;
  bool CopyingToClipboard = false;
  bool ClearMarksWhenDrawn = false;
  // Shift held: equations in black.
  bool ShiftHeld = false;
  std::vector<TFmtLayoutRec> FmtLayoutList;
  int32_t NextBookmark = 0;
  TRect LastCommentRect{9999, 9999, 0, 0};
  int32_t LaidOutHeight = 0;
  int32_t ClientWidth = 427;
  // Paints of the last pass that laid an equation out (tests and the
  // benchmark count them).
  int32_t FormattedCount = 0;

  // ---- text machinery ----
  void MoveTOSK(int32_t x, int32_t y);
  void MoveSK(int32_t dx, int32_t dy);
  void LineToSK(int32_t dx, int32_t dy);
  void DrawString(const std::string& text);
  // True when the advance started a new page.
  bool AdvanceY(int32_t height);
  void DrawUnderScoreString(const std::string& text, int32_t size, int32_t style, int32_t kind, bool f1, bool f2,
                            bool f3);

  // ---- equations and headers ----
  void DrawFormattedEqn(TFormatBox* first, int32_t x, int32_t y, int32_t& depth, TEquationRec* eq);
  void DrawFuncName(const std::string& name, int32_t style);
  void DrawFuncHeader(bool header, int32_t x, int32_t routine);
  void DrawBlockHeader(bool header, int32_t x, int32_t y);
  void InverttheRect(const TRect& r, int32_t dx, int32_t dy);

  // ---- layout ----
  void DrawFormatEqns(const TRect& band);

  // ---- passes ----
  // Lays out and draws on `canvas` with the window scrolled to (scrollX,
  // scrollY) and a client area of the given size.
  void Paint(TCanvas& canvas, int32_t scrollX, int32_t scrollY, int32_t clientWidth, int32_t clientHeight);
  // Prints everything into the open print job (PrintLine a line count on entry and exit).
  void Print();
  // The two clipboard passes: a measuring pass on `measure`, then `draw` made
  // for the size found (width, height) receives the selected items.
  void CopytoClip(TCanvas& measure, const std::function<TCanvas*(int32_t width, int32_t height)>& draw);

  // ---- selection and dragging ----
  void UnselectAll();
  // Marks every item lying wholly inside layout rows top..bottom.
  void SelectAll(int32_t top, int32_t bottom);
  bool IsSelected() const;
  // The display offset of a record's item.
  TPoint ItemOffset(const TFmtLayoutRec& rec) const;
  void MoveItem(const TFmtLayoutRec& rec, int32_t dx, int32_t dy);
  void ToggleItem(const TFmtLayoutRec& rec);
  bool ItemSelected(const TFmtLayoutRec& rec) const;
  // The layout record under a layout point (offsets included), or -1.
  int32_t HitRecord(TPoint p) const;
  // The comment under a layout point, or -1.
  int32_t HitComment(TPoint p) const;
  // The scroll position of the last main-program equation starting before `caret`.
  int32_t ScrollForCaret(int32_t caret) const;

 private:
  struct TLayoutPass {
    int32_t leftX = 10;
    TRect band;
    bool full = true;
    bool pending = false;
    int32_t prevLine = -1;
    TRect prevRect;
    int32_t prevTop = 0;
    int32_t commentWidth = 0;
    int32_t keptCommentWidth = 0;
    int32_t trailingX = 0;
    bool beside = false;
    TEquationRec* lastEquation = nullptr;
    size_t commentCursor = 0;
    bool colorsOn = true;
    bool stopped = false;
    bool firstRoutine = true;
    int32_t unitIndex = 0;
    std::string text;  // the Equations text, copied once a pass for the comments
  };
  TLayoutPass pass_;

  int32_t UX() { return Fonts().UnitX; }
  int32_t UY() { return Fonts().UnitY; }
  int32_t H() { return Fonts().LineHeight; }
  int32_t Step() { return Fonts().LineStep; }
  void Font(int32_t size, int32_t style) { Fonts().TextSizeStyle(size, style); }
  void SetColor(TColorValue c);
  void Dot(int32_t cx, int32_t cy, int32_t r, TColorValue color);
  int32_t PixelsPerInch() const;
  void AddRecord(TFmtLayoutRec rec, int32_t line);
  void DrawArgumentList(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                        const std::string& colon, int32_t x, int32_t dx, int32_t dy);

  void LayoutFuncProc(int32_t routine);
  void LayoutModule(int32_t unit);
  void LayoutEquations(TEquationRec* first, TEquationRec* stop, int32_t routine);
  void DrawWrappedEqn(BoxList& boxes, int32_t x, int32_t& yOffset, TEquationRec* eq);
  void DrawUncompiledIfEquations();

  void DrawCommentsUpTo(int32_t previous, int32_t limit);
  // The width of the comment's widest line.
  int32_t DrawComment(size_t index, const std::string& text, int32_t x, int32_t y);
  void SelectCommentFont(int32_t kind, bool small);
  int32_t CommentWidth(const std::string& text, int32_t kind);
};

// What the main window's commands ask of the Formatted Equations window; the
// window registers itself when it is made.
class TFormattedWindowLink {
 public:
  virtual ~TFormattedWindowLink() = default;
  virtual void CopytoClip() = 0;
  virtual void SelectAll() = 0;
  virtual bool IsSelected() = 0;
  // Shown in front, scrolled after its next paint to the equation at the
  // Equations editor's caret.
  virtual void ShowAtCaret() = 0;
  // The bookmark of Equations `line` comes to the top.
  virtual void Bookmark(int32_t line) = 0;
};
void RegisterFormattedWindow(TFormattedWindowLink* link);
TFormattedWindowLink* FormattedWindow();

}  // namespace ombrel
