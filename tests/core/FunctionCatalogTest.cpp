#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/FunctionCatalog.h"

namespace ombrel {
namespace {

class FunctionCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildFunctionCatalog(); }
  const TFunctionCatalogRec& Rec(int32_t i) { return *FunctionCatalog[static_cast<size_t>(i)]; }
};

TEST_F(FunctionCatalogTest, LetterIndexMatchesThePublishedTable) {
  // Letters A..Z, then the entry after Z.
  const int expected[27] = {1,  15, 23, 31, 36, 40, 41, 42, 42, 51, 51, 51, 60, 64,
                            65, 65, 68, 68, 71, 83, 90, 93, 93, 94, 94, 94, 0};
  for (int k = 0; k < 27; ++k) {
    EXPECT_EQ(FunctionLetterIndex[static_cast<size_t>(k + 1)], expected[k])
        << "entry " << k + 1 << " (" << static_cast<char>('A' + k) << ")";
  }
}

TEST_F(FunctionCatalogTest, EveryRecordIsFilledInOrder) {
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) {
    ASSERT_NE(FunctionCatalog[static_cast<size_t>(i)], nullptr) << i;
    const TFunctionCatalogRec& r = Rec(i);
    SCOPED_TRACE(r.Name);
    EXPECT_LE(r.Name.size(), kFunctionNameCapacity);
    EXPECT_LE(r.UsageTemplate.size(), kUsageTemplateCapacity);
    EXPECT_TRUE(r.Opcode == 0 || r.Opcode == 32 || (r.Opcode >= 195 && r.Opcode <= 252));
    EXPECT_TRUE(r.ArgumentCount == -2 || (r.ArgumentCount >= 0 && r.ArgumentCount <= 6));
    if (i > 1) {
      EXPECT_LE(Rec(i - 1).UpperName[0], r.UpperName[0]) << "ordered by first letter";
    }
    bool noHelp = r.Name == "ARRAYELMT" || r.Name == "POLARTORECT";
    EXPECT_EQ(r.HelpContext == 0, noHelp);
    EXPECT_EQ(r.UsageTemplate.empty(), r.Name == "ARRAYELMT");
  }
  EXPECT_EQ(Rec(1).Name, "ABS");
  EXPECT_EQ(Rec(93).Name, "WARNING");
  EXPECT_EQ(Rec(35).Name, "Duplicate");
  EXPECT_EQ(Rec(35).UpperName, "DUPLICATE");
  EXPECT_EQ(Rec(58).Name, "LOOKUPCELLEMPTY");
  EXPECT_EQ(Rec(58).Name.size(), 15u);
}

TEST_F(FunctionCatalogTest, GroupsFollowTheTypesettingTable) {
  const std::set<std::string> own = {"CONVERT", "CONVERTTEMP", "COPY$", "INTEGRAL", "PI"};
  const std::set<std::string> math = {"ARCCOS", "ARCCOSH", "ARCSIN", "ARCSINH", "ARCTAN",
                                      "ARCTANH", "ARRAYELMT", "COSH", "EXP", "GAMMA_",
                                      "LN", "LOG10", "MAX", "MIN", "SIN",
                                      "SINH", "SQRT", "TAN", "TANH"};
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) {
    const TFunctionCatalogRec& r = Rec(i);
    int expected = fgNamedFunction;
    if (own.count(r.UpperName)) expected = fgOwnForm;
    if (math.count(r.UpperName)) expected = fgMathOperator;
    if (r.UpperName == "ABS") expected = fgAbsoluteBars;
    if (r.UpperName.rfind("BESSEL_", 0) == 0) expected = fgBessel;
    EXPECT_EQ(r.Group, expected) << r.Name;
  }
}

TEST_F(FunctionCatalogTest, OpcodeFamiliesMatchTheirSubCodes) {
  // Opcode -> members with their sub-codes, as the families are listed.
  const std::map<int, std::map<std::string, int>> families = {
      {198, {{"ERROR", 1}, {"WARNING", 20}}},
      {200, {{"BESSEL_I0", 1}, {"BESSEL_I1", 2}, {"BESSEL_J0", 3}, {"BESSEL_J1", 4},
             {"BESSEL_K0", 5}, {"BESSEL_K1", 6}, {"BESSEL_Y0", 7}, {"BESSEL_Y1", 8}}},
      {202, {{"REAL", 1}, {"IMAG", 2}, {"MAGNITUDE", 3}, {"ANGLE", 4}, {"ANGLEDEG", 5},
             {"ANGLERAD", 6}, {"CONJ", 7}, {"CIS", 8}}},
      {233, {{"MIN", 1}, {"MAX", 2}, {"AVERAGE", 3}}},
      {241, {{"INTERPOLATE1", 1}, {"INTERPOLATE2", 2}, {"INTERPOLATE", 3}, {"INTERPOLATE3", 3},
             {"DIFFERENTIATE1", 4}, {"DIFFERENTIATE2", 5}, {"DIFFERENTIATE", 6}}},
      {243, {{"SUMPARAMETRIC", 1}, {"AVGPARAMETRIC", 2}, {"SUMLOOKUP", 3}, {"AVGLOOKUP", 4}}},
      {244, {{"LOOKUP", 1}, {"LOOKUP$", 2}, {"LOOKUPCELLEMPTY", 3}}},
      {246, {{"LOOKUPROW", 1}, {"LOOKUP$ROW", 2}}},
      {247, {{"ROUND", 1}, {"TRUNC", 2}, {"ARCCOSH", 3}, {"ARCSINH", 4}, {"ARCTANH", 5},
             {"STRINGVAL", 6}, {"STRING$", 7}, {"ERF", 8}, {"ERFC", 9}, {"STEP", 10},
             {"LOWERCASE$", 11}, {"UPPERCASE$", 12}, {"STRINGLEN", 13}, {"NLOOKUPROWS", 14},
             {"GAMMA_", 15}, {"FLOOR", 16}, {"SIGN", 17}}},
      {249, {{"CONCAT$", 1}, {"STRINGPOS", 2}, {"INTEGRALVALUE", 3}, {"MOD", 4},
             {"UNCERTAINTYOF", 5}}},
      {250, {{"COPY$", 1}, {"CONVERTTEMP", 2}, {"RANDOM", 3}}},
  };
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) {
    const TFunctionCatalogRec& r = Rec(i);
    auto family = families.find(r.Opcode);
    if (family == families.end()) continue;
    auto member = family->second.find(r.UpperName);
    ASSERT_NE(member, family->second.end()) << r.Name << " is not of family " << int(r.Opcode);
    EXPECT_EQ(r.SubCode, member->second) << r.Name;
  }
  size_t members = 0;
  for (const auto& f : families) members += f.second.size();
  size_t found = 0;
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) found += families.count(Rec(i).Opcode);
  EXPECT_EQ(found, members) << "every family member is in the catalogue";
}

TEST_F(FunctionCatalogTest, LookupUsesTheLetterRanges) {
  struct Case {
    const char* name;
    int32_t record;
  };
  const Case cases[] = {
      {"ABS", 1},          {"DUPLICATE", 35},   {"INTERPOLATE3", 50}, {"LOOKUP$ROW", 57},
      {"WARNING", 93},     {"PI", 65},          {"TABLERUN#", 84},    {"HELLO", 0},
      {"XYZ", 0},          {"ZETA", 0},         {"_ABS", 0},          {"1SIN", 0},
      {"", 0},             {"abs", 0},          {"SIN2", 0},          {"LOOKUPCELLEMPT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindBuiltInFunction(c.name), c.record) << c.name;
}

TEST_F(FunctionCatalogTest, RecordsThatOthersRelyOn) {
  const TFunctionCatalogRec& pi = Rec(FindBuiltInFunction("PI"));
  EXPECT_EQ(pi.ConstantValue, 3.14159265359L);
  EXPECT_NE(pi.ConstantValue, std::acos(-1.0L)) << "twelve digits, not full precision";
  EXPECT_EQ(pi.ArgumentCount, 0);
  EXPECT_EQ(Rec(1).ConstantValue, 0.0L);

  const TFunctionCatalogRec& a = Rec(FindBuiltInFunction("INTERPOLATE"));
  const TFunctionCatalogRec& b = Rec(FindBuiltInFunction("INTERPOLATE3"));
  EXPECT_EQ(a.Opcode, b.Opcode);
  EXPECT_EQ(a.SubCode, b.SubCode);
  EXPECT_EQ(a.HelpContext, 183);
  EXPECT_EQ(b.HelpContext, 183);

  EXPECT_EQ(Rec(FindBuiltInFunction("STRINGPOS")).UsageTemplate, "STRINGVAL('B',ALPHA$)");
  EXPECT_EQ(Rec(FindBuiltInFunction("CIS")).UsageTemplate, "cis(Angle) {cos(angle)+i*sin(angle}");
  EXPECT_EQ(Rec(FindBuiltInFunction("SUM")).ArgumentCount, kIndexFormArguments);
  EXPECT_EQ(Rec(FindBuiltInFunction("PRODUCT")).Opcode, 196);
  EXPECT_EQ(Rec(FindBuiltInFunction("TABLENAME$")).Opcode, 32);
  EXPECT_EQ(Rec(FindBuiltInFunction("INTERPOLATE2D")).ArgumentCount, 6);
}

TEST_F(FunctionCatalogTest, DisposeEmptiesTheCatalogue) {
  DisposeFunctionCatalog();
  EXPECT_EQ(FunctionCatalog[1], nullptr);
  EXPECT_EQ(FindBuiltInFunction("ABS"), 0);
  BuildFunctionCatalog();
  EXPECT_EQ(FindBuiltInFunction("ABS"), 1);
}

}  // namespace
}  // namespace ombrel
