// The surface of an X-Y-Z plot: reading table cells as points, thinning,
// the multiquadric fit and its factorisation, aborting and failing.
#include <gtest/gtest.h>

#include <cmath>

#include "plots/PlotRecords.h"
#include "plotsetup/SurfaceFit.h"
#include "support/EngineTest.h"
#include "tables/TableRecords.h"

namespace ombrel::testing {
namespace {

class SurfaceFitTest : public EngineTest {
 protected:
  static TColumnRec Column(std::vector<Extended> values) {
    TColumnRec c;
    c.Values = std::move(values);
    c.InputFlags.assign(c.Values.size(), 1);
    return c;
  }
  static TRbfMatrix Matrix(const std::vector<std::vector<double>>& rows) {
    TRbfMatrix a;
    a.M = rows.size();
    for (const auto& r : rows) {
      a.Rows.emplace_back(new double[r.size()]);
      std::copy(r.begin(), r.end(), a.Rows.back().get());
    }
    return a;
  }
};

TEST_F(SurfaceFitTest, DecompositionPivotsByScaledValueLaterRowWinningATie) {
  // Row scales 1/2, 1/4, 1/9: column 0 weighs 1, 1 and 8/9, so row 1 (the later of the tie) is the pivot.
  TRbfMatrix a = Matrix({{2, 1, 1}, {4, 3, 3}, {8, 7, 9}});
  std::vector<size_t> index;
  TSurfaceFit fit;
  ASSERT_TRUE(LUDecompose(a, index, fit));
  EXPECT_EQ(index[0], 1u);
  std::vector<double> b{4, 10, 24};  // x = (1, 1, 1)
  ASSERT_TRUE(LUBackSubstitute(a, index, b, fit));
  for (double v : b) EXPECT_NEAR(v, 1.0, 1e-12);

  // A row of zeros is singular: 384.
  TRbfMatrix z = Matrix({{1, 2}, {0, 0}});
  EXPECT_FALSE(LUDecompose(z, index, fit));
  EXPECT_EQ(ErrorNumber, 384);
  ClearError();
  // Two equal rows meet an exact zero pivot, which becomes 1E-20 without an error.
  TRbfMatrix twin = Matrix({{1, 2}, {1, 2}});
  EXPECT_TRUE(LUDecompose(twin, index, fit));
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(twin[1][1], 1e-20);
}

TEST_F(SurfaceFitTest, FitMatchesAnIndependentSolveAndInterpolatesItsPoints) {
  // Weights and values from a dense solve of the same multiquadric system (c = 0.04) in numpy.
  TSurfacePoints p;
  p.X = {0, 1, 0, 1, 0.5L};
  p.Y = {0, 0, 1, 1, 0.25L};
  p.Z = {1, 2, 3, 5, 2.5L};
  TSurfaceFit fit;
  fit.N = 4;
  fit.Shape = 0.04;
  ASSERT_TRUE(FitGrid(p, fit));
  EXPECT_NEAR(fit.Grid[2][2], 2.964284528265846, 1e-12);
  EXPECT_NEAR(fit.Grid[1][3], 2.89517124087901, 1e-12);
  EXPECT_NEAR(fit.Grid[0][0], 1, 1e-12);
  EXPECT_NEAR(fit.Grid[4][4], 5, 1e-12);
  EXPECT_NEAR(EvaluateRbf(p, {2.67150677, 2.6658848, 1.14245671, -1.29434985, -2.64328167}, 0.04, 0.5, 0.5),
              2.964284528265846, 1e-7);
  EXPECT_GT(platform().pumps, 0);

  // Two points at one place make two equal rows: fitted without an error.
  TSurfacePoints twin;
  twin.X = {0, 1, 0, 1, 0.5L, 0.5L};
  twin.Y = {0, 0, 1, 1, 0.25L, 0.25L};
  twin.Z = {1, 2, 3, 5, 2.5L, 2.5L};
  TSurfaceFit again;
  again.N = 4;
  again.Shape = 0.04;
  EXPECT_TRUE(FitGrid(twin, again));
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(again.Grid.size(), 5u);
}

TEST_F(SurfaceFitTest, TableOfFiveByFiveCellsIsReproducedAtItsNodes) {
  std::vector<TColumnRec> columns;
  for (int j = 0; j < 5; ++j) {
    std::vector<Extended> v;
    for (int k = 0; k < 5; ++k) v.push_back(std::sin(j + 0.3L * k) + k * k);
    columns.push_back(Column(v));
  }
  std::vector<const TColumnRec*> list;
  for (const auto& c : columns) list.push_back(&c);
  TCurveRec curve;
  curve.XMin = 1, curve.XMax = 5, curve.YMin = 10, curve.YMax = 50;
  TSurfacePoints p;
  ASSERT_EQ(ReadTableGrid(list, 1, 5, 1, 5, 0, curve, p), srOK);
  ASSERT_EQ(p.Count(), 25u);
  EXPECT_EQ(p.X[5], 2);   // column 2, row 1
  EXPECT_EQ(p.Y[6], 20);  // column 2, row 2
  ASSERT_TRUE(ThinPoints(p, 30, 1, 5, 10, 50));
  EXPECT_EQ(p.Count(), 25u) << "fewer than 30 x 30 - 6 points are all kept";
  TSurfaceFit fit;
  fit.XMin = 1, fit.XMax = 5, fit.YMin = 10, fit.YMax = 50;
  fit.N = 30 * 20 / 41 + 30;  // colour bands at the default resolution
  ASSERT_EQ(fit.N, 44);
  ASSERT_TRUE(FitGrid(p, fit));
  for (int j = 0; j < 5; ++j)
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(fit.Grid[static_cast<size_t>(11 * j)][static_cast<size_t>(11 * k)], columns[j].Values[k], 1e-9);

  // On a log X axis the cells step by decades.
  curve.XLog = 1, curve.XMin = 1, curve.XMax = 1e4L;
  ASSERT_EQ(ReadTableGrid(list, 1, 5, 1, 5, 0, curve, p), srOK);
  EXPECT_NEAR(p.X[10], 100, 1e-12);
}

TEST_F(SurfaceFitTest, TooFewCellsMissingCellsAndMissingColumns) {
  std::vector<TColumnRec> columns;
  for (int j = 0; j < 4; ++j) columns.push_back(Column({1, 2, 3, 4, 5}));
  std::vector<const TColumnRec*> list;
  for (const auto& c : columns) list.push_back(&c);
  TCurveRec curve;
  TSurfacePoints p;
  // 19 cells (a column count that is not a rectangle of the table's shape is not the point here).
  EXPECT_EQ(ReadTableGrid(list, 1, 1, 1, 19, 0, curve, p), srTooFew);
  EXPECT_EQ(ErrorNumber, 100);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "There is not enough data to prepare the contour plot.");
  ClearError();
  EXPECT_EQ(ReadTableGrid(list, 1, 4, 1, 5, 0, curve, p), srOK);
  EXPECT_EQ(p.Count(), 20u);
  // An empty cell names its row as shown (Arrays rows from 0: offset 1).
  columns[2].Values[3] = UnsetValue;
  EXPECT_EQ(ReadTableGrid(list, 1, 4, 1, 5, 1, curve, p), srMissing);
  EXPECT_EQ(ErrorText, "Missing data in row 3");
  EXPECT_EQ(p.Count(), 0u);
  // Three columns: a missing colour column when one is wanted.
  EXPECT_EQ(ReadColumnPoints(&columns[0], &columns[1], &columns[0], nullptr, true, 1, 5, 0, p), srNoColumn);
  EXPECT_EQ(shown().back().text, "Error 414:  Please report this error to Halvern Software.");
  EXPECT_EQ(ReadColumnPoints(&columns[0], &columns[1], &columns[0], nullptr, false, 1, 3, 0, p), srOK);
  EXPECT_EQ(p.Count(), 3u);
  EXPECT_FALSE(p.HasColour());
}

TEST_F(SurfaceFitTest, ThinningKeepsTheFirstPointOfEachCellAndDropsTheMaximum) {
  // N = 5: 18 points (< 25 - 6) are kept as they are, even at one place; 19 and more are thinned.
  TSurfacePoints few;
  for (int i = 0; i < 18; ++i) few.X.push_back(1), few.Y.push_back(1), few.Z.push_back(i);
  ASSERT_TRUE(ThinPoints(few, 5, 0, 1, 0, 1));
  EXPECT_EQ(few.Count(), 18u);
  EXPECT_EQ(ErrorNumber, 0);

  TSurfacePoints p;
  auto add = [&](Extended x, Extended y, Extended z, Extended c) {
    p.X.push_back(x), p.Y.push_back(y), p.Z.push_back(z), p.C.push_back(c);
  };
  // One point in each cell centre, in reverse cell order, then a second point in cell (1, 1),
  // and points at the X and at the Y maximum.
  for (int bx = 5; bx >= 1; --bx)
    for (int by = 5; by >= 1; --by) add((bx - 0.5L) / 5, (by - 0.5L) / 5, bx * 10 + by, -bx);
  add(0.05L, 0.05L, 999, 999);
  add(1, 0.5L, 999, 999);
  add(0.5L, 1, 999, 999);
  ASSERT_TRUE(ThinPoints(p, 5, 0, 1, 0, 1));
  ASSERT_EQ(p.Count(), 25u);
  EXPECT_EQ(p.Z[0], 11) << "ordered by cell, the first point of a cell kept";
  EXPECT_EQ(p.C[0], -1);
  EXPECT_EQ(p.Z[1], 12);
  EXPECT_EQ(p.Z[24], 55);
  for (Extended z : p.Z) EXPECT_NE(z, 999);

  // Thinned to fewer than 20: 433.
  TSurfacePoints clump;
  for (int i = 0; i < 30; ++i) clump.X.push_back(0.1L), clump.Y.push_back(0.1L), clump.Z.push_back(i);
  EXPECT_FALSE(ThinPoints(clump, 5, 0, 1, 0, 1));
  EXPECT_EQ(ErrorNumber, 100);
}

TEST_F(SurfaceFitTest, ColourOfAThreeDimensionalFit) {
  TSurfacePoints p;
  p.X = {0, 1, 0, 1, 0.5L};
  p.Y = {0, 0, 1, 1, 0.5L};
  p.Z = {0, 1, 2, 3, 4};
  p.C = {7, 7, 7, 7, 7};
  TSurfaceFit fit;
  fit.N = 2;
  fit.ThreeD = true;
  fit.ColourMin = fit.ColourMax = 7;  // a constant colour column
  ASSERT_TRUE(FitGrid(p, fit));
  // The fit interpolates 0.5 at every point (nodes (0, 0), (2, 0), (0, 2), (2, 2) and (1, 1)).
  for (auto [i, j] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 1}})
    EXPECT_NEAR(fit.ColourGrid[static_cast<size_t>(i)][static_cast<size_t>(j)], 0.5, 1e-12);
  // Without a colour column the colour is z scaled by the contour limits.
  p.X = {0, 1, 0, 1, 0.5L}, p.Y = {0, 0, 1, 1, 0.5L};
  p.C.clear();
  fit.ColourMin = 0, fit.ColourMax = 4;
  ASSERT_TRUE(FitGrid(p, fit));
  EXPECT_NEAR(fit.ColourGrid[1][1], 1.0, 1e-12);
  EXPECT_NEAR(fit.ColourGrid[2][2], 0.75, 1e-12);
}

TEST_F(SurfaceFitTest, AbortInTheDecompositionAndAMatrixThatCannotBeHad) {
  TSurfacePoints base;
  for (int i = 0; i < 60; ++i) base.X.push_back((i % 8) / 8.0L), base.Y.push_back((i / 8) / 8.0L), base.Z.push_back(i);
  bool abort = false;
  TSurfacePoints p = base;
  TSurfaceFit fit;
  fit.N = 10;
  fit.Abort = &abort;
  int32_t last = 0;
  fit.Progress = [&](int32_t percent) {
    last = percent;
    if (percent >= 40) abort = true;  // pressed while the columns are eliminated
  };
  EXPECT_FALSE(FitGrid(p, fit));
  EXPECT_TRUE(fit.Aborted);
  EXPECT_LT(last, 90);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(fit.Grid.empty());

  // The fifth row fails: 75, shown, every row taken is returned.
  p = base;
  TSurfaceFit fails;
  size_t asked = 0;
  fails.RowAllocationFails = [&](size_t row) {
    asked = row;
    return row == 4;
  };
  EXPECT_FALSE(FitGrid(p, fails));
  EXPECT_EQ(asked, 4u);
  EXPECT_EQ(ErrorNumber, 75);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "There is not enough memory to complete this process.  Sorry...");
}

}  // namespace
}  // namespace ombrel::testing
