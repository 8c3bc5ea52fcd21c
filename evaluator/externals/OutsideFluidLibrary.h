// The outside fluid-property procedure VERAVEZ6: its arguments checked, the
// request for the outside library REFP32 built, the calculation code mapped,
// the library loaded for each call, and its results mapped to the outputs.
// The library and its fluid files are outside the program; only what is
// passed and read back is fixed here. The library itself loads only from
// the folder located for the run, by absolute path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// The folder of REFP32.DLL with its trailing separator, found at the first
// call that needs it and kept for the run; empty until then.
extern std::string OutsideLibraryFolder;
// 1 when the current call uses a predefined mixture.
extern uint8_t MixtureFlag;

// The fields of a ".MIX" file that are read (little-endian):
//   1 256  mixture name, length byte and up to 255 characters
//   257 2  number of components, int16
//   309 10 per component: mole fractions, 80-bit extended
//   581 32 per component: length byte and up to 31 characters of a fluid name
struct TMixtureHeader {
  std::string Name;
  std::vector<Extended> Fractions;
  std::vector<std::string> Components;
};
extern TMixtureHeader MixtureHeader;

// The usage line the procedure reports for an error code of -1 on entry.
extern const char* const kOutsideUsageLine;

// The body of VERAVEZ6 in the FORTRAN form.
void CallOutsideFluidLibrary(char* text, int32_t textLength, int32_t* error, int32_t* inputCount,
                             double* inputs, int32_t* outputCount, double* outputs);

// Sets OutsideLibraryFolder when it is still empty: the fixed installation
// folders (through the path resolver), else a folder dialog.
void LocateOutsideFluidLibrary();

// Reads the header of a ".MIX" file; false when it is no such file.
bool ReadMixtureFile(const std::string& path, TMixtureHeader& header);

}  // namespace ombrel
