#include "fuzz/PlainTextModelHarness.h"

#include <string>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "shell/PlainTextModel.h"
#include "support/CompilerState.h"
#include "support/ModelState.h"

namespace ombrel::fuzz {

void ReadPlainTextModelFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  testing::StartCompilerModel();
  InitCharacterTables((data[0] & 1) ? ',' : '.');
  BatchMode = true;
  ClearError();
  RegisterEquationsEditor(nullptr);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (LoadPlainTextModel(bytes, "fuzz.txt")) {
    // What the editor holds is within its capacity and has CR LF line ends only.
    const std::string text = MemoryEditor().Text();
    if (text.size() > static_cast<size_t>(kEditorCapacity)) __builtin_trap();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) __builtin_trap();
    }
  }
  MemoryEditor().SetText("");
  BatchMode = false;
  InitCharacterTables('.');
  testing::FreeModelState();
}

}  // namespace ombrel::fuzz
