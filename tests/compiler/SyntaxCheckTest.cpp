#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class SyntaxCheckTest : public CompilerTest {
 protected:
  // The text after the check, or "error n".
  static std::string Checked(const std::string& statement) {
    std::string text = statement;
    CheckStatementSyntax(text);
    return ErrorNumber == 0 ? text : "error " + std::to_string(ErrorNumber);
  }
  // "(" left ")=(" right ")" and the end mark, with "~" for the unary minus.
  static std::string Form(std::string text) {
    for (char& c : text) {
      if (c == '~') c = kUnaryMinus;
    }
    return text + kEndMark;
  }
};

TEST_F(SyntaxCheckTest, RewritesIntoTheTranslatorsForm) {
  struct Case {
    const char* statement;
    std::string checked;
  };
  const Case cases[] = {
      {"x=-y", Form("(x)=(~y)")},
      {"-x=y", Form("(~x)=(y)")},
      {"x=a--b", Form("(x)=(a+b)")},
      {"x=a+-b", Form("(x)=(a-b)")},
      {"x=a-+b", Form("(x)=(a-b)")},
      {"x=a---b", Form("(x)=(a-b)")},
      // Each pair is replaced until none is left, so a sign made by one
      // replacement meets its neighbour again.
      {"x=a++-b", Form("(x)=(a-b)")},
      {"x=2**3", Form("(x)=(2^3)")},
      {"x=y*-z", Form("(x)=(y*~z)")},
      {"x=y*(-z)", Form("(x)=(y*(~z))")},
      {"x=f(a,-b)", Form("(x)=(f(a,~b))")},
      {"x=+y", Form("(x)=(y)")},
      {"x=2E-3", Form("(x)=(2E-3)")},
      {"f(a%,)=1", Form("(f(a%,1))=(1)")},
      {"a=b(c=d)", Form("(a)=(b(c=d))")},
      {"LOOKUP('T',1,2)='abc'", Form("(LOOKUP('T',1,2))=('abc')")},
      {"x$='abc'", Form("(x$)=('abc')")},
      {"x$=y$", Form("(x$)=(y$)")},
      {"x$='a=(b'", Form("(x$)=('a=(b')")},
      {"y=(3)[kg]", Form("(y)=(((3)*1[kg]))")},
      {"y=(x)[kg]", Form("(y)=((x)[kg])")},
      {"y=(2)[m]+(x)[m]+(4)[s]", Form("(y)=(((2)*1[m])+(x)[m]+((4)*1[s]))")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Checked(c.statement), c.checked) << c.statement;
  }
}

TEST_F(SyntaxCheckTest, RefusesWhatCannotBeTranslated) {
  struct Case {
    const char* statement;
    int32_t error;
  };
  const Case cases[] = {
      {"x=1+", 3},     {"x=a*", 3},       {"x=*a", 3},         {"x=()", 3},       {"x=a^+b", 3},
      {"x=f(a,)", 3},  {"x=f(a,,b)", 3},  {"x=(a)(b)", 3},     {"x=(a+)", 3},     {"x=a)+(b", 3},
      {"a+=b", 3},   {"x=y=z", 13},     {"x=(a", 1},         {"x=a[1", 76},     {"x+y", 12},
      {"IFx>1", 244},  {"x$=3", 246},     {"x$=a+b$", 246},    {"x='abc'", 245},  {"x$=a$+b$", 245},
      {"'a'=x", 245},  {"x=a$^2", 245},   {"x=a$*2", 245},     {"x='a", 343},
      // Every empty last argument counts, not only the first.
      {"y=f(a%,)+g(b,)", 3},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(Checked(c.statement), "error " + std::to_string(c.error)) << c.statement;
  }
  ClearError();
  EXPECT_EQ(Checked("x=a$*2[m]"), Form("(x)=(a$*2[m])")) << "a \"[\" lets $* pass";
  EXPECT_EQ(Checked("x=CONVERT(a$-b)"), Form("(x)=(CONVERT(a$-b))"));
  ClearError();
  Checked("IFx>1");
  EXPECT_EQ(ErrorHelpContext, 150);
  ClearError();
  Checked("x='a");
  EXPECT_EQ(GetMessageText(343), "Unmatched quote marks. in x='a");
}

TEST_F(SyntaxCheckTest, AnIfLineInsideARoutineHasNoEqualSign) {
  CurrentFuncProc = Routine("F");
  EXPECT_EQ(Checked("IFx>1"), "error 12");
}

TEST_F(SyntaxCheckTest, StringConstantsAreHiddenFromTheTestsAndPutBack) {
  EXPECT_EQ(Checked("a$=f$('=(','b')"), Form("(a$)=(f$('=(','b'))"));
  // An empty string keeps its own place: the string after it is not lost.
  EXPECT_EQ(Checked("a$=f$('','b')"), Form("(a$)=(f$('','b'))"));
  EXPECT_EQ(Checked("a$=f$('b','')"), Form("(a$)=(f$('b',''))"));
  EXPECT_EQ(StatementStrings.size(), 1u) << "the kept strings are handed back";
}

TEST_F(SyntaxCheckTest, ComplexNotationsBecomeCalls) {
  main_->ComplexMode = 1;
  EXPECT_EQ(Checked("y=Z_r"), Form("(y)=(Real(Z))"));
  EXPECT_EQ(Checked("y=2*Z_i+1"), Form("(y)=(2*Imag(Z)+1)"));
  EXPECT_EQ(Checked("y=ABC_RATE"), Form("(y)=(ABC_RATE)"));
  EXPECT_EQ(Checked("Z_R=1"), Form("(Z_R)=(1)")) << "the first name of the left side keeps its suffix";
  EXPECT_EQ(Checked("y=5<30"), Form("(y)=(PolarToRect(5,30))"));
  EXPECT_EQ(Checked("y=2*a<(b+c)"), Form("(y)=(2*PolarToRect(a,(b+c)))"));
}

TEST_F(SyntaxCheckTest, RewriteOffsetCountsTheDeletedUnaryPlus) {
  RewriteOffset = 0;
  Checked("x=+a*(+b)");
  EXPECT_EQ(RewriteOffset, -2);
}

}  // namespace
}  // namespace ombrel
