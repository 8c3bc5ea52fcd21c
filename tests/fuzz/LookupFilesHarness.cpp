#include "fuzz/LookupFilesHarness.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/LookupFileList.h"
#include "fuzz/FuzzFiles.h"
#include "support/ModelState.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableBlock.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

namespace {

const char* const kExtensions[] = {".lkt", ".txt", ".csv"};

// A folder of this process for the files the readers open.
const std::string& WorkFolder() {
  static const std::string folder = MakeFuzzFolder("ombrel-lookup-fuzz");
  return folder;
}

void PrepareModel() {
  testing::FreeModelState();
  InitCharacterTables('.');
  ProgramVersion = "6.927";
  BatchMode = true;
  ResetTableStore();
  LookupFileList.clear();
  TProgramUnitRec* main = NewProgramUnit();
  CurrentProgramUnit = main;
  // Parametric columns name these variables.
  for (const char* name : {"A", "B", "C$"}) AddVariable(name);
  ClearError();
}

void ReadFile(const uint8_t* data, size_t size, int form) {
  const std::string path = WorkFolder() + "/f" + kExtensions[form];
  WriteFuzzBytes(path, data, size);
  if (OpenLookupFile(path) == 0 && ErrorNumber == 0 && TableWindow(tkLookup)) {
    const std::string again = WorkFolder() + "/g" + kExtensions[form];
    SaveLookupFile(again);
    ClearError();
    OpenLookupFile(again);
  }
  ClearError();
  TLookupFileRec* record = nullptr;
  FindLookupTable(path, record);
  ClearError();
  std::remove(path.c_str());
}

void ReadSection(const uint8_t* data, size_t size) {
  for (int32_t kind = tkParametric; kind <= tkArrays; ++kind) {
    TBinaryReader in(true);
    in.Assign(std::vector<uint8_t>(data, data + size));
    if (ReadTablesSection(in, kind, 6.927L) && TableWindow(kind)) {
      TBinaryWriter out(true);
      WriteTablesSection(out, kind);
    }
    ClearError();
  }
}

}  // namespace

void ReadLookupFilesFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  PrepareModel();
  const int form = data[0] % 4;
  if (form < 3) {
    ReadFile(data + 1, size - 1, form);
  } else {
    ReadSection(data + 1, size - 1);
  }
  ResetTableStore();
  LookupFileList.clear();
  testing::FreeModelState();
  ClearError();
}

}  // namespace ombrel::fuzz
