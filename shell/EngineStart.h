// The engine's start and stop in one place: every subsystem's links and hooks
// installed in their order, then the start-up; and the disposers at the end.
// The program and the development tools start the engine through these alone.
#pragma once

#include <string>

namespace ombrel {

// Installs the links and hooks of the compiler, the reader, the evaluator and
// the solver, then runs InitializeProgram on the two folders. False when the
// defaults could not be read (the start-up has then ended the program).
bool StartEngine(const std::string& programFolder, const std::string& defaultFolder);
// Resets the model and frees the catalogues and the units table.
void StopEngine();

}  // namespace ombrel
