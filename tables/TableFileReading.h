// The one road by which lookup files come in, in every form: the windows'
// lookup files and those that equations read at run time. They are read
// through the engine's file service (core/FileReading.h): a regular file
// only, up to its bound, text converted to Windows-1252 when it is UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "core/FileReading.h"

namespace ombrel {

// The bytes of the file at `path`; false with the reason and the I/O result
// when it cannot be read. Nothing is reported here.
bool ReadLookupFileBytes(const std::string& path, std::string& bytes, TReadFailure& failure, int32_t& ioResult);
// The text of a text lookup file as the engine keeps text. False with the
// reason, or with error 812 (and no reason) for a character Windows-1252 has
// no form for, named with `shownName`.
bool ReadLookupFileText(const std::string& path, const std::string& shownName, std::string& text,
                        TReadFailure& failure, int32_t& ioResult);

}  // namespace ombrel
