#include "platform/View3D.h"

#include <algorithm>
#include <cmath>

namespace ombrel {
namespace {

constexpr double kPi = 3.14159265358979323846;

TVec3 Sub(const TVec3& a, const TVec3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
double Dot(const TVec3& a, const TVec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec3 Cross(const TVec3& a, const TVec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
TVec3 Unit(const TVec3& a) {
  const double n = std::sqrt(Dot(a, a));
  return n > 0 ? TVec3{a.X / n, a.Y / n, a.Z / n} : TVec3{0, 0, 0};
}

uint8_t Channel(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
TColorValue ColourValue(const TView3DColour& c, double f) {
  return static_cast<TColorValue>(Channel(c.Red * f)) | (static_cast<TColorValue>(Channel(c.Green * f)) << 8) |
         (static_cast<TColorValue>(Channel(c.Blue * f)) << 16);
}

struct TBasis {
  TVec3 Eye, Forward, Right, Up;
};

TBasis BasisOf(const TVec3& camera) {
  TBasis b;
  b.Eye = camera;
  b.Forward = Unit(TVec3{-camera.X, -camera.Y, -camera.Z});
  TVec3 right = Cross(b.Forward, TVec3{0, 1, 0});
  if (Dot(right, right) < 1e-12) right = Cross(b.Forward, TVec3{0, 0, -1});
  b.Right = Unit(right);
  b.Up = Cross(b.Right, b.Forward);
  return b;
}

// One thing to paint: a quad of the surface or a segment of a grid or axis.
struct TPrimitive {
  double Depth;
  bool Quad;
  TPoint P[4];
  TColorValue Fill, Edge;
  // Quad edges on a surface grid line: bit 0 the edge p0-p1 (along x), bit 1 p1-p2 (along y).
  uint8_t GridEdges;
};

}  // namespace

TVec3 TView3D::Scene(const TVec3& field) const {
  return {field.X * Scale.X, field.Z * Scale.Z, -field.Y * Scale.Y};
}

void TView3D::Rebuild() {
  const double xs = XStep > 1e-6 ? XStep : 0.05, ys = YStep > 1e-6 ? YStep : 0.05;
  nx_ = std::clamp(static_cast<int32_t>(std::lround((XMax - XMin) / xs)), 1, 2000);
  ny_ = std::clamp(static_cast<int32_t>(std::lround((YMax - YMin) / ys)), 1, 2000);
  samples_.assign(static_cast<size_t>(nx_ + 1) * static_cast<size_t>(ny_ + 1), {0, {0.5, 0.5, 0.5}});
  for (int32_t i = 0; i <= nx_; ++i) {
    const double x = XMin + (XMax - XMin) * i / nx_;
    for (int32_t j = 0; j <= ny_; ++j) {
      const double y = YMin + (YMax - YMin) * j / ny_;
      TSample& s = samples_[static_cast<size_t>(i) * static_cast<size_t>(ny_ + 1) + static_cast<size_t>(j)];
      if (GetHeight) GetHeight(x, y, s.Z, s.Colour);
      if (!std::isfinite(s.Z)) s.Z = 0;
    }
  }
  built_ = true;
}

size_t TView3D::QuadCount() const { return built_ ? static_cast<size_t>(nx_) * static_cast<size_t>(ny_) : 0; }

TPoint TView3D::Project(const TVec3& field, const TRect& viewport) const {
  const TBasis b = BasisOf(Camera);
  const TVec3 d = Sub(Scene(field), b.Eye);
  const double w = viewport.Right - viewport.Left, h = viewport.Bottom - viewport.Top;
  const double size = std::max(1.0, std::min(w, h));
  double k = size * FocalLength / 45;
  if (Perspective) {
    const double depth = std::max(Dot(d, b.Forward), 1e-3);
    k = size * FocalLength / 40 / depth;
  }
  const double x = viewport.Left + w / 2 + Dot(d, b.Right) * k;
  const double y = viewport.Top + h / 2 - Dot(d, b.Up) * k;
  auto pixel = [](double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -32000.0, 32000.0))); };
  return {pixel(x), pixel(y)};
}

void TView3D::Render(TCanvas& canvas, const TRect& viewport) {
  if (!built_) Rebuild();
  canvas.SetSolidBrush(Background);
  canvas.SetPen(Background, 1);
  canvas.FillRect(viewport);
  canvas.SaveClip();
  canvas.IntersectClip(viewport);
  const TBasis b = BasisOf(Camera);
  auto depth = [&](const TVec3& field) { return Dot(Sub(Scene(field), b.Eye), b.Forward); };
  std::vector<TPrimitive> items;
  items.reserve(QuadCount() + 3000);
  // Surface grid lines every 0.1 of the field.
  const int32_t everyX = std::max(1, static_cast<int32_t>(std::lround(0.1 * nx_ / std::max(XMax - XMin, 1e-9))));
  const int32_t everyY = std::max(1, static_cast<int32_t>(std::lround(0.1 * ny_ / std::max(YMax - YMin, 1e-9))));
  auto field = [&](int32_t i, int32_t j) {
    const TSample& s = samples_[static_cast<size_t>(i) * static_cast<size_t>(ny_ + 1) + static_cast<size_t>(j)];
    return TVec3{XMin + (XMax - XMin) * i / nx_, YMin + (YMax - YMin) * j / ny_, s.Z};
  };
  for (int32_t i = 0; i < nx_; ++i) {
    for (int32_t j = 0; j < ny_; ++j) {
      const TVec3 c[4] = {field(i, j), field(i + 1, j), field(i + 1, j + 1), field(i, j + 1)};
      TView3DColour colour{};
      for (int32_t k = 0; k < 4; ++k) {
        const TSample& s = samples_[static_cast<size_t>(i + (k == 1 || k == 2)) * static_cast<size_t>(ny_ + 1) +
                                    static_cast<size_t>(j + (k >= 2))];
        colour.Red += s.Colour.Red / 4, colour.Green += s.Colour.Green / 4, colour.Blue += s.Colour.Blue / 4;
      }
      const TVec3 normal = Unit(Cross(Sub(Scene(c[2]), Scene(c[0])), Sub(Scene(c[3]), Scene(c[1]))));
      const TVec3 centre{(c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2, (c[0].Z + c[1].Z + c[2].Z + c[3].Z) / 4};
      const double diffuse = std::fabs(Dot(normal, Unit(Sub(b.Eye, Scene(centre)))));
      double f = 1;
      switch (Lighting) {
        case lmDiffuse: f = diffuse; break;
        case lmAmbient: f = 0.8; break;
        case lmAmbientDiffuse: f = 0.35 + 0.65 * diffuse; break;
        default: break;
      }
      TPrimitive p{};
      p.Depth = depth(centre);
      p.Quad = true;
      for (int32_t k = 0; k < 4; ++k) p.P[k] = Project(c[k], viewport);
      p.Fill = ColourValue(colour, f);
      p.Edge = ColourValue(colour, f * 0.6);
      p.GridEdges = static_cast<uint8_t>((XGridLines && j % everyY == 0 ? 1 : 0) | (YGridLines && (i + 1) % everyX == 0 ? 2 : 0));
      items.push_back(p);
    }
  }
  auto segment = [&](const TVec3& a, const TVec3& z, TColorValue colour, double nearer) {
    TPrimitive p{};
    p.Depth = (depth(a) + depth(z)) / 2 - nearer;
    p.Quad = false;
    p.P[0] = Project(a, viewport), p.P[1] = Project(z, viewport);
    p.Edge = colour;
    items.push_back(p);
  };
  // A grid on two of the field's axes (0 x, 1 y, 2 height) at `at` on the third.
  auto grid = [&](const TView3DGrid& g, int32_t u, int32_t v, int32_t w) {
    if (!g.Visible || g.Step <= 0) return;
    auto point = [&](double pu, double pv) {
      double c[3];
      c[u] = pu, c[v] = pv, c[w] = g.Position;
      return TVec3{c[0], c[1], c[2]};
    };
    const int32_t nu = std::clamp(static_cast<int32_t>(std::lround((g.Max[0] - g.Min[0]) / g.Step)), 1, 200);
    const int32_t nv = std::clamp(static_cast<int32_t>(std::lround((g.Max[1] - g.Min[1]) / g.Step)), 1, 200);
    for (int32_t a = 0; a <= nu; ++a) {
      const double pu = g.Min[0] + (g.Max[0] - g.Min[0]) * a / nu;
      for (int32_t k = 0; k < nv; ++k)
        segment(point(pu, g.Min[1] + (g.Max[1] - g.Min[1]) * k / nv), point(pu, g.Min[1] + (g.Max[1] - g.Min[1]) * (k + 1) / nv),
                GridColour, 0);
    }
    for (int32_t a = 0; a <= nv; ++a) {
      const double pv = g.Min[1] + (g.Max[1] - g.Min[1]) * a / nv;
      for (int32_t k = 0; k < nu; ++k)
        segment(point(g.Min[0] + (g.Max[0] - g.Min[0]) * k / nu, pv), point(g.Min[0] + (g.Max[0] - g.Min[0]) * (k + 1) / nu, pv),
                GridColour, 0);
    }
  };
  grid(YZGrid, 1, 2, 0);
  grid(XZGrid, 0, 2, 1);
  grid(XYGrid, 0, 1, 2);
  std::stable_sort(items.begin(), items.end(), [](const TPrimitive& a, const TPrimitive& z) { return a.Depth > z.Depth; });
  std::vector<TPoint> quad(4);
  for (const TPrimitive& p : items) {
    if (p.Quad) {
      canvas.SetSolidBrush(p.Fill);
      canvas.SetPen(p.Fill, 1);
      quad.assign(p.P, p.P + 4);
      canvas.Polygon(quad);
      if (p.GridEdges) {
        canvas.SetPen(p.Edge, 1);
        if (p.GridEdges & 1) canvas.MoveTo(p.P[0].X, p.P[0].Y), canvas.LineTo(p.P[1].X, p.P[1].Y);
        if (p.GridEdges & 2) canvas.MoveTo(p.P[1].X, p.P[1].Y), canvas.LineTo(p.P[2].X, p.P[2].Y);
      }
    } else {
      canvas.SetPen(p.Edge, 1);
      canvas.MoveTo(p.P[0].X, p.P[0].Y);
      canvas.LineTo(p.P[1].X, p.P[1].Y);
    }
  }
  if (Axes != 0) {
    const TVec3 origin{-1, -1, -1};
    const TVec3 ends[3] = {{1.15, -1, -1}, {-1, 1.15, -1}, {-1, -1, 1.15}};
    const TColorValue colours[3] = {0x0000C0, 0x008000, 0xC00000};
    const std::string* labels[3] = {&XLabel, &YLabel, &ZLabel};
    const TPoint o = Project(origin, viewport);
    for (int32_t a = 0; a < 3; ++a) {
      const TPoint e = Project(ends[a], viewport);
      canvas.SetPen(colours[a], 2);
      canvas.MoveTo(o.X, o.Y);
      canvas.LineTo(e.X, e.Y);
      if (Axes == 1) {
        canvas.SetTextBackground(false, Background);
        canvas.TextOut(e.X + 4, e.Y - 8, *labels[a]);
      }
    }
    canvas.SetPen(0, 1);
  }
  canvas.RestoreClip();
}

void TView3D::Orbit(int32_t dx, int32_t dy) {
  const double r = std::sqrt(Dot(Camera, Camera));
  if (r <= 0) return;
  double azimuth = std::atan2(Camera.X, Camera.Z) * 180 / kPi;
  double elevation = std::asin(std::clamp(Camera.Y / r, -1.0, 1.0)) * 180 / kPi;
  azimuth += dx;
  elevation = std::clamp(elevation - dy, -89.0, 89.0);
  const double a = azimuth * kPi / 180, e = elevation * kPi / 180;
  Camera = {r * std::cos(e) * std::sin(a), r * std::sin(e), r * std::cos(e) * std::cos(a)};
}

}  // namespace ombrel
