// Opcode 253: a Module or Subprogram called at run time is solved apart, its
// inputs taken from the stack, and hands out one of its outputs. A call whose
// inputs and $COMMON values equal those of the unit's last solve reuses it.
#pragma once

namespace ombrel {

struct TEvalFrame;

// Operands: the input values, then the number k of the output wanted; the
// equation's CalledUnitIndex names the unit. Leaves output k.
void CallModule(TEvalFrame& f);

}  // namespace ombrel
