// Statements built from fuzzer bytes and compiled into a fresh model, as the
// reader compiles them: the fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::fuzz {

// The statements that `data` stands for: byte 0 holds the mode flags, each
// further byte a token of the equation language (below 64), the statement
// separator (64) or itself.
std::vector<std::string> StatementsFromBytes(const uint8_t* data, size_t size, uint8_t& flags);
// Compiles the statements twice (the second time reusing what the first made)
// in a model of its own, and frees it all.
void CompileStatementsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
