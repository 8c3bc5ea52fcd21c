// The main window's commands that the subsystems' windows call. Those windows
// stand below the shell, so the main window fills this table when it is made
// and empties it when it goes; an empty entry does nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace ombrel {

struct TMainCommands {
  // The program's help at a topic.
  std::function<void(int32_t helpContext)> showHelp;
};
extern TMainCommands MainCommands;

}  // namespace ombrel
