// A Martin-Hou fluid of the user's own, described by an ".MHE" text file in a
// user library folder. After "//" comment lines and the name line: the molar
// mass, a format selector (400: blend), then one number a line (the blend
// format has six lines of vapour and dew pressure pairs and a counted list of
// latent-heat values), and two 13-line transport blocks. A remark may follow
// a number on its line; line numbers in messages count from the name line.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "properties/martinhou/MartinHouCoefficients.h"

namespace ombrel {

// Reads the text of a fluid file into `record` (zero-filled first). False with
// 336 (the name line and the line number) when a value is missing, not a
// number, or the file ends directly after a value line. A pure-format file
// whose glide flag is not 0 gets 0 and `glideForced` set.
bool ReadMartinHouFluidText(const std::string& text, TMartinHouCoefRec& record, Extended& molarMass, uint8_t& isBlend,
                            bool& glideForced);

// The record of user fluid `fluidNo` (its FluidTable index), read from `path`
// at the first call in a run and kept in MartinHouCoefRecords; later calls
// take the kept record. 355 when the file cannot be opened, 336 as above;
// after either no record is kept.
void ReadMartinHouFluidFile(const std::string& path, int32_t fluidNo, Extended& molarMass, uint8_t& isBlend);

}  // namespace ombrel
