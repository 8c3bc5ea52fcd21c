// The Module-name stage of the name resolver: a Module or Subprogram named in
// a statement that a run-time CALL generated becomes operation 253.
#pragma once

namespace ombrel {

struct TNameFrame;

bool CompileModuleName(TNameFrame& frame);

}  // namespace ombrel
