// Pictures of a diagram: a window's background picture (a Windows metafile
// with its 16-byte header) and the pictures of drawn objects.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Extended.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// Plays metafile bytes of either form into `dest`; false when they are neither.
bool PlayPicture(const std::vector<uint8_t>& bytes, TCanvas& canvas, const TRect& dest);

// The drawn width and height of a background picture on a client area of
// clientWidth x clientHeight at drawing scale `scale`. A picture whose x extent
// is 0 takes the client area less 20 pixels and gets extents to match. Always
// true: a picture is there to measure.
bool PictureDrawnSize(TDiagramPicture& picture, int32_t clientWidth, int32_t clientHeight, Extended scale,
                      int32_t& width, int32_t& height);

}  // namespace ombrel
