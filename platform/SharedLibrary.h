// Loading of user shared libraries and of the outside fluid-property library.
//
// The calling contract with user shared libraries on Linux. It replaces, for
// these calls, the rule that what leaves the process is byte-exact:
// - ".DLF", ".DLP", ".FDL" and ".DLL" files are ELF shared objects for amd64.
//   They export C symbols (no name mangling) named exactly as the program
//   looks them up: a ".DLF", ".DLP" or ".FDL" exports one routine named after
//   its file's base name in upper case (MyFunc.dlf exports MYFUNC); a ".DLL"
//   may export "DLFNames", "DLPNames" and "FDLNames", each void(char* buffer)
//   writing a comma-separated list of the routines it exports into a buffer of
//   5001 characters.
// - Every routine uses the platform's C calling convention (the System V
//   amd64 ABI); there is no stdcall.
// - Every 32-bit handle or address of the Windows form is a 64-bit pointer.
//   The list form of arguments is a chain of 16-byte nodes: an 8-byte double,
//   then the 8-byte address of the next node (null at the end). The array
//   form is a block of doubles. Texts are zero-terminated Windows-1252 bytes
//   in a buffer of 256 characters; integers are 32-bit.
//     function:            long double f(char* text, int32_t mode, node* inputs)
//     standard procedure:  void p(char* text, int32_t mode, node* inputs, node* outputs)
//     FORTRAN procedure:   void p(char* text, int32_t textLength, int32_t* error,
//                                 int32_t* inputCount, double* inputs,
//                                 int32_t* outputCount, double* outputs)
//   An extended result is a long double (the x87 80-bit format).
// - A C++ exception that leaves a routine is caught at the call and reported
//   as the error for an exception in the routine. A crash inside user code (a
//   signal) cannot be caught and ends the program.
// - Libraries load by absolute path only; 32-bit Windows DLLs do not load.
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
