// Options: the information dialogs, commands of TKUV_D (shell/MainWindow.h).
#include "core/UnitListing.h"
#include "evaluator/ConstantsDialog.h"
#include "evaluator/FunctionInfo.h"
#include "shell/LibraryCommands.h"
#include "shell/MainWindow.h"
#include "units/DefaultInfoDialog.h"

namespace ombrel {

void TKUV_D::Constants1Click() { ConstantsCommand(); }

void TKUV_D::UnitConversionInfo1Click() {
  if (UnitListingLinks.run) UnitListingLinks.run();
}

void TKUV_D::DefaultInfo1Click() { DefaultInfoCommand(); }

void TKUV_D::FunctionInfo1Click() {
  if (FunctionInfoLinks.run) FunctionInfoLinks.run();
}

}  // namespace ombrel
