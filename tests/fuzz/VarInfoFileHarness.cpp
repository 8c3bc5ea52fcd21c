/*
 * Drives the variable-information loader with arbitrary bytes by way of a real file in a temporary
 * folder. Each run rebuilds the main program unit with a few variables, loads the file twice with
 * the force flag off and then on, and saves and reloads the result. The error state is cleared
 * between the stages, so a rejected load does not stop the next one.
 */
#include "fuzz/VarInfoFileHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "units/VarInfoFile.h"

namespace ombrel::fuzz {

namespace {

// Gives the loader scalars, array elements and a string name to match. "Unused" is added too but
// gets no Status and no place in the order.
void MakeMain() {
  if (ProgramUnits.empty()) NewProgramUnit();
  TProgramUnitRec& main = *MainProgramUnit();
  main.Variables.clear();
  ClearVarHash(main);
  main.OrderedCount = 0;
  CurrentProgramUnit = &main;
  for (const char* name : {"X", "T", "X[1]", "X[2]", "S$", "Unused"}) {
    AddVariable(name);
    const int32_t index = main.VariableCount();
    if (std::string(name) != "Unused") {
      main.Var(index).Status = 1;
      // The count is raised before it is used, so the first variable lands in slot 1.
      main.OrderedVariables[static_cast<size_t>(++main.OrderedCount)] = static_cast<int16_t>(index);
    }
  }
}

}  // namespace

void ReadVarInfoFromBytes(const uint8_t* data, size_t size) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varinfo-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "info.VAR").string();
  // The stream is a temporary, so the file is flushed and closed before it is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  MakeMain();
  for (const bool force : {false, true}) {
    ClearError();
    LoadVarInfoFile(path, force, true);
  }
  ClearError();
  const std::string copy = (folder / "copy.VAR").string();
  if (SaveVarInfoFile(copy, *MainProgramUnit(), "")) {
    LoadVarInfoFile(copy, true, false);
    for (const TVariableRec& v : MainProgramUnit()->Variables)
      if (v.Units.size() > 30) std::abort();
  }
  ClearError();
  std::filesystem::remove_all(folder);
}

}  // namespace ombrel::fuzz
