#include "solver/AutomaticUnits.h"

#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"

namespace ombrel {

namespace {

bool HasUserUnits(const TVariableRec& v) { return !v.Units.empty() && !v.AutoUnits; }

// The variable operands of the code, in order.
std::vector<int32_t> VariableOperands(const std::vector<int32_t>& code) {
  std::vector<int32_t> operands;
  for (size_t i = 0; i < code.size();) {
    if ((code[i] == tgVariable || code[i] == tgImaginaryPart) && i + 1 < code.size()) {
      operands.push_back(code[i + 1]);
      i += 2;
    } else {
      i += TakesOperandWord(code[i]) ? 2 : 1;
    }
  }
  return operands;
}

// The last word before the final "=" that is not an operand word; 0 for none.
int32_t LastWordBeforeEquals(const std::vector<int32_t>& code) {
  int32_t last = 0;
  for (size_t i = 0; i + 1 < code.size();) {
    last = code[i];
    i += TakesOperandWord(code[i]) ? 2 : 1;
  }
  return last;
}

// A = B, A = B + ... or A = B ... - ...: A takes B's units.
bool CopyRule(TProgramUnitRec& unit, const TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  if (code.size() < 5 || code[0] != tgVariable || code[2] != tgVariable) return false;
  if (VariableOperands(code).size() != 2) return false;
  const bool alone = code.size() == 5;
  const int32_t lastOperator = LastWordBeforeEquals(code);
  if (!alone && lastOperator != owAdd && lastOperator != owSubtract) return false;
  if (!unit.HasVariable(code[1]) || !unit.HasVariable(code[3])) return false;
  TVariableRec& a = unit.Var(code[1]);
  if (HasUserUnits(a)) return false;
  a.Units = unit.Var(code[3]).Units;
  a.AutoUnits = 1;
  return true;
}

// The upper-case name of the property function of opcode and sub-code.
std::string PropertyFunctionName(int32_t opcode, int32_t subCode) {
  for (int32_t k = 1; k <= kPropertyFunctionCount; ++k) {
    const TFunctionCatalogRec* rec = PropertyFunctionCatalog[static_cast<size_t>(k)];
    // The catalogue holds its names in upper case.
    if (rec && rec->Opcode == opcode && rec->SubCode == subCode) return rec->Name;
  }
  return std::string();
}

bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

enum class TPropertyOutcome { NotApplicable, Given, GivenTryNext };

// X = property function(...): the unit of the property in the current settings.
TPropertyOutcome PropertyRule(TVariableRec& v, int32_t solvedVariable, const TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  if (code.size() < 3 || code[0] != tgVariable || code[1] != solvedVariable) return TPropertyOutcome::NotApplicable;
  const int32_t opcode = LastWordBeforeEquals(code);
  // The family's sub-code is the call's first argument, the equation's first constant.
  const int32_t subCode =
      code[2] == tgConstant && !eq.Constants.empty() ? static_cast<int32_t>(RoundHalfEven(eq.Constants[0])) : 0;
  int32_t kind = 0;
  std::string text;
  switch (opcode) {
    case opTemperature:
    case opWetBulb:
    case opDewPoint: kind = qkTemperature; break;
    case opPressure: kind = qkPressure; break;
    case opEnthalpy:
    case opIntEnergy: kind = qkEnthalpy; break;
    case opEntropy: kind = qkEntropy; break;
    case opVolume: kind = qkVolume; break;
    case opDensity: kind = qkDensity; break;
    case opTransportFamily: {
      const std::string name = PropertyFunctionName(opcode, subCode);
      if (Contains(name, "VISCOSITY")) kind = qkViscosity;
      else if (Contains(name, "CONDUCTIVITY")) kind = qkConductivity;
      else if (Contains(name, "SURFACETENSION")) kind = qkSurfaceTension;
      else if (Contains(name, "SPECHEAT") || Contains(name, "CP") || Contains(name, "CV")) kind = qkEntropy;
      else if (Contains(name, "VOLEXPCOEF")) text = EnglishUnits(UnitSettings) ? "1/R" : "1/K";
      else if (Contains(name, "SOUNDSPEED")) kind = qkVelocity;
      else if (Contains(name, "FUGACITY")) kind = qkPressure;
      break;
    }
    case opConstantFamily: {
      const std::string name = PropertyFunctionName(opcode, subCode);
      if (Contains(name, "T_CRIT") || Contains(name, "T_TRIPLE")) kind = qkTemperature;
      else if (Contains(name, "P_CRIT")) kind = qkPressure;
      else if (Contains(name, "V_CRIT")) kind = qkVolume;
      else if (Contains(name, "MOLARMASS")) kind = qkMolarMass;
      else if (Contains(name, "DIPOLE")) text = "Debye";
      break;
    }
    case opSaturationFamily:
      v.Units = UnitLabel(Contains(PropertyFunctionName(opcode, subCode), "T_SAT") ? qkTemperature : qkPressure);
      return TPropertyOutcome::GivenTryNext;
    default: return TPropertyOutcome::NotApplicable;
  }
  if (kind != 0) text = UnitLabel(kind);
  v.Units = text;
  v.AutoUnits = 1;
  return TPropertyOutcome::Given;
}

// variable = CONVERT(from, to), or that times a constant or a variable: the
// target units, held in the last constant as a StringValues index. The plain
// form (9 words) is the one the rule is written for; the word counts given
// with it are those of the two products.
bool ConversionRule(TVariableRec& v, const TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  size_t callAt = 0;
  int32_t after = owMultiply;
  if (code.size() == 9 && eq.Constants.size() == 3) {
    callAt = 7;
    after = owEquals;
  } else if (code.size() == 11 && eq.Constants.size() == 4) {
    callAt = 8;
  } else if (code.size() == 12 && eq.Constants.size() == 3) {
    callAt = 9;
  } else {
    return false;
  }
  if (code[callAt] != opConvert || code[callAt + 1] != after) return false;
  int64_t index = RoundHalfEven(eq.Constants.back());
  if (index > kUnitTextOffset) index -= kUnitTextOffset;
  if (index < 1 || index > StringValueCount()) return false;
  v.Units = GetStringValue(static_cast<int32_t>(index));
  v.AutoUnits = 1;
  return true;
}

}  // namespace

bool ApplyAutomaticUnits(int32_t solvedVariable, const TEquationRec& equation) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->HasVariable(solvedVariable)) return false;
  TVariableRec& v = unit->Var(solvedVariable);
  if (HasUserUnits(v)) return false;
  v.Units.clear();
  v.AutoUnits = 0;
  if (CopyRule(*unit, equation)) return true;
  switch (PropertyRule(v, solvedVariable, equation)) {
    case TPropertyOutcome::Given: return true;
    case TPropertyOutcome::GivenTryNext: return ConversionRule(v, equation) || !v.Units.empty();
    case TPropertyOutcome::NotApplicable: break;
  }
  return ConversionRule(v, equation);
}

}  // namespace ombrel
