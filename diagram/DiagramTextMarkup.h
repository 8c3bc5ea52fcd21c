// The name markup of diagram text: subscripts, superscripts, the Symbol font,
// grey runs and accents, drawn character by character on any canvas. Text
// items, inputs, outputs and formatted drop-down strings share it.
#pragma once

#include <cstdint>
#include <string>

#include "core/ColorTable.h"
#include "core/Extended.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// Character 1 switches grey drawing on and off.
constexpr char kGreyMark = 1;
constexpr TColorValue kDiagramGrey = MakeColor(128, 128, 128);
// The Symbol font's face number.
constexpr int32_t kDiagramSymbolFace = 4;

struct TDiagramFont {
  int32_t Face = 0;
  int32_t Size = 12;
  int32_t Style = 0;        // 1 bold + 2 italic + 4 underline
  int32_t Orientation = 0;  // 0 horizontal, 1 vertical (upwards), 2 turned by Angle
  int32_t Angle = 0;
  TColorValue Color = kBlack;
};

// Puts the item font (or a variant of it) on the canvas.
void SetDiagramFont(TCanvas& canvas, const TDiagramFont& font, Extended scale, int32_t size, bool symbol,
                    bool grey);

// The width of text as it takes room: with the markup preference on, "\^",
// "\_", "\." and "_" take none. An empty text measures 0.
int32_t DiagramTextWidth(TCanvas& canvas, const std::string& text);
int32_t DiagramTextHeight(TCanvas& canvas, const std::string& text);

// Units prepared for drawing: the first "OHM" becomes a Symbol-font omega and
// exponents get "\u" (m2 -> m\u2, s-1 -> s\u-1, W/m2-K -> W/m\u2-K; m2/s stays).
std::string DiagramUnitsText(const std::string& units);
// An array element's "[" before the first "=" becomes "_" and its "]" goes.
std::string DiagramArraySubscript(const std::string& text);
// The first `word` (upper case) in `text`, in any case, becomes `by`.
void ReplaceFirstAnyCase(std::string& text, const std::string& word, const std::string& by);
// The first of each of "_DOT", "_BAR", "_HAT", "|STAR", "_DDOT", "|PLUS" (any
// case) made into its mark.
std::string ApplyMarkupWords(const std::string& text);
// Whether drawing needs the character pass.
bool NeedsMarkup(const std::string& text);

// Draws `text` with markup from (x, y): the top-left corner, or for vertical
// text the bottom-left. `height` is the item's measured text height (width for
// vertical text shifts). Returns the position reached (x for horizontal, y for
// vertical); `namePrefixWidth` gets the width up to the text after "= " when
// the text holds "=". With draw false only positions are computed.
struct TMarkupResult {
  int32_t End = 0;
  int32_t NamePrefixWidth = 0;
};
TMarkupResult DrawMarkedText(TCanvas& canvas, const TDiagramFont& font, Extended scale, int32_t x, int32_t y,
                             int32_t height, int32_t width, const std::string& text, bool draw = true);

}  // namespace ombrel
