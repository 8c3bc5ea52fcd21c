// DUPLICATE body lines made from a template compile into the same records,
// variables, messages and places as the same lines translated one by one.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "compiler/DuplicateTemplates.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "core/Preferences.h"
#include "core/StringValues.h"

namespace ombrel::testing {
namespace {

// Each byte becomes two digits, high half first, in memory order: the bytes 0x0A 0xFF give "0aff".
// The unsigned cast matters, because a byte of 128 or more read as a signed char could become a
// negative index into digits.
std::string Hex(const void* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The ten bytes an Extended holds its value in.
std::string Bytes(Extended value) { return Hex(&value, 10); }

// Prints the compiled side of one equation, and DumpModel uses it for the equation and for its
// template alike. The capacities are printed beside the contents, so two equations with equal
// words but differently sized storage still compare as different.
void DumpCode(std::ostream& out, const TEquationRec& eq) {
  out << " code";
  for (int32_t word : eq.Code) out << ' ' << word;
  out << " constants";
  for (Extended value : eq.Constants) out << ' ' << Bytes(value);
  out << " units";
  // A units number of 0 is printed with an empty text and not looked up. For the others both
  // number and text are shown, so the two roads must agree on the numbering of the stored strings
  // and not just on their wording.
  for (int32_t units : eq.ConstantUnits) out << ' ' << units << ':' << (units ? GetStringValue(units) : "");
  out << " strings";
  for (int32_t s : eq.Side().StringConstants) out << ' ' << s << ':' << GetStringValue(s);
  out << " capacities " << eq.CodeCapacity << ' ' << eq.ConstantCapacity << ' ' << eq.UnitsCapacity << ' '
      << eq.Side().StringConstantCapacity;
}

// Everything a compile leaves of the main program, byte for byte where it is a number.
std::string DumpModel(const std::string& editorText, const std::vector<std::string>& solvedAtOnce) {
  // The dump opens with what the read leaves in global state: the error and its place, the message
  // parameters, the last syntax check and the rewritten strings. Models that fail to compile are
  // therefore compared as closely as those that succeed.
  std::ostringstream out;
  out << "error " << ErrorNumber << " at " << CurrentLineNumber << ' ' << CurrentFromChar << ' ' << CurrentToChar
      << " params";
  for (const std::string& p : MessageParams) out << " [" << p << ']';
  out << "\nsyntax " << LastSyntaxCheck.ParenDepth << ' ' << LastSyntaxCheck.BracketDepth << ' '
      << LastSyntaxCheck.EqualsPosition << " offset " << RewriteOffset << " strings";
  for (const std::string& s : StatementStrings) out << " [" << s << ']';
  out << " solved " << SolutionValid << "\n";
  const TProgramUnitRec& unit = *MainProgramUnit();
  out << "counts " << unit.EquationCount << ' ' << unit.UnknownCount << ' ' << unit.OrderedCount << '\n';
  // Both lists are counted from 1, so slot 0 is skipped and the loop runs up to and including the
  // count.
  for (int32_t k = 1; k <= unit.UnknownCount; ++k) out << unit.UnknownList[static_cast<size_t>(k)] << ' ';
  for (int32_t k = 1; k <= unit.OrderedCount; ++k) out << unit.OrderedVariables[static_cast<size_t>(k)] << ' ';
  out << '\n';
  for (const TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) {
    // The int() casts make a byte-sized flag print as a digit; streamed directly it would come out
    // as a raw character.
    out << '[' << eq->Text << "] line " << eq->Line << ' ' << eq->FromChar << ' ' << eq->ToChar << " flags "
        << int(eq->LeftOutFlag) << int(eq->CheckUnitsFlag) << int(eq->DuplicateCopy) << int(eq->OutsideText)
        << int(eq->SingleSolveAllowed) << int(eq->ComplexHalf) << int(eq->RealPartMark) << int(eq->SingleOperand)
        << " block " << eq->BlockNumber << " units " << eq->UnitCheckStatus << " called " << eq->CalledUnitIndex
        << " label " << eq->Side().Label << " residual " << Bytes(eq->Residual) << ' ' << Bytes(eq->RelativeResidual)
        << " calls " << (eq->Side().CallList != nullptr) << (eq->Side().ListCalls != nullptr)
        << (eq->Side().IntegralTerms != nullptr) << (eq->Side().PropertyObjects != nullptr)
        << (eq->Side().RangeRecords != nullptr) << (eq->Side().IfBranch != nullptr);
    DumpCode(out, *eq);
    // When an equation holds a template, the template's own text and code are dumped too, followed
    // by the chain of loops with their bounds as text. The two roads must leave the same template
    // behind, not just the same copies.
    if (eq->Side().DuplicateTemplate && eq->Side().DuplicateTemplate->Equation) {
      out << "\n  template [" << eq->Side().DuplicateTemplate->Equation->Text << ']';
      DumpCode(out, *eq->Side().DuplicateTemplate->Equation);
      for (const TDuplicateLoopCopy* loop = eq->Side().DuplicateTemplate->Loops.get(); loop; loop = loop->Next.get())
        out << " loop " << loop->IndexName << ' ' << loop->LowerText << ' ' << loop->UpperText << ' '
            << int(loop->Substituted);
    }
    out << '\n';
  }
  // The variable number leads each line, so variables created in another order make the dumps
  // differ even if the names and values are the same.
  for (int32_t v = 1; v <= unit.VariableCount(); ++v) {
    const TVariableRec& var = unit.Var(v);
    // Numbers go through Bytes and not through decimal output, so a difference in the last bit or
    // in the sign of a zero, which rounding would hide, still shows.
    out << v << ' ' << var.Name << ' ' << var.UpperName << ' ' << Bytes(var.Value) << ' ' << Bytes(var.Guess) << ' '
        << Bytes(var.Lower) << ' ' << Bytes(var.Upper) << ' ' << var.Status << ' ' << int(var.DisplayFormat.kind)
        << ' ' << var.DisplayFormat.digits << ' ' << var.Units << ' ' << var.GuessVar << ' ' << var.LowerVar << ' '
        << var.UpperVar << ' ' << var.KeyOrder << ' ' << var.ArraysRow << ' ' << var.ArraysColumn << ' '
        << var.DisplayCode << ' ' << int(var.IsString) << int(var.AutoUnits) << int(var.IsImaginary) << ' '
        << var.CommonLink << ' ' << var.ComplexPartner << ' ' << var.BlockNumber << ' ' << int(var.DiagramInput)
        << '\n';
  }
  // The editor text closes the dump because the read may change what was typed, such as the case
  // of names; both roads must leave the same text.
  out << "solved at once";
  for (const std::string& s : solvedAtOnce) out << " [" << s << ']';
  out << "\neditor [" << editorText << "]\n";
  return out.str();
}

// Runs one model on either road from the same starting point. The road and the case preferences
// are global settings, so ReadOn sets them for each run and TearDown puts them back for the tests
// that follow.
class DuplicateTemplatesTest : public ReaderTest {
 protected:
  void TearDown() override {
    DuplicateTemplatesEnabled = true;
    Preferences.UniformVariableCase = 0;
    Preferences.FunctionNameCase = 0;
    ReaderTest::TearDown();
  }

  // The model read twice (the second read takes what it can from the first),
  // on the road asked for; what each read left.
  std::string ReadOn(bool templates, const std::vector<std::string>& lines, bool uniformCase,
                     uint8_t functionCase) {
    // A fresh program each time: nothing of the other road's read is reused.
    ReaderTest::TearDown();
    // The switch and the preferences are set only after this SetUp, so nothing the fixture does
    // while starting up can undo them, and they hold for both reads below.
    ReaderTest::SetUp();
    Preferences.UniformVariableCase = uniformCase ? 1 : 0;
    Preferences.FunctionNameCase = functionCase;
    DuplicateTemplatesEnabled = templates;
    std::string dump;
    // Both dumps go into one string, so a mismatch in the first or the second read fails the
    // comparison. SetText puts the original lines back before each read, in case the first one
    // changed the editor text.
    for (int read = 0; read < 2; ++read) {
      SetText(lines);
      Read();
      dump += DumpModel(editor_.Text(), Solver.solvedAtOnce);
      // Emptied after it is dumped; otherwise the second dump would list the first read's
      // statements again.
      Solver.solvedAtOnce.clear();
    }
    return dump;
  }
};

// Takes head by value, so the tail can be appended to the copy without touching the caller's
// lines. With no tail it returns them unchanged.
std::vector<std::string> Lines(std::vector<std::string> head, const std::vector<std::string>& tail = {}) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Comparing dumps alone would also pass if the template road quietly translated each line itself.
// The copy counter closes that gap by checking, for each model, whether templates were really
// used.
TEST_F(DuplicateTemplatesTest, BothRoadsCompileTheSameRecords) {
  struct TCase {
    const char* what;
    std::vector<std::string> lines;
    // False expects no copy at all from a template, so a model that starts using templates fails
    // here even if its records are right.
    bool fromTemplates;  // some body line is made from a template
    bool uniformCase = false;
    uint8_t functionCase = 0;
  };
  // Each of the 6001 passes names a new X and a new Y, which asks for 12002 variables.
  std::vector<std::string> tooMany = {"DUPLICATE i=1,6001", "  X[i] = Y[i] + 1", "END"};
  // Some rows fail part way on purpose. The 25-letter name with "[999]" has 30 characters and with
  // "[1000]" 31, and X[i+1] at i=2147483647 exceeds a signed 32-bit number. Two rows mix y and Y
  // under uniform case: the one with Y[i-1] must make no copies, the one with the fixed Y[1] must.
  const TCase cases[] = {
      {"Broyden", {"(3 + 2*Y[1])*Y[1] - 2*Y[2] - 1 = 0", "DUPLICATE i=2,9",
                   "  (3 + 2*Y[i])*Y[i] - Y[i-1] - 2*Y[i+1] - 1 = 0", "END", "(3 + 2*Y[10])*Y[10] - Y[9] - 1 = 0"},
       true},
      {"chain with a bare index", {"X[1] = 1", "DUPLICATE i=2,12", "  X[i] = X[i-1] + 0.5*i", "END"}, true},
      {"grid rows with a function", {"lambda = 1", "h = 1/4", "DUPLICATE k=1,3",
                                     "  U[0,k] = 0", "  U[4,k] = 0", "  U[k,0] = 0", "  U[k,4] = 0", "END",
                                     "DUPLICATE j=1,3",
                                     "  4*U[2,j] - U[1,j] - U[3,j] - U[2,j-1] - U[2,j+1] = h^2*lambda*exp(U[2,j])",
                                     "END"},
       true},
      {"dense with a sum after", {"DUPLICATE i=1,5", "  x[i] - 0.5*x[i+1] + 0.01*x[1]^2 = 1.04", "END",
                                  "SUM(x[i], i=1, 6) = 12"},
       true},
      {"nested, computed bounds", {"n = 2", "DUPLICATE j=1,3", "  DUPLICATE I=1,j+n-2",
                                   "    A[j,I] = j + I + NI + I[2] - A[j,I-1]", "  END", "  B[j] = j*B[j-1]",
                                   "END"},
       true},
      {"three deep", {"DUPLICATE i=1,2", "  DUPLICATE j=1,2", "    DUPLICATE k=1,2", "      A[i,j,k] = i*j*k",
                      "    END", "  END", "END"},
       true},
      {"string arrays", {"DUPLICATE i=1,3", "  S$[i] = 'a'", "  T$[i] = S$[i]", "  n[i] = i", "END"}, true},
      {"functions in the body", {"FUNCTION F(x)", "  F := 2*x", "END", "DUPLICATE i=1,3",
                                 "  z[i] = F(i) + sin(z[i-1]) + pi", "  w[i] = -i + z[i]/2", "END"},
       true},
      {"IF in a routine's loop", {"FUNCTION F(x)", "  s := 0", "  DUPLICATE i=1,3", "    IF i > 1 THEN",
                                  "      s := s + i * x", "    ENDIF", "  END", "  F := s", "END", "z = F(2)"},
       false},
      {"a Module's loop", {"MODULE M(a : b)", "  DUPLICATE i=1,3", "    c[i] = a*i", "  END",
                           "  b = c[1] + c[2] + c[3]", "END", "CALL M(2 : y)"},
       false},
      {"blanks, units, leading zeros, unary signs",
       {"DUPLICATE i = 1 , 4", "  L[ i ] = 2 [m] * X[ i - 1 ]  +  Q[007]", "  X[i] = -X[i+01] + (-i) - +3",
        "  W[i] = -X[i+01] + (-i) + 1.5E-3*i", "END"},
       true},
      {"negative values and subscripts",
       {"DUPLICATE i=-2,2", "  X[i+3] = i + X[i+2]", "  Y[i] = 1", "  Z[i+3] = 1", "END"}, true},
      {"a syntax error in the body", {"DUPLICATE i=1,3", "  X[i] = X[i-1] +* 2", "END"}, false},
      {"a name too long at a later index", {"DUPLICATE i=998,1001", "  abcdefghijklmnopqrstuvwxy[i] = i", "END"},
       true},
      {"a variable set twice", {"DUPLICATE i=1,3", "  X[1] = i", "END"}, true},
      {"an index past the limit", {"DUPLICATE i=2147483645,2147483647", "  X[i] = X[i+1]", "END"}, true},
      {"names differing in case", {"Y[1] = 1", "DUPLICATE i=2,4", "  y[i] = Y[i-1] + y[i-1]", "END"}, true},
      {"names differing in case, uniform case", {"Y[1] = 1", "DUPLICATE i=2,4", "  y[i] = Y[i-1] + y[i-1]", "END"},
       false, true},
      {"names re-cased at the first index only", {"Y[1] = 1", "DUPLICATE i=2,5", "  y[i] = y[i-1] + 2*Y[1]", "END"},
       true, true},
      {"elementary functions", {"x[0] = 1", "DUPLICATE i=1,4",
                                "  x[i] = exp(x[i-1]/9) + Sin(i) - sqrt(abs(x[i-1])) + ln(2 + tanh(-x[i-1]))", "END"},
       true},
      {"elementary functions re-cased", {"x[0] = 1", "DUPLICATE i=1,4", "  x[i] = exp(x[i-1]/9) + Sin(i)", "END"},
       false, false, 2},
      {"functions of several values or families",
       {"DUPLICATE i=1,3", "  x[i] = max(i, 2) + round(x[i-1]) + bessel_j0(i)", "END"}, false},
      {"too many variables", Lines(tooMany), true},
  };
  for (const TCase& c : cases) {
    const std::string translated = ReadOn(false, c.lines, c.uniformCase, c.functionCase);
    // Taken between the two reads, so copies are counted for the template road only. The counter
    // is never reset here, hence the test for growth and not for a value.
    const int64_t before = DuplicateTemplateCopies;
    const std::string templated = ReadOn(true, c.lines, c.uniformCase, c.functionCase);
    EXPECT_EQ(templated, translated) << c.what;
    EXPECT_EQ(DuplicateTemplateCopies > before, c.fromTemplates) << c.what;
  }
}

}  // namespace
}  // namespace ombrel::testing
