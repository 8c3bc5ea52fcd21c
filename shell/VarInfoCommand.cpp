// Options > Variable Info, a command of TKUV_D (shell/MainWindow.h).
#include "shell/MainWindow.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

void TKUV_D::VariableInformation1Click(bool fromEquations) { VariableInformationCommand(fromEquations); }

}  // namespace ombrel
