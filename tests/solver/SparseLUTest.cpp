#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "LiteralFactorization.h"
#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/ProgramUnits.h"
#include "solver/IncidenceLists.h"
#include "solver/LargeBlockLU.h"
#include "solver/SparseLU.h"

namespace ombrel {
namespace {

using TTriplet = std::tuple<int32_t, int32_t, Extended>;

class SparseLUTest : public testing::SolverTest {
 protected:
  // The block 1..n of the main program holding the given entries; each row
  // has an equation of its own, each entry its column as variable.
  void Build(int32_t n, const std::vector<TTriplet>& entries) {
    TStructuralArrays& s = *main_->Structure;
    equations_.clear();
    for (int32_t r = 0; r <= n; ++r) equations_.push_back(std::make_unique<TEquationRec>());
    for (const auto& [r, c, value] : entries) {
      const int32_t e = AddSparseEntry(s, r, c, c, equations_[static_cast<size_t>(r)].get());
      s.Entries[static_cast<size_t>(e)].Value = value;
    }
    main_->UnknownCount = static_cast<int16_t>(n);
    main_->RangeFirst = 1;
    main_->RangeLast = static_cast<int16_t>(n);
    main_->SolverState.CurrentBlock = 1;
  }
  TStructuralArrays& S() { return *main_->Structure; }

  // Gaussian elimination with partial pivoting on the dense matrix.
  static std::vector<Extended> DenseSolve(int32_t n, const std::vector<TTriplet>& entries,
                                          const std::vector<Extended>& rhs) {
    std::vector<std::vector<Extended>> a(static_cast<size_t>(n), std::vector<Extended>(static_cast<size_t>(n) + 1));
    for (const auto& [r, c, value] : entries) a[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] += value;
    for (int32_t r = 0; r < n; ++r) a[static_cast<size_t>(r)][static_cast<size_t>(n)] = rhs[static_cast<size_t>(r + 1)];
    for (int32_t k = 0; k < n; ++k) {
      int32_t best = k;
      for (int32_t r = k + 1; r < n; ++r)
        if (std::fabs(a[r][k]) > std::fabs(a[best][k])) best = r;
      std::swap(a[k], a[best]);
      for (int32_t r = k + 1; r < n; ++r) {
        const Extended m = a[r][k] / a[k][k];
        for (int32_t c = k; c <= n; ++c) a[r][c] -= m * a[k][c];
      }
    }
    std::vector<Extended> x(static_cast<size_t>(n) + 1);
    for (int32_t k = n - 1; k >= 0; --k) {
      Extended sum = a[k][n];
      for (int32_t c = k + 1; c < n; ++c) sum -= a[k][c] * x[static_cast<size_t>(c + 1)];
      x[static_cast<size_t>(k + 1)] = sum / a[k][k];
    }
    return x;
  }

  // Every entry reachable from its row and its column head with matching numbers.
  void ExpectListsConsistent(int32_t n) {
    int32_t byRows = 0, byColumns = 0;
    for (int32_t p = 1; p <= n; ++p) {
      for (int32_t e = S().RowLists[p]; e != 0; e = S().Entries[e].NextInRow, ++byRows)
        ASSERT_EQ(S().Entries[e].Row, p);
      for (int32_t e = S().ColumnLists[p]; e != 0; e = S().Entries[e].NextInColumn, ++byColumns)
        ASSERT_EQ(S().Entries[e].Column, p);
    }
    EXPECT_EQ(byRows, byColumns);
    EXPECT_EQ(byRows, static_cast<int32_t>(S().Entries.size()) - 1);
  }

  // No row holds two entries of one column: fill-in already present is found.
  void ExpectNoDuplicateEntries(int32_t n) {
    std::vector<int32_t> seen(static_cast<size_t>(n) + 1, 0);
    for (int32_t p = 1; p <= n; ++p) {
      for (int32_t e = S().RowLists[p]; e != 0; e = S().Entries[e].NextInRow) {
        ASSERT_NE(seen[S().Entries[e].Column], p) << "row " << p << " column " << S().Entries[e].Column;
        seen[S().Entries[e].Column] = p;
      }
    }
  }

  std::vector<std::unique_ptr<TEquationRec>> equations_;
};

// The own LU for every block size while it lives: for tests of its pivot order.
class TOwnLUOnly {
 public:
  TOwnLUOnly() : saved_(LargeBlockLeast()) { SetLargeBlockLeast(INT32_MAX); }
  ~TOwnLUOnly() { SetLargeBlockLeast(saved_); }

 private:
  int32_t saved_;
};

// A sparse non-singular matrix: a diagonally dominant one with its rows shuffled.
std::vector<TTriplet> RandomSystem(int32_t n, std::mt19937& rng) {
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::uniform_int_distribution<int32_t> column(1, n);
  std::vector<int32_t> rowOf(static_cast<size_t>(n) + 1);
  std::iota(rowOf.begin(), rowOf.end(), 0);
  std::shuffle(rowOf.begin() + 1, rowOf.end(), rng);
  std::vector<TTriplet> entries;
  for (int32_t i = 1; i <= n; ++i) {
    std::vector<int32_t> used{i};
    Extended sum = 0;
    for (int32_t k = 0; k < 3 && n > 1; ++k) {
      const int32_t c = column(rng);
      if (std::find(used.begin(), used.end(), c) != used.end()) continue;
      used.push_back(c);
      const Extended v = value(rng);
      sum += std::fabs(v);
      entries.emplace_back(rowOf[static_cast<size_t>(i)], c, v);
    }
    entries.emplace_back(rowOf[static_cast<size_t>(i)], i, (sum + 1 + std::fabs(value(rng))) * (value(rng) < 0 ? -1 : 1));
  }
  return entries;
}

TEST_F(SparseLUTest, RandomSparseSystemsMatchADenseSolveAndKeepTheirNumbering) {
  const TOwnLUOnly ownLU;
  std::mt19937 rng(20240611);
  int32_t repeatedOrders = 0;
  for (int32_t n : {1, 2, 3, 4, 5, 7, 10, 25, 60, 120, 200}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    FreeIncidenceLists();
    const std::vector<TTriplet> entries = RandomSystem(n, rng);
    Build(n, entries);
    std::vector<std::pair<int32_t, int32_t>> places;
    for (size_t e = 1; e < S().Entries.size(); ++e) places.emplace_back(S().Entries[e].Row, S().Entries[e].Column);
    std::vector<Extended> rhs(static_cast<size_t>(n) + 1);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int32_t i = 1; i <= n; ++i) rhs[static_cast<size_t>(i)] = value(rng);
    const std::vector<Extended> expected = DenseSolve(n, entries, rhs);

    std::vector<int32_t> previousOrder;
    for (int pass = 1; pass <= 3; ++pass) {
      SCOPED_TRACE("factorisation " + std::to_string(pass));
      const size_t poolBefore = S().Entries.size();
      std::vector<Extended> d = rhs;
      SolveNewtonStep(d);
      ASSERT_EQ(ErrorNumber, 0);
      Extended largest = 0, error = 0;
      for (int32_t c = 1; c <= n; ++c) {
        largest = std::max(largest, std::fabs(expected[static_cast<size_t>(c)]));
        error = std::max(error, std::fabs(d[static_cast<size_t>(c)] - expected[static_cast<size_t>(c)]));
      }
      EXPECT_LE(error, 1e-15L * largest);
      for (size_t e = 0; e < places.size(); ++e) {
        EXPECT_EQ(S().Entries[e + 1].Row, places[e].first);
        EXPECT_EQ(S().Entries[e + 1].Column, places[e].second);
      }
      ExpectListsConsistent(n);
      ExpectNoDuplicateEntries(n);
      // Counts that now hold the fill-in may choose other pivots; with the
      // same pivots the structure is complete already.
      const std::vector<int32_t> order(LastPivotOrder().StepColumn.begin() + 1,
                                       LastPivotOrder().StepColumn.begin() + n + 1);
      if (order == previousOrder) {
        EXPECT_EQ(S().Entries.size(), poolBefore);
        ++repeatedOrders;
      }
      previousOrder = order;
      // The Jacobian of the next iteration: original values again, fill-in 0.
      for (size_t e = 1; e < S().Entries.size(); ++e) S().Entries[e].Value = 0;
      for (size_t e = 0; e < entries.size(); ++e) S().Entries[e + 1].Value = std::get<2>(entries[e]);
    }
  }
  EXPECT_GT(repeatedOrders, 0);
}

// Matrices of every shape the pivot rules meet, each entry given as row,
// column and value over positions first..last.
struct TShape {
  const char* name;
  int32_t first, last;
  std::vector<TTriplet> entries;
};

std::vector<TShape> PivotRuleShapes() {
  std::vector<TShape> shapes;
  std::mt19937 rng(7031);
  // Five-point grids: counts tie everywhere, so the tie orders decide.
  for (int32_t m : {3, 6, 11}) {
    std::vector<TTriplet> e;
    auto at = [m](int32_t i, int32_t j) { return i * m + j + 1; };
    for (int32_t i = 0; i < m; ++i) {
      for (int32_t j = 0; j < m; ++j) {
        e.emplace_back(at(i, j), at(i, j), 4 - 0.01L * ((i * 7 + j * 3) % 5));
        if (i > 0) e.emplace_back(at(i, j), at(i - 1, j), -1);
        if (i < m - 1) e.emplace_back(at(i, j), at(i + 1, j), -1);
        if (j > 0) e.emplace_back(at(i, j), at(i, j - 1), -1);
        if (j < m - 1) e.emplace_back(at(i, j), at(i, j + 1), -1);
      }
    }
    shapes.push_back({"grid", 1, m * m, e});
  }
  // A dense row and a dense column; with -0.5 the multipliers grow, with -2 not.
  for (long double off : {-0.5L, -2.0L}) {
    const int32_t n = 60;
    std::vector<TTriplet> e;
    for (int32_t i = 1; i < n; ++i) {
      e.emplace_back(i, 1, (i == 1 ? 1 : 0) + 0.04L);
      if (i > 1) e.emplace_back(i, i, 1);
      e.emplace_back(i, i + 1, off);
    }
    for (int32_t j = 1; j <= n; ++j) e.emplace_back(n, j, 1);
    shapes.push_back({"dense row and column", 1, n, e});
  }
  // Random patterns with small integers (equal magnitudes), exact zeros and
  // entries below the pivot tolerance; some are singular, some have empty rows.
  std::uniform_int_distribution<int32_t> small(-3, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t trial = 0; trial < 60; ++trial) {
    const int32_t n = 1 + trial % 13 + (trial / 13) * 9;
    const int32_t first = 1 + trial % 4;
    const int32_t last = first + n - 1;
    std::uniform_int_distribution<int32_t> column(first, last);
    std::vector<TTriplet> e;
    for (int32_t r = first; r <= last; ++r) {
      std::vector<int32_t> used;
      const int32_t width = trial % 5 == 4 ? 0 : 1 + static_cast<int32_t>(unit(rng) * 4);
      for (int32_t k = 0; k < width + (r - first < 2 ? 0 : 0); ++k) {
        const int32_t c = k == 0 && trial % 3 != 2 ? r : column(rng);
        if (std::find(used.begin(), used.end(), c) != used.end()) continue;
        used.push_back(c);
        const double pick = unit(rng);
        const Extended value = pick < 0.1 ? 0 : pick < 0.15 ? 1e-22L : static_cast<Extended>(small(rng));
        e.emplace_back(r, c, value);
      }
    }
    shapes.push_back({"random", first, last, e});
  }
  return shapes;
}

// The factorisation reaches exactly what the rules written out literally reach:
// the same pivot order and error, the same fill-in made in the same order and
// linked in the same places, the same values to the last bit. Three rounds on
// each matrix, as Newton iterations run them: the fill-in of a round is there
// in the next.
TEST_F(SparseLUTest, FollowsThePivotRulesAsWrittenOnEveryShape) {
  for (const TShape& shape : PivotRuleShapes()) {
    SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(shape.first) + ".." + std::to_string(shape.last));
    FreeIncidenceLists();
    ClearError();
    Build(shape.last, shape.entries);
    main_->RangeFirst = static_cast<int16_t>(shape.first);
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      TStructuralArrays literal = S();
      const testing::TLiteralFactorization expected = testing::LiteralFactorize(literal, shape.first, shape.last);
      ClearError();
      const bool done = FactorizeBlock();
      EXPECT_EQ(done, expected.Error == 0);
      EXPECT_EQ(ErrorNumber, expected.Error);
      if (expected.Error != 0) {
        EXPECT_EQ(main_->LastEquation, RowEquation(S(), expected.FailedStep));
      }
      EXPECT_EQ(LastPivotMagnitude, expected.LastPivot);
      const TPivotOrder& order = LastPivotOrder();
      for (int32_t p = shape.first; p <= shape.last; ++p) {
        ASSERT_EQ(order.StepRow[p], expected.StepRow[p]) << "step " << p;
        ASSERT_EQ(order.StepColumn[p], expected.StepColumn[p]) << "step " << p;
        ASSERT_EQ(order.RowStep[p], expected.RowStep[p]) << "row " << p;
        ASSERT_EQ(order.ColumnStep[p], expected.ColumnStep[p]) << "column " << p;
        EXPECT_EQ(S().RowLists[p], literal.RowLists[p]);
        EXPECT_EQ(S().ColumnLists[p], literal.ColumnLists[p]);
      }
      ASSERT_EQ(S().Entries.size(), literal.Entries.size());
      for (size_t e = 1; e < S().Entries.size(); ++e) {
        const TSparseEntry &a = S().Entries[e], &b = literal.Entries[e];
        ASSERT_EQ(std::tie(a.Row, a.Column, a.NextInRow, a.NextInColumn, a.Variable, a.Equation),
                  std::tie(b.Row, b.Column, b.NextInRow, b.NextInColumn, b.Variable, b.Equation))
            << "entry " << e;
        ASSERT_TRUE(a.Value == b.Value || (std::isnan(a.Value) && std::isnan(b.Value))) << "entry " << e;
      }
      if (expected.Error != 0) break;
      // The next round's Jacobian: the matrix again, its fill-in 0.
      for (size_t e = 1; e < S().Entries.size(); ++e) S().Entries[e].Value = 0;
      for (size_t e = 0; e < shape.entries.size(); ++e) S().Entries[e + 1].Value = std::get<2>(shape.entries[e]);
    }
  }
}

TEST_F(SparseLUTest, ASecondFactorisationWithTheSamePivotsMakesNoFillIn) {
  // A cycle: row i holds columns i and i + 1, the last row columns n and 1.
  // Every elimination fills the first column.
  const TOwnLUOnly ownLU;
  const int32_t n = 40;
  std::vector<TTriplet> entries;
  for (int32_t i = 1; i <= n; ++i) {
    entries.emplace_back(i, i, 2 + i % 3);
    entries.emplace_back(i, i < n ? i + 1 : 1, 1);
  }
  Build(n, entries);
  const size_t original = S().Entries.size();
  std::vector<Extended> d(n + 1, 1);
  SolveNewtonStep(d);
  ASSERT_EQ(ErrorNumber, 0);
  const size_t pool = S().Entries.size();
  ASSERT_GT(pool, original) << "the first factorisation makes fill-in";
  const std::vector<int32_t> order = LastPivotOrder().StepColumn;
  for (size_t e = 1; e < S().Entries.size(); ++e) S().Entries[e].Value = 0;
  for (size_t e = 0; e < entries.size(); ++e) S().Entries[e + 1].Value = std::get<2>(entries[e]);
  std::vector<Extended> again(n + 1, 1);
  SolveNewtonStep(again);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(LastPivotOrder().StepColumn, order);
  EXPECT_EQ(S().Entries.size(), pool);
  for (int32_t i = 1; i <= n; ++i) EXPECT_EQ(again[i], d[i]);
}

TEST_F(SparseLUTest, PivotsOnAnEntryOfATenthOfTheLargestInAShorterColumn) {
  // Rows 1 and 3 have two entries each; row 3, inserted later, goes first.
  // Its 1.0 lies in a column of three entries, its 0.1 in one of two.
  const TOwnLUOnly ownLU;
  struct Case {
    Extended small;
    int32_t column;
  } cases[] = {{0.1L, 2}, {0.09L, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.small));
    FreeIncidenceLists();
    const std::vector<TTriplet> entries = {{1, 1, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, 0.5L}, {2, 3, 1},
                                           {3, 1, 1.0L}, {3, 2, c.small}};
    Build(3, entries);
    std::vector<Extended> d = {0, 1, 2, 3};
    SolveNewtonStep(d);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_EQ(LastPivotOrder().StepRow[1], 3);
    EXPECT_EQ(LastPivotOrder().StepColumn[1], c.column);
    const std::vector<Extended> expected = DenseSolve(3, entries, {0, 1, 2, 3});
    for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(static_cast<double>(d[i]), static_cast<double>(expected[i]), 1e-15);
  }
}

TEST_F(SparseLUTest, AOneEquationBlockFailsOnAZeroEntryAndOnAnEmptyRow) {
  Build(1, {{1, 1, 0}});
  main_->SolverState.CurrentBlock = 4;
  std::vector<Extended> d = {0, 1};
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, kErrBlockInconsistent);
  EXPECT_EQ(MessageParams[1], "4");
  EXPECT_EQ(ErrorHelpContext, 362);
  EXPECT_EQ(main_->LastEquation, equations_[1].get());

  ClearError();
  FreeIncidenceLists();
  Build(1, {});
  main_->SolverState.CurrentBlock = 4;
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, kErrSingularEquation);
  EXPECT_EQ(main_->LastEquation, nullptr);

  // Its text names the variable whose guess and limits to check, not the
  // block's number: the block's one unknown, as the blocking recorded it.
  ClearError();
  FreeIncidenceLists();
  for (const char* name : {"W", "X"}) {
    TVariableRec& v = main_->Var(FindOrAddVariable(name, 0, 0));
    v.Status = 1;
    v.BlockNumber = name[0] == 'X' ? 4 : 3;
  }
  Build(1, {});
  main_->SolverState.CurrentBlock = 4;
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, kErrSingularEquation);
  EXPECT_EQ(MessageParams[1], "X");
}

// A row with nothing left to pivot on goes back into the queue with its count
// raised by 3 (while that is a position of the block), behind the rows that can
// still be pivoted: they all take their steps before the factorisation fails.
TEST_F(SparseLUTest, ARowWithoutAPivotWaitsBehindTheOthers) {
  // Row 1 is empty; rows 2 to 4 hold a regular matrix in columns 1 to 3.
  Build(4, {{2, 1, 1}, {2, 2, 1}, {3, 2, 1}, {3, 3, 1}, {4, 3, 1}, {4, 1, 2}});
  std::vector<Extended> d = {0, 1, 1, 1, 1};
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, kErrBlockInconsistent);
  const TPivotOrder& order = LastPivotOrder();
  EXPECT_EQ(order.RowStep[1], 0) << "the empty row never became a pivot";
  std::vector<int32_t> steps = {order.RowStep[2], order.RowStep[3], order.RowStep[4]};
  std::sort(steps.begin(), steps.end());
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3})) << "the other rows took the first three steps";
}

TEST_F(SparseLUTest, ASingularBlockOfAModuleIsNamedWithItsModule) {
  TProgramUnitRec* pump = Module("Pump");
  ASSERT_TRUE(AllocateStructuralArrays(*pump));
  std::vector<std::unique_ptr<TEquationRec>> eqs;
  for (int i = 0; i < 3; ++i) eqs.push_back(std::make_unique<TEquationRec>());
  // Two equal rows.
  for (int32_t r : {1, 2}) {
    for (int32_t c : {1, 2}) {
      const int32_t e = AddSparseEntry(*pump->Structure, r, c, c, eqs[r].get());
      pump->Structure->Entries[e].Value = 2;
    }
  }
  pump->UnknownCount = 2;
  pump->RangeFirst = 1;
  pump->RangeLast = 2;
  pump->SolverState.CurrentBlock = 3;
  std::vector<Extended> d = {0, 1, 1};
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, kErrBlockInconsistent);
  EXPECT_EQ(MessageParams[1], "3 in Pump");
  EXPECT_EQ(LastPivotMagnitude, 0);
  EXPECT_EQ(LastPivotBlock, 3);
}

// Large blocks go to KLU after a value matching; what the own LU reports on a
// failure it reports still.
class LargeBlockTest : public SparseLUTest {
 protected:
  struct TOutcome {
    std::vector<Extended> d;
    int32_t error = 0;
    int32_t line = 0;  // the row whose equation the error points to; 0 for none
    std::string param;
    int32_t help = 0;
    Extended lastPivot = 0;
  };
  // A fresh block of the entries solved with blocks of at least `least`
  // unknowns going to KLU.
  TOutcome Solve(int32_t n, const std::vector<TTriplet>& entries, const std::vector<Extended>& rhs,
                 int32_t least) {
    FreeIncidenceLists();
    ClearError();
    Build(n, entries);
    main_->SolverState.CurrentBlock = 7;
    return Step(rhs, least);
  }
  // One more step on the lists as they stand.
  TOutcome Step(const std::vector<Extended>& rhs, int32_t least) {
    const int32_t saved = LargeBlockLeast();
    SetLargeBlockLeast(least);
    ClearError();
    TOutcome o;
    o.d = rhs;
    SolveNewtonStep(o.d);
    SetLargeBlockLeast(saved);
    o.error = ErrorNumber;
    for (size_t i = 0; i < equations_.size(); ++i) {
      if (main_->LastEquation && equations_[i].get() == main_->LastEquation) o.line = static_cast<int32_t>(i);
    }
    o.param = MessageParams[1];
    o.help = ErrorHelpContext;
    o.lastPivot = LastPivotMagnitude;
    return o;
  }
  static void ExpectSameAnswer(const TOutcome& klu, const TOutcome& own, int32_t n) {
    ASSERT_EQ(klu.error, 0);
    ASSERT_EQ(own.error, 0);
    Extended largest = 0, difference = 0;
    for (int32_t c = 1; c <= n; ++c) {
      largest = std::max(largest, std::fabs(own.d[c]));
      difference = std::max(difference, std::fabs(klu.d[c] - own.d[c]));
    }
    EXPECT_LE(difference, 1e-12L * largest);
  }
  static std::vector<Extended> Rhs(int32_t n, std::mt19937& rng) {
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    std::vector<Extended> rhs(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) rhs[i] = value(rng);
    return rhs;
  }
  static constexpr int32_t kOwnOnly = INT32_MAX;
};

// A five-point grid of m x m unknowns, its rows shifted by one so that the
// couplings, not the centres, lie on the diagonal (as the blocking leaves them).
std::vector<TTriplet> ShiftedGrid(int32_t m) {
  const int32_t n = m * m;
  auto at = [m](int32_t i, int32_t j) { return i * m + j + 1; };
  auto row = [n](int32_t p) { return p % n + 1; };
  std::vector<TTriplet> e;
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < m; ++j) {
      const int32_t r = row(at(i, j));
      e.emplace_back(r, at(i, j), -4 - 0.01L * ((i * 7 + j * 3) % 5));
      if (i > 0) e.emplace_back(r, at(i - 1, j), 1);
      if (i < m - 1) e.emplace_back(r, at(i + 1, j), 1);
      if (j > 0) e.emplace_back(r, at(i, j - 1), 1);
      if (j < m - 1) e.emplace_back(r, at(i, j + 1), 1.0L + 0.001L * j);
    }
  }
  return e;
}

TEST_F(LargeBlockTest, AGridAndARandomSystemSolveToTheOwnLUsAnswers) {
  std::mt19937 rng(4102);
  struct Case {
    const char* name;
    int32_t n;
    std::vector<TTriplet> entries;
  };
  const std::vector<Case> cases = {{"grid 20 x 20", 400, ShiftedGrid(20)}, {"random", 300, RandomSystem(300, rng)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Extended> rhs = Rhs(c.n, rng);
    const int64_t analyses = LargeBlockCounts().Analyses;
    const TOutcome klu = Solve(c.n, c.entries, rhs, 200);
    EXPECT_EQ(LargeBlockCounts().Analyses, analyses + 1) << "the block went to KLU";
    const size_t pool = S().Entries.size();
    EXPECT_EQ(pool, c.entries.size() + 1) << "KLU leaves the lists alone";
    ExpectSameAnswer(klu, Solve(c.n, c.entries, rhs, kOwnOnly), c.n);
  }
}

TEST_F(LargeBlockTest, FailuresReportExactlyWhatTheOwnLUReports) {
  // A cycle of differences (singular: the rows sum to zero), a block with a
  // pivot of 1e-25 on an otherwise regular diagonal, a row of NaN.
  const int32_t n = 300;
  std::vector<TTriplet> cycle, tiny, notFinite;
  for (int32_t i = 1; i <= n; ++i) {
    cycle.emplace_back(i, i, 1);
    cycle.emplace_back(i, i < n ? i + 1 : 1, -1);
    tiny.emplace_back(i, i, i == 150 ? 1e-25L : 2);
    if (i < n) tiny.emplace_back(i, i + 1, i == 150 ? 0 : 0.5L);
    notFinite.emplace_back(i, i, i == 20 ? std::numeric_limits<Extended>::quiet_NaN() : 3);
    if (i > 1) notFinite.emplace_back(i, i - 1, 1);
  }
  std::mt19937 rng(19);
  const std::vector<Extended> rhs = Rhs(n, rng);
  for (const auto& [name, entries] : {std::pair{"cycle", cycle}, {"tiny pivot", tiny}, {"NaN", notFinite}}) {
    SCOPED_TRACE(name);
    const TOutcome own = Solve(n, entries, rhs, kOwnOnly);
    const TOutcome klu = Solve(n, entries, rhs, 200);
    EXPECT_EQ(klu.error, own.error);
    EXPECT_EQ(klu.line, own.line);
    EXPECT_EQ(klu.param, own.param);
    EXPECT_EQ(klu.help, own.help);
    EXPECT_EQ(klu.lastPivot, own.lastPivot);
    for (int32_t i = 1; i <= n && own.error == 0; ++i)
      ASSERT_TRUE(klu.d[i] == own.d[i] || (std::isnan(klu.d[i]) && std::isnan(own.d[i]))) << i;
    if (std::string(name) != "NaN") {
      EXPECT_EQ(klu.error, kErrBlockInconsistent);
      EXPECT_EQ(klu.param, "7");
      EXPECT_NE(klu.line, 0);
    }
  }
}

TEST_F(LargeBlockTest, TheAnalysisIsKeptWhileThePatternStaysAndMadeAfreshWhenItChanges) {
  // Pairs of unknowns coupled by [a b; c d]: first with dominant diagonals,
  // then with a diagonal of 1e-8 that the kept pivot order cannot take.
  const int32_t n = 300;
  auto pairs = [](Extended a) {
    std::vector<TTriplet> e;
    for (int32_t i = 1; i < n; i += 2) {
      e.emplace_back(i, i, a);
      e.emplace_back(i, i + 1, 1);
      e.emplace_back(i + 1, i, 1);
      e.emplace_back(i + 1, i + 1, 2);
      if (i + 2 < n) e.emplace_back(i + 1, i + 2, 0.25L);
    }
    return e;
  };
  std::mt19937 rng(7);
  const std::vector<Extended> rhs = Rhs(n, rng);
  const std::vector<TTriplet> strong = pairs(3), weak = pairs(1e-8L);
  auto setValues = [&](const std::vector<TTriplet>& entries) {
    for (size_t e = 0; e < entries.size(); ++e) S().Entries[e + 1].Value = std::get<2>(entries[e]);
  };
  const TLargeBlockCounts before = LargeBlockCounts();
  const TOutcome first = Solve(n, strong, rhs, 200);
  ASSERT_EQ(first.error, 0);
  // The next iteration: the same pattern, new values.
  setValues(strong);
  const TOutcome again = Step(rhs, 200);
  EXPECT_EQ(LargeBlockCounts().Analyses, before.Analyses + 1);
  EXPECT_EQ(LargeBlockCounts().Factorisations, before.Factorisations + 1);
  EXPECT_EQ(LargeBlockCounts().Refactorisations, before.Refactorisations + 1);
  for (int32_t i = 1; i <= n; ++i) EXPECT_EQ(again.d[i], first.d[i]);
  // Values the kept pivot order would divide by 1e-8: factorised afresh.
  setValues(weak);
  const TOutcome afresh = Step(rhs, 200);
  EXPECT_EQ(LargeBlockCounts().Analyses, before.Analyses + 1);
  EXPECT_EQ(LargeBlockCounts().Factorisations, before.Factorisations + 2);
  ExpectSameAnswer(afresh, Solve(n, weak, rhs, kOwnOnly), n);

  // The model edited: one more entry in the same block, analysed afresh.
  std::vector<TTriplet> edited = strong;
  edited.emplace_back(1, n, 0.5L);
  const TOutcome changed = Solve(n, edited, rhs, 200);
  EXPECT_EQ(LargeBlockCounts().Analyses, before.Analyses + 2);
  ExpectSameAnswer(changed, Solve(n, edited, rhs, kOwnOnly), n);
  // Without freeing the lists: a fill-in entry of the own LU changes the pattern.
  Solve(n, strong, rhs, 200);
  const int64_t analyses = LargeBlockCounts().Analyses;
  const int32_t e = AddSparseEntry(S(), 2, n, 0, nullptr);
  S().Entries[e].Value = 0;
  setValues(strong);
  ExpectSameAnswer(Step(rhs, 200), first, n);
  EXPECT_EQ(LargeBlockCounts().Analyses, analyses + 1);
  FreeIncidenceLists();
  EXPECT_EQ(LargeBlockCounts().Kept, 0);
}

TEST_F(LargeBlockTest, RunningOutOfMemoryIsError75) {
  const int32_t n = 300;
  std::mt19937 rng(75);
  const std::vector<TTriplet> entries = RandomSystem(n, rng);
  FreeIncidenceLists();
  Build(n, entries);
  std::vector<Extended> d = Rhs(n, rng);
  SimulateAllocationFailures(1);
  SolveNewtonStep(d);
  EXPECT_EQ(ErrorNumber, 75);
}

}  // namespace
}  // namespace ombrel
