// Help files, library listings and ".CTX" files built from fuzzer bytes and
// taken by the help window's requests, with no outside program started. The
// fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the request (its value modulo 5: a listing, a section with
// joined lines, a section line by line, the whole file, or a ".HLP" file whose
// ".CTX" file holds the bytes); byte 1 cut to 8 characters names the subject;
// the rest are the file's bytes.
void RunHelpRequestFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz
