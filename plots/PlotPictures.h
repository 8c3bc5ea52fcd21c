// The plot as a picture: on the clipboard (a vector document, an image or
// both, by the preferences), in picture files (".bmp", ".jpg", vector files
// written as SVG), and pictures pasted from the clipboard as drawn objects.
// The drawing is the plot's own painting with every position mapped into the
// picture and the program-wide scale set; the surfaces come from the
// platform's picture maker, so the engine never draws pixels itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "platform/PictureSurfaces.h"
#include "platform/RasterImage.h"

namespace ombrel {

class TPlotWindow;
struct TPlotRec;

// The 3-D view, which the 3-D viewer fills: its client area as a picture,
// false when there is none.
struct TPlot3DViewLink {
  std::function<bool(TRasterImage& view)> renderView;
};
extern TPlot3DViewLink Plot3DViewLink;


// A plot whose first curve is a 3-D view.
bool IsPlot3D(const TPlotRec& plot);

enum TCopyMode : int32_t { cmClipboard = 0, cmBitmapFile = 1, cmJpegFile = 2, cmVectorFile = 3 };

// The scale of a picture by the resolution setting (0 "Default" .. 4 "1200 dpi").
int32_t BitmapExportScale(int32_t resolution);
int32_t VectorExportScale(int32_t resolution);
// A screen coordinate in a picture whose origin is `origin`: the product
// rounded to single precision, then truncated toward zero.
int32_t MapToPicture(int32_t v, int32_t origin, Extended scale);
// The name a vector picture is written under: ".emf" and ".wmf" become ".svg".
std::string VectorFileName(const std::string& fileName);
// The picture area of a bitmap: the frame's corners 25 pixels out to the
// right and its top 25 up, every text item's and object's bottom right
// corner, from (0, 0).
TRect PictureExtents(const TPlotWindow& window);

// Edit, Copy of the Plot window and the picture files of the current plot
// (modes above; `jpegQuality` 1 to 100 for JPEG). False when a file could not
// be written (reported) or no picture could be made.
bool CopyToClip(TPlotWindow& window, int32_t mode, const std::string& fileName, int32_t jpegQuality);

// A picture on the clipboard (an image, or an SVG document drawn at its
// size) becomes a drawn picture object of the current plot at (20, 20),
// shrunk to the window unless Ctrl is held. False when there is none.
bool PastePictureObject(TPlotWindow& window);

// Test hook: the next picture file fails after this many bytes (as on a full
// disk); negative: no failure.
extern int64_t SimulatedPictureWriteFailureAt;

// Moves a plot's texts and objects onto a picture or a page, keeping their
// places for the restore; texts become unmeasured and make their fonts again.
void MapPlotItems(TPlotRec& plot, const std::function<int16_t(int32_t)>& x, const std::function<int16_t(int32_t)>& y);

// Links the tab information dialog's Save of a plot to the picture files.
void InstallPlotPictureLinks();

}  // namespace ombrel
