// The 3-D view of a plot: the height field read from the curve, the panel's
// handlers, the grid and scale limits, the read-out and the drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "plotsetup/ContourData.h"
#include "plots/Plot3DView.h"
#include "plots/ScaleMinMaxDialog.h"
#include "support/EngineTest.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

class Plot3DViewTest : public EngineTest {
 protected:
  // A 3-D curve of nx = 2, ny = 3 over x 0..4 and y 10..40, z 0..100, the
  // height of node (i, j) (i + j) / 5 and its colour j / 3.
  void SetUp() override {
    EngineTest::SetUp();
    curve.XName = "x", curve.YName = "y", curve.ZName = "z", curve.ExtraName = "z";
    curve.XValues.assign(20 + 12, 0);
    curve.YValues.assign(20 + 12, 0);
    auto& x = curve.XValues;
    auto& y = curve.YValues;
    x[0] = 2, y[0] = 3;
    x[1] = 0, x[2] = 4, y[1] = 10, y[2] = 40;
    x[3] = 0, y[3] = 100;
    x[5] = 3, x[6] = 4, x[7] = 8;
    y[5] = y[6] = y[7] = 1;
    x[8] = y[8] = -1, x[9] = y[9] = 1;
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 3; ++j) {
        x[static_cast<size_t>(20 + 4 * i + j)] = (i + j) / 5.0L;
        y[static_cast<size_t>(20 + 4 * i + j)] = j / 3.0L;
      }
    SetNew3DView(settings);
    view.Load(settings, curve);
  }
  TCurveRec curve;
  TPlotSettingsRec settings;
  TPlot3DView view;
};

TEST_F(Plot3DViewTest, SamplesReadTheirNodesAndColours) {
  double z = 9;
  TView3DColour c;
  view.HeightField1GetHeight(-1, -1, z, c);
  EXPECT_DOUBLE_EQ(z, 2 * 0.0 - 1) << "node (0, 0)";
  view.HeightField1GetHeight(1, 1, z, c);
  EXPECT_DOUBLE_EQ(z, 2 * 1.0 - 1) << "node (2, 3)";
  EXPECT_DOUBLE_EQ(c.Red, 1) << "colour 1 at the colour bar's 500: red";
  EXPECT_DOUBLE_EQ(c.Blue, 0);
  // x = 0 is node i = 1; y = -1/3 is j = round(1/3 * 3) = 1: (1 + 1) / 5.
  view.HeightField1GetHeight(0, -1.0 / 3, z, c);
  EXPECT_NEAR(z, 2 * 0.4 - 1, 1e-15);
  // A stored 0.5 is height 0.
  curve.XValues[20 + 4 * 1 + 1] = 0.5L;
  view.HeightField1GetHeight(0, -1.0 / 3, z, c);
  EXPECT_DOUBLE_EQ(z, 0);
  // Colour unchecked: one grey of the bar; grey: the colour value as a grey.
  view.Panel.ColorCB = 0;
  view.HeightField1GetHeight(1, 1, z, c);
  EXPECT_DOUBLE_EQ(c.Red, 0.5);
  EXPECT_DOUBLE_EQ(c.Green, 0.5);
  EXPECT_DOUBLE_EQ(c.Blue, 0.5);
  view.Panel.ColorCB = 2;
  view.HeightField1GetHeight(1, -1, z, c);
  EXPECT_DOUBLE_EQ(c.Red, 0);
  // A header that claims more nodes than the arrays hold is not read past them.
  curve.XValues[0] = 50;
  z = 7;
  view.HeightField1GetHeight(1, 1, z, c);
  EXPECT_EQ(z, 7);
}

TEST_F(Plot3DViewTest, TrackBarsSetStepsScalesAndFocalLength) {
  struct TCase {
    int32_t position;
    double step;
  } steps[] = {{0, 0.025}, {100, 0.005}, {50, 0.015}};
  for (const TCase& k : steps) {
    view.Panel.ResolutionTB = k.position;
    view.ResolutionTBChange();
    EXPECT_DOUBLE_EQ(view.View.XStep, k.step);
    EXPECT_DOUBLE_EQ(view.View.YStep, k.step);
  }
  view.Panel.XScaleTB = -10, view.Panel.ZscaleTB = 10;
  view.ScaleTBChange(1), view.ScaleTBChange(3);
  EXPECT_DOUBLE_EQ(view.View.Scale.X, 0.1);
  EXPECT_DOUBLE_EQ(view.View.Scale.Z, 10);
  view.Panel.FocalLengthTB = 200;
  view.FocalLengthTBChange();
  EXPECT_DOUBLE_EQ(view.View.FocalLength, 20);
  view.Panel.PerspectiveCB = true;
  view.PerspectiveCBClick();
  EXPECT_DOUBLE_EQ(view.View.FocalLength, 200);
  EXPECT_TRUE(view.View.Perspective);
}

TEST_F(Plot3DViewTest, GridPositionsShowAndTakeDataValues) {
  view.Panel.XGridPosition = 0;
  view.GridPositionChange(1);
  EXPECT_EQ(view.Panel.XValue, "2") << "the middle of 0..4";
  EXPECT_DOUBLE_EQ(view.View.YZGrid.Position, 0);
  view.Panel.YGridPosition = 250;
  view.GridPositionChange(2);
  EXPECT_EQ(view.Panel.YValue, "32.5");
  EXPECT_DOUBLE_EQ(view.View.XZGrid.Position, 0.5);
  // A log axis of decades 0..2: the middle shows 10; typing 100 goes to the right end.
  curve.XLog = 1, curve.XValues[1] = 0, curve.XValues[2] = 2;
  view.Panel.XGridPosition = 0;
  view.GridPositionChange(1);
  EXPECT_EQ(view.Panel.XValue, "10");
  view.Panel.XValue = "100";
  view.Panel.XValueModified = true;
  view.ValueExit(1);
  EXPECT_EQ(view.Panel.XGridPosition, 500);
  // Not a number: a beep and the text selected, the grid stays.
  view.Panel.XValue = "abc";
  view.Panel.XValueModified = true;
  view.ValueExit(1);
  EXPECT_EQ(view.Panel.XGridPosition, 500);
  EXPECT_TRUE(view.Panel.XValueSelected);
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(Plot3DViewTest, ReadOutAtTheGridCrossing) {
  view.Panel.XGridPosition = 500, view.Panel.YGridPosition = -500;
  view.GridPositionChange(1), view.GridPositionChange(2);
  std::string text;
  ASSERT_TRUE(view.do3DCoordinates(text));
  // Node (2, 0): height 2 / 5 of 0..100.
  EXPECT_EQ(text, "at x=4 and y=10,   z=40");
  curve.ExtraName = "w";
  curve.XValues[10] = 5, curve.YValues[10] = 8;
  view.Panel.YGridPosition = 500;
  view.GridPositionChange(2);
  ASSERT_TRUE(view.do3DCoordinates(text));
  EXPECT_EQ(text, "at x=4 and y=40,   z=100 and  w=8");
}

TEST_F(Plot3DViewTest, LimitsDialogsAndTheScaleLimitsNumbers) {
  // OK without a change keeps the grid exactly, though the shown limits are rounded.
  curve.XValues[2] = 3.14159265L;
  view.View.XZGrid.Min[0] = -0.3;
  TScaleMinMax* seen = nullptr;
  std::string caption;
  ShowScaleMinMax = [&](TScaleMinMax& d) {
    seen = &d;
    caption = d.Caption;
    d.OKBtnClick();
    return d.ModalResult;
  };
  view.LimitsPopup(1, false);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(caption, "Grid limits for x (X-axis)");
  EXPECT_DOUBLE_EQ(view.View.XZGrid.Min[0], -0.3);
  EXPECT_DOUBLE_EQ(view.View.XZGrid.Max[0], 1);
  // A typed range: 1..2 of 0..4 is -0.5..0 of the field.
  curve.XValues[2] = 4;
  ShowScaleMinMax = [&](TScaleMinMax& d) {
    caption = d.Caption;
    d.MinEdit.Value = "1", d.MaxEdit.Value = "2e0";
    d.OKBtnClick();
    return d.ModalResult;
  };
  view.LimitsPopup(1, true);
  EXPECT_EQ(caption, "Scale limits for x (X-axis)");
  EXPECT_DOUBLE_EQ(view.View.XMin, -0.5);
  EXPECT_DOUBLE_EQ(view.View.XMax, 0);
  ShowScaleMinMax = nullptr;

  TScaleMinMax d;
  d.MinEdit.Value = "1e3", d.MaxEdit.Value = " -2.5E-1 ";
  d.OKBtnClick();
  EXPECT_EQ(d.ModalResult, mrOK);
  EXPECT_EQ(d.MinValue, 1000);
  EXPECT_EQ(d.MaxValue, -0.25L);
  for (const char* bad : {"1,5", "1e", "", "e3", "1.2.3", "2 m"}) {
    d.MinEdit.Value = bad;
    d.MinEdit.Selected = false;
    const int beeps = platform().beeps;
    d.OKBtnClick();
    EXPECT_EQ(d.ModalResult, mrNone) << bad;
    EXPECT_EQ(platform().beeps, beeps + 1) << bad;
    EXPECT_TRUE(d.MinEdit.Selected);
    EXPECT_EQ(d.Focus, "MinEdit");
  }
}

TEST_F(Plot3DViewTest, ViewButtonsCameraTurnsAndTheStoredView) {
  for (auto button : {&TPlot3DView::FrontBtnClick, &TPlot3DView::SideBtnClick, &TPlot3DView::TopBtnClick}) {
    (view.*button)();
    const TVec3 first = view.View.Camera;
    view.View.Orbit(37, -200);
    (view.*button)();
    EXPECT_EQ(view.View.Camera.X, first.X);
    EXPECT_EQ(view.View.Camera.Y, first.Y);
    EXPECT_EQ(view.View.Camera.Z, first.Z);
  }
  // A turn of 90 pixels to the side moves the camera a quarter round; the elevation stops at 89°.
  view.View.Camera = {0, 0, 10};
  view.View.Orbit(90, 0);
  EXPECT_NEAR(view.View.Camera.X, 10, 1e-12);
  EXPECT_NEAR(view.View.Camera.Z, 0, 1e-12);
  view.View.Orbit(0, -500);
  EXPECT_NEAR(std::asin(view.View.Camera.Y / 10) * 180 / 3.14159265358979323846, 89, 1e-9);
  // Stored and taken back through the settings and the curve.
  view.Panel.ShowAxesCB = 2, view.Panel.ColorCB = 0, view.Panel.YGridLinesCB = false, view.Panel.ZGridPosition = -120;
  TPlotSettingsRec s;
  view.Store(s, curve);
  EXPECT_EQ(s.View3DFlags[5], 2);
  EXPECT_EQ(s.View3DFlags[6], 1);
  EXPECT_EQ(s.View3DTrackBars[2], -120);
  EXPECT_NEAR(curve.XValues[5], 10 * std::cos(89 * 3.14159265358979323846 / 180), 1e-9);
  TPlot3DView again;
  again.Load(s, curve);
  EXPECT_EQ(again.Panel.ColorCB, 0);
  EXPECT_EQ(again.Panel.ZGridPosition, -120);
  EXPECT_NEAR(again.View.Camera.Y, view.View.Camera.Y, 1e-12);
}

TEST_F(Plot3DViewTest, TheSceneIsPaintedFarToNear) {
  RecordingCanvas canvas;
  view.TopBtnClick();
  view.View.YZGrid.Visible = view.View.XZGrid.Visible = view.View.XYGrid.Visible = false;
  view.View.Axes = 0;
  view.Panel.ResolutionTB = 0;  // step 0.025: 80 x 80 quads
  view.ResolutionTBChange();
  const TRect port{0, 0, 400, 400};
  view.Render(canvas, port);
  EXPECT_EQ(view.View.QuadCount(), 6400u);
  EXPECT_EQ(canvas.polygons.size(), 6400u);
  // From the top, +x is to the right of the centre and +y above it.
  EXPECT_GT(view.View.Project({1, 0, 0}, port).X, 200);
  EXPECT_LT(view.View.Project({0, 1, 0}, port).Y, 200);
  // The camera looks down the height: higher points are nearer, so the last quad is the highest (node (2, 3)).
  const std::vector<TPoint>& last = canvas.polygons.back();
  for (const TPoint& p : last) {
    EXPECT_GT(p.X, 200);
    EXPECT_LT(p.Y, 200);
  }
}

}  // namespace
}  // namespace ombrel::testing
