// The one road by which lookup files come in, in every form: the windows'
// lookup files and those that equations read at run time. Only a regular file
// is read, and only up to a bound.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// The most bytes a lookup file may hold.
constexpr size_t kMaxLookupFileBytes = size_t{256} << 20;

// The bytes of the file at `path`; false with the I/O result (core/BinaryIO.h's
// numbering) when it cannot be read. Nothing is reported here.
bool ReadLookupFileBytes(const std::string& path, std::string& bytes, int32_t& ioResult);
// The text of a text lookup file as the engine keeps text (Windows-1252).
bool ReadLookupFileText(const std::string& path, std::string& text, int32_t& ioResult);

}  // namespace ombrel
