#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/ProgramUnits.h"
#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/IncidenceLists.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeUnknowns;

class BlockingTest : public testing::SolverTest {
 protected:
  TStructuralArrays& S() { return *main_->Structure; }
  int32_t RowLength(int32_t row) {
    int32_t n = 0;
    for (int32_t e = S().RowLists[static_cast<size_t>(row)]; e != 0; e = S().Entries[static_cast<size_t>(e)].NextInRow) ++n;
    return n;
  }
};

TEST_F(BlockingTest, AChainGivesOneBlockPerEquationInTheOrderItIsSolved) {
  TEquationRec* c = LayEquation("c = b + 1");
  TEquationRec* b = LayEquation("b = a + 1");
  TEquationRec* a = LayEquation("a = 1");
  MakeUnknowns();  // c, b, a: columns in the reverse of the solving order
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_EQ(main_->BlockCount, 3);
  EXPECT_EQ(a->BlockNumber, 1);
  EXPECT_EQ(b->BlockNumber, 2);
  EXPECT_EQ(c->BlockNumber, 3);
  // The lowest block in which each variable occurs.
  EXPECT_EQ(V("a").BlockNumber, 1);
  EXPECT_EQ(V("b").BlockNumber, 2);
  EXPECT_EQ(V("c").BlockNumber, 3);
  // Rows and columns in block order; a square model keeps only each block's own entries.
  const TEquationRec* rows[] = {a, b, c};
  const char* columns[] = {"a", "b", "c"};
  for (int32_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(S().BlockEnds[static_cast<size_t>(p)], p);
    EXPECT_EQ(RowEquation(S(), p), rows[p - 1]);
    EXPECT_EQ(ColumnVariable(S(), p), Number(columns[p - 1]));
    EXPECT_EQ(RowLength(p), 1) << "row " << p;
  }
  EXPECT_EQ(CurrentProgramUnit, main_);
}

TEST_F(BlockingTest, TwoEquationsInTheSameTwoUnknownsFormOneBlock) {
  TEquationRec* first = LayEquation("x + y = 3");
  TEquationRec* second = LayEquation("x - y = 1");
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, 1);
  EXPECT_EQ(S().BlockEnds[1], 2);
  EXPECT_EQ(first->BlockNumber, 1);
  EXPECT_EQ(second->BlockNumber, 1);
  EXPECT_EQ(RowLength(1), 2);
  EXPECT_EQ(RowLength(2), 2);
  EXPECT_EQ(main_->RangeFirst, 1);
  EXPECT_EQ(main_->RangeLast, 2);
}

TEST_F(BlockingTest, AnEquationTakenFirstForAVariableIsExchangedAlongAnAugmentingPath) {
  // x's column meets the second equation first; y then needs it back.
  TEquationRec* a = LayEquation("x = 1");
  TEquationRec* b = LayEquation("x + y = 3");
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, 2);
  EXPECT_EQ(a->BlockNumber, 1);
  EXPECT_EQ(b->BlockNumber, 2);
  EXPECT_EQ(ColumnVariable(S(), 1), Number("x"));
  EXPECT_EQ(ColumnVariable(S(), 2), Number("y"));
}

TEST_F(BlockingTest, ALackOfMemoryIsShownOnceAndStopsTheBlocking) {
  LayEquation("x = 1");
  MakeUnknowns();
  SimulateAllocationFailures(1);
  BlockEquations();
  EXPECT_EQ(ErrorNumber, kErrOutOfMemory);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(CurrentProgramUnit, main_);
}

TEST_F(BlockingTest, AGuessTakenFromAnotherVariableMakesTheEquationWaitForIt) {
  TEquationRec* p = LayEquation("p = 5");
  TEquationRec* q = LayEquation("q = 3");
  MakeUnknowns();
  BlockEquations();
  EXPECT_EQ(p->BlockNumber, 1);
  EXPECT_EQ(q->BlockNumber, 2);

  V("p").GuessVar = static_cast<int16_t>(Number("q"));
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(q->BlockNumber, 1) << "q is solved before the equation that guesses p from it";
  EXPECT_EQ(p->BlockNumber, 2);
}

TEST_F(BlockingTest, MoreEquationsThanUnknownsKeepEveryEntry) {
  LayEquation("x = 1");
  TEquationRec* second = LayEquation("y = x + 1");
  LayEquation("k = 2");
  testing::MakeKnown("k", 2);  // its equation has an empty row
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, 2);
  EXPECT_EQ(second->BlockNumber, 2);
  EXPECT_EQ(RowLength(2), 2) << "nothing is pruned when the model is not square";
}

TEST_F(BlockingTest, TwelveThousandUnknownsAreBlockedAndOneMoreIsRefused) {
  for (int i = 1; i <= kMaxVariables; ++i) LayEquation("x[" + std::to_string(i) + "] = 1");
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, kMaxVariables);
  EXPECT_TRUE(shown().empty());

  main_->UnknownCount = kMaxVariables + 1;
  BlockEquations();
  EXPECT_EQ(ErrorNumber, kErrTooManyUnknowns);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(shown()[0].text, "The maximum possible number of equations which can be solved has been reached.");
}

TEST_F(BlockingTest, GuessChecksTakeLimitsFromOtherVariablesAndNameModuleVariables) {
  const int32_t low = Add("Low");
  const int32_t x = Add("X");
  main_->Var(low).Value = 2;
  main_->Var(x).LowerVar = static_cast<int16_t>(low);
  main_->Var(x).Guess = 2;  // exactly on the limit
  main_->UnknownList[1] = static_cast<int16_t>(x);
  main_->UnknownCount = 1;
  main_->Var(x).Status = 1;

  TProgramUnitRec* pump = Module("Pump");
  ASSERT_TRUE(AllocateStructuralArrays(*pump));
  const int32_t flow = Add("@1\\Pump.Flow");
  pump->Var(flow).Guess = 5;
  pump->Var(flow).Lower = 10;
  pump->Var(flow).Upper = 20;
  pump->Var(flow).DisplayFormat = TNumberFormat{fkFixed, 1};
  pump->UnknownList[1] = static_cast<int16_t>(flow);
  pump->UnknownCount = 1;
  CurrentProgramUnit = main_;

  CheckAllGuessBounds();
  EXPECT_EQ(ErrorNumber, kErrGuessOutsideLimits);
  EXPECT_EQ(main_->Var(x).Lower, 2);
  EXPECT_EQ(main_->Var(x).Value, 2);
  EXPECT_EQ(MessageParams[1], "Flow in module Pump");
  EXPECT_EQ(MessageParams[2], "5.0");
  EXPECT_EQ(MessageParams[3], "10.0");
  EXPECT_EQ(MessageParams[4], "20.0");
  EXPECT_EQ(ErrorHelpContext, 35);
  EXPECT_EQ(pump->LastEquation, nullptr);
  EXPECT_EQ(CurrentProgramUnit, main_);
  EXPECT_TRUE(shown().empty()) << "the caller shows the message";
}

// A 50 x 50 grid written as a student writes it, its boundary set first: 200
// blocks of one boundary value and one block of 2,500. The blocks, and the
// equation and the variable at every position, are pinned by a digest taken
// from the blocking as it stood before its matching was made cheaper; any
// change to the matching's choices or the order of the search changes it.
TEST_F(BlockingTest, AFiftyByFiftyGridKeepsItsBlocksAndTheirOrder) {
  const int32_t m = 50;
  auto u = [](int32_t i, int32_t j) { return "u_" + std::to_string(i) + "_" + std::to_string(j); };
  std::vector<TEquationRec*> laid;
  for (int32_t k = 1; k <= m; ++k) {
    for (const std::string& name : {u(0, k), u(m + 1, k), u(k, 0), u(k, m + 1)}) laid.push_back(LayEquation(name + " = 0"));
  }
  for (int32_t i = 1; i <= m; ++i) {
    for (int32_t j = 1; j <= m; ++j) {
      laid.push_back(LayEquation("4*" + u(i, j) + " - " + u(i - 1, j) + " - " + u(i + 1, j) + " - " + u(i, j - 1) +
                                 " - " + u(i, j + 1) + " = 0.0001*" + u(i, j)));
    }
  }
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_EQ(main_->BlockCount, 201);
  EXPECT_EQ(S().BlockEnds[200], 200);
  EXPECT_EQ(S().BlockEnds[201], 2700);
  std::map<const TEquationRec*, uint64_t> ordinal;
  for (size_t k = 0; k < laid.size(); ++k) ordinal[laid[k]] = k + 1;
  // FNV-1a over the block ends, then each position's equation and variable.
  uint64_t digest = 14695981039346656037ull;
  auto mix = [&](uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) digest = (digest ^ ((value >> (8 * byte)) & 0xff)) * 1099511628211ull;
  };
  for (int32_t b = 1; b <= main_->BlockCount; ++b) mix(static_cast<uint64_t>(S().BlockEnds[static_cast<size_t>(b)]));
  for (int32_t p = 1; p <= 2700; ++p) {
    mix(ordinal[RowEquation(S(), p)]);
    mix(static_cast<uint64_t>(ColumnVariable(S(), p)));
  }
  EXPECT_EQ(digest, 4043283659222517627ull);
}

// Every entry is reached from the list of its row and from that of its column,
// each list in increasing order; a row keeps only its block's columns: a
// boundary row its one entry, an interior row five less its boundary
// neighbours, 5 * 400 - 4 * 20 in all.
TEST_F(BlockingTest, TheBlockedListsOfAGridAreLinkedBothWaysInOrder) {
  const int32_t m = 20;
  auto u = [](int32_t i, int32_t j) { return "v" + std::to_string(i) + "_" + std::to_string(j); };
  for (int32_t k = 0; k < 4 * m; ++k) {
    const int32_t side = k % 4, at = k / 4 + 1;
    LayEquation(u(side < 2 ? side * (m + 1) : at, side < 2 ? at : (side - 2) * (m + 1)) + " = 0");
  }
  for (int32_t k = 0; k < m * m; ++k) {
    const int32_t i = k / m + 1, j = k % m + 1;
    LayEquation(u(i, j) + " = (" + u(i - 1, j) + " + " + u(i + 1, j) + " + " + u(i, j - 1) + " + " + u(i, j + 1) + ")/4");
  }
  MakeUnknowns();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_EQ(main_->BlockCount, 81);
  const int32_t n = main_->UnknownCount;
  ASSERT_EQ(n, 480);
  std::map<int32_t, std::pair<int32_t, int32_t>> inRows, inColumns;  // entry -> (row, column)
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t block = p <= 80 ? p : 81;
    int32_t previous = 0;
    for (int32_t e = S().RowLists[static_cast<size_t>(p)]; e != 0; e = S().Entries[static_cast<size_t>(e)].NextInRow) {
      const TSparseEntry& entry = S().Entries[static_cast<size_t>(e)];
      ASSERT_EQ(entry.Row, p);
      ASSERT_GT(entry.Column, previous) << "row " << p;
      ASSERT_GE(entry.Column, S().BlockEnds[static_cast<size_t>(block - 1)] + 1) << "row " << p;
      ASSERT_LE(entry.Column, S().BlockEnds[static_cast<size_t>(block)]) << "row " << p;
      previous = entry.Column;
      ASSERT_TRUE(inRows.emplace(e, std::make_pair(entry.Row, entry.Column)).second);
    }
    if (p <= 80) {
      EXPECT_EQ(RowLength(p), 1) << "row " << p;
    }
    previous = 0;
    for (int32_t e = S().ColumnLists[static_cast<size_t>(p)]; e != 0; e = S().Entries[static_cast<size_t>(e)].NextInColumn) {
      const TSparseEntry& entry = S().Entries[static_cast<size_t>(e)];
      ASSERT_EQ(entry.Column, p);
      ASSERT_GT(entry.Row, previous) << "column " << p;
      previous = entry.Row;
      inColumns.emplace(e, std::make_pair(entry.Row, entry.Column));
    }
  }
  EXPECT_EQ(inRows.size(), 1920u + 80u);
  EXPECT_EQ(inRows, inColumns);
}

TEST_F(BlockingTest, AnEquationBeyondTheUnknownsKeepsItsListAtTheLastRow) {
  // x's column tries its rows last made first: the second equation takes it.
  TEquationRec* first = LayEquation("x = 1");
  TEquationRec* second = LayEquation("2*x = 2");
  MakeUnknowns();
  ASSERT_EQ(main_->UnknownCount, 1);
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, 1);
  EXPECT_EQ(RowEquation(S(), 1), second);
  ASSERT_EQ(RowEquation(S(), 2), first);
  ASSERT_EQ(RowLength(2), 1);
  const TSparseEntry& entry = S().Entries[static_cast<size_t>(S().RowLists[2])];
  EXPECT_EQ(entry.Row, 2);
  EXPECT_EQ(entry.Column, 1);
  EXPECT_EQ(entry.Variable, Number("x"));
}

}  // namespace
}  // namespace ombrel
