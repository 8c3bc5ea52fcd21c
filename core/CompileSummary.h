// The sentence shown after a compile: how many equations and variables the
// program unit has and whether it can be solved, with the compile time. It also
// leaves the unit's degrees of freedom in DegreesOfFreedom.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TProgramUnitRec;

// What the summary needs of the Diagram window; the window installs it. With
// none installed there are no Diagram inputs.
struct TCompileSummaryLinks {
  // The number of the Diagram's items that are inputs.
  int32_t (*diagramInputCount)() = nullptr;
};
extern TCompileSummaryLinks CompileSummaryLinks;

// The number of equations in the unit's chain; walks it through CurrentEquation,
// which is left empty.
int32_t CountEquations(const TProgramUnitRec& unit);
// `tableVariables`: the variables the Parametric table gives values to (0 outside
// table runs). French for a French-speaking user when the default folder holds
// KUV.FRA, else English; at most 255 characters.
void CompileSummaryText(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text);
void CompileSummaryEnglish(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text);
void CompileSummaryFrench(const TProgramUnitRec& unit, int32_t tableVariables, std::string& text);

}  // namespace ombrel
