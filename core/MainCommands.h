// The main window's commands that the subsystems' windows call. Those windows
// stand below the shell, so the main window fills this table when it is made
// and empties it when it goes; an empty entry does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrel {

struct TMainCommands {
  // The program's help at a topic.
  std::function<void(int32_t helpContext)> showHelp;
  // Calculate: Solve, Solve Table, Min/Max and Min/Max Table.
  std::function<void()> solve, solveTable, minMax, minMaxTable;
  // Compiles the model as it stands and lists its unit problems in the Debug window.
  std::function<void()> checkUnits;
  // The quiet compile and solve of the one-unknown equations after a
  // diagram input that carries equations changed.
  std::function<void()> diagramUpdate;
  // May the model be discarded? Asks about unsaved changes and saves on Yes.
  std::function<bool()> canClear;
  // Reads a model file and compiles it, noting it among the recent files.
  std::function<void(const std::string& path)> openFile;
  // A recent-file item, by the file's index in the list.
  std::function<void(int32_t index)> openRecentFile;
  // Insert/Delete Vars from a Parametric table's column command, which places
  // the new columns at `position`.
  std::function<void(int32_t position)> insertDeleteVarsAt;
  // Runs `work` as a calculation command: the program is busy calculating
  // until it returns, however it ends.
  std::function<void(const std::function<void()>& work)> calculate;
  // Plays a macro file with its arguments, as a macro button does.
  std::function<void(const std::string& path, const std::vector<std::string>& args)> playMacro;
};
extern TMainCommands MainCommands;

}  // namespace ombrel
