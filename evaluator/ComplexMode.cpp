// Complex-number mode of the evaluator: the imaginary stack runs beside the
// value stack, slot for slot. Operands that carry no imaginary part (a real
// variable, a function with a real result) leave the imaginary stack short;
// every complex operator first pads the shorter stack with zeros.
// Declared in evaluator/EvaluatorFrame.h.
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/PolarForm.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/MathLibrary.h"

namespace ombrel {

namespace {

struct TComplex {
  Extended re = 0, im = 0;
};

constexpr Extended kDivisionFailure = -100;
constexpr Extended kLn10 = 2.302585092994045684017991454684364208L;

TComplex Multiply(TComplex a, TComplex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }

TComplex Divide(TComplex a, TComplex b) {
  const Extended e = b.re * b.re + b.im * b.im;
  if (e == 0) {
    RaiseError(kErrDivisionByZero);
    ErrorHelpContext = kHelpMathError;
    return {kDivisionFailure, kDivisionFailure};
  }
  return {(a.re * b.re + a.im * b.im) / e, (a.im * b.re - a.re * b.im) / e};
}

TComplex Exp(TComplex z) {
  const Extended m = GuardedExp(z.re);
  return {m * std::cos(z.im), m * std::sin(z.im)};
}

void Polar(TComplex z, Extended& r, Extended& t) { RectToPolar(r, t, z.re, z.im); }

// The principal logarithm; 0 has none (error 6).
TComplex Ln(TComplex z) {
  Extended r = 0, t = 0;
  Polar(z, r, t);
  if (r > 0) return {std::log(r), t};
  RaiseError(kErrLogarithm);
  ErrorHelpContext = kHelpMathError;
  return {0, 0};
}

TComplex Sqrt(TComplex z) {
  Extended r = 0, t = 0;
  Polar(z, r, t);
  const Extended m = std::sqrt(r);
  return {m * std::cos(t / 2), m * std::sin(t / 2)};
}

TComplex TimesI(TComplex z) { return {-z.im, z.re}; }

TComplex Sin(TComplex w) {
  const TComplex a = Exp(TimesI(w)), b = Exp(TimesI({-w.re, -w.im}));
  return Divide({a.re - b.re, a.im - b.im}, {0, 2});
}

TComplex Cos(TComplex w) {
  const TComplex a = Exp(TimesI({-w.re, -w.im})), b = Exp(TimesI(w));
  return {(a.re + b.re) / 2, (a.im + b.im) / 2};
}

TComplex ArcSin(TComplex z) {
  const TComplex z2 = Multiply(z, z);
  const TComplex root = Sqrt({1 - z2.re, -z2.im});
  const TComplex iz = TimesI(z);
  const TComplex l = Ln({iz.re + root.re, iz.im + root.im});
  return {l.im, -l.re};
}

Extended Sinh(Extended x) { return (GuardedExp(x) - GuardedExp(-x)) / 2; }
Extended Cosh(Extended x) { return (GuardedExp(x) + GuardedExp(-x)) / 2; }

TComplex SinhOf(TComplex z) { return {Sinh(z.re) * std::cos(z.im), Cosh(z.re) * std::sin(z.im)}; }
TComplex CoshOf(TComplex z) { return {Cosh(z.re) * std::cos(z.im), Sinh(z.re) * std::sin(z.im)}; }

// EXP to ABS, ARCSIN, SINH to TANH; ARCCOS and ARCTAN have none.
bool HasComplexForm(int32_t opcode) {
  return (opcode >= opExp && opcode <= opAbs) || opcode == opArcSin || (opcode >= opSinh && opcode <= opTanh);
}

bool DegreeMode() { return !RadianAngles(UnitSettings); }
// The real part of a trigonometric argument given in degrees.
TComplex InRadians(TComplex z) { return DegreeMode() ? TComplex{z.re * kDegreesAngleFactor, z.im} : z; }

class TComplexMachine {
 public:
  explicit TComplexMachine(TEvalFrame& f) : f_(f), s_(f.s), im_(f.im) {}
  void Run();

 private:
  bool PushValue(Extended v) {
    if (f_.sp >= kValueStackSlots) return Overflow();
    s_[++f_.sp] = v;
    return true;
  }
  bool PushImaginary(Extended v) {
    if (f_.ip >= kImaginaryStackSlots) return Overflow();
    im_[++f_.ip] = v;
    return true;
  }
  bool Overflow() {
    RaiseError(kErrStackOverflow);
    ReturnAtOnce(f_, kFailValue);
    return false;
  }
  // Pads the shorter stack with zeros, so that a real operand takes the imaginary part 0.
  bool Sync() {
    while (f_.sp > f_.ip) {
      if (!PushImaginary(0)) return false;
    }
    while (f_.ip > f_.sp) {
      if (!PushValue(0)) return false;
    }
    return true;
  }
  TComplex Top() const { return {s_[f_.sp], im_[f_.ip]}; }
  TComplex Second() const { return {s_[f_.sp - 1], im_[f_.ip - 1]}; }
  void SetTop(TComplex z) {
    s_[f_.sp] = z.re;
    im_[f_.ip] = z.im;
  }
  // Two operands, synchronised; the pair is popped to one.
  bool PopPair() {
    if (!Sync()) return false;
    if (f_.sp < 2) {
      f_.sp = f_.ip = 0;
      RaiseError(kErrMissingOperator);
      return false;
    }
    --f_.sp;
    --f_.ip;
    return true;
  }
  // One synchronised operand.
  bool HasOperand() {
    if (!Sync()) return false;
    if (f_.sp >= 1) return true;
    RaiseError(kErrMissingOperator);
    return false;
  }

  void Operand(const int32_t* code, size_t count);
  void Binary(int32_t word);
  void Power(TComplex z, TComplex w);
  void Equals();
  void Elementary(int32_t opcode);
  void ComplexPart();
  void PolarToRectangular();
  bool Refused(int32_t opcode);
  void RealFunction(int32_t word);

  TEvalFrame& f_;
  Extended* const s_;
  Extended* const im_;
};

void TComplexMachine::Operand(const int32_t* code, size_t count) {
  const int32_t word = code[f_.pc];
  TEquationRec& eq = *f_.eq;
  auto operandWord = [&](int32_t& operand) {
    if (f_.pc + 1 >= count) {
      RaiseError(kErrMissingOperator);
      return false;
    }
    operand = code[++f_.pc];
    return true;
  };
  int32_t operand = 0;
  switch (word) {
    case tgConstant:
      if (f_.constantCursor >= eq.Constants.size()) {
        RaiseError(kErrMissingOperator);
      } else if (PushValue(eq.Constants[f_.constantCursor]) && PushImaginary(0)) {
        ++f_.constantCursor;
      }
      break;
    case tgVariable:
    case tgImaginaryPart: {
      const bool first = f_.pc == 0;
      if (!operandWord(operand)) break;
      if (!f_.unit || !f_.unit->HasVariable(operand)) {
        RaiseError(kErrMissingOperator);
        break;
      }
      const Extended value = f_.unit->Var(operand).Value;
      if (word == tgVariable) {
        PushValue(value);
      } else if (PushImaginary(value) && first && eq.ComplexHalf == 1 && eq.SingleOperand) {
        // The single imaginary operand is the equation's own result.
        f_.sp = f_.ip;
        s_[f_.sp] = value;
      }
      break;
    }
    case tgImaginaryUnit:
      if (f_.sp >= kValueStackSlots || f_.ip >= kImaginaryStackSlots) {
        Overflow();
      } else {
        s_[++f_.sp] = 0;
        im_[++f_.ip] = 1;
      }
      break;
    default:
      break;
  }
}

void TComplexMachine::Power(TComplex z, TComplex w) {
  if (z.re == 0 && z.im == 0) {
    // As real mode has it: 0^0 is 1, a zero base to a power whose real part
    // is not positive divides by zero, and any other power of 0 is 0.
    if (w.re == 0 && w.im == 0) {
      SetTop({1, 0});
    } else if (w.re > 0) {
      SetTop({0, 0});
    } else {
      SetTop({0, 0});
      RaiseError(kErrDivisionByZero);
    }
    return;
  }
  SetTop(Exp(Multiply(w, Ln(z))));
}

void TComplexMachine::Binary(int32_t word) {
  if (!PopPair()) return;
  const TComplex a = Top(), b = {s_[f_.sp + 1], im_[f_.ip + 1]};
  switch (word) {
    case owAdd: SetTop({a.re + b.re, a.im + b.im}); break;
    case owSubtract: SetTop({a.re - b.re, a.im - b.im}); break;
    case owMultiply: SetTop(Multiply(a, b)); break;
    case owDivide: SetTop(Divide(a, b)); break;
    case owPower: Power(a, b); break;
    default: break;
  }
}

// "=": the residual of both parts; the scale of the half this equation stands for.
void TComplexMachine::Equals() {
  if (f_.equalSignSeen) {
    // As in real mode: a = b(c=d) passes the syntax check but is no equation.
    RaiseError(kErrTwoEqualSigns);
    return;
  }
  if (!Sync()) return;
  const bool imaginaryHalf = f_.eq->ComplexHalf == 1;
  const Extended* side = imaginaryHalf ? im_ : s_;
  const int32_t top = imaginaryHalf ? f_.ip : f_.sp;
  const Extended right = side[top], left = top >= 2 ? side[top - 1] : 0;
  f_.eq->Scale = right != 0 && left != 0 ? right : 1;
  f_.eq->LeftSide = left;
  f_.eq->RightSide = right;
  if (!PopPair()) return;
  const TComplex l = Top(), r = {s_[f_.sp + 1], im_[f_.ip + 1]};
  SetTop({l.re - r.re, l.im - r.im});
  f_.equalSignSeen = true;
}

void TComplexMachine::Elementary(int32_t opcode) {
  if (!HasOperand()) return;
  const TComplex z = Top();
  switch (opcode) {
    case opExp: SetTop(Exp(z)); break;
    case opLn: SetTop(Ln(z)); break;
    case opLog10: {
      const TComplex l = Ln(z);
      SetTop({l.re / kLn10, l.im / kLn10});
      break;
    }
    case opSqrt: SetTop(Sqrt(z)); break;
    case opAbs: SetTop({std::hypot(z.re, z.im), 0}); break;
    case opSin: SetTop(Sin(InRadians(z))); break;
    case opCos: SetTop(Cos(InRadians(z))); break;
    case opTan: {
      const TComplex w = InRadians(z);
      SetTop(Divide(Sin(w), Cos(w)));
      break;
    }
    case opArcSin: SetTop(ArcSin(z)); break;
    case opSinh: SetTop(SinhOf(z)); break;
    case opCosh: SetTop(CoshOf(z)); break;
    case opTanh: SetTop(Divide(SinhOf(z), CoshOf(z))); break;
    default: break;
  }
}

// The functions of complex numbers need the complex-number preference.
bool ComplexPreferenceOn(TEvalFrame& f, int32_t help) {
  if (Preferences.ComplexMode) return true;
  RaiseError(kErrComplexOnly);
  ErrorHelpContext = help;
  ReturnAtOnce(f, kFailValue);
  return false;
}

// REAL, IMAG, MAGNITUDE, ANGLE, ANGLEDEG, ANGLERAD, CONJ and CIS: (s, z).
void TComplexMachine::ComplexPart() {
  if (!ComplexPreferenceOn(f_, kHelpComplexPart) || !Sync()) return;
  if (f_.sp < 2) {
    RaiseError(kErrMissingOperator);
    return;
  }
  const TComplex z = Top();
  --f_.sp;
  --f_.ip;
  Extended r = 0, t = 0;
  Polar(z, r, t);
  switch (IntegerOf(s_[f_.sp])) {
    case ccReal: SetTop({z.re, 0}); break;
    // The imaginary part stays imaginary, so that REAL(z) + IMAG(z) = z.
    case ccImag: SetTop({0, z.im}); break;
    case ccMagnitude: SetTop({r, 0}); break;
    case ccAngle: SetTop({t / UnitSettings.AngleFactor, 0}); break;
    case ccAngleDeg: SetTop({t / kDegreesAngleFactor, 0}); break;
    case ccAngleRad: SetTop({t, 0}); break;
    case ccConj: SetTop({z.re, -z.im}); break;
    case ccCis: {
      const Extended a = DegreeMode() ? z.re * kDegreesAngleFactor : z.re;
      SetTop({std::cos(a), std::sin(a)});
      break;
    }
    default: RaiseError(kErrMissingOperator); break;
  }
}

// POLARTORECT: (s, magnitude, angle).
void TComplexMachine::PolarToRectangular() {
  if (!ComplexPreferenceOn(f_, kHelpNoTopic) || !Sync()) return;
  if (f_.sp < 3) {
    RaiseError(kErrMissingOperator);
    return;
  }
  const Extended angle = s_[f_.sp] * UnitSettings.AngleFactor, magnitude = s_[f_.sp - 1];
  --f_.sp;
  --f_.ip;
  if (IntegerOf(s_[f_.sp - 1]) != 1) return;
  --f_.sp;
  --f_.ip;
  TComplex z;
  PolarToRect(z.re, z.im, magnitude, angle);
  SetTop(z);
}

// The names the refusal of a family's sub-code gives, from sub-code 1.
const char* const kOneArgumentNames[] = {"ROUND",     "TRUNC",      "ARCCOSH",    "ARCSINH",    "ARCTANH",
                                          "STRINGVAL", "STRING$",    "ERF",        "ERFC",       "STEP",
                                          "LOWERCASE$", "UPPERCASE$", "STRINGLEN", "NTABLEROWS", "GAMMA_",
                                          "FLOOR",     "SIGN"};
const char* const kTwoArgumentNames[] = {"CONCAT$", "STRINGPOS", "INTEGRALVALUE", "MOD", "UNCERTAINTYOF"};
const char* const kThreeArgumentNames[] = {"COPY$", "CONVERTTEMP", "RANDOM"};

template <size_t N>
const char* NameOfSubCode(const char* const (&names)[N], int32_t subCode) {
  return subCode >= 1 && static_cast<size_t>(subCode) <= N ? names[subCode - 1] : nullptr;
}

// The functions complex mode has no form for: error 261 with what it refuses.
bool TComplexMachine::Refused(int32_t opcode) {
  const char* what = nullptr;
  bool atOnce = true;
  // The sub-code is the lowest slot of the call; families take it from below their arguments.
  auto subCode = [&](int32_t arguments) { return f_.sp > arguments ? IntegerOf(s_[f_.sp - arguments]) : 0; };
  switch (opcode) {
    case opBessel: what = "Bessel functions are "; break;
    case opListFunction:
      what = "MIN and MAX are";
      atOnce = false;
      break;
    case opArcCos:
      what = "ARCCOS is";
      atOnce = false;
      break;
    case opArcTan:
      what = "ARCTAN is";
      atOnce = false;
      break;
    case opOneArgFamily: what = NameOfSubCode(kOneArgumentNames, subCode(1)); break;
    case opTwoArgFamily: what = NameOfSubCode(kTwoArgumentNames, subCode(2)); break;
    case opThreeArgFamily: what = NameOfSubCode(kThreeArgumentNames, subCode(3)); break;
    default: return false;
  }
  if (!what) return false;
  RaiseError(kErrNotForComplex, what);
  if (atOnce) ReturnAtOnce(f_, kFailValue);
  return true;
}

// Functions with real results: the imaginary part of the result is 0.
void TComplexMachine::RealFunction(int32_t word) {
  if (!Sync()) return;
  RunRealWord(f_);
  if (f_.returnNow) return;
  f_.ip = f_.sp;
  im_[f_.ip] = 0;
}

void TComplexMachine::Run() {
  const std::vector<int32_t>& codeVector = f_.eq->Code;
  const int32_t* const code = codeVector.data();
  const size_t count = codeVector.size();
  for (f_.pc = 0; f_.pc < count && ErrorNumber <= 0 && !f_.returnNow; ++f_.pc) {
    const int32_t word = code[f_.pc];
    if (word <= 0) {
      if (word == tgModuleArgsStart) return;
      if (word == tgConstant || word == tgVariable || word == tgImaginaryPart || word == tgImaginaryUnit) {
        Operand(code, count);
      } else if (word == tgDegrees || word == tgRadians) {
        const bool radianMode = UnitSettings.AngleFactor > 0.9L, degreeMode = UnitSettings.AngleFactor < 0.2L;
        if (f_.sp >= 1 && word == tgDegrees && radianMode) s_[f_.sp] *= kDegreesAngleFactor;
        if (f_.sp >= 1 && word == tgRadians && degreeMode) s_[f_.sp] /= kDegreesAngleFactor;
      } else {
        // The other operands (locals, strings, the run number, built-in
        // constants) are real; their words are read as the real loop reads them.
        RunRealWord(f_);
      }
      continue;
    }
    switch (word) {
      case owAdd:
      case owSubtract:
      case owMultiply:
      case owDivide:
      case owPower:
        Binary(word);
        break;
      case owNegate:
        if (HasOperand()) SetTop({-s_[f_.sp], -im_[f_.ip]});
        break;
      case owEquals: Equals(); break;
      case opComplexPart: ComplexPart(); break;
      case opPolarToRect: PolarToRectangular(); break;
      default:
        if (word < opErrorWarning) break;  // separators and marks
        if (HasComplexForm(word)) {
          Elementary(word);
        } else if (!Refused(word)) {
          RealFunction(word);
        }
        break;
    }
  }
}

}  // namespace

void RunComplexWords(TEvalFrame& f) { TComplexMachine(f).Run(); }

}  // namespace ombrel
