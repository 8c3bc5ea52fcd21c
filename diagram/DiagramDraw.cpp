/*
 * Draws one diagram window onto a canvas and works out the rectangle its contents fill. Paint goes
 * from back to front: background picture, drawn objects, text items, then the button rectangles,
 * which are measured here but not painted. The painter holds references to canvas, window and
 * drawing state, so the caller sets the state first and finds the results in the window's Extent
 * and the items' Bounds, NameWidth and UnitsWidth. Later passes depend on them: a measured item
 * can be skipped outside the clip, and printing places items from the stored Extent. In run mode,
 * variables found through MainVar replace stored positions.
 */
#include "diagram/DiagramDraw.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayNames.h"
#include "core/DrawingPrimitives.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "diagram/DiagramPicture.h"

namespace ombrel {

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

// Objects may be stored with their edges reversed, as when right is less than left; shapes, frames
// and handles need them in order.
TRect Ordered(TRect r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

}  // namespace

int32_t MainVariableCount() {
  const TProgramUnitRec* main = MainProgramUnit();
  return main ? main->VariableCount() : 0;
}

// Numbers below 1 also give null, so callers can pass the 0 of an element without a variable and
// simply test the result.
TVariableRec* MainVar(int32_t v) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main || v < 1 || v > main->VariableCount()) return nullptr;
  return &main->Var(v);
}

// Width and height are taken from the stored edges before Left and Top change, so an area with
// just a position variable moves without changing size: stored 10 to 60 with a left variable of
// 100 becomes 100 to 150. An edge without a valid variable keeps its stored value.
TLongRect HotAreaRectangle(const THotAreaRec& area, bool runMode) {
  TLongRect r = area.Area;
  if (!runMode) return r;
  const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
  auto value = [](int16_t v, int32_t fallback) {
    const TVariableRec* var = MainVar(v);
    return var ? Round(var->Value) : fallback;
  };
  r.Left = value(area.LeftVariable, r.Left);
  r.Top = value(area.TopVariable, r.Top);
  r.Right = r.Left + value(area.WidthVariable, w);
  r.Bottom = r.Top + value(area.HeightVariable, h);
  return r;
}

TDiagramPainter::TDiagramPainter(TCanvas& canvas, TDiagramWindowRec& window, TDiagramDrawState& state)
    : canvas_(canvas), window_(window), state_(state) {}

bool TDiagramPainter::VariableValid(int32_t v) const { return MainVar(v) != nullptr; }

Extended TDiagramPainter::VariableValue(int32_t v) const {
  const TVariableRec* var = MainVar(v);
  return var ? var->Value : 0;
}

void TDiagramPainter::SetMinMax(int32_t x, int32_t y) {
  // DrawTextItem subtracts Extent.Top to find an item's place on the page, so the extent must stay
  // fixed through a print job; widening it midway would shift the items that follow.
  if (state_.Printing) return;
  if (x == kNotMeasured) x = 0;
  if (y == kNotMeasured) y = 0;
  TLongRect& e = window_.Extent;
  // One point is tested against all four edges, so a rectangle with reversed corners gives the
  // same extent. Left and Top stop at 0: a point at -20 gives 0, not a negative origin.
  e.Left = std::max(0, std::min(e.Left, x));
  e.Top = std::max(0, std::min(e.Top, y));
  e.Right = std::max(e.Right, x);
  e.Bottom = std::max(e.Bottom, y);
}

void TDiagramPainter::SetMinMaxRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetMinMax(left, top);
  SetMinMax(right, bottom);
}

// Painting calls this before and after the objects, because DrawObject leaves its own pen colour,
// line style and clear brush on the canvas.
void TDiagramPainter::PenNormal() {
  canvas_.SetPen(kBlack, 1);
  canvas_.SetPenStyle(TPenStyle::Solid);
  canvas_.SetPenMode(TPenMode::Copy);
  canvas_.SetBrush(kWhite, TBrushStyle::Solid);
}

void TDiagramPainter::FrameSelectedText(TRect r) {
  r = Ordered(r);
  // A very thin element would get a frame too narrow to see: a width of 2 becomes 8, and the
  // height of a flat one goes from 0 to 6.
  if (r.Right - r.Left < 4) r.Left -= 3, r.Right += 3;
  if (r.Bottom - r.Top < 5) r.Top -= 3, r.Bottom += 3;
  // Pen style and width are put back at the end, but the colour is not: the pen comes back black
  // and the brush clear, so a caller needing another colour must set it again.
  const TPenStyle style = canvas_.PenStyle();
  const int32_t width = canvas_.PenWidth();
  canvas_.SetPen(MakeColor(255, 0, 0), 1);
  canvas_.SetPenStyle(TPenStyle::Dot);
  canvas_.SetBrush(kWhite, TBrushStyle::Clear);
  canvas_.RoundRect(r, 0, 0);
  canvas_.SetPen(kBlack, width);
  canvas_.SetPenStyle(style);
  canvas_.SetBrush(kBlack, TBrushStyle::Clear);
}

// Paints the background 2 pixels beyond the text, the same margin BoxText uses, so frame and
// background agree. An unmeasured right edge is skipped here; DrawTextItem fills once the text has
// given the size. Printing without colour makes the background white, to go with the black text of
// ItemFont.
void TDiagramPainter::FillText(const TDiagramTextRec& item, const TRect& r) {
  if (r.Right == kNotMeasured || r.Top == kNotMeasured) return;
  const bool white = state_.Printing && !state_.PrintInColor;
  canvas_.SetSolidBrush(white ? kWhite : item.BackgroundColor);
  canvas_.FillRect({r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2});
}

void TDiagramPainter::BoxText(const TDiagramTextRec& item) {
  const TShortRect& b = item.Bounds;
  canvas_.SetSolidBrush(kBlack);
  canvas_.FrameRect({b.Left - 2, b.Top - 2, b.Right + 2, b.Bottom + 2});
}

TDiagramFont TDiagramPainter::ItemFont(const TDiagramTextRec& item) const {
  TDiagramFont f;
  f.Face = item.FontFace;
  f.Size = item.FontSize;
  f.Style = item.Style;
  f.Orientation = item.Orientation;
  f.Angle = item.Angle;
  f.Color = state_.Printing && !state_.PrintInColor ? kBlack : item.TextColor;
  return f;
}

std::string TDiagramPainter::ComposedText(TDiagramTextRec& item, bool& grey) {
  grey = false;
  const TVariableRec* var = item.Kind == dkText ? nullptr : MainVar(item.Variable);
  auto unitsOf = [&](const char* open) {
    if (!var || !item.Units || var->Units.empty()) return std::string();
    return std::string(open) + DiagramUnitsText(var->Units) + "]";
  };
  switch (item.Kind) {
    case dkInput: {
      std::string text = item.Text;
      if (!var) return text;
      const std::string units = unitsOf("  [");
      item.UnitsWidth = static_cast<int16_t>(DiagramTextWidth(canvas_, units));
      text += units;
      if (item.Name) {
        const std::string prefix = DiagramArraySubscript(var->Name) + "= ";
        item.NameWidth = static_cast<int16_t>(DiagramTextWidth(canvas_, prefix));
        text = prefix + text;
      }
      return text;
    }
    case dkOutput: {
      if (!var) return "????";
      std::string value;
      if (var->IsString) value = GetStringValue(Round(var->Value));
      else value = FormatValue(var->DisplayFormat, var->Value);
      // The question marks stand for a variable without a result while results are current. Once
      // results are out of date the old value is shown instead, between grey marks, whatever the
      // status.
      if (ResultsCurrent && var->Status == 0) value = "????";
      if (!ResultsCurrent) {
        value = std::string(1, kGreyMark) + value + std::string(1, kGreyMark);
        grey = true;
      }
      value += unitsOf(" [");
      if (item.Name) value = DiagramArraySubscript(var->Name) + " = " + value;
      return value;
    }
    default: return item.Text;
  }
}

// Draws the chosen string where the screen would have a control. The item must hold a list, and
// NameWidth must already be the width of the prefix just drawn, since the box starts after it. At
// scale 1 with x at 100 and a string 40 wide, w is 46 and the box runs from 97 to 149.
void TDiagramPainter::DrawDropDownOnPaper(TDiagramTextRec& item, const TDiagramFont& font, int32_t left,
                                          int32_t top) {
  const TDropDownState& dd = *item.DropDown;
  std::string s;
  if (item.SelectedString >= 0 && item.SelectedString < static_cast<int32_t>(dd.Items.size()))
    s = dd.Items[static_cast<size_t>(item.SelectedString)];
  // What follows "//" is the list of assignments that ApplyStringAssignments reads, not text to
  // show.
  if (const size_t mark = s.find("//"); mark != std::string::npos) s.erase(mark);
  const Extended sc = state_.Scale;
  const int32_t x = left + item.NameWidth;
  const int32_t w = canvas_.TextWidth(s) + Round(6 * sc), h = canvas_.TextHeight("g");
  const int32_t in = Round(3 * sc);
  const TRect box{x - in, top - in, x + w + in, top + h + in};
  if (state_.MeasureOnly) return;
  if (item.FormattedStrings > 0) {
    DrawMarkedText(canvas_, font, sc, x + Round(2 * sc), top + Round(2 * sc), h, w, s);
  } else {
    canvas_.TextOut(x, top, s);
  }
  // Plain strings get a box on pictures and paper alike, formatted ones on paper only.
  if (item.FormattedStrings == 0 || state_.Printing) {
    canvas_.SetSolidBrush(kBlack);
    canvas_.FrameRect(box);
  }
}

// Works in a fixed order: place, font, size, drawing, then writing the size back. The font has to
// come before the measuring, and the measuring before frames and alignment that use the right and
// bottom edges.
void TDiagramPainter::DrawTextItem(TDiagramTextRec& item) {
  const Extended sc = state_.Scale;
  TShortRect b = item.Bounds;
  int32_t left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
  if (state_.RunMode) {
    // A variable moves the item and keeps its size; an unmeasured right edge stays unmeasured so
    // that the text sets it below. On paper a value of 150 with the picture at 50, scale 2 and
    // origin 30 gives (150 - 50) * 2 + 30 = 230.
    if (VariableValid(item.LeftVariable)) {
      const Extended v = VariableValue(item.LeftVariable);
      left = state_.Printing ? Round((v - window_.PictureLeft) * sc) + state_.PrintOriginX : Round(v);
      if (right != kNotMeasured) right = left + (b.Right - b.Left);
    }
    if (VariableValid(item.TopVariable)) {
      const Extended v = VariableValue(item.TopVariable);
      // On paper as every other element: below the extent's top, both scaled.
      top = state_.Printing ? Round(v * sc) - Round(window_.Extent.Top * sc) + state_.PrintOriginY : Round(v);
      if (bottom != kNotMeasured) bottom = top + (b.Bottom - b.Top);
    }
  }
  SetMinMaxRect(left, top, right, bottom);

  const TDiagramFont font = ItemFont(item);
  SetDiagramFont(canvas_, font, sc, font.Size, false, false);
  canvas_.SetTextBackground(false, kWhite);
  // Cleared because ComposedText sets it only when a name is shown, while the input frame below
  // adds it in every case; an old width would push the frame to the right.
  item.NameWidth = 0;
  const bool fill = item.Background && !item.HasDropDown();
  if (fill) FillText(item, {left, top, right, bottom});

  const TVariableRec* var = item.Kind == dkText ? nullptr : MainVar(item.Variable);
  // String inputs are kept out of the markup below, so their characters appear as entered.
  const bool stringInput = item.Kind == dkInput && var && var->IsString;
  bool grey = false;
  std::string text;
  int32_t valueWidth = 0;
  if (item.Kind == dkInput && item.HasDropDown()) {
    std::string prefix = " ";
    if (item.Name && var) prefix = (var->Name + "= ").substr(0, 32);
    const int32_t pw = canvas_.TextWidth(prefix), ph = canvas_.TextHeight(prefix);
    if (!state_.MeasureOnly) canvas_.TextOut(left, top, prefix);
    item.NameWidth = static_cast<int16_t>(pw);
    right = left + pw + item.DropDown->Width;
    bottom = top + ph;
    // The control is placed in window points, so the scroll offset comes off: left 100, prefix 30
    // and scroll 50 give x = 80. The y passed is the middle of the prefix line, not its top.
    if (state_.placeDropDown && !state_.Printing && !state_.ToPicture)
      state_.placeDropDown(item, left + pw - state_.ScrollX, top + ph / 2 - state_.ScrollY);
    if (state_.Printing || state_.ToPicture) DrawDropDownOnPaper(item, font, left, top);
  } else {
    // The value is measured without name and units, because the input's frame goes round the value
    // alone.
    if (item.Kind == dkInput) valueWidth = DiagramTextWidth(canvas_, item.Text);
    text = ComposedText(item, grey);
    int32_t w = DiagramTextWidth(canvas_, text), h = DiagramTextHeight(canvas_, text);
    if (item.Orientation == 1 && h < w) std::swap(w, h);
    // An input takes its width afresh from the text at each drawing, since its value can change;
    // other items keep a right edge once they have one.
    if (item.Kind == dkInput) right = left + w;
    if (right > kNotMeasured - 1) right = left + w + 2;
    if (bottom > kNotMeasured - 1) {
      bottom = top + h + 2;
      if (fill) FillText(item, {left, top, right, bottom});
    }
    if (!state_.MeasureOnly) {
      // Grey text goes through the markup even with subscripts switched off, because ComposedText
      // has put grey marks into the string.
      const bool markup = !stringInput && ((Preferences.DisplaySubscripts && NeedsMarkup(text)) || grey);
      const int32_t y = item.Orientation == 1 ? bottom : top;
      if (markup) {
        const TMarkupResult m = DrawMarkedText(canvas_, font, sc, left, y, h, w, text);
        if (item.Kind == dkInput && m.NamePrefixWidth > 0 && !item.Name) item.NameWidth = 0;
      } else {
        canvas_.TextOut(left, y, text);
      }
    }
    if (item.Kind == dkInput && !state_.MeasureOnly) {
      const int32_t in = Round(3 * sc), gh = canvas_.TextHeight("g");
      // With left at 20, a name 30 wide, a value 40 wide and scale 1, the frame runs from 47 to
      // 93.
      const int32_t x = left + item.NameWidth;
      canvas_.SetSolidBrush(kBlack);
      canvas_.FrameRect({x - in, top - in, x + valueWidth + in, top + gh + in});
    }
  }
  if (item.Frame && !state_.MeasureOnly) {
    // BoxText reads the item's Bounds, so the rectangle in use is lent to it and the stored one
    // put back; otherwise a position taken from variables would stay in the record.
    const TShortRect saved = item.Bounds;
    SetShortRect(item.Bounds, left, top, right, bottom);
    BoxText(item);
    item.Bounds = saved;
  }
  // The call near the top may have had unmeasured edges; this one adds the real size.
  if (!state_.Printing && !state_.ToPicture) SetMinMaxRect(left, top, right, bottom);
  // Editing stores the whole rectangle. Run mode keeps the stored corner and updates the size
  // alone: an item stored at 40 but drawn from 200 to 260 gets Right = 100, so it is back in its
  // own place when run mode ends.
  if (!state_.RunMode) {
    SetShortRect(item.Bounds, left, top, right, bottom);
  } else {
    item.Bounds.Right = static_cast<int16_t>(b.Left + (right - left));
    item.Bounds.Bottom = static_cast<int16_t>(b.Top + (bottom - top));
  }
}

// Finds the rectangle, draws the shape, then adds arrow heads and selection marks. The stored
// Bounds are read but not changed, so variables affect the drawing alone.
void TDiagramPainter::DrawObject(TDiagramObject& object, bool withHandles) {
  TDrawObjectRec& o = object.Rec;
  const Extended sc = state_.Scale;
  // A small scale such as 0.3 rounds to 0, hence the minimum of one pixel for lines.
  const int32_t unit = std::max(1, Round(sc));
  int32_t width = unit;
  TPenStyle style = TPenStyle::Solid;
  if (o.LineStyle == 2) width = 2 * unit;
  else if (o.LineStyle == 3) style = TPenStyle::Dot;
  const TColorValue lineColor = state_.Printing && !state_.PrintInColor ? kBlack : o.LineColor;
  canvas_.SetPen(lineColor, width);
  canvas_.SetPenStyle(style);
  canvas_.SetBrush(kWhite, TBrushStyle::Clear);

  const TShortRect& b = o.Bounds;
  int32_t left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
  int32_t w = right - left, h = bottom - top;
  const auto& cv = o.CoordinateVariables;
  // A print job is given rectangles that already follow the variables, on the page.
  if (state_.RunMode && !state_.Printing) {
    if (o.Kind != okLine) {
      // Variables 2 and 3 are width and height here, but the end point for a line. Zero or
      // negative sizes are ignored and the stored size stays. They are read before the position so
      // that right and bottom follow from the final size.
      if (VariableValid(cv[2]) && VariableValue(cv[2]) > 0) w = Round(VariableValue(cv[2])), right = left + w;
      if (VariableValid(cv[3]) && VariableValue(cv[3]) > 0) h = Round(VariableValue(cv[3])), bottom = top + h;
    }
    if (VariableValid(cv[0])) {
      const int32_t v = Round(VariableValue(cv[0]));
      // A shape lying wholly left of the window is dropped before it can touch the extent: with
      // width 50, a left of -50 is dropped and -49 is drawn. The test for the top works the same
      // way. Lines are exempt, as their end does not move with the start.
      if (o.Kind != okLine && w + v <= 0) return;
      left = v, right = left + w;
    }
    if (VariableValid(cv[1])) {
      const int32_t v = Round(VariableValue(cv[1]));
      if (o.Kind != okLine && h + v <= 0) return;
      top = v, bottom = top + h;
    }
  }
  SetMinMaxRect(left, top, right, bottom);
  TRect r{left, top, right, bottom};
  if (state_.ClipboardPicture && window_.Picture) {
    r.Left -= window_.PictureLeft, r.Right -= window_.PictureLeft;
    r.Top -= window_.PictureTop, r.Bottom -= window_.PictureTop;
  }

  static constexpr TBrushStyle kFills[] = {TBrushStyle::Clear,     TBrushStyle::Solid, TBrushStyle::BDiagonal,
                                           TBrushStyle::FDiagonal, TBrushStyle::Cross, TBrushStyle::DiagCross,
                                           TBrushStyle::Vertical,  TBrushStyle::Horizontal};
  // The line case replaces this by the stored end plus r.Right - right, which is the shift for a
  // clipboard picture: 0 normally, -50 with the picture at 50. A start moved from 10 to 80 thus
  // leaves an end at 200 where it was.
  TPoint end{r.Right, r.Bottom};
  switch (o.Kind) {
    case okLine:
      // A line's variables move its start; its end is the stored one unless its own variables give it.
      end = {b.Right + (r.Right - right), b.Bottom + (r.Bottom - bottom)};
      if (state_.RunMode && !state_.Printing) {
        if (VariableValid(cv[2])) end.X = Round(VariableValue(cv[2]));
        if (VariableValid(cv[3])) end.Y = Round(VariableValue(cv[3]));
      }
      canvas_.MoveTo(r.Left, r.Top);
      canvas_.LineTo(end.X, end.Y);
      break;
    case okBox:
    case okEllipse: {
      // Styles outside 0 to 7 become a clear fill, which keeps the index inside kFills.
      const int16_t fs = o.FillStyle >= 0 && o.FillStyle <= 7 ? o.FillStyle : 0;
      TColorValue fill = o.FillColor;
      if (fs == 1 && state_.Printing && !state_.PrintInColor) fill = kWhite;
      canvas_.SetBrush(fill, kFills[fs]);
      // The pen mode must return to Copy after the shape, or a transparent object would change how
      // its arrow heads, marks and successors are drawn.
      canvas_.SetPenMode(o.Transparent ? TPenMode::NotXor : TPenMode::Copy);
      if (o.Kind == okBox) canvas_.RoundRect(Ordered(r), o.CornerRadius(), o.CornerRadius());
      else canvas_.Ellipse(Ordered(r));
      canvas_.SetBrush(kWhite, TBrushStyle::Clear);
      canvas_.SetPenMode(TPenMode::Copy);
      break;
    }
    case okPicture:
      // A missing picture, or one that cannot be played, leaves an outline, so the object can
      // still be seen and selected.
      if (object.Rec.Picture.empty() || !PlayPicture(object.Rec.Picture.Bytes(), canvas_, Ordered(r))) {
        canvas_.RoundRect(Ordered(r), 0, 0);
      }
      break;
    case okTextBox:
      // Without a window's renderer (headless) a frame shows the box.
      if (state_.drawRichText) state_.drawRichText(object, canvas_, Ordered(r), state_);
      else {
        canvas_.SetSolidBrush(kDiagramGrey);
        canvas_.FrameRect(Ordered(r));
      }
      break;
    default: break;
  }
  if (o.Kind == okLine && o.ArrowHead != 0) {
    canvas_.SetSolidBrush(lineColor);
    // The first pass takes the direction from start to end, the second the reverse. The pen is
    // restored after each head because a head changes its colour or style; a dotted line still
    // gets a solid outline on its head.
    for (int k = 0; k < (o.SingleArrow ? 1 : 2); ++k) {
      const TPoint from = k == 0 ? TPoint{r.Left, r.Top} : end;
      const TPoint to = k == 0 ? end : TPoint{r.Left, r.Top};
      const TArrowHeadShape head = ArrowHeadShape(from, to, o.ArrowSize, lineColor, o.ArrowHead, sc);
      if (!head.Drawn) continue;
      if (head.Circle) {
        canvas_.SetPen(head.Fill, 1);
        canvas_.SetSolidBrush(head.Fill);
        canvas_.Ellipse(head.CircleBounds);
        canvas_.SetPen(lineColor, width);
      } else {
        canvas_.SetPenStyle(TPenStyle::Solid);
        canvas_.SetSolidBrush(head.Fill);
        canvas_.Polygon(head.Polygon);
        canvas_.SetPenStyle(style);
      }
    }
  }
  if (withHandles && o.Selected && !state_.Printing && !state_.ToPicture && !state_.DraggingObjects) {
    SetMinMaxRect(left, top, right, bottom);
    auto handle = [&](int32_t x, int32_t y, TColorValue c) {
      canvas_.SetSolidBrush(c);
      canvas_.FillRect({x - 3, y - 3, x + 3, y + 3});
    };
    if (o.Kind == okTextBox) {
      FrameSelectedText(r);
    } else if (o.Kind == okLine) {
      handle(r.Left, r.Top, lineColor);
      handle(end.X, end.Y, lineColor);
    } else {
      const TRect q = Ordered(r);
      const int32_t mx = (q.Left + q.Right) / 2, my = (q.Top + q.Bottom) / 2;
      // Four corners and four side middles: a box from 10 to 110 across and 20 to 60 down has its
      // middles at x = 60 and y = 40.
      for (const TPoint p : {TPoint{q.Left, q.Top}, TPoint{mx, q.Top}, TPoint{q.Right, q.Top}, TPoint{q.Right, my},
                             TPoint{q.Right, q.Bottom}, TPoint{mx, q.Bottom}, TPoint{q.Left, q.Bottom},
                             TPoint{q.Left, my}})
        handle(p.X, p.Y, kBlack);
    }
  }
}

void TDiagramPainter::DrawObjects(bool selectedOnly) {
  PenNormal();
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (o.Rec.OwnerWindow != state_.WindowNumber) continue;
    if (selectedOnly && !o.Rec.Selected) continue;
    DrawObject(o, true);
  }
  PenNormal();
}

bool TDiagramPainter::Paint() {
  // Starts inside out, so the first element sets the edges: one from 40 to 90 gives exactly 40 and
  // 90, where a start at 0 would hold Left at 0.
  window_.Extent = {10000, 10000, 0, 0};
  const bool main = window_.Number == 0;
  // Paint clears DiagramEmpty itself on finding the first element, in whichever window that
  // element lies. It does not set the flag again, so code that empties the diagram must do so.
  if (main && DiagramEmpty) {
    if (!Diagram.TextItems.empty() || !Diagram.DrawObjects.empty() || window_.SaveButton.Visible ||
        window_.LoadButton.Visible || window_.HelpButton.Visible || !Diagram.Buttons.empty())
      DiagramEmpty = false;
    if (DiagramEmpty && !DistributableMode) {
      SetDiagramFont(canvas_, TDiagramFont{}, 1.0L, 10, false, false);
      canvas_.SetTextBackground(false, kWhite);
      for (int k = 0; k < 3; ++k) {
        const std::string line = GetMessageText(439 + k);
        canvas_.TextOut(10, 10 + 20 * k, line);
        // The help counts as the drawing, so that the window's surface holds it whole.
        window_.Extent.Left = std::min(window_.Extent.Left, 10);
        window_.Extent.Top = std::min(window_.Extent.Top, 10);
        window_.Extent.Right = std::max(window_.Extent.Right, 10 + canvas_.TextWidth(line));
        window_.Extent.Bottom = std::max(window_.Extent.Bottom, 10 + 20 * k + canvas_.TextHeight(line));
      }
      return true;
    }
  }
  int32_t pw = 0, ph = 0;
  if (window_.Picture && PictureDrawnSize(*window_.Picture, state_.ClientWidth, state_.ClientHeight, state_.Scale, pw, ph)) {
    const TRect dest{window_.PictureLeft, window_.PictureTop, window_.PictureLeft + pw, window_.PictureTop + ph};
    PlayPicture(window_.Picture->Bits, canvas_, dest);
    // Assigning the extent outright is right only because the picture comes first; whatever
    // follows can just widen it.
    if (pw || ph) window_.Extent = {dest.Left, dest.Top, dest.Right, dest.Bottom};
  }
  // Elements wholly outside the part being painted only widen the extent.
  const TRect clip = canvas_.ClipRect();
  // The margin covers what is drawn outside the bounds. With the clip's left edge at 0 and margin
  // 12, a right edge at -13 is outside, while -12 is still painted.
  auto outside = [&](const TShortRect& b, int32_t margin) {
    const int32_t l = std::min(b.Left, b.Right), r = std::max(b.Left, b.Right);
    const int32_t t = std::min(b.Top, b.Bottom), bo = std::max(b.Top, b.Bottom);
    return r + margin < clip.Left || l - margin > clip.Right || bo + margin < clip.Top || t - margin > clip.Bottom;
  };
  PenNormal();
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (o.Rec.OwnerWindow != state_.WindowNumber) continue;
    // Stored bounds say nothing about where a variable puts the object, so such objects skip the
    // clip test.
    const bool follows = state_.RunMode && std::any_of(o.Rec.CoordinateVariables.begin(), o.Rec.CoordinateVariables.end(),
                                                       [&](int16_t v) { return VariableValid(v); });
    if (!follows && outside(o.Rec.Bounds, 12 + o.Rec.ArrowSize)) {
      SetMinMaxRect(o.Rec.Bounds.Left, o.Rec.Bounds.Top, o.Rec.Bounds.Right, o.Rec.Bounds.Bottom);
      continue;
    }
    DrawObject(o, true);
  }
  PenNormal();
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Hidden || item.Window != state_.WindowNumber) continue;
    // An unmeasured item must be drawn to get its size, and a drop-down must reach DrawTextItem
    // even outside the clip so that its control is moved along with the scrolling.
    const bool measured = item.Bounds.Right != kNotMeasured && item.Bounds.Bottom != kNotMeasured;
    const bool follows = state_.RunMode && (VariableValid(item.LeftVariable) || VariableValid(item.TopVariable));
    if (measured && !follows && !item.HasDropDown() && outside(item.Bounds, 6)) {
      SetMinMaxRect(item.Bounds.Left, item.Bounds.Top, item.Bounds.Right, item.Bounds.Bottom);
      continue;
    }
    DrawTextItem(item);
    if (item.Selected && !state_.Printing && !state_.ToPicture) {
      const TShortRect& s = item.Bounds;
      FrameSelectedText({s.Left, s.Top, s.Right, s.Bottom});
    }
  }
  for (const TWindowButton* button : {&window_.SaveButton, &window_.LoadButton, &window_.HelpButton}) {
    if (!button->Visible) continue;
    SetMinMaxRect(button->Bounds.Left, button->Bounds.Top, button->Bounds.Right, button->Bounds.Bottom);
  }
  for (const TWindowButton* button : {&window_.GotoButton, &window_.UpLevelButton}) {
    const TShortRect& r = button->Bounds;
    if (r.Right > r.Left && r.Bottom > r.Top) SetMinMaxRect(r.Left, r.Top, r.Right, r.Bottom);
  }
  for (TPlotButtonRec& button : Diagram.Buttons) {
    if (!button.Visible || button.Window != state_.WindowNumber) continue;
    if (button.Kind == bkMovie && state_.RunMode) {
      // Size is taken before the edges move. Unlike text items, a movie button has its new place
      // written into its record: a width of 80 and a variable of 200 leave Bounds at 200 to 280.
      const int16_t w = static_cast<int16_t>(button.Bounds.Right - button.Bounds.Left);
      const int16_t h = static_cast<int16_t>(button.Bounds.Bottom - button.Bounds.Top);
      if (VariableValid(button.Variables[0]))
        button.Bounds.Left = static_cast<int16_t>(Round(VariableValue(button.Variables[0]))),
        button.Bounds.Right = static_cast<int16_t>(button.Bounds.Left + w);
      if (VariableValid(button.Variables[1]))
        button.Bounds.Top = static_cast<int16_t>(Round(VariableValue(button.Variables[1]))),
        button.Bounds.Bottom = static_cast<int16_t>(button.Bounds.Top + h);
    }
    SetMinMaxRect(button.Bounds.Left, button.Bounds.Top, button.Bounds.Right, button.Bounds.Bottom);
  }
  return false;
}

}  // namespace ombrel
