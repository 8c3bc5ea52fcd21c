// Integral(...) terms: the running value of each term by the trapezoid rule,
// the slots of the integration variables of a program unit, and the step
// check that compares one full step with two half steps (optionally improving
// the value by Richardson extrapolation). The solver moves the variables and
// calls StepIntegral after each step; the evaluator asks for the values.
#pragma once

#include <cstdint>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

struct TEvalFrame;
struct TProgramUnitRec;

// The identifiers the compiler gives the terms of one equation: 88881 for the
// first, one more for each further term.
constexpr int32_t kFirstIntegralTerm = 88881;
constexpr int32_t kLastIntegralTerm = 88889;
// The step operand of an Integral written without a step.
constexpr int32_t kUnwrittenIntegralStep = 999;

// Gives every integration variable of the current unit a slot (1..6) and each
// ordinary term its position in its slot; returns the number of ordinary terms.
// A seventh variable: error 315, the result 0 and the slot count 6.
int32_t NumberIntegrationVariables(int32_t& slotCount);
// The slot of `variable` among the unit's slots in use; false when it has none.
bool IntegrationSlotOf(const TProgramUnitRec& unit, int32_t variable, int32_t& slot);
// The slot of `variable`, a new one when it has none (error 315 beyond 6): 0 on failure.
int32_t TakeIntegrationSlot(TProgramUnitRec& unit, int32_t variable);

// The value of `term` for the current evaluation (the table form over the
// runs of the Parametric table: errors 43 and 71 and -999).
Extended IntegralValue(TIntegralTerm& term);
// One step of `term` after the solver has moved its variable.
void StepIntegral(TIntegralTerm& term);

// Opcode 251: (s, integrand, variable, identifier[, lower, upper, step]).
void IntegralFunction(TEvalFrame& f);
// INTEGRALVALUE (opcode 249, sub-code 3): (s, t, variable number).
void IntegralValueFunction(TEvalFrame& f);

}  // namespace ombrel
