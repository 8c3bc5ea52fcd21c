// The numbered messages of the macro language.
#pragma once

#include <cstdint>

namespace ombrel {

constexpr int32_t kErrMacroUnrecognized = 359;
constexpr int32_t kErrNoParametricForMacro = 361;
constexpr int32_t kErrMacroLibraryNotLoaded = 366;
constexpr int32_t kErrMacroTooManyIndependents = 386;
constexpr int32_t kMsgMacroWindowCaption = 538;
constexpr int32_t kMsgOpenMacroItem = 557;
constexpr int32_t kMsgCloseMacroItem = 558;
constexpr int32_t kErrMacroNoVariable = 652;
constexpr int32_t kHelpMacroWindow = 337;
// Ours: the log cannot be written, so the macro does not run.
constexpr int32_t kErrMacroLogNotWritable = 950;
// Ours: a number a macro line must give whole is not one.
constexpr int32_t kErrMacroWholeNumber = 951;
// Ours: RUN asks before it starts a program or opens a document.
constexpr int32_t kMsgMacroRunQuestion = 952;
constexpr int32_t kMsgMacroOpenQuestion = 953;
// Ours: RUN refused in an unattended run, or for a path that is not absolute.
constexpr int32_t kErrMacroRunUnattended = 954;
constexpr int32_t kErrMacroRunNotAbsolute = 955;

}  // namespace ombrel
