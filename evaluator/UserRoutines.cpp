#include "evaluator/UserRoutines.h"

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/LookupFunctions.h"
#include "evaluator/RunTimeChecks.h"

namespace ombrel {

int32_t RoutineNesting = 0;

namespace {

constexpr Extended kMissingRoutineValue = 999;

// The number of leading arguments of `list` whose elements add up to `elements`.
int32_t ArgumentsCovering(const TArgListRec& list, int32_t elements) {
  int32_t sum = 0, i = 0;
  while (sum < elements && i < list.ArgumentCount && i < TArgListRec::kMaxArguments) {
    sum += list.WordsPerArgument[static_cast<size_t>(++i)];
  }
  return i;
}

// The call passes arrays of other sizes than the header's: each argument's
// elements fill its declared locals, the rest UnsetValue. False with error 186
// when an argument has more elements than declared.
bool BindArrayArguments(TFuncProcRec& routine, int32_t number, const TArgListRec& call, const Extended* values,
                        int32_t given) {
  const TArgListRec* header = routine.HeaderArgList.get();
  if (!header) return false;
  const int32_t headerInputs = ArgumentsCovering(*header, routine.ParameterCount);
  const int32_t callInputs = ArgumentsCovering(call, given);
  size_t local = 1;
  int32_t taken = 0;
  for (int32_t i = 1; i <= headerInputs; ++i) {
    const int32_t declared = header->WordsPerArgument[static_cast<size_t>(i)];
    const int32_t supplied = i <= callInputs ? call.WordsPerArgument[static_cast<size_t>(i)] : 0;
    if (supplied > declared) {
      ReportArgumentSize(number, call);
      if (ErrorNumber == 0) RaiseError(kErrArrayArgumentSize);
      return false;
    }
    for (int32_t j = 0; j < declared && local < routine.Locals.size(); ++j, ++local) {
      routine.Locals[local]->Value = j < supplied && taken < given ? values[taken++] : UnsetValue;
    }
  }
  return true;
}

// One statement that is not an IF: a GOTO, a label or an assignment. The
// statement to go on with, its Next unless it jumps.
TEquationRec* RunSimpleStatement(TEquationRec* s, TFuncProcRec& routine, int32_t number) {
  const std::vector<int32_t>& code = s->Code;
  if (code.empty()) return s->Next;
  if (code[0] == tgLabel) return s->Side().GotoTarget;
  Extended right = 0;
  const Extended difference = EvaluateAssignment(s, number, right);
  if (ErrorNumber > 0) return nullptr;
  // A $COMMON target (a negative local number) belongs to the main program: it
  // is no local, and the Lookup-cell assignment below refuses it.
  if (code.size() >= 2 && code[0] == tgLocal && code[1] >= 0) {
    const size_t k = static_cast<size_t>(code[1]);
    if (k < routine.Locals.size()) routine.Locals[k]->Value = right;
  } else if (code.size() >= 2 && code[0] == tgConstant && code[1] == tgStringConstant && s->FirstLocal) {
    s->FirstLocal->Value = right;
  } else {
    AssignLookupCell(*s, number, difference);
    if (ErrorNumber > 0) {
      if (!routine.IsLibrary && CurrentProgramUnit) CurrentProgramUnit->LastEquation = s;
      return nullptr;
    }
  }
  return s->Next;
}

// Runs the body from its first statement to its end or the first error.
void RunStatements(TFuncProcRec& routine, int32_t number) {
  TEquationRec* s = routine.FirstStatement;
  while (s && ErrorNumber <= 0) {
    const TIfBranchPair* pair = s->Side().IfBranch.get();
    if (!pair || s->Code.empty() || s->Code[0] == tgLabel) {
      s = RunSimpleStatement(s, routine, number);
      continue;
    }
    const Extended truth = EvaluateCode(s, number);
    if (ErrorNumber > 0) return;
    TEquationRec* branch = truth > 0.9L ? pair->WhenTrue : pair->WhenFalse;
    if (!branch || branch == pair->After) {
      s = pair->After;
      continue;
    }
    // The THEN or ELSE statement goes on after the IF unless it jumps.
    TEquationRec* next = RunSimpleStatement(branch, routine, number);
    s = next == branch->Next ? pair->After : next;
  }
}

}  // namespace

int32_t ResolveCalledFunction(TEvalFrame& f, int32_t number) {
  TArgListRec* site = f.callSite;
  if (!site) {
    RaiseError(kErrRoutineNotFound, std::string());
    return -1;
  }
  f.callSite = site->Next.get();
  auto carriesName = [&](int32_t k) {
    const TFuncProcRec* r = FuncProcAt(k);
    return k >= 1 && k <= FuncProcCount && r && SameTextNoCase(r->UpperName, site->Name);
  };
  if (carriesName(number)) return number;
  if (carriesName(site->Kind)) return site->Kind;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    if (!carriesName(k)) continue;
    site->Kind = k;
    if (f.eq) f.eq->Text.clear();
    return k;
  }
  RaiseError(kErrRoutineNotFound, site->Name);
  return -1;
}

bool SameFunctionArguments(int32_t number) {
  TFuncProcRec* routine = FuncProcAt(number);
  if (!routine) return false;
  const std::vector<TLocalVariableRec>& kept = routine->CachedLocals;
  bool same = !kept.empty() && kept.size() == routine->Locals.size();
  const size_t inputs = static_cast<size_t>(std::max(routine->ParameterCount, 0));
  for (size_t i = 1; same && i <= inputs && i < kept.size(); ++i) same = routine->Locals[i]->Value == kept[i].Value;
  if (same && routine->HasCommonLocals) {
    const TProgramUnitRec* main = MainProgramUnit();
    for (size_t i = 0; same && i < kept.size(); ++i) {
      const int32_t v = -routine->Locals[i]->LocalNumber;
      if (v <= 0) continue;
      same = main && main->HasVariable(v) && main->Var(v).Value == kept[i].Value;
    }
  }
  routine->CacheValid = same ? 1 : 0;
  return same;
}

void SaveFunctionArguments(int32_t number) {
  TFuncProcRec* routine = FuncProcAt(number);
  if (!routine) return;
  std::vector<TLocalVariableRec>& kept = routine->CachedLocals;
  // Records are made once and then only their values change.
  for (size_t i = kept.size(); i < routine->Locals.size(); ++i) kept.push_back(*routine->Locals[i]);
  for (size_t i = 0; i < routine->Locals.size(); ++i) kept[i].Value = routine->Locals[i]->Value;
}

int32_t MapArgumentPosition(int32_t position, const TFuncProcRec& routine, const TArgListRec* call,
                            const TArgListRec* header) {
  if (!call || !header) return position;
  // The call's outputs follow its inputs and the output number; the header's
  // follow its inputs.
  int32_t i = ArgumentsCovering(*call, call->InputCount);
  int32_t j = ArgumentsCovering(*header, routine.ParameterCount);
  int32_t callBefore = 0, headerBefore = 0;
  while (++i <= call->ArgumentCount && ++j <= header->ArgumentCount && i <= TArgListRec::kMaxArguments &&
         j <= TArgListRec::kMaxArguments) {
    const int32_t supplied = call->WordsPerArgument[static_cast<size_t>(i)];
    if (position <= callBefore + supplied) return headerBefore + position - callBefore;
    callBefore += supplied;
    headerBefore += header->WordsPerArgument[static_cast<size_t>(j)];
  }
  return position;
}

void CallUserRoutine(TEvalFrame& f) {
  if (!HasSlots(f, 1)) return;
  const int32_t resolved = IntegerOf(f.s[f.sp]);
  --f.sp;
  const TArgListRec* site = f.callSite;
  const int32_t number = ResolveCalledFunction(f, resolved);
  if (number <= 0) {
    ReturnAtOnce(f, kMissingRoutineValue);
    return;
  }
  TFuncProcRec& routine = *FuncProcAt(number);
  if (RoutineNesting >= kMaxRoutineNesting) {
    RaiseError(kErrRecursion);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const bool procedure = routine.IsProcedure();
  int32_t output = 0;
  if (procedure) {
    if (!HasSlots(f, 1)) return;
    output = IntegerOf(f.s[f.sp]);
    --f.sp;
  }
  const int32_t given = site->InputCount - (procedure ? 1 : 0);
  if (given < 0 || given > f.sp || routine.Locals.empty()) {
    RaiseError(kErrMissingOperator);
    return;
  }
  const Extended* values = f.s + f.sp - given + 1;
  f.sp -= given;
  const int32_t callOutputs = static_cast<int32_t>(site->Words.size()) - site->InputCount;
  const bool direct = given == routine.ParameterCount &&
                      static_cast<size_t>(given) < routine.Locals.size();
  if (direct) {
    for (int32_t i = 0; i < given; ++i) routine.Locals[static_cast<size_t>(i) + 1]->Value = values[i];
  } else if (!BindArrayArguments(routine, number, *site, values, given)) {
    ReturnAtOnce(f, kFailValue);
    return;
  }

  const int32_t caller = f.routine;
  const bool repeat = !routine.UsesRunNumber && SameFunctionArguments(number);
  const uint64_t reportsBefore = WarningReportCount();
  if (!repeat) {
    const TProgramUnitRec* main = MainProgramUnit();
    for (size_t i = static_cast<size_t>(routine.ParameterCount) + 1; i < routine.Locals.size(); ++i) {
      TLocalVariableRec& local = *routine.Locals[i];
      const int32_t v = -local.LocalNumber;
      local.Value = v > 0 && main && main->HasVariable(v) ? main->Var(v).Value : NotDefinedValue;
    }
    ++routine.CallCount;
    routine.Locals[0]->Value = NotDefinedValue;
    ++RoutineNesting;
    RunStatements(routine, number);
    --RoutineNesting;
    CurrentFuncProc = number;
    if (ErrorNumber > 0) {
      // The locals are now those of the failed call.
      routine.CachedLocals.clear();
      ReturnAtOnce(f, kFailValue);
      return;
    }
  }

  Extended result = 0;
  if (!procedure) {
    result = routine.Locals[0]->Value;
    if (result == NotDefinedValue) {
      ErrorHelpContext = kHelpFunctionLocal;
      RaiseError(kErrResultNotSet, routine.Locals[0]->Name);
    }
  } else {
    int32_t position = output;
    if (!direct || (callOutputs != 0 && callOutputs != routine.OutputCount))
      position = MapArgumentPosition(output, routine, site, routine.HeaderArgList.get());
    const size_t k = static_cast<size_t>(routine.ParameterCount) + static_cast<size_t>(position);
    if (position < 1 || position > routine.OutputCount || k >= routine.Locals.size()) {
      RaiseError(kErrMissingOperator);
    } else {
      result = routine.Locals[k]->Value;
      if (result == NotDefinedValue) {
        ErrorHelpContext = kHelpProcedures;
        RaiseError(kErrOutputNotSet, routine.Locals[k]->Name, routine.Name);
      }
    }
  }
  if (ErrorNumber > 0) {
    routine.CachedLocals.clear();
    ReturnAtOnce(f, kFailValue);
    return;
  }
  // A run that warned is not answered from its arguments: the solver drops
  // the warnings of every rejected iterate, and a run skipped would not give
  // its warnings back.
  if (WarningReportCount() != reportsBefore) routine.CachedLocals.clear();
  else if (!repeat) SaveFunctionArguments(number);
  f.s[++f.sp] = result;
  CurrentFuncProc = caller;
}

}  // namespace ombrel
