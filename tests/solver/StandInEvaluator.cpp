#include "StandInEvaluator.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"

namespace ombrel::testing {

int64_t StandInEvaluations = 0;

Extended StandInEvaluate(TEquationRec* eq, int32_t) {
  ++StandInEvaluations;
  PollUserBreak();
  if (ErrorNumber > 0) return 1.0L;
  TProgramUnitRec& unit = *CurrentProgramUnit;
  Extended stack[64];
  int sp = 0;
  size_t constant = 0;
  Extended scale = 1;
  const std::vector<int32_t>& code = eq->Code;
  for (size_t i = 0; i < code.size() && ErrorNumber <= 0; ++i) {
    const int32_t word = code[i];
    if (word == tgConstant) {
      stack[++sp] = eq->Constants[constant++];
      continue;
    }
    if (word == tgVariable) {
      stack[++sp] = unit.Var(code[++i]).Value;
      continue;
    }
    if (word == owNegate) {
      stack[sp] = -stack[sp];
      continue;
    }
    const Extended top = stack[sp], second = stack[sp - 1];
    --sp;
    switch (word) {
      case owAdd: stack[sp] = second + top; break;
      case owSubtract: stack[sp] = second - top; break;
      case owMultiply: stack[sp] = second * top; break;
      case owDivide:
        if (top == 0) {
          ErrorNumber = 4;
          return -999;
        }
        stack[sp] = second / top;
        break;
      case owPower:
        if (second > 0) {
          stack[sp] = std::exp(top * std::log(second));
        } else if (second == 0) {
          stack[sp] = top == 0 ? 1 : 0;
          if (top < 0) ErrorNumber = 4;
        } else {
          const auto n = static_cast<int32_t>(top);
          if (n != top) {
            ErrorNumber = 5;
            return -999;
          }
          Extended r = 1;
          for (int32_t k = 0; k < std::abs(n); ++k) r = n > 0 ? r * second : r / second;
          stack[sp] = r;
        }
        break;
      case owEquals:
        scale = (top != 0 && second != 0) ? top : 1;
        stack[sp] = second - top;
        break;
      default: throw std::logic_error("the stand-in does not run word " + std::to_string(word));
    }
  }
  if (ErrorNumber > 0) return 1.0L;
  if (sp != 1) {
    ErrorNumber = 9;
    return 1.0L;
  }
  eq->Scale = scale;
  eq->RelativeResidual = std::fabs(scale) > 1e-20L ? stack[1] / scale : stack[1];
  return stack[1];
}

namespace {

// Translates by recursive descent; each rule emits its operands' words first.
class TLayer {
 public:
  explicit TLayer(const std::string& text) : t_(text) {}

  void Equation() {
    Sum();
    Expect('=');
    Sum();
    EmitCode(owEquals);
    Skip();
    if (p_ != t_.size()) throw std::logic_error("trailing text in " + t_);
  }

 private:
  void Skip() {
    while (p_ < t_.size() && t_[p_] == ' ') ++p_;
  }
  bool At(char c) {
    Skip();
    return p_ < t_.size() && t_[p_] == c;
  }
  void Expect(char c) {
    if (!At(c)) throw std::logic_error(std::string("expected ") + c + " in " + t_);
    ++p_;
  }
  void Sum() {
    Product();
    while (At('+') || At('-')) {
      const char op = t_[p_++];
      Product();
      EmitCode(op == '+' ? owAdd : owSubtract);
    }
  }
  void Product() {
    Unary();
    while (At('*') || At('/')) {
      const char op = t_[p_++];
      Unary();
      EmitCode(op == '*' ? owMultiply : owDivide);
    }
  }
  void Unary() {
    if (At('-')) {
      ++p_;
      Unary();
      EmitCode(owNegate);
      return;
    }
    Primary();
    if (At('^')) {
      ++p_;
      Unary();
      EmitCode(owPower);
    }
  }
  void Primary() {
    Skip();
    if (At('(')) {
      ++p_;
      Sum();
      Expect(')');
      return;
    }
    if (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '.')) {
      char* end = nullptr;
      const Extended value = std::strtold(t_.c_str() + p_, &end);
      p_ = static_cast<size_t>(end - t_.c_str());
      AddConstant("", value);
      return;
    }
    const size_t start = p_;
    while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_' ||
                              t_[p_] == '[' || t_[p_] == ']' || t_[p_] == '$'))
      ++p_;
    if (p_ == start) throw std::logic_error("no operand at " + std::to_string(p_) + " in " + t_);
    const int32_t v = FindOrAddVariable(t_.substr(start, p_ - start), 0, 0);
    EmitCode(tgVariable);
    EmitCode(v);
  }

  const std::string& t_;
  size_t p_ = 0;
};

}  // namespace

TEquationRec* LayEquation(const std::string& text) {
  NewEquation(text, 0);
  TEquationRec* eq = CurrentEquation;
  eq->Text = text;
  TLayer(text).Equation();
  return eq;
}

void MakeUnknowns() {
  int32_t equations = 0;
  for (TEquationRec* eq = CurrentProgramUnit->FirstEquation; eq; eq = eq->Next) ++equations;
  CurrentProgramUnit->EquationCount = static_cast<int16_t>(equations);
}

void MakeKnown(const std::string& name, Extended value) {
  const int32_t v = FindVariable(name);
  RemoveFromVarOrder(v);
  CurrentProgramUnit->Var(v).Status = -1;
  CurrentProgramUnit->Var(v).Value = value;
}

}  // namespace ombrel::testing
