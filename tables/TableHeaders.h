// The typesetting of table column headers: names with subscripts, Greek
// letters and accents, and units with raised exponents and lowered subscripts.
// The grid draws headers with it on the screen; a table printout draws them
// the same way at its own scale.
#pragma once

#include <cstdint>
#include <string>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// The character height of a font of `points` at 96 pixels per inch, as the
// canvas takes it (negative: without internal leading).
int32_t TableFontHeight(int32_t points, int32_t pixelsPerInch = 96);
TFontDescription TableFont(const std::string& face, int32_t points, bool bold = false, bool italic = false);

class THeaderTypesetter {
 public:
  THeaderTypesetter(TCanvas& canvas, const std::string& face, int32_t points);

  // 1 on screen; a printout's line height over the screen's.
  double Scale = 1.0;
  // The height of one text line: DisplayLineHeight on screen.
  int32_t CharHeight = 13;
  // Subscripts, Greek letters and accents drawn (the preference).
  bool Formatted = false;
  // The surface's resolution, which the point sizes are set at (a printer's
  // for a printout), and the weight of the text.
  int32_t PixelsPerInch = 96;
  bool Bold = false;
  TColorValue Color = kBlack;

  // Width of the name; drawn at (x, y) when `draw`.
  int32_t DrawFormattedName(bool draw, int32_t x, int32_t y, const std::string& name);
  int32_t DrawFormattedUnits(bool draw, int32_t x, int32_t y, const std::string& units);
  // Centred in the cell: the name 10 pixels below its top, the units above its bottom.
  void DrawCenteredName(const TRect& cell, const std::string& name);
  void DrawCenteredUnits(const TRect& cell, const std::string& units, bool printing, int32_t printLineHeight);

 private:
  void Select(int32_t points, bool symbol);
  // One piece; the screen's grid clips each cell, a printout draws it whole.
  void DrawCellText(int32_t x, int32_t y, const std::string& text);
  void Dot(int32_t cx, int32_t cy, int32_t radius);
  TCanvas& canvas_;
  std::string face_;
  int32_t points_;
};


}  // namespace ombrel
