#include "fuzz/StoredTableHarness.h"

#include <cstdio>
#include <string>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "fuzz/FuzzFiles.h"
#include "support/ModelState.h"
#include "tables/StoredTables.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

namespace {

const std::string& WorkFolder() {
  static const std::string folder = MakeFuzzFolder("ombrel-stored-fuzz");
  return folder;
}

}  // namespace

void RetrieveStoredTableFromBytes(const uint8_t* data, size_t size) {
  testing::FreeModelState();
  InitCharacterTables('.');
  ProgramVersion = "6.927";
  // Message boxes answer their default button (Yes to another model's table).
  BatchMode = true;
  ResetTableStore();
  CurrentProgramUnit = NewProgramUnit();
  for (const char* name : {"A", "B$"}) AddVariable(name);
  ClearError();
  const std::string path = WorkFolder() + "/f.par";
  WriteFuzzBytes(path, data, size);
  if (RetrieveParametricTable(path, "") && TableWindow(tkParametric)) {
    const std::string again = WorkFolder() + "/g.par";
    if (StoreTable(again, "")) RetrieveParametricTable(again, "");
    SaveTable(tkParametric, WorkFolder() + "/g.csv", false);
  }
  std::remove(path.c_str());
  ResetTableStore();
  testing::FreeModelState();
  ClearError();
}

}  // namespace ombrel::fuzz
