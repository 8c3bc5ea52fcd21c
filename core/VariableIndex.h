// Finding and making variables of the current program unit by name.
//
// The name hash keeps its historic slot rule and linear probe: the Variable
// Information dialog and the tests rely on which slot a name takes. The rule
// clusters names badly (X[1000] to X[9999] share ten home slots, and so do most
// names that differ only in their middle), so the probe's answer is computed from
// an index instead of walking the cluster: the first empty slot at or after the
// home slot, or the slot holding the name when that comes first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ProgramUnits.h"

namespace ombrel {

struct TLocalVariableRec;
struct TEquationRec;

// Services of the statement compiler that the variable index calls; empty until
// the compiler installs them.
struct TCompilerLinks {
  // Gives the variable just added the units of an earlier element of its array.
  void (*inheritArrayUnits)() = nullptr;
  // Re-cases one occurrence of a name in the Equations text (kinds: 1 function,
  // 2 variable, 3 external routine, 4 substance or keyword).
  void (*recaseName)(const std::string& written, const std::string& canonical, int32_t position,
                     int32_t kind) = nullptr;
  // Fills a new local (InitVariableInfo); without it only InitLocalVariableFields runs.
  void (*initVariableInfo)(TLocalVariableRec& rec, int32_t routine, int32_t localNumber,
                           const std::string& name) = nullptr;
  // Forgets the property call that the statement compiler was building.
  void (*clearPendingPropertyCall)() = nullptr;
  // Makes the property objects of a compiled equation anew when an unchanged
  // statement takes it over, so that they follow the unit settings of this compile.
  void (*renewPropertyObjects)(TEquationRec& equation) = nullptr;
};
// The per-variable comment list: entry i belongs to variable i of the current
// unit (entry 0 is unused). Kept by the Variable Information window.
extern std::vector<std::string> VariableComments;
extern TCompilerLinks CompilerLinks;

// A name of a string variable: it ends in "$" or holds "$[".
bool IsStringName(std::string_view name);
// A name the variable lists offer: not empty, not a per-call copy ("@..."),
// not a curve fit's working coefficient ("A0!"), which no model can name.
bool IsListedVariableName(std::string_view name);
// The first slot the rule gives `upperName` (cut to 30), 1..16000.
int32_t VarHashHome(std::string_view upperName);
// The slot of `upperName` in `unit`'s hash: the slot holding it, or the empty slot
// that ends the probe; 0 when a full lap finds neither.
int32_t FindVarHashSlot(TProgramUnitRec& unit, std::string_view upperName);
int32_t FindVarHashSlot(std::string_view upperName);
// Writes a hash slot: a number of an existing variable, -1 for a renamed
// variable's old slot, or 0.
void SetVarHashEntry(TProgramUnitRec& unit, int32_t slot, int16_t entry);
// Empties every slot.
void ClearVarHash(TProgramUnitRec& unit);

// The 1-based number of `name` in CurrentProgramUnit, 0 when absent. A Module's
// variable named like the Module sets error 253 (the number is still returned).
int32_t FindVariable(std::string_view name);
// Appends a variable to CurrentProgramUnit with the defaults of its first letter.
void AddVariable(std::string_view name);
// Records that the current compile uses variable `index`.
void MarkVariableUsed(int32_t index, std::string_view spelling);
// The number of `name`, made when absent; fromChar..toChar is its place in the
// Equations text for re-casing.
int32_t FindOrAddVariable(std::string_view name, int32_t fromChar, int32_t toChar);
// FindOrAddVariable for a name FindVariable has already found as `index`.
int32_t UseFoundVariable(int32_t index, std::string_view name, int32_t fromChar);

}  // namespace ombrel
