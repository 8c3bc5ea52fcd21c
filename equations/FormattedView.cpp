// The three passes of the Formatted Equations window (screen, page,
// clipboard) and its selection, dragging and jumps over the layout records.
#include <algorithm>
#include <climits>

#include "compiler/SourceReader.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ProgramUnits.h"
#include "equations/FormattedView.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

TFormattedWindowLink* formattedWindow = nullptr;

// Searches by the stored UnitIndex, not by position in ProgramUnits. The result is null when no
// unit has the index, so callers test it before use.
TProgramUnitRec* UnitByIndex(int32_t index) {
  for (const auto& unit : ProgramUnits)
    if (unit && unit->UnitIndex == index) return unit.get();
  return nullptr;
}

// Cuts a moved offset to 16 bits so that it stops at the limit instead of wrapping: 32760 moved by
// 20 is stored as 32767.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The right and bottom edges lie outside, so two rectangles that share an edge never both claim a
// point, and an empty rectangle holds none.
bool Inside(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

template <typename F>
void ForEachEquation(F f) {
  for (int32_t k = 1; k <= FuncProcCount; ++k)
    if (TFuncProcRec* r = FuncProcAt(k))
      for (TEquationRec* e = r->FirstStatement; e; e = e->Next) f(*e);
  for (const auto& unit : ProgramUnits)
    if (unit)
      for (TEquationRec* e = unit->FirstEquation; e; e = e->Next) f(*e);
}

}  // namespace

void RegisterFormattedWindow(TFormattedWindowLink* link) { formattedWindow = link; }
TFormattedWindowLink* FormattedWindow() { return formattedWindow; }

void TFormattedView::Paint(TCanvas& canvas, int32_t scrollX, int32_t scrollY, int32_t clientWidth,
                           int32_t clientHeight) {
  // A paint while a print job waits in its preview must leave the job's line alone.
  const int32_t savedLine = PrintLine;
  NextBookmark = 0;
  Fonts().Canvas = &canvas;
  // PrintLine is a pixel position during this pass, starting 5 pixels down, not the line count
  // that a print job keeps in it.
  PrintLine = 5;
  // An open print job still needs its stop state, so a repaint may reset it only when no job is
  // active.
  if (!PrintJobActive) PrintStopState = 0;
  Formatter.IndentStep = DisplayCharWidth * 3;
  Fonts().UnitX = Fonts().UnitY = 1;
  PageHeight = 32000;
  Printing = Fonts().Printing = false;
  Fonts().SetupFonts();
  Font(Fonts().BaseSize, 0);
  PenY = PrintLine;
  RightmostX = 0;
  PageWidth = 999999;
  ClientWidth = clientWidth;
  // The band is the visible area widened by 5 pixels at the sides and 64 above and below. With
  // scrollY 100 and a client height of 300 it covers rows 36 to 464.
  DrawFormatEqns({scrollX - 5, scrollY - 64, scrollX + clientWidth + 5, scrollY + clientHeight + 64});
  // PrintLine now holds where the layout ended, so it has to be read before the job's line count
  // is put back.
  LaidOutHeight = PrintLine;
  if (PrintJobActive) PrintLine = savedLine;
  // The canvas lives only for the paint.
  Fonts().Canvas = nullptr;
}

void TFormattedView::Print() {
  Fonts().Canvas = PrintCanvas;
  Fonts().DisposeFonts();
  const int32_t screen = std::max(ScreenPixelsPerInch(), 1);
  // Whole printer pixels per screen pixel, at least 1: 600 per inch against a screen of 96 gives
  // 6.
  Fonts().UnitX = std::max(PrintPixelsPerInchX / screen, 1);
  Fonts().UnitY = std::max(PrintPixelsPerInch / screen, 1);
  Printing = Fonts().Printing = true;
  CopyingToClipboard = false;
  PageHeight = PrintPageHeight;
  PageWidth = PrintPageWidth;
  Fonts().SetupFonts();
  const int32_t lineHeight = std::max(PrintLineHeight, 1);
  PrintLine *= lineHeight;
  Formatter.IndentStep = 30 * Fonts().UnitX;
  PenY = PrintLine;
  RightmostX = 0;
  if (PrintCanvas) {
    const int32_t width = PrintCanvas->PenWidth();
    PrintCanvas->SetPen(kBlack, std::max(Fonts().UnitX - 1, 1));
    DrawFormatEqns({0, 0, 0, 0});
    PrintCanvas->SetPen(kBlack, width);
  }
  Fonts().DisposeFonts();
  Fonts().Canvas = nullptr;
  // Back to a line count, rounded up so that a partly used line counts as used: pixel 410 with
  // 40-pixel lines gives 449 / 40 = 11. Without a canvas nothing moves and the entry count comes
  // back unchanged.
  PrintLine = (PrintLine + lineHeight - 1) / lineHeight;
  Printing = Fonts().Printing = false;
  Fonts().UnitX = Fonts().UnitY = 1;
  // The stored rectangles now hold page heights: the screen lays out anew.
  LaidOutHeight = 0;
}

void TFormattedView::CopytoClip(TCanvas& measure, const std::function<TCanvas*(int32_t, int32_t)>& draw) {
  // Both passes run with the same settings, so the drawing pass lays out to the size the measuring
  // pass found.
  auto pass = [&](TCanvas& canvas) {
    Fonts().Canvas = &canvas;
    Fonts().UnitX = Fonts().UnitY = 1;
    Fonts().DisposeFonts();
    Printing = Fonts().Printing = false;
    PageWidth = 999999;
    PageHeight = 32000;
    // Starting at -5 pairs with the 5 added to the height below: a layout that advances PrintLine
    // by 100 ends at 95 and gives a picture 100 high.
    PrintLine = -5;
    NextBookmark = 0;
    Fonts().SetupFonts();
    Font(Fonts().BaseSize, 0);
    PenY = PrintLine;
    DrawFormatEqns({0, 0, 0, 0});
  };
  const int32_t savedLine = PrintLine;
  RightmostX = 0;
  CopyingToClipboard = true;
  // The flag stays down while measuring, because the drawing pass needs the same selection.
  // Without a picture to draw on it is never raised.
  ClearMarksWhenDrawn = false;
  pass(measure);
  const int32_t width = RightmostX + 20, height = PrintLine + 5;
  if (TCanvas* picture = draw ? draw(width, height) : nullptr) {
    ClearMarksWhenDrawn = true;
    pass(*picture);
  }
  ClearMarksWhenDrawn = false;
  CopyingToClipboard = false;
  Fonts().Canvas = nullptr;
  PrintLine = savedLine;
}

// The equation must be tested first, since its record also carries the index of its routine and
// unit. For headers and End lines the sign picks the slot: RoutineIndex 3 reads LayoutFlags[0] of
// routine 3, and -3 reads LayoutFlags[1].
bool TFormattedView::ItemSelected(const TFmtLayoutRec& rec) const {
  if (rec.Equation) return rec.Equation->Selected != 0;
  if (rec.RoutineIndex != 0) {
    const TFuncProcRec* r = FuncProcAt(std::abs(rec.RoutineIndex));
    return r && r->LayoutFlags[rec.RoutineIndex > 0 ? 0 : 1] != 0;
  }
  const TProgramUnitRec* unit = UnitByIndex(std::abs(rec.UnitIndex));
  return unit && unit->DisplayMarks[rec.UnitIndex > 0 ? 0 : 1] != 0;
}

void TFormattedView::ToggleItem(const TFmtLayoutRec& rec) {
  if (rec.Equation) {
    rec.Equation->Selected = rec.Equation->Selected ? 0 : 1;
  } else if (rec.RoutineIndex != 0) {
    if (TFuncProcRec* r = FuncProcAt(std::abs(rec.RoutineIndex))) {
      uint8_t& m = r->LayoutFlags[rec.RoutineIndex > 0 ? 0 : 1];
      m = m ? 0 : 1;
    }
  } else if (TProgramUnitRec* unit = UnitByIndex(std::abs(rec.UnitIndex))) {
    uint8_t& m = unit->DisplayMarks[rec.UnitIndex > 0 ? 0 : 1];
    m = m ? 0 : 1;
  }
}

// Headers keep x and y in slots 0 and 1, End lines in 2 and 3, so each moves on its own. A routine
// or unit that is not found gives a zero offset.
TPoint TFormattedView::ItemOffset(const TFmtLayoutRec& rec) const {
  if (rec.Equation) return {rec.Equation->Side().LayoutA, rec.Equation->Side().LayoutB};
  if (rec.RoutineIndex != 0) {
    const TFuncProcRec* r = FuncProcAt(std::abs(rec.RoutineIndex));
    if (!r) return {};
    const size_t k = rec.RoutineIndex > 0 ? 0 : 2;
    return {r->LayoutValues[k], r->LayoutValues[k + 1]};
  }
  const TProgramUnitRec* unit = UnitByIndex(std::abs(rec.UnitIndex));
  if (!unit) return {};
  const size_t k = rec.UnitIndex > 0 ? 0 : 2;
  return {unit->DisplayOffsets[k], unit->DisplayOffsets[k + 1]};
}

// Adds to the display offset only. Bounds stays as laid out, which is why HitRecord adds the
// offset itself.
void TFormattedView::MoveItem(const TFmtLayoutRec& rec, int32_t dx, int32_t dy) {
  if (rec.Equation) {
    rec.Equation->OwnSide().LayoutA = Clamp16(rec.Equation->Side().LayoutA + dx);
    rec.Equation->OwnSide().LayoutB = Clamp16(rec.Equation->Side().LayoutB + dy);
  } else if (rec.RoutineIndex != 0) {
    if (TFuncProcRec* r = FuncProcAt(std::abs(rec.RoutineIndex))) {
      const size_t k = rec.RoutineIndex > 0 ? 0 : 2;
      r->LayoutValues[k] += dx;
      r->LayoutValues[k + 1] += dy;
    }
  } else if (TProgramUnitRec* unit = UnitByIndex(std::abs(rec.UnitIndex))) {
    const size_t k = rec.UnitIndex > 0 ? 0 : 2;
    unit->DisplayOffsets[k] = Clamp16(unit->DisplayOffsets[k] + dx);
    unit->DisplayOffsets[k + 1] = Clamp16(unit->DisplayOffsets[k + 1] + dy);
  }
}

// Goes through the items themselves rather than FmtLayoutList, so marks on items without a layout
// record are cleared as well.
void TFormattedView::UnselectAll() {
  ForEachEquation([](TEquationRec& e) { e.Selected = 0; });
  for (int32_t k = 1; k <= FuncProcCount; ++k)
    if (TFuncProcRec* r = FuncProcAt(k)) r->LayoutFlags = {};
  for (const auto& unit : ProgramUnits)
    if (unit) unit->DisplayMarks = {};
  for (TCommentRec& c : CommentRecords) c.Selected = 0;
  Font(Fonts().BaseSize, 0);
}

void TFormattedView::SelectAll(int32_t top, int32_t bottom) {
  UnselectAll();
  // ToggleItem only flips, so the ItemSelected test keeps a second record of the same item from
  // unmarking it. Bounds excludes the display offset: a dragged item counts where it was laid out.
  for (const TFmtLayoutRec& rec : FmtLayoutList)
    if (rec.Bounds.Top >= top && rec.Bounds.Bottom <= bottom && !ItemSelected(rec)) ToggleItem(rec);
  // Rectangle holds left, top, right, bottom. A comment whose rectangle has no height is passed
  // over.
  for (TCommentRec& c : CommentRecords)
    if (c.QuoteComment && c.Rectangle[3] > c.Rectangle[1] && c.Rectangle[1] >= top && c.Rectangle[3] <= bottom)
      c.Selected = 1;
}

bool TFormattedView::IsSelected() const {
  for (const TFmtLayoutRec& rec : FmtLayoutList)
    if (ItemSelected(rec)) return true;
  for (const TCommentRec& c : CommentRecords)
    if (c.Selected) return true;
  return false;
}

// The first record in list order wins where dragged items overlap. An item laid out at Left 10
// with an offset of 30 is hit from x 40 on.
int32_t TFormattedView::HitRecord(TPoint p) const {
  for (size_t i = 0; i < FmtLayoutList.size(); ++i) {
    const TFmtLayoutRec& rec = FmtLayoutList[i];
    const TPoint o = ItemOffset(rec);
    const TRect r{rec.Bounds.Left + o.X, rec.Bounds.Top + o.Y, rec.Bounds.Right + o.X, rec.Bounds.Bottom + o.Y};
    if (Inside(r, p)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TFormattedView::HitComment(TPoint p) const {
  for (size_t i = 0; i < CommentRecords.size(); ++i) {
    const TCommentRec& c = CommentRecords[i];
    if (!c.QuoteComment) continue;
    // Attributes 0 and 1 act as the comment's x and y display offset, added to both corners.
    const TRect r{c.Rectangle[0] + c.Attributes[0], c.Rectangle[1] + c.Attributes[1], c.Rectangle[2] + c.Attributes[0],
                  c.Rectangle[3] + c.Attributes[1]};
    if (Inside(r, p)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TFormattedView::ScrollForCaret(int32_t caret) const {
  int32_t y = 0;
  if (const TProgramUnitRec* main = MainProgramUnit())
    for (const TEquationRec* e = main->FirstEquation; e; e = e->Next)
      if (e->FromChar < caret && !e->OutsideText) y = e->Side().Rectangle.Top;
  return y;
}

}  // namespace ombrel
