#include "core/ProgramUnits.h"

#include <cmath>
#include <new>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Handles.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"

namespace ombrel {

std::vector<std::unique_ptr<TProgramUnitRec>> ProgramUnits;
TProgramUnitRec* CurrentProgramUnit = nullptr;
int32_t CurrentModule = 0;

namespace {
constexpr int32_t kModuleHeaderKind = -20;
}  // namespace

TProgramUnitRec::TProgramUnitRec() {
  StoredValues.fill(UnsetValue);
  ArgumentValues.fill(UnsetValue);
  ClearVarHash(*this);
}

TProgramUnitRec::~TProgramUnitRec() { FreeEquationChain(FirstEquation); }

TProgramUnitRec* MainProgramUnit() { return ProgramUnits.empty() ? nullptr : ProgramUnits[0].get(); }

TProgramUnitRec* ProgramUnitAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(ProgramUnits.size())) return nullptr;
  return ProgramUnits[static_cast<size_t>(index)].get();
}

bool AllocateStructuralArrays(TProgramUnitRec& unit) {
  if (unit.Structure) return true;
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return false;
  }
  try {
    unit.Structure = std::make_unique<TStructuralArrays>();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return false;
  }
  return true;
}

TProgramUnitRec* NewProgramUnit() {
  std::unique_ptr<TProgramUnitRec> unit;
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return nullptr;
  }
  try {
    unit = std::make_unique<TProgramUnitRec>();
    ProgramUnits.reserve(ProgramUnits.size() + 1);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return nullptr;
  }
  unit->UnitIndex = static_cast<int16_t>(ProgramUnits.size());
  unit->LibraryPath = GetMessageText(kMsgMainName);
  if (unit->UnitIndex == 0) {
    unit->Name = GetMessageText(kMsgMainName);
    unit->UpperName = UpperCase(unit->Name);
    unit->TextTo = kMainTextEnd;
    if (!AllocateStructuralArrays(*unit)) return nullptr;
  }
  ProgramUnits.push_back(std::move(unit));
  return ProgramUnits.back().get();
}

TProgramUnitRec* FindOrAddModuleUnit(std::string_view name) {
  const std::string upper = UpperCase(name.substr(0, kNameCapacity));
  TProgramUnitRec* unit = nullptr;
  for (size_t i = 1; i < ProgramUnits.size(); ++i) {
    if (ProgramUnits[i]->UpperName == upper) {
      unit = ProgramUnits[i].get();
      break;
    }
  }
  if (unit) {
    if (!(unit->IsLibrary && !LoadingLibrary)) {
      for (TVariableRec& v : unit->Variables) v.Status = 0;
    }
    if (unit->HeaderArgList) unit->HeaderArgList->Words.clear();
  } else {
    auto header = std::unique_ptr<TArgListRec>(NewRecord<TArgListRec>());
    if (!header) return nullptr;
    unit = NewProgramUnit();
    if (!unit) return nullptr;
    unit->TextFrom = 0;
    unit->TextTo = kOpenModuleTextEnd;
    unit->HeaderRead = 0;
    unit->IntegrationVarCount = 0;
    unit->IsLibrary = LoadingLibrary ? 1 : 0;
    unit->UnknownCount = 0;
    header->Name = CutTo(name, kNameCapacity);
    header->Kind = kModuleHeaderKind;
    unit->HeaderArgList = std::move(header);
  }
  AddSearchFolder(DefaultFolder);
  for (const std::string& folder : UserLibraryFolders) AddSearchFolder(folder);
  return unit;
}

void StringVarText(std::string_view name, int32_t routine, std::string& text) {
  text = CutTo(name, kNameCapacity);
  if (name.size() <= 1 || name.back() != '$') return;
  Extended value = 0;
  if (routine != 0) {
    int32_t position;
    FindLocalVariable(name, routine, position, value);
  } else if (int32_t index = FindVariable(name); index > 0) {
    value = CurrentProgramUnit->Var(index).Value;
  }
  // Entry 1 is the placeholder "??": only real texts replace the name.
  if (!(value >= 1 && value <= static_cast<Extended>(StringValueCount()) + 1)) return;
  int64_t entry = RoundHalfEven(value);
  if (entry >= 2 && entry <= StringValueCount()) {
    text = CutTo(GetStringValue(static_cast<int32_t>(entry)), kNameCapacity);
  }
}

}  // namespace ombrel
