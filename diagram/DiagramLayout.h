// A diagram window drawn somewhere other than its own place: scaled to fit
// its client area, laid out on a printed page, and exported as a JPEG
// picture three times its size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Extended.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// Scales window `number`'s diagram to a client area. With `extentOnly` (Ctrl
// held) only the extent and the background picture are scaled. Fonts stay at
// least 6 points, arrow heads between 1 and 10. False when the extent is empty.
// `refitDropDown` lets the window re-apply a drop-down's font and size.
bool FitToScreen(TDiagramWindowRec& window, int32_t clientWidth, int32_t clientHeight, bool extentOnly,
                 const std::function<void(TDiagramTextRec&)>& refitDropDown = nullptr);

// What the print job offers a diagram.
struct TPrintPage {
  int32_t PixelsPerInch = 600;
  int32_t PageWidth = 0, PageHeight = 0;
  int32_t LeftMargin = 0, RightMargin = 0;
  int32_t LineHeight = 1;
  int32_t Line = 0;  // the line the diagram starts on (after advancing one)
  int32_t LinesPerPage = 60;
};

// Where and how large the diagram lands on the page.
struct TDiagramPrintLayout {
  Extended Scale = 1;      // page pixels per diagram pixel
  Extended Fit = 1;        // below 1 when the diagram was shrunk to the page
  int32_t Top = 0;         // page y of the diagram's top
  int32_t X0 = 0, Y0 = 0;  // page place of the background picture's top-left
  int32_t PictureWidth = 0, PictureHeight = 0;  // its drawn size, shrunk with the diagram
  int32_t ScaledExtentTop = 0;
  int32_t Lines = 0;       // the lines it takes (its scaled bottom edge)
  bool EndsPage = false;   // too tall for the rest of the page: a new page follows
};
TDiagramPrintLayout DiagramPrintLayout(const TLongRect& extent, const TDiagramWindowRec& window,
                                       int32_t pictureWidth, int32_t pictureHeight, const TPrintPage& page);
// A diagram point on the page.
TPoint PrintPoint(const TDiagramPrintLayout& layout, const TDiagramWindowRec& window, int32_t x, int32_t y);

// A drawn object's rectangle on the page; in run mode it first takes its
// left, top, width and height variables as the screen does. None when those
// leave it with no width or height on the diagram, as the screen then skips it.
std::optional<TShortRect> PrintObjectBounds(const TDiagramPrintLayout& layout, const TDiagramWindowRec& window,
                                            const TDrawObjectRec& object, bool runMode);

// The JPEG picture: three times the extent the last painting left, objects
// and items mapped by (coordinate - extent corner) x 3, grey unless pictures
// are in colour. Written to `path` as given (the current folder is never
// changed). False with message 199 when the bitmap cannot be had, false when
// the file cannot be written.
bool MakeJPG(TDiagramWindowRec& window, const TDiagramDrawState& screen, const std::string& path, int32_t quality);

// Empties a window after message 400 was answered Yes: a child loses its items,
// objects and picture (its hot area stays); the main window every child's and
// its own contents and its hot areas. Buttons stay.
void ClearDiagramWindow(int32_t number);

}  // namespace ombrel
