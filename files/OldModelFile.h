// Models and libraries saved in the layout of version 5.182, for older copies
// of the program. The model file follows the current one section by section
// and differs where that version did:
//   header "X5.182" (decimal separator and "L" as now); int32 n = text
//   length + 1 and the plain Equations text with its NUL (no highlighting,
//   no directives); 15 bytes of unit settings (the five unit bytes and the
//   10-byte angle factor); stop criteria and default variable information as
//   now; Main's variables; one table block each of the Parametric table shown,
//   the first Lookup table and the Arrays table (no headers, no lists); the
//   plots in their old layout; the Min/Max block; 8 + plots window records;
//   the diagram sections in their old layout; Modules and Subprograms,
//   uncertainty, custom colours. No local units and no key-variable notes.
// A library: its header with "5.182", the text with its NUL, the Modules and
// Subprograms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BinaryIO.h"

namespace ombrel {

// The bytes of the open model (`purge`: only the variables in use) or of the
// library. False with ErrorNumber set when a table cannot be stored.
bool WriteOldModelFile(std::vector<uint8_t>& bytes, bool purge, const std::string& fileName = "");
bool WriteOldLibraryFile(std::vector<uint8_t>& bytes);

}  // namespace ombrel
