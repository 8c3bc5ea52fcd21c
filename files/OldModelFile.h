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
#include <functional>
#include <vector>

#include "core/BinaryIO.h"

namespace ombrel {

// The bytes of the open model (`purge`: only the variables in use) or of the
// library. False with ErrorNumber set when a table cannot be stored.
bool WriteOldModelFile(std::vector<uint8_t>& bytes, bool purge);
bool WriteOldLibraryFile(std::vector<uint8_t>& bytes);

// The diagram's two sections in the old layout. Unset, the current sections
// are written and taken into the old layout here: 67-byte objects, group
// members in the group's place, no Report window text, no inline child
// pictures.
extern std::function<void(TBinaryWriter& out, const std::vector<int16_t>* newNumbers)> OldDiagramSectionsWriter;
// The current layout of the two sections in `current` (as the diagram writer
// gives them) in the old layout; false when they do not walk, `old` then empty.
bool OldLayoutDiagramSections(const std::vector<uint8_t>& current, std::vector<uint8_t>& old);

}  // namespace ombrel
