/*
 * Defines the one table of dialog hooks, null until set.
 */
#include "solver/analysis/AnalysisDialogs.h"

namespace ombrel {

TAnalysisDialogLinks AnalysisDialogLinks;

}  // namespace ombrel
