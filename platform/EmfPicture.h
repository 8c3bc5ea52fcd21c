// Enhanced metafiles as pictures of drawn objects: stored in model files and
// carried in the drawn objects' clipboard format as the bytes other readers
// expect. A raster is written as one 24-bit stretched bitmap; playing draws
// the records a picture of lines, shapes, text and bitmaps uses on a canvas.
// The player reads bytes from files and the clipboard: every record's size and
// every count is checked against the bytes present, every object index against
// the header's handle count; a damaged record ends the picture there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DrawingCanvas.h"
#include "platform/RasterImage.h"

namespace ombrel {

// Record types, as the format numbers them.
enum TEmfRecord : uint32_t {
  emrHeader = 1,
  emrSetWindowExtEx = 9,
  emrSetWindowOrgEx = 10,
  emrSetViewportExtEx = 11,
  emrSetViewportOrgEx = 12,
  emrEof = 14,
  emrSetMapMode = 17,
  emrSetTextColor = 24,
  emrMoveToEx = 27,
  emrSelectObject = 37,
  emrCreatePen = 38,
  emrCreateBrushIndirect = 39,
  emrDeleteObject = 40,
  emrEllipse = 42,
  emrRectangle = 43,
  emrLineTo = 54,
  emrStretchDIBits = 81,
  emrExtCreateFontIndirectW = 82,
  emrExtTextOutW = 84,
  emrPolygon16 = 86,
  emrPolyline16 = 87,
};

// Header, one EMR_STRETCHDIBITS of the whole raster at 24 bits, EOF. Empty
// for an empty raster.
std::vector<uint8_t> EmfOfRaster(const TRasterImage& image);

// The picture's size in device pixels (its header's bounds); false when the
// bytes do not start with a metafile header.
bool EmfPictureSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// Plays the metafile on `canvas`, its bounds fitted to `dest`. Records of
// other types are skipped. False when there is no valid header.
bool PlayEmf(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& dest);

// The Windows-metafile form of the same drawing (diagram background
// pictures), with or without its placeable header: lines, shapes, polygons,
// pens, brushes, fonts and text. The window's origin and extent map onto
// `dest`. False when the bytes hold no metafile header. The same checks as
// for enhanced metafiles apply: a record that does not fit ends the picture.
bool PlayWmf(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& dest);
// The placeable header's bounds in its own units; false without one.
bool WmfPlaceableBounds(const uint8_t* data, size_t size, TRect& bounds);

}  // namespace ombrel
