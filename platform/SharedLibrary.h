// Loading of user shared libraries and of the outside fluid-property library.
#pragma once

#include <string>

namespace ombrel {

using TLibraryHandle = void*;

// Loads a shared library by absolute path only, so that no search order can
// substitute another file; a relative path loads nothing. nullptr on failure.
TLibraryHandle LoadSharedLibrary(const std::string& absolutePath);
// The address of an export by its exact name, or nullptr.
void* FindLibraryExport(TLibraryHandle library, const std::string& name);
void FreeSharedLibrary(TLibraryHandle library);
// The loader's text for the last failure, for messages.
std::string LastLibraryError();

}  // namespace ombrel
