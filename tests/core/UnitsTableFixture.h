// A test fixture with the shipped units table loaded, and helpers for unit files.
#pragma once

#include <fstream>
#include <string>

#include "core/UnitConversion.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

class UnitsTableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DisposeUnitsTable();
    UnitSearchFromEnd = false;
  }
  void TearDown() override {
    DisposeUnitsTable();
    UnitSearchFromEnd = false;
    EngineTest::TearDown();
  }
  static void LoadShippedTable() { LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT")); }

  const TUnitConversionRec* FindUnit(const std::string& name, int occurrence = 1) {
    for (const TUnitConversionRec* r = UnitsTableFirst; r; r = r->next)
      if (r->name == name && --occurrence == 0) return r;
    return nullptr;
  }
};

// Writes `bytes` as a file.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace ombrel::testing
