#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace ombrel {

namespace {
std::string lastError;
}

TLibraryHandle LoadSharedLibrary(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') {
    lastError = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  void* h = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    lastError = e ? e : "load failed";
  }
  return h;
}

void* FindLibraryExport(TLibraryHandle library, const std::string& name) {
  if (!library) return nullptr;
  dlerror();
  void* p = dlsym(library, name.c_str());
  if (!p) {
    const char* e = dlerror();
    lastError = e ? e : "export not found";
  }
  return p;
}

void FreeSharedLibrary(TLibraryHandle library) {
  if (library) dlclose(library);
}

std::string LastLibraryError() { return lastError; }

}  // namespace ombrel
