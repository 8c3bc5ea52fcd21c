// Model texts of Modules, Subprograms, CALLs, $COMMON and DUPLICATE loops built
// from fuzzer bytes and read twice, as two Checks do or as a Check and a Solve
// do: the fuzz targets and the corpus regression tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::fuzz {

// The model text that `data` stands for: byte 0 holds the mode flags, each
// further byte a token (below 64) or itself.
void ModelBlocksTextFromBytes(const uint8_t* data, size_t size, uint8_t& flags, std::string& text);
// Reads the model twice (the second time taking over what the first made) in
// a model of its own, with no equation solved as it is read, and frees it all.
void ReadModelBlocksFromBytes(const uint8_t* data, size_t size);
// The same text read as a Check and then a Solve do (bit 2 of byte 0: as two
// Solves do, as a macro's two SOLVE lines; bit 3: the solves fail), the solver
// standing in; bits 0 and 1 as above.
void CheckThenSolveFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
