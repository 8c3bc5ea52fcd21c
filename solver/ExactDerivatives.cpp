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

// A value of the forward sweep that depends on a variable, with the
// derivative of the value by each operand node (a, b; -1 for a constant,
// whose derivative nobody asks for); a variable's number in `a`; for SUM and
// PRODUCT its operands and their partials apart from `a` on, `b` of them.
// Constants and what is made of constants alone take no node: the reverse
// sweep would hand them an adjoint and never read it.
enum class TNodeKind : uint8_t { Variable, Operation, List };

struct TNode {
  int32_t a, b;
  TNodeKind kind;
  Extended da, db;
};

constexpr int32_t kConstant = -1;

// Kept from row to row and grown only, so that a sweep allocates nothing:
// every word makes at most one node and one stack value ("=" with its divisor
// two), so room for the words and one more is enough.
struct TTape {
  std::vector<TNode> nodes;
  std::vector<Extended> values;    // the stack: each value and its node
  std::vector<int32_t> valueNodes;
  std::vector<int32_t> operands;
  std::vector<Extended> partials;  // of each operand of a SUM or PRODUCT
  std::vector<Extended> adjoint;
  std::vector<uint32_t> listed;    // by variable: the sweep that listed it
  uint32_t sweep = 0;
};

TTape tape;

// The forward sweep over one row's code, on the tape's storage; the stack is
// used from slot 1.
class TForwardSweep {
 public:
  explicit TForwardSweep(size_t words) {
    const size_t room = words + 2;
    if (tape.nodes.size() < room) tape.nodes.resize(room);
    if (tape.values.size() < room) tape.values.resize(room);
    if (tape.valueNodes.size() < room) tape.valueNodes.resize(room);
    if (tape.operands.size() < room) tape.operands.resize(room);
    if (tape.partials.size() < room) tape.partials.resize(room);
    nodes_ = tape.nodes.data();
    values_ = tape.values.data();
    valueNodes_ = tape.valueNodes.data();
  }

  int32_t Depth() const { return sp_; }
  int32_t NodeCount() const { return count_; }
  Extended TopValue() const { return values_[sp_]; }
  int32_t TopNode() const { return valueNodes_[sp_]; }

  void PushConstant(Extended value) { Push(value, kConstant); }
  void PushVariable(int32_t v, Extended value) { Push(value, NewNode({v, kConstant, TNodeKind::Variable, 0, 0})); }
  void PushValue(Extended value, int32_t node) { Push(value, node); }
  bool Binary(int32_t word);
  bool Negate();
  bool Function(int32_t opcode);
  bool List();

 private:
  void Push(Extended value, int32_t node) {
    ++sp_;
    values_[sp_] = value;
    valueNodes_[sp_] = node;
  }
  int32_t NewNode(const TNode& node) {
    nodes_[count_] = node;
    return count_++;
  }
  // The value made from the operand nodes a and b (either may be a constant).
  void PushResult(Extended value, int32_t a, int32_t b, Extended da, Extended db) {
    Push(value, a == kConstant && b == kConstant ? kConstant : NewNode({a, b, TNodeKind::Operation, da, db}));
  }

  TNode* nodes_;
  Extended* values_;
  int32_t* valueNodes_;
  int32_t sp_ = 0, count_ = 0;
  int32_t listed_ = 0;  // the lists' operands so far
};

bool TForwardSweep::Binary(int32_t word) {
  if (sp_ < 2) return false;
  const Extended x = values_[sp_ - 1], y = values_[sp_];
  const int32_t a = valueNodes_[sp_ - 1], b = valueNodes_[sp_];
  sp_ -= 2;
  switch (word) {
    case owAdd: PushResult(x + y, a, b, 1, 1); break;
    case owSubtract: PushResult(x - y, a, b, 1, -1); break;
    case owMultiply: PushResult(x * y, a, b, y, x); break;
    case owDivide: {
      if (y == 0) return false;
      const Extended value = x / y;
      PushResult(value, a, b, 1 / y, -value / y);
      break;
    }
    case owPower: {
      // Where the evaluator takes the power without an error and the power
      // has a derivative: a positive base, or a negative one to a constant
      // integral exponent.
      if (x > 0) {
        const Extended value = std::pow(x, y);
        PushResult(value, a, b, y * value / x, value * std::log(x));
      } else if (x < 0 && b == kConstant && y == std::trunc(y) && std::fabs(y) < 2147483648.0L) {
        const Extended value = std::pow(x, y);
        PushResult(value, a, b, y * value / x, 0);
      } else {
        return false;
      }
      break;
    }
    default: return false;
  }
  return true;
}

bool TForwardSweep::Negate() {
  if (sp_ < 1) return false;
  const Extended x = values_[sp_];
  const int32_t a = valueNodes_[sp_];
  --sp_;
  PushResult(-x, a, kConstant, -1, 0);
  return true;
}

bool TForwardSweep::Function(int32_t opcode) {
  if (sp_ < 1) return false;
  const Extended x = values_[sp_];
  const int32_t a = valueNodes_[sp_];
  const Extended angle = UnitSettings.AngleFactor;
  Extended value = 0, da = 0;
  switch (opcode) {
    case opExp: value = std::exp(x); da = value; break;
    case opLn:
      if (x <= 0) return false;
      value = std::log(x);
      da = 1 / x;
      break;
    case opLog10:
      if (x <= 0) return false;
      value = std::log10(x);
      da = 1 / (x * std::numbers::ln10_v<Extended>);
      break;
    case opSqrt:
      if (x <= 0) return false;
      value = std::sqrt(x);
      da = 0.5L / value;
      break;
    case opSin: value = std::sin(x * angle); da = angle * std::cos(x * angle); break;
    case opCos: value = std::cos(x * angle); da = -angle * std::sin(x * angle); break;
    case opTan: value = std::tan(x * angle); da = angle * (1 + value * value); break;
    case opAbs:
      if (x == 0) return false;
      value = std::fabs(x);
      da = x > 0 ? 1 : -1;
      break;
    case opArcTan: value = std::atan(x) / angle; da = 1 / ((1 + x * x) * angle); break;
    case opSinh: value = std::sinh(x); da = std::cosh(x); break;
    case opCosh: value = std::cosh(x); da = std::sinh(x); break;
    case opTanh: value = std::tanh(x); da = 1 - value * value; break;
    default: return false;
  }
  --sp_;
  PushResult(value, a, kConstant, da, 0);
  return true;
}

// The list forms (s, values..., n) of SUM and PRODUCT.
bool TForwardSweep::List() {
  if (sp_ < 1 || valueNodes_[sp_] != kConstant) return false;
  const Extended count = values_[sp_];
  if (count < 1 || count != std::trunc(count) || count + 1 > static_cast<Extended>(sp_ - 1)) return false;
  const int32_t n = static_cast<int32_t>(count);
  const int32_t from = sp_ - n;  // the first value's slot
  const Extended sub = values_[from - 1];
  const int32_t code = std::fabs(sub) < 100 ? static_cast<int32_t>(std::lrint(sub)) : 0;
  if (valueNodes_[from - 1] != kConstant || (code != lcSum && code != lcProduct)) return false;
  const bool product = code == lcProduct;
  // The value as the evaluator forms it, from the last value to the first; a
  // product's partials from the products before and after each value.
  Extended value = product ? 1 : 0;
  bool variable = false;
  for (int32_t k = n; k-- > 0;) {
    value = product ? value * values_[from + k] : value + values_[from + k];
    variable = variable || valueNodes_[from + k] != kConstant;
  }
  sp_ = from - 2;
  if (!variable) {
    Push(value, kConstant);
    return true;
  }
  int32_t* operands = tape.operands.data() + listed_;
  Extended* partials = tape.partials.data() + listed_;
  Extended before = 1;
  for (int32_t k = 0; k < n; ++k) {
    operands[k] = valueNodes_[from + k];
    partials[k] = product ? before : 1;
    if (product) before *= values_[from + k];
  }
  if (product) {
    Extended after = 1;
    for (int32_t k = n; k-- > 0;) {
      partials[k] *= after;
      after *= values_[from + k];
    }
  }
  Push(value, NewNode({listed_, n, TNodeKind::List, 0, 0}));
  listed_ += n;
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
  const std::vector<int32_t>& code = equation.Code;
  const size_t count = code.size();
  const Extended* const constants = equation.Constants.data();
  const size_t constantCount = equation.Constants.size();
  TForwardSweep sweep(count);
  size_t constant = 0;
  // The divisor of a right-hand side that ends in a division, and its node.
  Extended divisor = 0;
  int32_t divisorNode = kConstant;
  bool divided = false, equals = false, ok = true;
  for (size_t pc = 0; pc < count && ok; ++pc) {
    const int32_t word = code[pc];
    switch (word) {
      case tgConstant:
        if (constant >= constantCount) return false;
        sweep.PushConstant(constants[constant++]);
        break;
      case tgVariable: {
        if (pc + 1 >= count || !unit.HasVariable(code[pc + 1])) return false;
        const int32_t v = code[++pc];
        sweep.PushVariable(v, unit.Var(v).Value);
        break;
      }
      case owAdd: case owSubtract: case owMultiply: case owPower: ok = sweep.Binary(word); break;
      case owDivide:
        // A right-hand side that ends in a division: the evaluator takes the
        // residual times the divisor.
        if (pc + 2 == count && !Preferences.NoEnhancedConvergence && sweep.Depth() > 0) {
          divided = true;
          divisor = sweep.TopValue();
          divisorNode = sweep.TopNode();
        }
        ok = sweep.Binary(word);
        break;
      case owNegate: ok = sweep.Negate(); break;
      case owEquals:
        if (equals) return false;
        equals = true;
        ok = sweep.Binary(owSubtract);
        if (ok && divided) {
          sweep.PushValue(divisor, divisorNode);
          ok = sweep.Binary(owMultiply);
        }
        break;
      case opListFunction: ok = sweep.List(); break;
      case owArgSeparator: case opIndexSumStart: case opIndexProductStart: case opIndexEnd: break;
      default:
        ok = word >= opExp && word <= opTanh && sweep.Function(word);
        break;
    }
  }
  if (!ok || sweep.Depth() != 1 || !std::isfinite(sweep.TopValue())) return false;

  // The reverse sweep: each value hands its adjoint to its operands. A row
  // of constants alone has no node and no derivative.
  const int32_t root = sweep.TopNode();
  if (root == kConstant) return true;
  const size_t nodes = At(sweep.NodeCount());
  if (tape.adjoint.size() < nodes) tape.adjoint.resize(nodes);
  Extended* const adjoints = tape.adjoint.data();
  std::fill(adjoints, adjoints + nodes, 0);
  adjoints[At(root)] = 1;
  if (tape.listed.size() < gradient.size()) tape.listed.resize(gradient.size(), 0);
  if (++tape.sweep == 0) {
    std::fill(tape.listed.begin(), tape.listed.end(), 0);
    tape.sweep = 1;
  }
  const TNode* const tapeNodes = tape.nodes.data();
  const size_t first = variables.size();
  for (size_t k = nodes; k-- > 0;) {
    const Extended adjoint = adjoints[k];
    if (adjoint == 0) continue;
    const TNode& n = tapeNodes[k];
    switch (n.kind) {
      case TNodeKind::Variable:
        if (tape.listed[At(n.a)] != tape.sweep) {
          tape.listed[At(n.a)] = tape.sweep;
          variables.push_back(n.a);
        }
        gradient[At(n.a)] += adjoint;
        break;
      case TNodeKind::List:
        for (int32_t j = 0; j < n.b; ++j) {
          if (const int32_t operand = tape.operands[At(n.a + j)]; operand != kConstant)
            adjoints[At(operand)] += adjoint * tape.partials[At(n.a + j)];
        }
        break;
      case TNodeKind::Operation:
        if (n.a != kConstant) adjoints[At(n.a)] += adjoint * n.da;
        if (n.b != kConstant) adjoints[At(n.b)] += adjoint * n.db;
        break;
    }
  }
  for (size_t k = first; k < variables.size(); ++k) {
    if (!std::isfinite(gradient[At(variables[k])])) return false;
  }
  return true;
}

}  // namespace ombrel
