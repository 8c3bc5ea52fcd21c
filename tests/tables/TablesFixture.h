// A model with a fresh Main unit and an empty table store, for the tests of
// the tables: table set-up helpers and the bytes of written files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CharTables.h"
#include "core/ModelFixture.h"
#include "core/ProgramInit.h"
#include "core/StringValues.h"
#include "tables/TableStore.h"

namespace ombrel::testing {

class TablesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitCharacterTables('.');
    ProgramVersion = "6.927";
    ResetTableStore();
    TableStoreLinks = {};
    MacroRecording = false;
    ModelSaved = true;
  }
  void TearDown() override {
    ResetTableStore();
    TableStoreLinks = {};
    MacroRecording = false;
    ModelTest::TearDown();
  }

  // A Lookup table of `rows` x `columns` added as the last tab, named `name`.
  static TTableWindow& NewLookupTable(const std::string& name, int32_t rows, int32_t columns) {
    TTableWindow* window = SetUpTable(tkLookup, rows, columns);
    EXPECT_NE(window, nullptr);
    window->Name = name;
    window->MultipleTableRefresh();
    return *window;
  }

  // A Parametric table with a column for each variable named, `runs` runs.
  static TTableWindow& NewParametricTable(const std::vector<std::string>& variables, int32_t runs) {
    ParametricColumnVars.assign(1, 0);
    for (const std::string& name : variables) {
      int32_t v = FindVariable(name);
      if (v == 0) v = Add(name);
      CurrentProgramUnit->Var(v).DisplayFormat = {fkAutomatic, 3};
      ParametricColumnVars.push_back(static_cast<int16_t>(v));
    }
    TTableWindow* window = SetUpTable(tkParametric, runs, static_cast<int32_t>(variables.size()));
    EXPECT_NE(window, nullptr);
    return *window;
  }

  static Extended& Cell(TTableWindow& window, int32_t row, int32_t column) {
    return FindColumn(window.Columns(), column)->Values[static_cast<size_t>(row - 1)];
  }

  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

}  // namespace ombrel::testing
