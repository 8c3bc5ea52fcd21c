// The window macro commands' links: the Plot window's tabs, and PRINTSETUP's
// printer list and choices on the program's printer.
#pragma once

namespace ombrel {

void LinkMacroWindows();

}  // namespace ombrel
