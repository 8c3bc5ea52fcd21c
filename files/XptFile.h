// The text export of a model (".XPT"): settings, equations, variables, the
// Parametric and the Lookup table, one value a line, lines ended by CR LF.
//
//   "-303"; unit system, basis, temperature scale, pressure unit, angle unit;
//   angle factor; residual and change-in-variables tolerances; maximum
//   iterations, time limit; Min/Max: maximise, objective, maximum calls,
//   tolerance, count, ten variable numbers, method; L and the L lines of the
//   Equations text, its NUL before the last line end; V and eight lines a
//   variable (name, value, guess, lower, upper, units, format kind, digits);
//   the Parametric table, then the Lookup table, in the model form of the
//   table text (tables/TableText.h), or "0 0" for none.
//
// Values are written so that they read back exactly. A compiled model
// exports only the variables in use (and the Parametric columns'), numbered
// anew; the tables and the Min/Max settings refer to the new numbers.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// "The export file %%1 cannot be read at its line %%2: %%3.  Nothing was imported."
constexpr int32_t kMsgExportNotRead = 875;

// The export of the open model.
std::string XptFileText();
// Writes the export to `fileName` through a temporary file; the model stays
// as it was (ModelSaved too). False after a failure, which has been reported.
bool WriteXptFile(const std::string& fileName);

// Reads the export held in `bytes` (the file `fileName`, named in messages).
// The whole file is checked before anything of it is used: a file that does
// not hold what it announces is refused with a message and the open model
// stays as it was. Any line ends serve (CR LF, LF, CR); the file itself is
// never rewritten. Otherwise the model is reset and takes the file's
// settings, equations, variables and tables; with `merge` only the equations
// are inserted at the caret. False with ErrorNumber set when refused.
bool ReadXptFile(bool merge, const std::string& fileName, const std::string& bytes);

}  // namespace ombrel
