// A small 3-D scene drawn on a 2-D canvas: a height field sampled through a
// callback, three coordinate grids, labelled axes and a camera aimed at the
// origin. Quads and grid segments are sorted by depth and painted far to
// near, lit from the camera, so screen, pictures and paper share one drawing
// and need no graphics library.
//
// Scene axes: the height runs along scene Y (up), the field's x along scene X
// and its y along scene -Z; the field's own coordinates run from -1 to 1 on
// each axis and are stretched by its scale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawingCanvas.h"

namespace ombrel {

struct TVec3 {
  double X = 0, Y = 0, Z = 0;
};

struct TView3DColour {
  double Red = 0, Green = 0, Blue = 0;  // 0..1
};

enum TView3DLighting : int32_t { lmNone = 0, lmEmission = 1, lmDiffuse = 2, lmAmbient = 3, lmAmbientDiffuse = 4 };

struct TView3DGrid {
  bool Visible = true;
  double Position = 0;         // along the axis the grid stands on, -1..1
  double Min[2] = {-1, -1};    // its extent on its two axes
  double Max[2] = {1, 1};
  double Step = 0.1;
};

class TView3D {
 public:
  // The camera, aimed at the origin with scene Y up.
  TVec3 Camera{3, 4, 8};
  bool Perspective = false;
  double FocalLength = 10;
  // The height field: sampled from Min to Max by Step on x and y; the callback
  // gives the height (-1..1) and the colour of a sample.
  double XMin = -1, XMax = 1, YMin = -1, YMax = 1;
  double XStep = 0.05, YStep = 0.05;
  TVec3 Scale{1, 1, 1};  // x, y and height
  std::function<void(double x, double y, double& z, TView3DColour& colour)> GetHeight;
  int32_t Lighting = lmAmbientDiffuse;
  bool XGridLines = true, YGridLines = true;
  // Axes: 0 none, 1 with their labels, 2 without.
  int32_t Axes = 1;
  std::string XLabel = "X", YLabel = "Y", ZLabel = "Z";
  // YZ stands on x, XZ on y, XY on the height.
  TView3DGrid YZGrid, XZGrid, XYGrid;
  TColorValue Background = 0xFFFFFF;
  TColorValue GridColour = 0xA0A0A0;

  // Samples the field anew (after a change of the callback's data or the steps).
  void Rebuild();
  // Paints the scene into `viewport`.
  void Render(TCanvas& canvas, const TRect& viewport);
  // Turns the camera about the origin by dx and dy pixels, a degree each; the
  // elevation stays within ±89°.
  void Orbit(int32_t dx, int32_t dy);
  // Where a point of the field's coordinates (x, y, height) lands in the viewport.
  TPoint Project(const TVec3& field, const TRect& viewport) const;
  // The number of quads of the last rebuild.
  size_t QuadCount() const;

 private:
  struct TSample {
    double Z;
    TView3DColour Colour;
  };
  TVec3 Scene(const TVec3& field) const;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<TSample> samples_;
  bool built_ = false;
};

}  // namespace ombrel
