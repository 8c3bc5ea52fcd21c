// MODULE and SUBPROGRAM headers with their END, and the $COMMON directive of a
// routine or Module.
//
// A header opens the Module's program unit (found by name or made):
// CurrentProgramUnit is the unit and CurrentModule its number until END. Its
// arguments become its variables ArgumentVariables[1..], inputs first; a header
// without ":" leaves the split to END, where the first d = variables -
// equations - integration slots arguments are the inputs. At END the inputs
// and the $COMMON variables are known (status -1) and out of the active list,
// and the unit must be square: equations + inputs + integration slots equal
// its variables, else error 251.
#pragma once

#include <string>

namespace ombrel {

struct TProgramUnitRec;

// Offered only while no routine is open. True when the line was taken.
bool ProcessModuleLine(std::string& line);
// Offered only inside a routine or a Module. True when the line was taken.
bool ProcessCommonDirective(std::string& line);

// The Module or Subprogram of that upper-case name among ProgramUnits after
// Main; nullptr for none.
TProgramUnitRec* FindModuleUnit(const std::string& upperName);

}  // namespace ombrel
