// What the Min/Max methods share with their driver while one optimisation
// runs: the independent variables, the objective functions that count the
// calls, and the point and direction of the several-variable methods.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"
#include "solver/MinMaxSettings.h"

namespace ombrel {

using TMinMaxVector = std::array<Extended, kMaxIndependentVariables>;

// A point of a line search: x (or the step t) with its objective.
struct TSearchPoint {
  Extended X = 0;
  Extended F = 0;
};
// The lower end, the upper end and the start of a one-variable search.
struct TSearchPoints {
  TSearchPoint A, B, Start;
};

struct TMinMaxSearchState {
  int32_t Count = 0;                 // independent variables
  std::array<int16_t, kMaxIndependentVariables> Variables{};
  TMinMaxVector Lower{}, Upper{};
  Extended StartGuess = 0;           // the one variable's guess when the search began
  bool Stop = false;                 // the user declined to continue
  bool FailedCall = false;           // the last call failed or was penalised
  bool Genetic = false;
  int32_t GeneticStatus = 0;
  // The current point and direction of the several-variable methods.
  TMinMaxVector Point{}, Direction{};
};
extern TMinMaxSearchState MinMaxSearch;

// One solve of the model for a function call.
void SolveForObjective();
// The objective functions (Extended values; see the driver for penalties).
Extended ObjectiveOfOneVariable(Extended x);
Extended ObjectiveAtPoint(const TMinMaxVector& point);
Extended GeneticFitness(const TMinMaxVector& u);
Extended ObjectiveAlongLine(Extended t);
// The signed objective as the model holds it now.
Extended SignedObjective();

// The one-variable methods; each returns the objective of the point it leaves in x.
Extended GoldenSectionSearch(const TSearchPoints& points, Extended& x);
Extended QuadraticSearch(const TSearchPoints& points, Extended& x);
bool LineStepConverged(Extended step);
// |b| with the sign of a (a >= 0 gives +|b|).
Extended TransferSign(Extended a, Extended b);
// A search stops at an error or when the user stops the calculation.
bool SearchEnded();

// The several-variable methods.
void DirectSearch(int32_t n);
void VariableMetricSearch(int32_t n);
Extended ClipLineStep(Extended t, Extended base);
Extended LineMinimize();
// Puts the best point into the variables and solves there once more, with a
// pending abort held back for that call.
void EvaluateBestPoint();

}  // namespace ombrel
