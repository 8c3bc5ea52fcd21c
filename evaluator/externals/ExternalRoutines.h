// The external routines of user shared libraries: the two program-wide lists
// of functions and procedures in load order, and the forms in which their
// arguments travel (the calling contract is written in platform/SharedLibrary.h).
// Compiled code names a routine by its sequence number, which is only compared,
// never used as a position: a failed load leaves a gap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"

namespace ombrel {

// One node of the list form: a double, then the address of the next node.
struct TExternalNode {
  double Value;
  TExternalNode* Next;
};
static_assert(sizeof(TExternalNode) == 16, "the list form's node is 16 bytes");

// The routines as the shared libraries export them.
using TExternalFunctionEntry = long double (*)(char* text, int32_t mode, TExternalNode* inputs);
using TStandardProcedureEntry = void (*)(char* text, int32_t mode, TExternalNode* inputs,
                                         TExternalNode* outputs);
using TFortranProcedureEntry = void (*)(char* text, int32_t textLength, int32_t* error, int32_t* inputCount,
                                        double* inputs, int32_t* outputCount, double* outputs);
using TNameListEntry = void (*)(char* buffer);

// The text buffer handed to every routine: 255 characters and the NUL.
constexpr size_t kExternalTextBuffer = 256;
// A name list is written into a buffer of 5001 characters.
constexpr size_t kNameListBuffer = 5001;
// The array form holds at least 20 values; the FORTRAN records keep 200.
constexpr int32_t kArrayFormMinimum = 20;
constexpr int32_t kRememberedValues = 200;

// A remembered input that no real call matches: input i (from 1) is -990 - i.
inline double UnmatchedInput(int32_t i) { return -990.0 - i; }

// What the records of functions and procedures share.
struct TExternalRoutineRec {
  std::string HelpFile;      // the routine's help file, "" when none
  std::string LoadFolder;    // current while the routine runs
  std::string DLLPath;       // the shared library's path
  TLibraryHandle Module = nullptr;  // none for the built-in outside-library procedure
  uint8_t FirstOfFile = 0;   // only this record frees the module
  std::string Name;          // (30)
  int32_t Number = 0;        // sequence number
  // The export still to be looked up when the start-up scan registered the
  // routine without opening its library; "" once it is open.
  std::string DeferredExport;
};

struct TExternalFunctionRec : TExternalRoutineRec {
  TExternalFunctionEntry Entry = nullptr;
  int32_t Count1 = 0, Count2 = 0;
};

struct TExternalProcedureRec : TExternalRoutineRec {
  TStandardProcedureEntry Entry = nullptr;
  int32_t CallInputs = 0;           // the compiled CALL's input and output counts
  int32_t CallOutputs = 0;
  TFortranProcedureEntry FortranEntry = nullptr;
  uint8_t Fortran = 0;
  // Standard convention: the last call's inputs and outputs.
  std::vector<double> CachedInputs;
  std::vector<double> CachedOutputs;
  bool HasCachedOutputs = false;
  // FORTRAN convention: the last call's inputs and outputs, 200 each.
  std::unique_ptr<std::array<double, kRememberedValues>> LastInputs;
  std::unique_ptr<std::array<double, kRememberedValues>> LastOutputs;
  int32_t LastString = -1;
  int32_t LastInputCount = 0;
  int32_t LastOutputCount = 0;
};

extern std::vector<std::unique_ptr<TExternalFunctionRec>> ExternalFunctions;
extern std::vector<std::unique_ptr<TExternalProcedureRec>> ExternalProcedures;
extern int32_t ExternalFunctionCount;
extern int32_t ExternalProcedureCount;

TExternalFunctionRec* FindExternalFunction(int32_t number);
TExternalProcedureRec* FindExternalProcedure(int32_t number);
// By name, compared without regard to case; nullptr for none.
TExternalFunctionRec* FindExternalFunctionByName(const std::string& name);
TExternalProcedureRec* FindExternalProcedureByName(const std::string& name);

// The records found by number or name have their library open: a library the
// start-up scan registered unopened is opened at its first use, and one that
// cannot be opened or lacks its export is reported as a load reports it and
// its record dropped (nullptr), its number left as a gap.
// Opens every library still unopened, for those who go through the lists.
void OpenDeferredRoutines();

// Sets the remembered FORTRAN inputs to -991, -992, ...
void ForgetFortranInputs(TExternalProcedureRec& procedure);

// Frees the modules (of the records first of their file) and every record, as
// at the end of the run.
void DisposeExternalRoutines();

}  // namespace ombrel
