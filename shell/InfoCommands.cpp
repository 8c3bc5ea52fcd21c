// Options: the information dialogs.
#include "core/UnitListing.h"
#include "evaluator/ConstantsDialog.h"
#include "shell/MainWindow.h"

namespace ombrel {

void TKUV_D::Constants1Click() { ConstantsCommand(); }

void TKUV_D::UnitConversionInfo1Click() {
  if (UnitListingLinks.run) UnitListingLinks.run();
}

}  // namespace ombrel
