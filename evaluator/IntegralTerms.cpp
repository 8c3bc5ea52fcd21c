/*
 * Evaluates Integral terms on the evaluator's stack and commits them step by step.
 * IntegralFunction finds the term by its identifier, passes its limits to the slot of its
 * integration variable, stores the integrand and returns a provisional value from IntegralValue.
 * StepIntegral then adds the same trapezoid to the total, using the StepDx left by the latest
 * evaluation, and may undo it so that the step is repeated as two halves. Terms need their slots
 * and positions from NumberIntegrationVariables before that check can work.
 */
#include "evaluator/IntegralTerms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/TableStoreLink.h"
#include "evaluator/EvaluatorFrame.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Below this a pair of half steps is taken for no change at all.
constexpr Extended kNegligibleHalfSteps = 1e-12L;
// The relative tolerance within which the limits count as unchanged.
constexpr Extended kLimitTolerance = 1e-6L;
// Rows of an Integral table laid out without an output increment.
constexpr int32_t kMinimumTableRows = 1000;

TIntegrationVarRec* SlotOf(TProgramUnitRec* unit, const TIntegralTerm& term) {
  if (!unit || term.Slot < 1 || term.Slot > kMaxIntegrationVars) return nullptr;
  return &unit->IntegrationVars[static_cast<size_t>(term.Slot)];
}

Extended VariableValue(int32_t variable) {
  const TProgramUnitRec* unit = CurrentProgramUnit;
  return unit && unit->HasVariable(variable) ? unit->Var(variable).Value : UnsetValue;
}

// The Parametric-table column of a table-form term: looked up by its number
// in the window, so that a table changed since the compile is never read
// through a stale record; a hand-linked record serves without a window.
const TColumnRec* TableColumnOf(const TIntegralTerm& term) {
  if (TTableWindow* window = TableWindow(tkParametric)) return FindColumn(window->Columns(), term.TableColumn);
  return term.TableColumnRec;
}

// A run adds the trapezoid between the previous row and its own to the total; the first run has no
// row before it and returns the total unchanged. With cells 2 and 5, integrands 4 and 6 and a
// total of 10, the value is 10 + 10 * 3 / 2 = 25.
Extended TableFormValue(TIntegralTerm& term) {
  const int32_t run = TableCurrentRun;
  if (run <= 0) {
    RaiseError(kErrTableIntegralOutsideRuns);
    return kFailValue;
  }
  if (run == TableFirstRun) return term.Integral;
  const TColumnRec* column = TableColumnOf(term);
  if (!column || column->Flag(run) == 0) {
    RaiseError(kErrTableIntegralVariable, "Run " + std::to_string(run));
    return kFailValue;
  }
  term.StepDx = column->Cell(run) - column->Cell(run - 1);
  return term.Integral + (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepDx / 2;
}

// Undoes the step just accumulated, so that the solver takes it again as two halves.
void UndoStep(TIntegralTerm& term, TIntegrationVarRec& slot, Extended a) {
  term.Base = term.Integral - a;
  term.FullStep = a;
  slot.StepRepeated = 1;
  // StepIntegral has already moved PreviousVariableValue to the end of the step, so taking StepDx
  // off returns it to the start. CurrentIntegrand is put back because StepIntegral ends by copying
  // it into PreviousIntegrand.
  term.PreviousVariableValue -= term.StepDx;
  term.CurrentIntegrand = term.PreviousIntegrand;
  --term.StepsTaken;
  term.Integral -= a;
  slot.Checking = 1;
}

// Whether this step of the term takes part in the step check.
bool StepIsChecked(TIntegralTerm& term, const TIntegrationVarRec& slot) {
  // A check under way (Phase not 0) does not wait for the counter. Otherwise a negative
  // StepFraction without Richardson extrapolation spaces the checks by StepInterval: with 5, four
  // steps pass and the fifth is checked. A positive StepFraction without extrapolation means a
  // fixed step, which is not checked.
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  bool checked = term.Phase != 0 || settings.StepFraction >= 0;
  if (!checked) {
    ++term.ControlCounter;
    if (term.ControlCounter >= settings.StepInterval || settings.UseRichardson) {
      term.ControlCounter = 0;
      checked = true;
    }
  }
  if (!slot.AutomaticStep) return false;
  if (settings.StepFraction > 0 && !settings.UseRichardson) return false;
  return checked;
}

// The second half step is made: the pair is compared with the full step.
void CompareHalfSteps(TIntegralTerm& term, TIntegrationVarRec& slot, Extended a) {
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  term.HalfSteps += a;
  term.Phase = 4;
  term.ErrorEstimate = term.HalfSteps - term.FullStep;
  if (std::fabs(term.HalfSteps) <= kNegligibleHalfSteps || !slot.AutomaticStep) {
    slot.StepFraction *= 2;
    if (!slot.AutomaticStep) slot.Step *= 2;
    return;
  }
  // StepFraction is already halved here. If the full step had 0.1 it stands at 0.05: a small error
  // raises it to 0.25, a middling one restores 0.1, a large one lowers it to 0.025.
  // MinStepFraction acts as the upper bound and MaxStepFraction as the lower one; below the latter
  // a pair is accepted despite its error.
  const Extended t = std::fabs(term.ErrorEstimate / term.HalfSteps);
  if (t < settings.IncreaseBelow) {
    slot.StepFraction = std::min(slot.StepFraction * 5, settings.MinStepFraction);
  } else if (t <= settings.ReduceAbove) {
    slot.StepFraction *= 2;
  } else {
    --term.ControlCounter;
    if (slot.StepFraction < settings.MaxStepFraction) {
      slot.StepFraction = settings.MaxStepFraction;
    } else {
      // The last half step becomes a new full step to be halved.
      UndoStep(term, slot, a);
      // With Phase at 1 the next StepIntegral call counts as a first half step. The first half of
      // the rejected pair stays in the total.
      term.Phase = 1;
      slot.StepFraction /= 2;
    }
  }
}

// The Integral table of the slot gets its rows, once per solve: at the output
// increment when one is given, else as many as the step control may take.
void LayOutIntegralTable(TIntegrationVarRec& slot, int32_t slotNumber, const TIntegralTerm& term) {
  TTableWindow* window = TableWindow(tkIntegral);
  // RegisterLimits comes here at every evaluation before the first step, so TableLaidOut keeps the
  // rows from being cleared again. The window's IntegrationVariable is a slot number here.
  if (slot.TableLaidOut || slot.ColumnCount <= 0 || !window || window->IntegrationVariable != slotNumber) return;
  slot.TableLaidOut = 1;
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  const Extended range = slot.End - slot.Start;
  int32_t rows = 0;
  if (slot.OutputIncrement > 0) {
    // A range of 10 at increments of 0.5 gives 20 intervals and 21 rows. The size is tested before
    // the cast, since a huge count would not fit an int32_t.
    const Extended count = std::fabs(std::nearbyint(range / slot.OutputIncrement));
    rows = count < 1e6L ? std::max<int32_t>(static_cast<int32_t>(count) + 1, 2) : 1000001;
  } else {
    if (term.ControlledWithoutExtrapolation) {
      rows = static_cast<int32_t>(std::nearbyint(1 / settings.MaxStepFraction));
    } else {
      const Extended fixed = settings.StepFraction > 0 ? std::nearbyint(1 / settings.StepFraction) : 0;
      rows = std::max<int32_t>(static_cast<int32_t>(std::min<Extended>(fixed, 1e6L)), kMinimumTableRows);
    }
    rows = std::max(rows, 2);
    // Rows count away from the start either way.
    slot.OutputIncrement = std::fabs(range / (rows - 1));
  }
  TableRows[static_cast<size_t>(tkIntegral)] = rows;
  window->GridRows = rows + 1;
  const TProgramUnitRec* unit = CurrentProgramUnit;
  for (const auto& column : window->Columns()) {
    // Cells are counted from 1, so the vectors hold one element more than there are rows.
    column->Values.assign(static_cast<size_t>(rows) + 1, UnsetValue);
    column->InputFlags.assign(static_cast<size_t>(rows) + 1, 1);
    if (unit && unit->HasVariable(column->Variable)) column->Values[0] = unit->Var(column->Variable).Value;
  }
  // A window drawn before the layout still has the rows it was made with.
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkIntegral);
}

// Before the first step the term gives its slot the limits and the step.
void RegisterLimits(TIntegralTerm& term, TIntegrationVarRec& slot, int32_t slotNumber, Extended lower,
                    Extended upper, Extended step) {
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  // A step operand of 0 asks for automatic steps. Once that has set
  // ControlledWithoutExtrapolation, further evaluations before the first step skip this block and
  // keep the slot's StepFraction.
  if (!term.ControlledWithoutExtrapolation) {
    slot.Step = step;
    if (step == 0) {
      term.ControlledWithoutExtrapolation = 1;
      slot.AutomaticStep = 1;
      slot.StepFraction = settings.StepFraction > 0 ? settings.StepFraction : settings.MaxStepFraction;
    }
  }
  slot.Start = slot.SavedStart = lower;
  slot.End = slot.SavedEnd = upper;
  slot.Current = slot.Start;
  if (TProgramUnitRec* unit = CurrentProgramUnit; unit && unit->HasVariable(slot.VariableNumber))
    unit->Var(slot.VariableNumber).Value = slot.Start;
  if (term.ControlledWithoutExtrapolation) slot.Step = (slot.End - slot.Start) * slot.StepFraction;
  LayOutIntegralTable(slot, slotNumber, term);
}

// The tolerance is relative, with a floor for limits near zero: a limit of 10 may differ by 1e-5,
// a limit of 0 by 1e-12.
bool LimitMoved(Extended registered, Extended given) {
  return std::fabs(registered - given) > kLimitTolerance * std::max(std::fabs(given), kLimitTolerance);
}

// Later evaluations: the step follows the operand, and the limits must stay.
void CheckLimits(const TIntegralTerm& term, TIntegrationVarRec& slot, const TProgramUnitRec& unit, Extended lower,
                 Extended upper, Extended step) {
  if (!term.ControlledWithoutExtrapolation && !IntegrationSettings.UseRichardson) slot.Step = step;
  const bool moved = LimitMoved(slot.End, upper) || LimitMoved(slot.Start, lower);
  // Moved limits raise the error only while slot.Previous is more than a tenth of a step away from
  // the end.
  if (moved && std::fabs(slot.Previous - slot.End) > std::fabs(slot.Step) / 10)
    RaiseError(unit.IntegrationVarCount > 1 ? kErrIntegralLimitsDiffer : kErrIntegralLimitsMove);
}

TIntegralTerm* FindTerm(const TEquationRec& eq, int32_t identifier) {
  for (TIntegralTerm* t = eq.Side().IntegralTerms.get(); t; t = t->Next.get()) {
    if (t->TermNumber == identifier) return t;
  }
  return nullptr;
}

}  // namespace

// Slots are given out in the order in which the variables first appear. Terms over t, x and t get
// slots 1, 2 and 1 and positions 1, 1 and 2, so TermCount ends at 2 for t; StepIntegral recognises
// the last term of a slot by this. Table-form terms are skipped.
int32_t NumberIntegrationVariables(int32_t& slotCount) {
  slotCount = 0;
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return 0;
  for (int32_t k = 1; k <= kMaxIntegrationVars; ++k) unit->IntegrationVars[static_cast<size_t>(k)].TermCount = 0;
  int32_t terms = 0;
  for (TEquationRec* eq = unit->FirstEquation; eq; eq = eq->Next) {
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      if (t->TableForm) continue;
      ++terms;
      int32_t slot = 0;
      for (int32_t k = 1; k <= slotCount; ++k) {
        if (unit->IntegrationVars[static_cast<size_t>(k)].VariableNumber == t->IntegrationVariable) slot = k;
      }
      if (slot == 0) {
        if (slotCount == kMaxIntegrationVars) {
          RaiseError(kErrTooManyIntegrationVars, std::to_string(kMaxIntegrationVars));
          return 0;
        }
        slot = ++slotCount;
        unit->IntegrationVars[static_cast<size_t>(slot)].VariableNumber = t->IntegrationVariable;
      }
      TIntegrationVarRec& s = unit->IntegrationVars[static_cast<size_t>(slot)];
      t->Slot = slot;
      t->PositionInSlot = ++s.TermCount;
    }
  }
  return terms;
}

bool IntegrationSlotOf(const TProgramUnitRec& unit, int32_t variable, int32_t& slot) {
  const int32_t count = std::min(unit.IntegrationVarCount, kMaxIntegrationVars);
  for (int32_t k = 1; k <= count; ++k) {
    if (unit.IntegrationVars[static_cast<size_t>(k)].VariableNumber == variable) {
      slot = k;
      return true;
    }
  }
  return false;
}

int32_t TakeIntegrationSlot(TProgramUnitRec& unit, int32_t variable) {
  int32_t slot = 0;
  if (IntegrationSlotOf(unit, variable, slot)) return slot;
  if (unit.IntegrationVarCount >= kMaxIntegrationVars) {
    RaiseError(kErrTooManyIntegrationVars, std::to_string(kMaxIntegrationVars));
    return 0;
  }
  slot = ++unit.IntegrationVarCount;
  TIntegrationVarRec& s = unit.IntegrationVars[static_cast<size_t>(slot)];
  // The whole record is reset, so no limits, fractions or flags of an earlier use reach the new
  // variable.
  s = TIntegrationVarRec();
  s.VariableNumber = variable;
  return slot;
}

// The open step is added without being stored, so repeated evaluations of one step do not pile up.
// A total of 2, integrands 1 and 3 and a StepDx of 0.5 give 2 + 4 * 0.5 / 2 = 3.
Extended IntegralValue(TIntegralTerm& term) {
  ++term.Evaluations;
  if (term.TableForm) return TableFormValue(term);
  // With StepDx at 0 the first StepIntegral adds nothing and merely records the starting point and
  // its integrand.
  if (term.StepsTaken == 0) {
    term.StepDx = 0;
    term.PreviousVariableValue = 0;
    return term.Integral;
  }
  term.StepDx = VariableValue(term.IntegrationVariable) - term.PreviousVariableValue;
  return term.Integral + (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepDx / 2;
}

void StepIntegral(TIntegralTerm& term) {
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  TIntegrationVarRec* slot = term.TableForm ? nullptr : SlotOf(CurrentProgramUnit, term);
  ++term.StepsTaken;
  term.PreviousVariableValue = VariableValue(term.IntegrationVariable);
  const Extended a = (term.PreviousIntegrand + term.CurrentIntegrand) * term.StepDx / 2;
  term.Integral += a;
  if (slot) {
    slot->StepRepeated = 0;
    const bool checked = StepIsChecked(term, *slot);
    const bool controlled = term.ControlledWithoutExtrapolation || settings.UseRichardson;
    // The last term of the slot alone runs the check, so a step changes the slot's fraction
    // through one term. A new check needs a positive StepDx; Checking lets one under way go on.
    if (checked && controlled && (term.StepDx > 0 || slot->Checking) && term.PositionInSlot == slot->TermCount) {
      // Phase runs through 1 (full step undone), 2 (first half) and 3 (second half), then to 4 for
      // an accepted pair or back to 1 for a rejected one.
      switch (++term.Phase) {
        case 1:  // a full step was just made
          UndoStep(term, *slot, a);
          slot->StepFraction /= 2;
          if (!slot->AutomaticStep) slot->Step /= 2;
          break;
        case 2:  // the first half step
          slot->StepRepeated = 0;
          term.HalfSteps = a;
          break;
        default:  // the second half step
          CompareHalfSteps(term, *slot, a);
          break;
      }
    }
    // For the trapezoid rule the halves have about a quarter of the full step's error, so this
    // combination cancels the leading part. With 1.06 for the full step and 1.03 for the halves,
    // Base grows by (4.12 - 1.06) / 3 = 1.02.
    if (settings.UseRichardson && !term.ControlledWithoutExtrapolation && term.Phase == 4)
      term.Integral = term.Base + 4 * term.HalfSteps / 3 - term.FullStep / 3;
    if (term.Phase > 3) {
      term.Phase = 0;
      slot->Checking = 0;
    }
  }
  term.PreviousIntegrand = term.CurrentIntegrand;
  term.Evaluations = 0;
}

// The short form has its identifier on top of four slots; the full form uses seven, with the
// identifier below the limits and the step. The result replaces the lowest slot, so sp drops by 3
// or 6. An unknown identifier, or one belonging to the other form, ends in the nesting error and
// kFailValue.
void IntegralFunction(TEvalFrame& f) {
  if (!HasSlots(f, 4)) return;
  const Extended top = f.s[f.sp];
  const bool shortForm = top > kFirstIntegralTerm - 1 && top <= kLastIntegralTerm;
  if (!shortForm && !HasSlots(f, 7)) return;
  const int32_t identifier = IntegerOf(shortForm ? top : f.s[f.sp - 3]);
  TIntegralTerm* term = FindTerm(*f.eq, identifier);
  if (!term || term->TableForm != (shortForm ? 1 : 0)) {
    RaiseError(kErrIntegralNesting);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  if (shortForm) {
    term->CurrentIntegrand = f.s[f.sp - 2];
    f.sp -= 3;
    f.s[f.sp] = IntegralValue(*term);
    return;
  }
  int32_t slotNumber = 0;
  if (!f.unit || !IntegrationSlotOf(*f.unit, term->IntegrationVariable, slotNumber)) {
    RaiseError(kErrIntegralNesting);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  TIntegrationVarRec& slot = f.unit->IntegrationVars[static_cast<size_t>(slotNumber)];
  const Extended lower = f.s[f.sp - 2], upper = f.s[f.sp - 1], step = f.s[f.sp];
  // Until the first step is taken the limits are registered anew at each evaluation and may still
  // change; afterwards they are compared, unless an error already stands.
  if (term->StepsTaken == 0) {
    RegisterLimits(*term, slot, slotNumber, lower, upper, step);
  } else if (ErrorNumber <= 0) {
    CheckLimits(*term, slot, *f.unit, lower, upper, step);
  }
  const Extended integrand = f.s[f.sp - 5];
  const int32_t variable = IntegerOf(f.s[f.sp - 4]);
  f.sp -= 6;
  if (variable == term->IntegrationVariable) {
    term->CurrentIntegrand = integrand;
    f.s[f.sp] = IntegralValue(*term);
  } else {
    term->CurrentIntegrand = kFailValue;
    f.s[f.sp] = term->Integral;
  }
}

void IntegralValueFunction(TEvalFrame& f) {
  if (!HasSlots(f, 3)) return;
  TTableWindow* window = TableWindow(tkIntegral);
  TProgramUnitRec* main = MainProgramUnit();
  if (!window || !main) {
    RaiseError(kErrNoIntegralTable);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const int32_t x = IntegerOf(f.s[f.sp]);
  Extended t = f.s[f.sp - 1];
  const TColumnRec* column = nullptr;
  for (const auto& c : window->Columns()) {
    if (c->Variable == x) column = c.get();
  }
  if (!column) {
    RaiseError(kErrNotInIntegralTable, main->HasVariable(x) ? main->Var(x).Name : std::to_string(x));
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const int32_t slotNumber = window->IntegrationVariable;
  const TColumnRec* variableColumn = FindColumn(window->Columns(), 1);
  if (slotNumber < 1 || slotNumber > kMaxIntegrationVars || !variableColumn) {
    RaiseError(kErrNoIntegralTable);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const TIntegrationVarRec& slot = main->IntegrationVars[static_cast<size_t>(slotNumber)];
  const int32_t rows = slot.RowCounter;
  f.sp -= 2;
  Extended& result = f.s[f.sp];
  if (rows <= 0) {
    const Extended first = column->Cell(1);
    result = first == UnsetValue ? 0 : first;
    return;
  }
  // Multiplying by the sign of the range lets the same comparisons serve both directions: from 10
  // down to 0, t = 12 gives -1 * 2 < 0 and is pulled back to 10.
  const Extended s = SignValue(slot.End - slot.Start);
  if (s * (t - slot.Start) < 0) t = slot.Start;
  if (s * (t - slot.Current) > 0) {
    const std::string variableName =
        main->HasVariable(slot.VariableNumber) ? main->Var(slot.VariableNumber).Name : std::string();
    const TNumberFormat format =
        main->HasVariable(slot.VariableNumber) ? main->Var(slot.VariableNumber).DisplayFormat : TNumberFormat{};
    RaiseError(kErrIntegralValueBeyond, main->HasVariable(x) ? main->Var(x).Name : std::string(), variableName,
               FormatValue(format, t));
    ReturnAtOnce(f, kFailValue);
    return;
  }
  // With a start of 0 and an increment of 0.5, t = 1.2 lies 2.4 increments on, so i becomes 3, the
  // row for 1.0. The quotient is compared before the cast so that a large one never reaches the
  // int32_t.
  int32_t i = rows;
  if (slot.OutputIncrement > 0) {
    const Extended steps = std::fabs((t - slot.Start) / slot.OutputIncrement);
    if (steps < rows) i = std::min(static_cast<int32_t>(std::trunc(steps)) + 1, rows);
  }
  const Extended ti = variableColumn->Cell(i), yi = column->Cell(i);
  Extended tNext = 0, yNext = 0;
  // After the last stored row the present point of the integration serves as the next one, so
  // values up to slot.Current can be given.
  if (i == rows) {
    tNext = slot.Current;
    yNext = main->HasVariable(x) ? main->Var(x).Value : yi;
  } else {
    tNext = variableColumn->Cell(i + 1);
    yNext = column->Cell(i + 1);
  }
  // Between 1.0 and 1.5 with values 4 and 5, t = 1.2 gives 4 + 1 * 0.2 / 0.5 = 4.4. Equal points
  // would divide by zero, so yi is taken.
  result = tNext == ti ? yi : yi + (yNext - yi) * (t - ti) / (tNext - ti);
}

}  // namespace ombrel
