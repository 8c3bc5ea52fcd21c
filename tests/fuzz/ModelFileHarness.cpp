#include "fuzz/ModelFileHarness.h"

#include <string>
#include <vector>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "support/ModelState.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

void ReadModelFileFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  testing::FreeModelState();
  NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ResetTableStore();
  ResetModelFileState();
  InstallModelFileLinks();
  InitCharacterTables((data[0] & 4) ? ',' : '.');
  BatchMode = true;
  ClearError();
  RegisterEquationsEditor(nullptr);
  static const char* const names[] = {"fuzz.kuv", "fuzz.lib", "fuzz.txt"};
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (ReadModelFileBytes(false, names[data[0] % 3], bytes) && (data[0] % 3) == 0) {
    // What was read whole is written the same way twice.
    std::vector<uint8_t> first, second;
    if (!BuildModelFileBytes(first, false) || !BuildModelFileBytes(second, false) || first != second)
      __builtin_trap();
    if (MemoryEditor().Text().size() > static_cast<size_t>(kEditorCapacity)) __builtin_trap();
  }
  MemoryEditor().SetText("");
  BatchMode = false;
  InitCharacterTables('.');
  SourceDecimalSeparator = '.';
  ResetTableStore();
  ResetModelFileState();
  testing::FreeModelState();
}

}  // namespace ombrel::fuzz
