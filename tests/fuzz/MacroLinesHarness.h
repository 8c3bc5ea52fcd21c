// Macro lines built from fuzzer bytes and run one by one through the command
// dispatcher on a loaded, compiled model: the fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::fuzz {

// The lines that `data` stands for: each byte below the token count is a token
// of the macro language, any other a lower-case letter. No token holds a "/"
// or "\" the commands could take as a folder, except MERGE's position, so every
// file a line names lies in the harness's own folder.
std::vector<std::string> MacroLinesFromBytes(const uint8_t* data, size_t size);
// Runs the lines in a started engine, headless, outside programs off.
void RunMacroLinesFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
