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

enum class TNodeKind : uint8_t { Constant, Variable, Add, Subtract, Multiply, Divide, Negate, Power, Function, Sum, Product };

// One value of the forward sweep: what made it, from which values, and the
// derivative of the value by each operand (a, b), or for SUM and PRODUCT the
// operands apart in `operands` from `first` on.
struct TNode {
  TNodeKind kind;
  bool variable;       // depends on a variable
  int32_t a = -1, b = -1;
  Extended value = 0;
  Extended da = 0, db = 0;
};

struct TTape {
  std::vector<TNode> nodes;
  std::vector<int32_t> stack;
  std::vector<int32_t> operands;
  std::vector<Extended> partials;  // of each operand of a SUM or PRODUCT
  std::vector<Extended> adjoint;
  std::vector<uint32_t> listed;    // by variable: the sweep that listed it
  uint32_t sweep = 0;
};

TTape tape;

int32_t Push(const TNode& node) {
  tape.nodes.push_back(node);
  const int32_t id = static_cast<int32_t>(tape.nodes.size()) - 1;
  tape.stack.push_back(id);
  return id;
}

bool Pop(int32_t& id) {
  if (tape.stack.empty()) return false;
  id = tape.stack.back();
  tape.stack.pop_back();
  return true;
}

const TNode& N(int32_t id) { return tape.nodes[At(id)]; }

bool Binary(TNodeKind kind) {
  int32_t a = 0, b = 0;
  if (!Pop(b) || !Pop(a)) return false;
  const Extended x = N(a).value, y = N(b).value;
  TNode n{kind, N(a).variable || N(b).variable, a, b};
  switch (kind) {
    case TNodeKind::Add: n.value = x + y; n.da = 1; n.db = 1; break;
    case TNodeKind::Subtract: n.value = x - y; n.da = 1; n.db = -1; break;
    case TNodeKind::Multiply: n.value = x * y; n.da = y; n.db = x; break;
    case TNodeKind::Divide:
      if (y == 0) return false;
      n.value = x / y;
      n.da = 1 / y;
      n.db = -n.value / y;
      break;
    case TNodeKind::Power: {
      // Where the evaluator takes the power without an error and the power
      // has a derivative: a positive base, or a negative one to a constant
      // integral exponent.
      if (x > 0) {
        n.value = std::pow(x, y);
        n.da = y * n.value / x;
        n.db = n.value * std::log(x);
      } else if (x < 0 && !N(b).variable && y == std::trunc(y) && std::fabs(y) < 2147483648.0L) {
        n.value = std::pow(x, y);
        n.da = y * n.value / x;
      } else {
        return false;
      }
      break;
    }
    default: return false;
  }
  Push(n);
  return true;
}

bool Function(int32_t opcode) {
  int32_t a = 0;
  if (!Pop(a)) return false;
  const Extended x = N(a).value;
  const Extended angle = UnitSettings.AngleFactor;
  TNode n{TNodeKind::Function, N(a).variable, a};
  switch (opcode) {
    case opExp: n.value = std::exp(x); n.da = n.value; break;
    case opLn:
      if (x <= 0) return false;
      n.value = std::log(x);
      n.da = 1 / x;
      break;
    case opLog10:
      if (x <= 0) return false;
      n.value = std::log10(x);
      n.da = 1 / (x * std::numbers::ln10_v<Extended>);
      break;
    case opSqrt:
      if (x <= 0) return false;
      n.value = std::sqrt(x);
      n.da = 0.5L / n.value;
      break;
    case opSin: n.value = std::sin(x * angle); n.da = angle * std::cos(x * angle); break;
    case opCos: n.value = std::cos(x * angle); n.da = -angle * std::sin(x * angle); break;
    case opTan: n.value = std::tan(x * angle); n.da = angle * (1 + n.value * n.value); break;
    case opAbs:
      if (x == 0) return false;
      n.value = std::fabs(x);
      n.da = x > 0 ? 1 : -1;
      break;
    case opArcTan: n.value = std::atan(x) / angle; n.da = 1 / ((1 + x * x) * angle); break;
    case opSinh: n.value = std::sinh(x); n.da = std::cosh(x); break;
    case opCosh: n.value = std::cosh(x); n.da = std::sinh(x); break;
    case opTanh: n.value = std::tanh(x); n.da = 1 - n.value * n.value; break;
    default: return false;
  }
  Push(n);
  return true;
}

// The list forms (s, values..., n) of SUM and PRODUCT.
bool List() {
  int32_t countNode = 0;
  if (!Pop(countNode) || N(countNode).variable) return false;
  const Extended count = N(countNode).value;
  if (count < 1 || count != std::trunc(count) || count + 1 > static_cast<Extended>(tape.stack.size())) return false;
  const size_t n = static_cast<size_t>(count);
  const size_t from = tape.stack.size() - n;
  const int32_t codeNode = tape.stack[from - 1];
  const Extended sub = N(codeNode).value;
  const int32_t code = std::fabs(sub) < 100 ? static_cast<int32_t>(std::lrint(sub)) : 0;
  if (N(codeNode).variable || (code != lcSum && code != lcProduct)) return false;
  const bool product = code == lcProduct;
  TNode node{product ? TNodeKind::Product : TNodeKind::Sum, false};
  node.a = static_cast<int32_t>(tape.operands.size());
  node.b = static_cast<int32_t>(n);
  // A product's partials come from the products before and after each value.
  Extended before = 1;
  for (size_t k = 0; k < n; ++k) {
    const int32_t id = tape.stack[from + k];
    tape.operands.push_back(id);
    tape.partials.push_back(product ? before : 1);
    node.variable = node.variable || N(id).variable;
    before = product ? before * N(id).value : before + N(id).value;
  }
  node.value = before;
  if (product) {
    Extended after = 1;
    for (size_t k = n; k-- > 0;) {
      tape.partials[At(node.a) + k] *= after;
      after *= N(tape.operands[At(node.a) + k]).value;
    }
  }
  tape.stack.resize(from - 1);
  Push(node);
  return true;
}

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
  tape.nodes.clear();
  tape.stack.clear();
  tape.operands.clear();
  tape.partials.clear();
  const std::vector<int32_t>& code = equation.Code;
  const size_t count = code.size();
  size_t constant = 0;
  int32_t divisor = -1;
  bool equals = false, ok = true;
  for (size_t pc = 0; pc < count && ok; ++pc) {
    const int32_t word = code[pc];
    switch (word) {
      case tgConstant:
        if (constant >= equation.Constants.size()) return false;
        Push({TNodeKind::Constant, false, -1, -1, equation.Constants[constant++]});
        break;
      case tgVariable: {
        if (pc + 1 >= count || !unit.HasVariable(code[pc + 1])) return false;
        const int32_t v = code[++pc];
        Push({TNodeKind::Variable, true, v, -1, unit.Var(v).Value});
        break;
      }
      case owAdd: ok = Binary(TNodeKind::Add); break;
      case owSubtract: ok = Binary(TNodeKind::Subtract); break;
      case owMultiply: ok = Binary(TNodeKind::Multiply); break;
      case owDivide:
        // A right-hand side that ends in a division: the evaluator takes the
        // residual times the divisor.
        if (pc + 2 == count && !Preferences.NoEnhancedConvergence && !tape.stack.empty()) divisor = tape.stack.back();
        ok = Binary(TNodeKind::Divide);
        break;
      case owPower: ok = Binary(TNodeKind::Power); break;
      case owNegate: {
        int32_t a = 0;
        if (!Pop(a)) return false;
        Push({TNodeKind::Negate, N(a).variable, a, -1, -N(a).value, -1});
        break;
      }
      case owEquals:
        if (equals) return false;
        equals = true;
        ok = Binary(TNodeKind::Subtract);
        if (ok && divisor >= 0) {
          tape.stack.push_back(divisor);
          ok = Binary(TNodeKind::Multiply);
        }
        break;
      case opListFunction: ok = List(); break;
      case owArgSeparator: case opIndexSumStart: case opIndexProductStart: case opIndexEnd: break;
      default:
        ok = word >= opExp && word <= opTanh && Function(word);
        break;
    }
  }
  if (!ok || tape.stack.size() != 1 || !std::isfinite(N(tape.stack.back()).value)) return false;

  // The reverse sweep: each value hands its adjoint to its operands.
  tape.adjoint.assign(tape.nodes.size(), 0);
  tape.adjoint[At(tape.stack.back())] = 1;
  if (tape.listed.size() < gradient.size()) tape.listed.resize(gradient.size(), 0);
  if (++tape.sweep == 0) {
    std::fill(tape.listed.begin(), tape.listed.end(), 0);
    tape.sweep = 1;
  }
  const size_t first = variables.size();
  for (size_t k = tape.nodes.size(); k-- > 0;) {
    const TNode& n = tape.nodes[k];
    const Extended adjoint = tape.adjoint[k];
    if (adjoint == 0 || !n.variable) continue;
    switch (n.kind) {
      case TNodeKind::Constant: break;
      case TNodeKind::Variable:
        if (tape.listed[At(n.a)] != tape.sweep) {
          tape.listed[At(n.a)] = tape.sweep;
          variables.push_back(n.a);
        }
        gradient[At(n.a)] += adjoint;
        break;
      case TNodeKind::Sum:
      case TNodeKind::Product:
        for (int32_t j = 0; j < n.b; ++j)
          tape.adjoint[At(tape.operands[At(n.a + j)])] += adjoint * tape.partials[At(n.a + j)];
        break;
      default:
        tape.adjoint[At(n.a)] += adjoint * n.da;
        if (n.b >= 0) tape.adjoint[At(n.b)] += adjoint * n.db;
        break;
    }
  }
  for (size_t k = first; k < variables.size(); ++k) {
    if (!std::isfinite(gradient[At(variables[k])])) return false;
  }
  return true;
}

}  // namespace ombrel
