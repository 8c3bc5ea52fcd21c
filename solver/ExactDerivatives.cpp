#include "solver/ExactDerivatives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/ModelRecords.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"

namespace ombrel {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// An operand of a step: a value of the row's steps (from 0), the row's
// constant at place p (-2 - p), or none (b of a step of one operand).
constexpr int32_t kNoOperand = -1;
bool IsStep(int32_t operand) { return operand >= 0; }
int32_t ConstantOperand(size_t place) { return -static_cast<int32_t>(place) - 2; }
size_t ConstantPlace(int32_t operand) { return static_cast<size_t>(-(operand + 2)); }

// x^y where the evaluator takes it without an error and it has a
// derivative: a positive base, or a negative one to a constant integral
// exponent (`yConstant`: y depends on no variable).
bool Power(Extended x, Extended y, bool yConstant, Extended& value, Extended& da, Extended& db) {
  if (x > 0) {
    value = std::pow(x, y);
    da = y * value / x;
    // A constant exponent takes no adjoint: its logarithm would go unread.
    db = yConstant ? 0 : value * std::log(x);
    return true;
  }
  if (x < 0 && yConstant && y == std::trunc(y) && std::fabs(y) < 2147483648.0L) {
    value = std::pow(x, y);
    da = y * value / x;
    db = 0;
    return true;
  }
  return false;
}

// The value of an operation on x and y and its derivatives by each, where the
// evaluator takes it without an error and it has a derivative. In line: it is
// most of what a sweep does.
[[gnu::always_inline]] inline bool Binary(int32_t word, Extended x, Extended y, bool yConstant, Extended& value,
                                          Extended& da, Extended& db) {
  switch (word) {
    case owAdd: value = x + y; da = 1; db = 1; return true;
    case owSubtract: value = x - y; da = 1; db = -1; return true;
    case owMultiply: value = x * y; da = y; db = x; return true;
    case owDivide:
      if (y == 0) return false;
      value = x / y;
      da = 1 / y;
      db = -value / y;
      return true;
    case owPower: return Power(x, y, yConstant, value, da, db);
    default: return false;
  }
}

bool Function(int32_t opcode, Extended x, Extended& value, Extended& da) {
  const Extended angle = UnitSettings.AngleFactor;
  switch (opcode) {
    case owNegate: value = -x; da = -1; return true;
    case opExp: value = std::exp(x); da = value; return true;
    case opLn:
      if (x <= 0) return false;
      value = std::log(x);
      da = 1 / x;
      return true;
    case opLog10:
      if (x <= 0) return false;
      value = std::log10(x);
      da = 1 / (x * std::numbers::ln10_v<Extended>);
      return true;
    case opSqrt:
      if (x <= 0) return false;
      value = std::sqrt(x);
      da = 0.5L / value;
      return true;
    case opSin: value = std::sin(x * angle); da = angle * std::cos(x * angle); return true;
    case opCos: value = std::cos(x * angle); da = -angle * std::sin(x * angle); return true;
    case opTan: value = std::tan(x * angle); da = angle * (1 + value * value); return true;
    case opAbs:
      if (x == 0) return false;
      value = std::fabs(x);
      da = x > 0 ? 1 : -1;
      return true;
    case opArcTan: value = std::atan(x) / angle; da = 1 / ((1 + x * x) * angle); return true;
    case opSinh: value = std::sinh(x); da = std::cosh(x); return true;
    case opCosh: value = std::cosh(x); da = std::sinh(x); return true;
    case opTanh: value = std::tanh(x); da = 1 - value * value; return true;
    default: return false;
  }
}

// SUM or PRODUCT of n values as the evaluator forms it, from the last value
// to the first; with `partials`, the derivative by each value (a product's
// from the products before and after it).
Extended ListValue(bool product, const Extended* values, int32_t n, Extended* partials) {
  Extended value = product ? 1 : 0;
  for (int32_t k = n; k-- > 0;) value = product ? value * values[k] : value + values[k];
  if (partials) {
    Extended before = 1;
    for (int32_t k = 0; k < n; ++k) {
      partials[k] = product ? before : 1;
      if (product) before *= values[k];
    }
    if (product) {
      Extended after = 1;
      for (int32_t k = n; k-- > 0;) {
        partials[k] *= after;
        after *= values[k];
      }
    }
  }
  return value;
}

// The work areas of a sweep, kept from row to row and grown only.
struct TSweepWork {
  std::vector<Extended> values, da, db, adjoint;
  std::vector<Extended> listValues, partials;  // of the lists' operands
  std::vector<uint32_t> listed;                // by variable: the sweep that listed it
  uint32_t sweep = 0;
  // The recording's stack: each value and the operand it is.
  std::vector<Extended> stackValues;
  std::vector<int32_t> stackOperands;
};

TSweepWork work;

template <class T>
T* Room(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size);
  return v.data();
}

// The tape of one row at a time, for ResidualGradient.
TGradientTape oneRow;

bool Allowed(int32_t word) {
  switch (word) {
    case tgConstant: case tgVariable:
    case owArgSeparator: case owAdd: case owSubtract: case owEquals: case owMultiply: case owDivide:
    case owNegate: case owPower:
    case opIndexSumStart: case opIndexProductStart: case opIndexEnd:
    case opListFunction:
    case opExp: case opLog10: case opLn: case opSin: case opCos: case opTan: case opSqrt: case opAbs:
    case opArcTan: case opSinh: case opCosh: case opTanh:
      return true;
    default: return false;
  }
}

}  // namespace

bool HasDifferentiableCode(const TProgramUnitRec& unit, const TEquationRec& equation) {
  if (unit.ComplexMode != 0 || equation.Code.empty()) return false;
  const std::vector<int32_t>& code = equation.Code;
  for (size_t pc = 0; pc < code.size(); ++pc) {
    if (!Allowed(code[pc])) return false;
    if (code[pc] == tgVariable && (++pc >= code.size() || !unit.HasVariable(code[pc]))) return false;
  }
  return true;
}

bool ResidualGradient(const TProgramUnitRec& unit, const TEquationRec& equation,
                      std::vector<Extended>& gradient, std::vector<int32_t>& variables) {
  oneRow.Clear();
  const int32_t row = oneRow.Record(unit, equation);
  return row >= 0 && oneRow.Gradient(row, unit, gradient, variables);
}

void TGradientTape::Clear() {
  steps_.clear();
  constants_.clear();
  operands_.clear();
  rows_.clear();
}

int32_t TGradientTape::Record(const TProgramUnitRec& unit, const TEquationRec& equation) {
  if (rows_.empty()) rows_.push_back({0, 0, 0});
  const TRowStart start = rows_.back();
  // What a row that was not taken (or met no memory) left behind goes.
  steps_.resize(At(start.steps));
  constants_.resize(At(start.constants));
  operands_.resize(At(start.operands));
  const std::vector<int32_t>& code = equation.Code;
  const size_t count = code.size();
  // Every word leaves at most one value ("=" with its divisor two).
  Extended* const values = Room(work.stackValues, count + 2);
  int32_t* const operands = Room(work.stackOperands, count + 2);
  int32_t sp = 0;
  const auto constant = [&](Extended value) {
    constants_.push_back(value);
    return ConstantOperand(constants_.size() - 1 - At(start.constants));
  };
  const auto step = [&](const TStep& s) {
    steps_.push_back(s);
    return static_cast<int32_t>(steps_.size()) - 1 - start.steps;
  };
  // The operation on the top value (and the one below it): worked out now
  // when it depends on no variable, else a step; the value of a step is the
  // sweep's to know, and nothing here reads it.
  const auto apply = [&](int32_t word, int32_t arity) {
    if (sp < arity) return false;
    const Extended x = values[sp - arity + 1], y = arity == 2 ? values[sp] : 0;
    const int32_t a = operands[sp - arity + 1], b = arity == 2 ? operands[sp] : kNoOperand;
    sp -= arity - 1;
    values[sp] = 0;
    if (!IsStep(a) && !IsStep(b)) {
      Extended da = 0, db = 0;
      operands[sp] = kNoOperand;
      return arity == 2 ? Binary(word, x, y, true, values[sp], da, db) : Function(word, x, values[sp], da);
    }
    const int32_t ca = IsStep(a) ? a : constant(x);
    const int32_t cb = arity == 1 || IsStep(b) ? b : constant(y);
    operands[sp] = step({word, ca, cb, 0});
    return true;
  };
  size_t next = 0;
  Extended divisor = 0;
  int32_t divisorOperand = kNoOperand;
  bool divided = false, equals = false, ok = true;
  for (size_t pc = 0; pc < count && ok; ++pc) {
    const int32_t word = code[pc];
    switch (word) {
      case tgConstant:
        if (next >= equation.Constants.size()) return -1;
        values[++sp] = equation.Constants[next++];
        operands[sp] = kNoOperand;
        break;
      case tgVariable: {
        if (pc + 1 >= count || !unit.HasVariable(code[pc + 1])) return -1;
        const int32_t v = code[++pc];
        values[++sp] = 0;
        operands[sp] = step({tgVariable, v, kNoOperand, 0});
        break;
      }
      case owAdd: case owSubtract: case owMultiply: case owPower: ok = apply(word, 2); break;
      case owDivide:
        // A right-hand side that ends in a division: the evaluator takes the
        // residual times the divisor.
        if (pc + 2 == count && !Preferences.NoEnhancedConvergence && sp > 0) {
          divided = true;
          divisor = values[sp];
          divisorOperand = operands[sp];
        }
        ok = apply(word, 2);
        break;
      case owNegate: ok = apply(word, 1); break;
      case owEquals:
        if (equals) return -1;
        equals = true;
        ok = apply(owSubtract, 2);
        if (ok && divided) {
          values[++sp] = divisor;
          operands[sp] = divisorOperand;
          ok = apply(owMultiply, 2);
        }
        break;
      case opListFunction: {
        // The list forms (s, values..., n) of SUM and PRODUCT.
        if (sp < 1 || IsStep(operands[sp])) return -1;
        const Extended n = values[sp];
        if (n < 1 || n != std::trunc(n) || n + 1 > static_cast<Extended>(sp - 1)) return -1;
        const int32_t listed = static_cast<int32_t>(n);
        const int32_t from = sp - listed;  // the first value's slot
        const Extended sub = values[from - 1];
        const int32_t list = std::fabs(sub) < 100 ? static_cast<int32_t>(std::lrint(sub)) : 0;
        if (IsStep(operands[from - 1]) || (list != lcSum && list != lcProduct)) return -1;
        const bool product = list == lcProduct;
        const Extended value = ListValue(product, values + from, listed, nullptr);
        const bool variable = std::any_of(operands + from, operands + sp, [](int32_t o) { return IsStep(o); });
        sp = from - 1;
        values[sp] = value;
        operands[sp] = kNoOperand;
        if (!variable) break;
        const int32_t first = static_cast<int32_t>(operands_.size()) - start.operands;
        for (int32_t k = 0; k < listed; ++k)
          operands_.push_back(IsStep(operands[from + k]) ? operands[from + k] : constant(values[from + k]));
        operands[sp] = step({opListFunction, first, listed, product ? 1 : 0});
        break;
      }
      case owArgSeparator: case opIndexSumStart: case opIndexProductStart: case opIndexEnd: break;
      default:
        ok = word >= opExp && word <= opTanh && apply(word, 1);
        break;
    }
  }
  if (!ok || sp != 1) return -1;
  // A row of constants alone keeps no step: it has no derivative to give.
  if (!IsStep(operands[1])) {
    if (!std::isfinite(values[1])) return -1;
    steps_.resize(At(start.steps));
    constants_.resize(At(start.constants));
    operands_.resize(At(start.operands));
  }
  rows_.push_back({static_cast<int32_t>(steps_.size()), static_cast<int32_t>(constants_.size()),
                   static_cast<int32_t>(operands_.size())});
  return static_cast<int32_t>(rows_.size()) - 2;
}

bool TGradientTape::Gradient(int32_t row, const TProgramUnitRec& unit, std::vector<Extended>& gradient,
                             std::vector<int32_t>& variables) const {
  const TRowStart& start = rows_[At(row)];
  const TRowStart& end = rows_[At(row) + 1];
  const size_t count = At(end.steps - start.steps);
  if (count == 0) return true;
  const TStep* const steps = steps_.data() + start.steps;
  const Extended* const constants = constants_.data() + start.constants;
  const int32_t* const listOperands = operands_.data() + start.operands;
  const size_t listed = At(end.operands - start.operands);
  Extended* const values = Room(work.values, count);
  Extended* const das = Room(work.da, count);
  Extended* const dbs = Room(work.db, count);
  Extended* const listValues = Room(work.listValues, listed);
  Extended* const partials = Room(work.partials, listed);
  const auto value = [&](int32_t operand) { return IsStep(operand) ? values[operand] : constants[ConstantPlace(operand)]; };

  // The forward sweep.
  for (size_t k = 0; k < count; ++k) {
    const TStep& s = steps[k];
    bool ok = true;
    if (s.word == tgVariable) {
      values[k] = unit.Var(s.a).Value;
    } else if (s.word == opListFunction) {
      for (int32_t j = 0; j < s.b; ++j) listValues[At(s.a + j)] = value(listOperands[s.a + j]);
      values[k] = ListValue(s.product != 0, listValues + s.a, s.b, partials + s.a);
    } else if (s.b != kNoOperand) {
      ok = Binary(s.word, value(s.a), value(s.b), !IsStep(s.b), values[k], das[k], dbs[k]);
    } else {
      ok = Function(s.word, value(s.a), values[k], das[k]);
    }
    if (!ok) return false;
  }
  if (!std::isfinite(values[count - 1])) return false;

  // The reverse sweep: each value hands its adjoint to its operands.
  Extended* const adjoints = Room(work.adjoint, count);
  std::fill(adjoints, adjoints + count, 0);
  adjoints[count - 1] = 1;
  if (work.listed.size() < gradient.size()) work.listed.resize(gradient.size(), 0);
  if (++work.sweep == 0) {
    std::fill(work.listed.begin(), work.listed.end(), 0);
    work.sweep = 1;
  }
  const size_t first = variables.size();
  for (size_t k = count; k-- > 0;) {
    const Extended adjoint = adjoints[k];
    if (adjoint == 0) continue;
    const TStep& s = steps[k];
    if (s.word == tgVariable) {
      if (work.listed[At(s.a)] != work.sweep) {
        work.listed[At(s.a)] = work.sweep;
        variables.push_back(s.a);
      }
      gradient[At(s.a)] += adjoint;
    } else if (s.word == opListFunction) {
      for (int32_t j = 0; j < s.b; ++j) {
        if (const int32_t operand = listOperands[s.a + j]; IsStep(operand))
          adjoints[At(operand)] += adjoint * partials[At(s.a + j)];
      }
    } else {
      if (IsStep(s.a)) adjoints[At(s.a)] += adjoint * das[k];
      if (IsStep(s.b)) adjoints[At(s.b)] += adjoint * dbs[k];
    }
  }
  for (size_t k = first; k < variables.size(); ++k) {
    if (!std::isfinite(gradient[At(variables[k])])) return false;
  }
  return true;
}

}  // namespace ombrel
