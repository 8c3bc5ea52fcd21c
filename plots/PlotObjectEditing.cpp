// Selecting, drawing, cutting, copying and pasting the Plot window's text
// items and drawn objects, and the tool bar that starts these commands.
#include "plots/PlotObjectEditing.h"

#include <cstdlib>
#include <utility>

#include "core/ProgramState.h"
#include "platform/PlatformServices.h"
#include "plots/PlotClipFormats.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"

namespace ombrel {

TPlotCutLists PlotCutLists;
TPlotEditingLinks PlotEditingLinks;

namespace {

// Stands in TextRight or TextBottom until the painter has measured the item. RenderFormattedText
// and DrawPlotText in the painter test for the same number, so a shifted 999 would pass for a real
// edge there.
constexpr int16_t kUnmeasured = 999;
constexpr int16_t kPasteOffset = 10;

void BandMoved() {
  if (PlotEditingLinks.RubberBandMoved) PlotEditingLinks.RubberBandMoved();
}

int16_t Shifted(int16_t v, int32_t by) { return static_cast<int16_t>(v + by); }

// A pasted text keeps "not measured yet" on the edges that were not measured.
void OffsetText(TPlotTextRec& t, int32_t by) {
  t.TextLeft = Shifted(t.TextLeft, by);
  t.TextTop = Shifted(t.TextTop, by);
  if (t.TextRight != kUnmeasured) t.TextRight = Shifted(t.TextRight, by);
  if (t.TextBottom != kUnmeasured) t.TextBottom = Shifted(t.TextBottom, by);
}

}  // namespace

// Compares twice the shorter extent with the longer one. From the start, a drag of (100, 40) has
// 80 < 100 and turns horizontal, (40, 100) turns vertical, and (100, 60) passes both tests and
// becomes the diagonal (100, 100).
TPoint ConstrainLineEnd(TPoint start, TPoint to) {
  const int32_t dx = to.X - start.X, dy = to.Y - start.Y;
  if (2 * std::abs(dy) < std::abs(dx)) return {to.X, start.Y};
  if (2 * std::abs(dx) < std::abs(dy)) return {start.X, to.Y};
  // Opposite signs make the product negative and turn the diagonal the other way: (100, -60) ends
  // at (100, -100). The 64-bit product cannot overflow for any 32-bit extents.
  const int32_t s = static_cast<int64_t>(dx) * dy < 0 ? -1 : 1;
  return {to.X, start.Y + dx * s};
}

// The shorter extent becomes the side of the square, so drags of (30, 50) and (50, 30) both end at
// (30, 30) from the start.
TPoint ConstrainBoxCorner(TPoint start, TPoint to) {
  const int32_t dx = to.X - start.X, dy = to.Y - start.Y;
  if (std::abs(dx) < std::abs(dy)) return {to.X, start.Y + dx};
  return {start.X + dy, to.Y};
}

// Gives 0 without a current plot, so the commands can test for a selection before they look for
// the plot.
int32_t TPlotWindow::NTextItemsSelected() const {
  int32_t n = 0;
  if (const TPlotRec* plot = Current())
    for (const auto& t : plot->TextItems) n += t->Selected ? 1 : 0;
  return n;
}

int32_t TPlotWindow::NObjectItemsSelected() const {
  int32_t n = 0;
  if (const TPlotRec* plot = Current())
    for (const auto& o : plot->DrawObjects) n += o->Selected ? 1 : 0;
  return n;
}

void TPlotWindow::SetFirstSelectedText() {
  TPlotRec* plot = Current();
  if (!plot) return;
  // The remembered item counts only while it is still one of the plot's.
  bool held = false;
  // FirstSelectedText is a plain pointer to an item the list owns and may have freed. It is
  // compared by address here, and the next test reads through it only after `held` has proved it
  // alive.
  for (const auto& t : plot->TextItems) held = held || t.get() == plot->FirstSelectedText;
  if (!held || NTextItemsSelected() <= 1 || !plot->FirstSelectedText->Selected) plot->FirstSelectedText = nullptr;
  if (plot->FirstSelectedText) return;
  for (const auto& t : plot->TextItems)
    if (t->Selected) plot->FirstSelectedText = t.get();
}

// Goes by the top left corner alone: a text that starts inside the plot rectangle is selected even
// if it runs out of it, and one that starts on the right or bottom edge is not. Items outside lose
// their selection.
void TPlotWindow::SelectAllText() {
  TPlotRec* plot = Current();
  if (!plot) return;
  const TShortRect& frame = Settings.PlotRect;
  for (auto& t : plot->TextItems) {
    const bool inside = t->TextLeft >= frame.Left && t->TextLeft < frame.Right && t->TextTop >= frame.Top &&
                        t->TextTop < frame.Bottom;
    t->Selected = inside ? 1 : 0;
  }
  SetFirstSelectedText();
  // CutText works only while the kind is 1. With nothing selected the kind stays as it was.
  if (NTextItemsSelected() > 0) SelectionKind = 1;
  Changed();
}

// Collects both kinds into one map, so that a single clipboard call carries them. A missing or
// empty list adds no format and keeps its written count. The lists are emptied but not reset,
// because EditPaste goes by their existence.
void TPlotWindow::FlushCutLists() {
  TClipboardBytes formats;
  if (PlotCutLists.Objects && !PlotCutLists.Objects->empty()) {
    // These pointers are only borrowed from the cut list, so the list may be cleared only after
    // the bytes are written.
    std::vector<const TDrawObjectRec*> objects;
    for (const auto& o : *PlotCutLists.Objects) objects.push_back(o.get());
    formats[kClipDrawObjects] = WriteDrawObjectsFormat(objects);
    PlotCutLists.ObjectsWritten = static_cast<int32_t>(objects.size());
    // A cut object's picture lives on in whatever still shares it (its undo copy).
    PlotCutLists.Objects->clear();
  }
  if (PlotCutLists.Texts && !PlotCutLists.Texts->empty()) {
    std::vector<const TPlotTextRec*> texts;
    for (const auto& t : *PlotCutLists.Texts) texts.push_back(t.get());
    formats[kClipPlotTexts] = WritePlotTextsFormat(texts);
    PlotCutLists.TextsWritten = static_cast<int32_t>(texts.size());
    PlotCutLists.Texts->clear();
  }
  Platform().SetClipboardBytes(formats);
}

void TPlotWindow::CutText() {
  TPlotRec* plot = Current();
  bool cut = false;
  if (plot && SelectionKind == 1 && NTextItemsSelected() > 0) {
    PlotCutLists.Texts.emplace();
    auto& items = plot->TextItems;
    for (auto it = items.begin(); it != items.end();) {
      if ((*it)->Selected) {
        // The item's ownership passes to the cut list and the erase drops the empty pointer left
        // behind. The item itself lives until FlushCutLists has written it.
        PlotCutLists.Texts->push_back(std::move(*it));
        it = items.erase(it);
      } else {
        ++it;
      }
    }
    // The remembered item may be among those just cut, and the flush below frees them.
    plot->FirstSelectedText = nullptr;
    cut = true;
  }
  // A cut of nothing leaves the clipboard as it is.
  if (cut) {
    FlushCutLists();
    ModelSaved = false;
  }
  UnselectAll();
}

void TPlotWindow::CutObject() {
  TPlotRec* plot = Current();
  bool cut = false;
  if (plot && NObjectItemsSelected() > 0) {
    PlotCutLists.Objects.emplace();
    auto& objects = plot->DrawObjects;
    for (auto it = objects.begin(); it != objects.end();) {
      if ((*it)->Selected) {
        PlotCutLists.Objects->push_back(std::move(*it));
        it = objects.erase(it);
      } else {
        ++it;
      }
    }
    cut = true;
  }
  if (cut) {
    FlushCutLists();
    ModelSaved = false;
  }
  UnselectAll();
}

void TPlotWindow::CuttoClip() {
  if (NTextItemsSelected() > 0) CutText();
  // Cutting texts unselects everything, so a mixed selection loses only its texts.
  if (NObjectItemsSelected() > 0) CutObject();
}

void TPlotWindow::EditCut() {
  if (NTextItemsSelected() > 0) CutText();
  else if (NObjectItemsSelected() > 0) CutObject();
}

// Works on copies, so the plot is untouched and stays saved. Texts win over objects in a mixed
// selection. The result is false when there is no plot or no selection, and then the lists and the
// clipboard keep their contents.
bool TPlotWindow::CopyItemsToClip() {
  TPlotRec* plot = Current();
  if (!plot) return false;
  if (NTextItemsSelected() > 0) {
    PlotCutLists.Texts.emplace();
    for (const auto& t : plot->TextItems)
      if (t->Selected) PlotCutLists.Texts->push_back(std::make_unique<TPlotTextRec>(*t));
    PlotCutLists.Objects.reset();
    FlushCutLists();
    return true;
  }
  if (NObjectItemsSelected() > 0) {
    // EditPaste looks at the text list first, so that list must be gone for the copied objects to
    // be pasted.
    PlotCutLists.Texts.reset();
    PlotCutLists.Objects.emplace();
    for (const auto& o : plot->DrawObjects) {
      if (!o->Selected) continue;
      PlotCutLists.Objects->push_back(std::make_unique<TDrawObjectRec>(*o));
      // Only the copy is unlocked; the object in the plot keeps its lock.
      PlotCutLists.Objects->back()->Locked = 0;
    }
    FlushCutLists();
    return true;
  }
  return false;
}

void TPlotWindow::PasteText() {
  TPlotRec* plot = Current();
  std::vector<uint8_t> bytes;
  std::vector<std::unique_ptr<TPlotTextRec>> texts;
  if (!plot || !Platform().ClipboardBytes(kClipPlotTexts, bytes)) return;
  if (!ReadPlotTextsFormat(bytes.data(), bytes.size(), texts)) return;
  for (auto& t : texts) {
    OffsetText(*t, kPasteOffset);
    t->TextFont.reset();  // made again when the item is drawn
    plot->TextItems.push_back(std::move(t));
  }
  // The items were moved out one by one, but the vector keeps its length, so this still tells
  // whether anything was read.
  if (!texts.empty()) ModelSaved = false;
  UnselectAll();
}

void TPlotWindow::PasteObject() {
  TPlotRec* plot = Current();
  if (!plot) return;
  // A picture from another program comes before the program's own objects.
  if (PastePictureObject(*this)) {
    UnselectAll();
    return;
  }
  std::vector<uint8_t> bytes;
  std::vector<std::unique_ptr<TDrawObjectRec>> objects;
  if (!Platform().ClipboardBytes(kClipDrawObjects, bytes)) return;
  if (!ReadDrawObjectsFormat(bytes.data(), bytes.size(), objects)) return;
  for (auto& o : objects) {
    // Groups and formatted-text boxes belong to the Diagram window.
    if (o->Kind > okPicture) continue;
    // All four edges move by the same amount, which keeps the size of a box and the direction of a
    // line.
    TShortRect& b = o->Bounds;
    b.Left = Shifted(b.Left, kPasteOffset);
    b.Top = Shifted(b.Top, kPasteOffset);
    b.Right = Shifted(b.Right, kPasteOffset);
    b.Bottom = Shifted(b.Bottom, kPasteOffset);
    plot->DrawObjects.push_back(std::move(o));
    ModelSaved = false;
  }
  UnselectAll();
}

// Goes by the cut lists, not by the clipboard's own formats. The picture is fetched only to see
// whether there is one, and only when neither list exists; the two results are then dropped.
void TPlotWindow::EditPaste() {
  std::vector<uint8_t> svg;
  TRasterImage image;
  if (PlotCutLists.Texts) PasteText();
  else if (PlotCutLists.Objects || Platform().ClipboardPicture(svg, image)) PasteObject();
}

void TPlotWindow::TextButtonClick() {
  if (!Current()) return;
  if (NTextItemsSelected() + NObjectItemsSelected() > 0) UnselectAll();
  ClearUndo();
  // The undo copy has to be taken before the modal dialog runs, as it must hold the texts without
  // the new item.
  MakeUndo(kUndoTexts);
  PressedTool = TPlotTool::Text;
  if (PlotEditingLinks.ShowNewTextDialog) PlotEditingLinks.ShowNewTextDialog();
  PressedTool = TPlotTool::None;
  Changed();
}

void TPlotWindow::StartDrawing(uint8_t kind) {
  if (!Current()) return;
  if (NTextItemsSelected() + NObjectItemsSelected() > 0) UnselectAll();
  ClearUndo();
  MakeUndo(kUndoObjects);
  if (kind == okLine) AddLine();
  else AddBox(kind);
}

void TPlotWindow::LineButtonClick() { StartDrawing(okLine); }
void TPlotWindow::BoxButtonClick() { StartDrawing(okBox); }
void TPlotWindow::CircleButtonClick() { StartDrawing(okEllipse); }

void TPlotWindow::CloseToolBarClick() {
  ToolBarShown = false;
  Settings.ToolBarVisible = 0;
  Changed();
}

void TPlotWindow::AddLine() { AddBox(okLine); }

// Only arms the rubber band: the object joins the plot in DrawingRelease. Kinds after okEllipse
// cannot be drawn with the mouse and are refused, as is everything while output goes to a device.
void TPlotWindow::AddBox(uint8_t kind) {
  TPlotRec* plot = Current();
  if (PlotOutput.DrawingToDevice || !plot || kind > okEllipse) return;
  TDrawObjectRec style;
  style.Kind = kind;
  if (kind != okLine) style.ArrowSize = 0;  // square corners
  // Searching from the end makes the newest object of the same kind the model for the new one's
  // style. Its bounds come along too and are overwritten at the release.
  for (auto it = plot->DrawObjects.rbegin(); it != plot->DrawObjects.rend(); ++it) {
    if ((*it)->Kind == kind) {
      style = **it;
      break;
    }
  }
  // The model may be selected at this moment; the new object must not inherit that.
  style.Selected = 0;
  RubberBand = TRubberBand{};
  RubberBand.Mode = TRubberBand::WaitingForPress;
  RubberBand.PlotNumber = PlotNumber;
  RubberBand.Object = std::move(style);
  PressedTool = kind == okLine ? TPlotTool::Line : kind == okBox ? TPlotTool::Box : TPlotTool::Ellipse;
  Changed();
}

// A true result means the drawing mode has taken the press. A second press during a drag is taken
// as well, but leaves the start point alone.
bool TPlotWindow::DrawingPress(int32_t x, int32_t y) {
  if (RubberBand.Mode == TRubberBand::Off) return false;
  if (RubberBand.Mode == TRubberBand::WaitingForPress) {
    RubberBand.Mode = TRubberBand::Dragging;
    RubberBand.Start = RubberBand.End = {x, y};
    BandMoved();
  }
  return true;
}

bool TPlotWindow::DrawingMove(int32_t x, int32_t y, bool shift) {
  if (RubberBand.Mode == TRubberBand::Off) return false;
  if (RubberBand.Mode != TRubberBand::Dragging) return true;
  const TPoint to{x, y};
  const bool line = RubberBand.Object.Kind == okLine;
  RubberBand.End = !shift ? to : line ? ConstrainLineEnd(RubberBand.Start, to) : ConstrainBoxCorner(RubberBand.Start, to);
  BandMoved();
  return true;
}

bool TPlotWindow::DrawingRelease(int32_t x, int32_t y, bool shift) {
  if (RubberBand.Mode == TRubberBand::Off) return false;
  if (RubberBand.Mode != TRubberBand::Dragging) return true;
  // Runs the release point through the same Shift rule as the moves, so the object ends where the
  // band would have been shown.
  DrawingMove(x, y, shift);
  // The band is taken out and switched off before the repaint requested below, which therefore
  // finds no drawing mode.
  TRubberBand band = std::move(RubberBand);
  RubberBand = TRubberBand{};
  PressedTool = TPlotTool::None;
  TPlotRec* plot = Current();
  // Another plot shown meanwhile: the line is not put into it.
  if (plot && band.PlotNumber == PlotNumber) {
    auto object = std::make_unique<TDrawObjectRec>(std::move(band.Object));
    // The band holds window coordinates and the object plot coordinates: a start at 50 in a window
    // scrolled by 200 is stored as 250.
    SetShortRect(object->Bounds, band.Start.X + ScrollX, band.Start.Y + ScrollY, band.End.X + ScrollX,
                 band.End.Y + ScrollY);
    plot->DrawObjects.push_back(std::move(object));
    ModelSaved = false;
  }
  Platform().SetCursor(TCursorKind::Normal);
  Changed();
  return true;
}

}  // namespace ombrel
