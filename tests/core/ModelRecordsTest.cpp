/*
 * Checks the storage of equation records: records made in bulk, freed and made again stay distinct
 * and start fresh, and the side record of an equation exists only once OwnSide has been called.
 * Side may be read at any time and gives start values until then.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "core/ModelRecords.h"

namespace ombrel {
namespace {

// Records of the pool live through blocks of several sizes and through slots
// given back and taken again: none may overlap another or lose its fields.
TEST(EquationRecordPool, RecordsKeepTheirFieldsWhileOthersAreFreedAndRemade) {
  // The 10 announced here is far below the 5000 records made next, so storage must grow beyond the
  // expected count.
  ExpectEquationRecords(10);
  std::vector<TEquationRec*> records;
  for (int32_t k = 0; k < 5000; ++k) {
    records.push_back(new TEquationRec);
    records.back()->Line = k;
    records.back()->Text = "X" + std::to_string(k) + " = a statement too long for the string's own room";
  }
  // Freeing the odd indices leaves holes between live records, which the next loop fills again.
  for (size_t k = 1; k < records.size(); k += 2) {
    delete records[k];
    records[k] = nullptr;
  }
  for (size_t k = 1; k < records.size(); k += 2) {
    // The nothrow form reports failure as null, which the assertion can catch. These records are
    // later released by the same delete as the others.
    records[k] = new (std::nothrow) TEquationRec;
    ASSERT_NE(records[k], nullptr);
    EXPECT_EQ(records[k]->Line, 0) << "a slot taken again holds a fresh record";
    EXPECT_EQ(records[k]->CheckUnitsFlag, 1);
    EXPECT_TRUE(records[k]->Text.empty());
    // Refilled records get negative lines, so a mix-up shows: record 7 must read -7 and record 8
    // must read 8.
    records[k]->Line = -static_cast<int32_t>(k);
    records[k]->OwnSide().Label = static_cast<int32_t>(k);
  }
  std::set<const void*> places;
  for (size_t k = 0; k < records.size(); ++k) {
    const TEquationRec& eq = *records[k];
    places.insert(&eq);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&eq) % alignof(TEquationRec), 0u);
    if (k % 2 == 0) {
      ASSERT_EQ(eq.Line, static_cast<int32_t>(k));
      EXPECT_EQ(eq.Text, "X" + std::to_string(k) + " = a statement too long for the string's own room");
      EXPECT_FALSE(eq.HasSide());
    } else {
      ASSERT_EQ(eq.Line, -static_cast<int32_t>(k));
      EXPECT_EQ(eq.Side().Label, static_cast<int32_t>(k));
    }
  }
  // The set drops repeated addresses, so the sizes agree only if no two records share a place.
  EXPECT_EQ(places.size(), records.size());
  for (TEquationRec* eq : records) delete eq;
}

TEST(EquationRecordPool, AStatementWithoutSideRecordReadsTheStartValues) {
  TEquationRec eq;
  EXPECT_FALSE(eq.HasSide());
  EXPECT_TRUE(eq.Side().StringConstants.empty());
  EXPECT_EQ(eq.Side().StringConstantCapacity, 20);
  EXPECT_EQ(eq.Side().CallList, nullptr);
  EXPECT_EQ(eq.Side().Label, 0);
  EXPECT_FALSE(eq.HasSide()) << "reading makes none";
  eq.OwnSide().StringConstants.push_back(4);
  TEquationRec moved = std::move(eq);
  ASSERT_TRUE(moved.HasSide());
  EXPECT_EQ(moved.Side().StringConstants, std::vector<int32_t>{4}) << "a reused record takes the side record along";
}

}  // namespace
}  // namespace ombrel
