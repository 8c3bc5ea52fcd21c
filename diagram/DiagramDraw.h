// Painting a diagram window on any canvas: its background picture, drawn
// objects, text items, inputs and outputs, with the drawing extent that every
// element widens. The screen, the printer and pictures differ only in the
// drawing state the caller sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Extended.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramTextMarkup.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// How one window is being drawn.
struct TDiagramDrawState {
  int32_t WindowNumber = 0;
  bool RunMode = false;        // the tool bar is hidden
  Extended Scale = 1.0L;       // the drawing scale
  bool Printing = false;       // drawing into a print job
  bool PrintInColor = true;
  bool ToPicture = false;      // a clipboard or file picture: no controls, no selection marks
  bool ClipboardPicture = false;  // objects drawn relative to the background picture
  bool MeasureOnly = false;    // printing's measuring pass: items are measured, not drawn
  bool DraggingObjects = false;
  int32_t ScrollX = 0, ScrollY = 0;
  int32_t ClientWidth = 500, ClientHeight = 250;
  // While printing: the page x of the picture's left edge and the page y of the diagram's top.
  int32_t PrintOriginX = 0, PrintOriginY = 0;
  // The window places a drop-down's control at window point (x, y); the engine
  // only says where.
  std::function<void(TDiagramTextRec& item, int32_t x, int32_t y)> placeDropDown;
  // A formatted-text box: the window renders its rich text into the rectangle
  // as this state asks (mode, scale, screen or picture).
  std::function<void(TDiagramObject& object, TCanvas& canvas, const TRect& r, const TDiagramDrawState& state)>
      drawRichText;
};

class TDiagramPainter {
 public:
  TDiagramPainter(TCanvas& canvas, TDiagramWindowRec& window, TDiagramDrawState& state);

  // Paints the whole window: instruction lines while empty, else picture,
  // objects, items (selected ones framed) and the extent of its buttons.
  // Returns true when it drew the instruction lines.
  bool Paint();

  void DrawTextItem(TDiagramTextRec& item);
  void DrawObjects(bool selectedOnly);
  void DrawObject(TDiagramObject& object, bool withHandles);

  // Widens the extent; a coordinate of 9999 counts as 0. Nothing while printing.
  void SetMinMax(int32_t x, int32_t y);
  void SetMinMaxRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  void PenNormal();
  void FrameSelectedText(TRect r);
  void FillText(const TDiagramTextRec& item, const TRect& r);
  void BoxText(const TDiagramTextRec& item);

  // The text an item shows (before drawing) and whether it is grey.
  std::string ComposedText(TDiagramTextRec& item, bool& grey);

  TLongRect& Extent() { return window_.Extent; }

 private:
  TDiagramFont ItemFont(const TDiagramTextRec& item) const;
  void DrawDropDownOnPaper(TDiagramTextRec& item, const TDiagramFont& font, int32_t left, int32_t top);
  bool VariableValid(int32_t v) const;
  Extended VariableValue(int32_t v) const;

  TCanvas& canvas_;
  TDiagramWindowRec& window_;
  TDiagramDrawState& state_;
};

// The number of variables of Main (0 without a model).
int32_t MainVariableCount();
// Variable `v` (1-based) of Main; null without a model or past its variables.
TVariableRec* MainVar(int32_t v);

// The window's rectangle of a hot area: in run mode from its position variables.
TLongRect HotAreaRectangle(const THotAreaRec& area, bool runMode);

}  // namespace ombrel
