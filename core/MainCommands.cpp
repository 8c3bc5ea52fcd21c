#include "core/MainCommands.h"

namespace ombrel {

TMainCommands MainCommands;

}  // namespace ombrel
