/*
 * Runs user library routines from two evaluator opcodes. Each opcode reads its operands from the
 * evaluator stack, looks up the record by number (opening a deferred library on the way), calls
 * the routine in its own folder and leaves one value where the operands began. A procedure has
 * several outputs but an opcode delivers one, so its record keeps the last inputs and outputs, and
 * the routine is not run again while they still match. The 256-byte text buffer carries the string
 * argument in and a message out. A record whose library fails to open is erased, which ends
 * pointers to it.
 */
#include "evaluator/externals/ExternalCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "evaluator/EvaluatorFrame.h"
#include "platform/PlatformServices.h"

namespace ombrel {

std::vector<std::unique_ptr<TExternalFunctionRec>> ExternalFunctions;
std::vector<std::unique_ptr<TExternalProcedureRec>> ExternalProcedures;
int32_t ExternalFunctionCount = 0;
int32_t ExternalProcedureCount = 0;
TExternalCallLinks ExternalCallLinks;

namespace {

// Converts only a to z, independent of the locale; other bytes pass unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The pointer stays valid while the list grows, because each record has its own allocation;
// erasing the record ends it.
template <typename Rec>
Rec* FindByNumber(const std::vector<std::unique_ptr<Rec>>& list, int32_t number) {
  for (const auto& rec : list) {
    if (rec->Number == number) return rec.get();
  }
  return nullptr;
}

template <typename Rec>
Rec* FindByName(const std::vector<std::unique_ptr<Rec>>& list, const std::string& name) {
  // Both sides are upper-cased, and with duplicate names the first in list order wins.
  const std::string key = Upper(name);
  for (const auto& rec : list) {
    if (Upper(rec->Name) == key) return rec.get();
  }
  return nullptr;
}

void SetEntry(TExternalFunctionRec& rec, void* entry) { rec.Entry = reinterpret_cast<TExternalFunctionEntry>(entry); }
// The Fortran flag must be final before this runs: it decides which of two incompatible signatures
// the address is stored under, and the call later picks its argument form by the same flag.
void SetEntry(TExternalProcedureRec& rec, void* entry) {
  if (rec.Fortran) {
    rec.FortranEntry = reinterpret_cast<TFortranProcedureEntry>(entry);
  } else {
    rec.Entry = reinterpret_cast<TStandardProcedureEntry>(entry);
  }
}

void ShowLoadError(int32_t number, const std::string& name) {
  // For kErrUnexpectedRead the name is parameter 2 and parameter 1 is "0"; for other numbers the
  // name is parameter 1.
  SetMessageParam(1, number == kErrUnexpectedRead ? std::string("0") : name);
  if (number == kErrUnexpectedRead) SetMessageParam(2, name);
  ShowAlert(GetMessageText(number), akErrorOK, true);
}

// Opens the library of a record registered unopened; false, the message
// shown, when the record has to go.
template <typename Rec>
bool OpenDeferred(Rec& rec, int32_t missingExport) {
  if (rec.DeferredExport.empty()) return true;
  const std::string exportName = std::move(rec.DeferredExport);
  // A moved-from string has an unspecified value, so this clear is what marks the export as no
  // longer pending.
  rec.DeferredExport.clear();
  rec.Module = LoadSharedLibrary(rec.DLLPath);
  if (!rec.Module) {
    ShowLoadError(kErrUnexpectedRead, rec.Name);
    return false;
  }
  void* entry = FindLibraryExport(rec.Module, exportName);
  if (!entry) {
    ShowLoadError(missingExport, rec.Name);
    // Callers erase the record on false, so the handle has to be released here; the final disposal
    // only visits records still listed.
    FreeSharedLibrary(rec.Module);
    rec.Module = nullptr;
    return false;
  }
  SetEntry(rec, entry);
  return true;
}

template <typename Rec>
Rec* Opened(std::vector<std::unique_ptr<Rec>>& list, Rec* rec, int32_t missingExport) {
  // A null record passes straight through. Otherwise the failed record is erased by identity, and
  // the caller gets nullptr instead of a dangling pointer.
  if (!rec || OpenDeferred(*rec, missingExport)) return rec;
  list.erase(std::find_if(list.begin(), list.end(), [rec](const auto& r) { return r.get() == rec; }));
  return nullptr;
}

template <typename Rec>
void OpenAll(std::vector<std::unique_ptr<Rec>>& list, int32_t missingExport) {
  // The index advances only past a kept record. If record 1 of 0, 1, 2 is erased, the old record 2
  // moves to position 1 and is tried next.
  for (size_t i = 0; i < list.size();) {
    if (OpenDeferred(*list[i], missingExport)) {
      ++i;
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// The routine's own folder is current while it runs; the folder it replaces
// becomes a search folder and is current again afterwards.
class TRoutineFolder {
 public:
  explicit TRoutineFolder(const std::string& folder) {
    // Each early return leaves changed_ false, so the destructor then has nothing to restore.
    if (folder.empty()) return;
    std::error_code ec;
    previous_ = std::filesystem::current_path(ec);
    if (ec) return;
    // The working folder is already a real path; resolving it again for every
    // call of a Newton iteration would cost more than the call.
    const std::string previous = previous_.string();
    if (previous == folder) return;
    if (std::find(SearchFolders.begin(), SearchFolders.end(), previous) == SearchFolders.end())
      AddSearchFolder(previous);
    std::filesystem::current_path(folder, ec);
    changed_ = !ec;
  }
  // Also runs while an exception unwinds, so a throwing routine does not leave its folder current.
  // The error_code form matters: an exception leaving a destructor would end the program.
  ~TRoutineFolder() {
    if (!changed_) return;
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  TRoutineFolder(const TRoutineFolder&) = delete;
  TRoutineFolder& operator=(const TRoutineFolder&) = delete;

 private:
  std::filesystem::path previous_;
  bool changed_ = false;
};

// The zero-terminated text buffer of a call, holding the string argument.
struct TTextBuffer {
  char text[kExternalTextBuffer]{};
  std::string argument;
  // An index outside 1 to the string count gives an empty argument. A 300-character string is cut
  // to 255, leaving the last zero byte as terminator; the cut copy is kept so that Returned
  // compares with what was really passed.
  explicit TTextBuffer(int32_t stringIndex) {
    if (stringIndex >= 1 && stringIndex <= StringValueCount()) argument = GetStringValue(stringIndex);
    if (argument.size() >= kExternalTextBuffer) argument.resize(kExternalTextBuffer - 1);
    std::memcpy(text, argument.data(), argument.size());
  }
  // What the routine left, a text equal to the string argument counting as none.
  std::string Returned() {
    // A routine may have filled all 256 bytes, so a terminator is forced before the text is read
    // as a C string.
    text[kExternalTextBuffer - 1] = '\0';
    std::string back(text);
    return back == argument ? std::string() : back;
  }
};

// With no link installed, failures are reported.
bool ErrorsSilent() { return ExternalCallLinks.errorsSilent && ExternalCallLinks.errorsSilent(); }

// Error 100 with messages 662 (naming the routine), `between` and 663.
void RaiseUnresolvableError(const std::string& name, const char* between) {
  SetMessageParam(1, name);
  const std::string text = GetMessageText(kMsgUnresolvableRoutine) + between + GetMessageText(kMsgRoutineParameters);
  RaiseFreeTextError(kErrFreeText, text);
}

// A list of nodes for `values`, linked in order; one node at least, so the
// routine never receives a dangling address.
std::vector<TExternalNode> MakeList(const std::vector<double>& values) {
  // The vector gets its final size before linking, since later growth would move the nodes and
  // leave Next pointing at freed storage. For 3 and 5 the result is 3 -> 5 -> null; for no values
  // it is a single zero node. Copying the vector would leave the links aimed at the original.
  std::vector<TExternalNode> nodes(std::max<size_t>(values.size(), 1), TExternalNode{0, nullptr});
  for (size_t i = 0; i < values.size(); ++i) nodes[i].Value = values[i];
  for (size_t i = 0; i + 1 < values.size(); ++i) nodes[i].Next = &nodes[i + 1];
  return nodes;
}

// One procedure call as taken from the stack; k is the wanted output, counted from 1.
struct TProcedureCall {
  TExternalProcedureRec& rec;
  int32_t stringIndex;
  std::vector<double> inputs;  // after the string
  int32_t outputCount;
  int32_t k;
};

// The FORTRAN form: arrays of at least 20 doubles, an error code, the counts by address.
double CallExternalProcedure(TProcedureCall& call) {
  TExternalProcedureRec& rec = call.rec;
  if (!rec.LastInputs) {
    rec.LastInputs = std::make_unique<std::array<double, kRememberedValues>>();
    // Infinity differs from every finite input, and in LastOutputs it counts as unset in the check
    // below.
    rec.LastInputs->fill(std::numeric_limits<double>::infinity());
  }
  if (!rec.LastOutputs) {
    rec.LastOutputs = std::make_unique<std::array<double, kRememberedValues>>();
    rec.LastOutputs->fill(std::numeric_limits<double>::infinity());
  }
  const int32_t n = static_cast<int32_t>(call.inputs.size());
  const int32_t outputs = call.outputCount;
  // The remembered arrays hold 200 values, so larger counts must be refused before the loops index
  // them.
  if (n > kRememberedValues || outputs > kRememberedValues || outputs < 1) {
    RaiseError(kErrExternalNotFound, rec.Name);
    return static_cast<double>(kFailValue);
  }
  // Three inputs still travel as 20 doubles, the other 17 being zero.
  std::vector<double> in(static_cast<size_t>(std::max(n, kArrayFormMinimum)), 0.0);
  // The loop does not stop at the first difference because it also stores the new inputs. They are
  // thus remembered before the routine has run, which is why the failure paths below call
  // ForgetFortranInputs. A NaN input never equals itself and so forces a new run.
  bool same = true;
  for (int32_t i = 0; i < n; ++i) {
    in[static_cast<size_t>(i)] = call.inputs[static_cast<size_t>(i)];
    if (in[static_cast<size_t>(i)] != (*rec.LastInputs)[static_cast<size_t>(i)]) same = false;
    (*rec.LastInputs)[static_cast<size_t>(i)] = in[static_cast<size_t>(i)];
  }
  if (call.stringIndex != rec.LastString || n != rec.LastInputCount || outputs != rec.LastOutputCount) same = false;
  if (same) {
    for (int32_t i = 0; i < outputs; ++i) {
      // A remembered output at or above UnsetValue is no usable result, so the routine runs again
      // despite equal inputs.
      if (static_cast<Extended>((*rec.LastOutputs)[static_cast<size_t>(i)]) >= UnsetValue) same = false;
    }
    if (!same) ForgetFortranInputs(rec);
  }
  if (!same) {
    // Outputs the routine does not write read as -999.
    std::vector<double> out(static_cast<size_t>(std::max(outputs, kArrayFormMinimum)), -999.0);
    TTextBuffer buffer(call.stringIndex);
    // The routine receives addresses of these copies, so if it changes the counts, n and outputs
    // below keep their values.
    int32_t error = 0, inputCount = n, outputCount = outputs;
    bool failed = false;
    try {
      // Declared inside the try block, so the previous folder is current again before the handler
      // and any alert.
      TRoutineFolder folder(rec.LoadFolder);
      const int32_t length = static_cast<int32_t>(std::strlen(buffer.text));
      if (Upper(rec.Name) == "VERAVEZ6" && ExternalCallLinks.outsideFluid) {
        ExternalCallLinks.outsideFluid(buffer.text, length, &error, &inputCount, in.data(), &outputCount, out.data());
      } else if (rec.FortranEntry) {
        rec.FortranEntry(buffer.text, length, &error, &inputCount, in.data(), &outputCount, out.data());
      } else {
        RaiseError(kErrExternalNotFound, rec.Name);
        return static_cast<double>(kFailValue);
      }
    } catch (...) {
      failed = true;
    }
    if (failed) {
      ForgetFortranInputs(rec);
      // When errors are silent only the fail value tells the caller; ErrorNumber is not touched
      // here.
      if (!ErrorsSilent()) {
        SetMessageParam(1, rec.Name);
        ShowAlert(GetMessageText(kMsgUnresolvableRoutine), akErrorOK, true);
        ErrorNumber = kErrCancelled;
      }
      return static_cast<double>(kFailValue);
    }
    rec.LastString = call.stringIndex;
    if (error != 0) {
      // A message from the routine replaces the numbered error. An unchanged string argument is
      // not taken for a message.
      const std::string text = buffer.Returned();
      if (text.empty()) {
        RaiseError(kErrExternalRoutine, std::to_string(error), rec.Name);
      } else {
        RaiseFreeTextError(kErrFreeText, text);
      }
      rec.LastOutputs->fill(-999.0);
      ForgetFortranInputs(rec);
      return -999.0;
    }
    // Outputs and both counts are stored together, and only after a run without an error code, so
    // the counts describe the stored outputs.
    for (int32_t i = 0; i < outputs; ++i) (*rec.LastOutputs)[static_cast<size_t>(i)] = out[static_cast<size_t>(i)];
    rec.LastInputCount = n;
    rec.LastOutputCount = outputs;
  }
  rec.LastString = call.stringIndex;
  // Checked on cached results too. Successive opcodes with equal inputs and k = 1, 2, 3 normally
  // share one run and read elements 0, 1 and 2.
  if (call.k < 1 || call.k > outputs) return static_cast<double>(kFailValue);
  return (*rec.LastOutputs)[static_cast<size_t>(call.k - 1)];
}

// The standard form: lists of nodes, the mode 1.
double CallStandardProcedure(TProcedureCall& call) {
  TExternalProcedureRec& rec = call.rec;
  // The vector comparison covers length and values, so a changed input count or a NaN also causes
  // a new run.
  const bool same = rec.HasCachedOutputs && call.inputs == rec.CachedInputs &&
                    call.stringIndex == rec.LastString &&
                    rec.CachedOutputs.size() == static_cast<size_t>(call.outputCount);
  if (!same) {
    // The cache is invalidated before the call, so a failed run leaves nothing to match; the
    // outputs must also be empty because results are appended below.
    rec.HasCachedOutputs = false;
    rec.CachedOutputs.clear();
    std::vector<TExternalNode> inputs = MakeList(call.inputs);
    std::vector<TExternalNode> outputs = MakeList(std::vector<double>(static_cast<size_t>(call.outputCount), -999.0));
    TTextBuffer buffer(call.stringIndex);
    bool failed = false;
    try {
      TRoutineFolder folder(rec.LoadFolder);
      if (Upper(rec.Name) == "JANAF" && ExternalCallLinks.janaf) {
        ExternalCallLinks.janaf(rec.LoadFolder, buffer.text, 1, inputs.data(), outputs.data());
      } else if (rec.Entry) {
        rec.Entry(buffer.text, 1, inputs.data(), outputs.data());
      } else {
        RaiseError(kErrExternalNotFound, rec.Name);
        return static_cast<double>(kFailValue);
      }
    } catch (...) {
      failed = true;
    }
    if (failed) {
      if (!ErrorsSilent()) RaiseUnresolvableError(rec.Name, "");
      return static_cast<double>(kFailValue);
    }
    const std::string text = buffer.Returned();
    // A returned text raises an error, yet the outputs are still read and kept, unlike the error
    // code of the FORTRAN form.
    if (!text.empty()) RaiseFreeTextError(kErrFreeText, text);
    // Reads by position in the vector, not through Next, so links altered by the routine have no
    // effect.
    for (int32_t i = 0; i < call.outputCount; ++i) rec.CachedOutputs.push_back(outputs[static_cast<size_t>(i)].Value);
    rec.CachedInputs = call.inputs;
    rec.HasCachedOutputs = true;
  }
  rec.LastString = call.stringIndex;
  if (call.k < 1 || call.k > call.outputCount) return static_cast<double>(kFailValue);
  return rec.CachedOutputs[static_cast<size_t>(call.k - 1)];
}

}  // namespace

// Null means either an unknown number or a record just dropped because its library would not open.
TExternalFunctionRec* FindExternalFunction(int32_t number) {
  return Opened(ExternalFunctions, FindByNumber(ExternalFunctions, number), kErrFunctionNotInLibrary);
}
TExternalProcedureRec* FindExternalProcedure(int32_t number) {
  return Opened(ExternalProcedures, FindByNumber(ExternalProcedures, number), kErrProcedureNotInLibrary);
}
TExternalFunctionRec* FindExternalFunctionByName(const std::string& name) {
  return Opened(ExternalFunctions, FindByName(ExternalFunctions, name), kErrFunctionNotInLibrary);
}
TExternalProcedureRec* FindExternalProcedureByName(const std::string& name) {
  return Opened(ExternalProcedures, FindByName(ExternalProcedures, name), kErrProcedureNotInLibrary);
}

// May erase records, so record pointers obtained earlier must not be used afterwards.
void OpenDeferredRoutines() {
  OpenAll(ExternalFunctions, kErrFunctionNotInLibrary);
  OpenAll(ExternalProcedures, kErrProcedureNotInLibrary);
}

void ForgetFortranInputs(TExternalProcedureRec& procedure) {
  if (!procedure.LastInputs) return;
  // Element 0 becomes -991 and element 199 becomes -1190. Before the first call there is no array
  // and nothing to forget.
  for (int32_t i = 1; i <= kRememberedValues; ++i) (*procedure.LastInputs)[static_cast<size_t>(i - 1)] = UnmatchedInput(i);
}

void DisposeExternalRoutines() {
  for (const auto& rec : ExternalFunctions) {
    // Records from one library share its module, so freeing it for each would release it more than
    // once. This precedes the clearing, which destroys the handles.
    if (rec->FirstOfFile) FreeSharedLibrary(rec->Module);
  }
  for (const auto& rec : ExternalProcedures) {
    if (rec->FirstOfFile) FreeSharedLibrary(rec->Module);
  }
  ExternalFunctions.clear();
  ExternalProcedures.clear();
}

void ExternalProcedureOpcode(TEvalFrame& f) {
  if (!HasSlots(f, 5)) return;
  const int32_t k = IntegerOf(f.s[f.sp]);
  const int32_t number = IntegerOf(f.s[f.sp - 1]);
  TExternalProcedureRec* rec = FindExternalProcedure(number);
  if (!rec) {
    RaiseError(kErrExternalNotFound, std::to_string(number));
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const int32_t outputCount = IntegerOf(f.s[f.sp - 2]);
  const int32_t inputCount = IntegerOf(f.s[f.sp - 3]);
  // The input count includes the string index, so it is at least 1; the other four slots are the
  // two counts, the number and k.
  if (inputCount < 1 || !HasSlots(f, 4 + inputCount)) {
    RaiseError(kErrMissingOperator);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  // With sp = 10 and an input count of 3, base is 4: slot 4 holds the string index, 5 and 6 the
  // numbers, 7 and 8 the counts, 9 the procedure number and 10 k. The result goes to slot 4, which
  // becomes the top.
  const int32_t base = f.sp - 3 - inputCount;
  TProcedureCall call{*rec, IntegerOf(f.s[base]), {}, outputCount, k};
  for (int32_t i = base + 1; i < base + inputCount; ++i) call.inputs.push_back(static_cast<double>(f.s[i]));
  const double value = rec->Fortran ? CallExternalProcedure(call) : CallStandardProcedure(call);
  f.sp = base;
  f.s[base] = value;
}

void ExternalFunctionOpcode(TEvalFrame& f) {
  if (!HasSlots(f, 2)) return;
  const int32_t count = IntegerOf(f.s[f.sp]);
  if (count < 1 || !HasSlots(f, count + 2)) {
    RaiseError(kErrMissingOperator);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  // With sp = 9 and a count of 3, base is 5: slot 5 holds the function number, 6 the string index,
  // 7 and 8 the arguments and 9 the count.
  const int32_t base = f.sp - count - 1;
  const int32_t stringIndex = IntegerOf(f.s[base + 1]);
  std::vector<double> arguments;
  for (int32_t i = base + 2; i < f.sp; ++i) arguments.push_back(static_cast<double>(f.s[i]));
  TExternalFunctionRec* rec = FindExternalFunction(IntegerOf(f.s[base]));
  std::string siteName;
  // The call site is consumed before the record is checked, so the list advances even when the
  // lookup fails, and the error can still name the routine.
  if (f.callSite) {
    siteName = f.callSite->Name;
    f.callSite = f.callSite->Next.get();
  }
  if (!rec || !rec->Entry) {
    RaiseError(kErrExternalNotFound, siteName);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  std::vector<TExternalNode> list = MakeList(arguments);
  TTextBuffer buffer(stringIndex);
  Extended value = kFailValue;
  bool failed = false;
  {
    TRoutineFolder folder(rec->LoadFolder);
    try {
      // Without numeric arguments the routine gets a null list, not the placeholder node. Nothing
      // is cached for functions; each opcode runs the routine.
      value = rec->Entry(buffer.text, 1, arguments.empty() ? nullptr : list.data());
    } catch (...) {
      failed = true;
    }
  }
  if (failed) {
    value = kFailValue;
    if (!ErrorsSilent()) RaiseUnresolvableError(rec->Name, "  ");
  } else {
    const std::string text = buffer.Returned();
    if (!text.empty()) {
      RaiseFreeTextError(kErrFreeText, text);
      // A returned text counts as an error, and the function's result is discarded for 0.
      value = 0;
    }
  }
  f.sp = base;
  f.s[base] = value;
}

bool ExternalRoutineExample(TExternalFunctionRec& rec, std::string& example) {
  // Index 0 gives an empty argument, so whatever non-empty text the routine writes is returned as
  // the example.
  TTextBuffer buffer(0);
  if (!rec.Entry) return true;
  try {
    TRoutineFolder folder(rec.LoadFolder);
    rec.Entry(buffer.text, -1, nullptr);
  } catch (...) {
    return false;
  }
  example = buffer.Returned();
  return true;
}

bool ExternalRoutineExample(TExternalProcedureRec& rec, std::string& example) {
  TTextBuffer buffer(0);
  try {
    TRoutineFolder folder(rec.LoadFolder);
    if (rec.Fortran) {
      // The FORTRAN form has no mode parameter; the -1 travels in the error code instead.
      int32_t error = -1, inputCount = rec.CallInputs, outputCount = rec.CallOutputs;
      std::vector<double> in(static_cast<size_t>(std::max(inputCount, kArrayFormMinimum)), 0.0);
      std::vector<double> out(static_cast<size_t>(std::max(outputCount, kArrayFormMinimum)), 0.0);
      if (Upper(rec.Name) == "VERAVEZ6" && ExternalCallLinks.outsideFluid) {
        ExternalCallLinks.outsideFluid(buffer.text, 0, &error, &inputCount, in.data(), &outputCount, out.data());
      } else if (rec.FortranEntry) {
        rec.FortranEntry(buffer.text, 0, &error, &inputCount, in.data(), &outputCount, out.data());
      }
    } else if (Upper(rec.Name) == "JANAF" && ExternalCallLinks.janaf) {
      // Both lists are null here, so the body has to test the mode before touching them.
      ExternalCallLinks.janaf(rec.LoadFolder, buffer.text, -1, nullptr, nullptr);
    } else if (rec.Entry) {
      rec.Entry(buffer.text, -1, nullptr, nullptr);
    }
  } catch (...) {
    return false;
  }
  example = buffer.Returned();
  return true;
}

}  // namespace ombrel
