// The built-in and external function stages of the name resolver: a call of a
// catalogue function or of a function of a loaded user library is rewritten
// into its opcode character and argument list.
#pragma once

namespace ombrel {

struct TNameFrame;

bool CompileBuiltinCall(TNameFrame& frame);
bool CompileExternalCall(TNameFrame& frame);

}  // namespace ombrel
