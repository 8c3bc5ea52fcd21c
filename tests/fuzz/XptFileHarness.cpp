/*
 * Reads arbitrary bytes as a text export in batch mode and traps when the editor text outgrows its
 * capacity or when export, import and export again do not agree. The model, tables and file state
 * are process-wide, so they are set up afresh before the read and put back afterwards; otherwise
 * one input could change the result of the next.
 */
#include "fuzz/XptFileHarness.h"

#include <string>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/XptFile.h"
#include "support/ModelState.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {

void ReadXptFileFromBytes(const uint8_t* data, size_t size) {
  // The option byte is read below, so an empty input has nothing to offer.
  if (size == 0) return;
  testing::FreeModelState();
  NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ResetTableStore();
  ResetModelFileState();
  InstallModelFileLinks();
  SetResetHook(TResetHook::Tables, [] {
    DisposeAll(tkParametric);
    DisposeAll(tkLookup);
  });
  InitCharacterTables((data[0] & 4) ? ',' : '.');
  BatchMode = true;
  ClearError();
  RegisterEquationsEditor(nullptr);
  MemoryEditor().SetText("");
  // A first byte of 4 reads the file whole with a decimal comma; 5 merges it and skips the round
  // trip.
  const bool merge = (data[0] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (ReadModelFileBytes(merge, "fuzz.xpt", bytes)) {
    if (MemoryEditor().Text().size() > static_cast<size_t>(kEditorCapacity)) __builtin_trap();
    if (!merge) {
      const std::string first = XptFileText();
      if (!ReadModelFileBytes(false, "again.xpt", first) || XptFileText() != first) __builtin_trap();
    }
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
