#include "core/FunctionCatalog.h"

#include "core/NumericUtils.h"
#include "core/ShortString.h"

namespace ombrel {

std::array<TFunctionCatalogRec*, kBuiltInFunctionCount + 1> FunctionCatalog{};
std::array<uint8_t, 28> FunctionLetterIndex{};

namespace {

struct TFunctionEntry {
  const char* name;
  int32_t arguments;
  uint8_t opcode;
  int32_t subCode;
  const char* usage;
  int32_t group;
  int32_t helpContext;
};

// Ordered by first letter: the letter index relies on it. Within a letter the
// order is fixed too, because record numbers are stored as list item data.
constexpr TFunctionEntry kFunctions[kBuiltInFunctionCount] = {
    {"ABS", 1, 232, 0, "abs(Value)", 3, 85},  // 1
    {"ANGLE", 1, 202, 4, "angle(X)", 2, 207},  // 2
    {"ANGLEDEG", 1, 202, 5, "angleDeg(X)", 2, 207},  // 3
    {"ANGLERAD", 1, 202, 6, "angleRad(X)", 2, 207},  // 4
    {"ARCCOS", 1, 236, 0, "arccos(Value)", 1, 86},  // 5
    {"ARCCOSH", 1, 247, 3, "arccosh(Value)", 1, 87},  // 6
    {"ARCSIN", 1, 235, 0, "arcsin(Value)", 1, 88},  // 7
    {"ARCSINH", 1, 247, 4, "arcsinh(Value)", 1, 89},  // 8
    {"ARCTAN", 1, 237, 0, "arctan(Value)", 1, 90},  // 9
    {"ARCTANH", 1, 247, 5, "arctanh(Value)", 1, 91},  // 10
    {"ARRAYELMT", 2, 234, 1, "", 1, 0},  // 11
    {"AVERAGE", 2, 233, 3, "Average(Value1,Value2,Value3,...)", 2, 230},  // 12
    {"AVGLOOKUP", 2, 243, 4, "AvgLookup('Lookup 1','Column Name',[StartRow,StopRow])", 2, 422},  // 13
    {"AVGPARAMETRIC", 2, 243, 2, "AvgParametric('Table 1','Column Name',[StartRow,StopRow])", 2, 420},  // 14
    {"BESSEL_I0", 1, 200, 1, "Bessel_I0(Value)", 4, 92},  // 15
    {"BESSEL_I1", 1, 200, 2, "Bessel_I1(Value)", 4, 93},  // 16
    {"BESSEL_J0", 1, 200, 3, "Bessel_J0(Value)", 4, 94},  // 17
    {"BESSEL_J1", 1, 200, 4, "Bessel_J1(Value)", 4, 94},  // 18
    {"BESSEL_K0", 1, 200, 5, "Bessel_K0(Value)", 4, 96},  // 19
    {"BESSEL_K1", 1, 200, 6, "Bessel_K1(Value)", 4, 97},  // 20
    {"BESSEL_Y0", 1, 200, 7, "Bessel_Y0(Value)", 4, 98},  // 21
    {"BESSEL_Y1", 1, 200, 8, "Bessel_Y1(Value)", 4, 99},  // 22
    {"CIS", 1, 202, 8, "cis(Angle) {cos(angle)+i*sin(angle}", 2, 218},  // 23
    {"CONCAT$", 2, 249, 1, "CONCAT$(A$,B$)", 2, 252},  // 24
    {"CONJ", 1, 202, 7, "Conj(X)", 2, 217},  // 25
    {"CONVERT", 2, 201, 0, "Convert(Btu/hr-ft^2-R,W/m^2-K)", 0, 181},  // 26
    {"CONVERTTEMP", 3, 250, 2, "ConvertTEMP(C,F,Temp)", 0, 323},  // 27
    {"COPY$", 3, 250, 1, "COPY$(R$,1,2)", 0, 256},  // 28
    {"COS", 1, 229, 0, "cos(Value)", 2, 100},  // 29
    {"COSH", 1, 239, 0, "cosh(Value)", 1, 101},  // 30
    {"DATE$", 0, 0, 1, "DATE$", 2, 370},  // 31
    {"DIFFERENTIATE", 3, 241, 6, "Differentiate('C:myFile.lkt','y','x',x=2.34)", 2, 186},  // 32
    {"DIFFERENTIATE1", 3, 241, 4, "Differentiate1('C:myFile.lkt','y','x',x=2.34)", 2, 414},  // 33
    {"DIFFERENTIATE2", 3, 241, 5, "Differentiate2('C:myFile.lkt','y','x',x=2.34)", 2, 415},  // 34
    {"Duplicate", 0, 0, 0, "Duplicate j=1,5", 2, 102},  // 35
    {"ERF", 1, 247, 8, "erf(Value)", 2, 103},  // 36
    {"ERFC", 1, 247, 9, "erfc(Value)", 2, 219},  // 37
    {"ERROR", 1, 198, 1, "ERROR(X)", 2, 168},  // 38
    {"EXP", 1, 225, 0, "exp(Value)", 1, 104},  // 39
    {"FLOOR", 1, 247, 16, "Floor(Value)", 2, 436},  // 40
    {"GAMMA_", 1, 247, 15, "GAMMA_(Value)", 1, 413},  // 41
    {"IF", 5, 204, 0, "if(A,B,X,Y,Z)", 2, 106},  // 42
    {"IMAG", 1, 202, 2, "imag(X)", 2, 209},  // 43
    {"INTEGRAL", 2, 251, 1, "integral(Integrand,VarName)", 0, 107},  // 44
    {"INTEGRALVALUE", 2, 249, 3, "IntegralValue(IntegrationVariable, VarName)", 2, 322},  // 45
    {"INTERPOLATE", 2, 241, 3, "Interpolate('C:myFile.lkt','y','x',x=2.34)", 2, 183},  // 46
    {"INTERPOLATE1", 2, 241, 1, "Interpolate1('C:myFile.lkt','y','x',x=2.34)", 2, 184},  // 47
    {"INTERPOLATE2", 2, 241, 2, "Interpolate2('myFile.lkt','y','x',x=2.34)", 2, 185},  // 48
    {"INTERPOLATE2D", 6, 242, 1, "Interpolate2D('myFile.lkt','x','y','z',x=2.34, y=4.5 [,N])", 2, 399},  // 49
    {"INTERPOLATE3", 2, 241, 3, "Interpolate3('C:myFile.lkt','y','x',x=2.34)", 2, 183},  // 50
    {"LN", 1, 227, 0, "ln(Value)", 1, 108},  // 51
    {"LOG10", 1, 226, 0, "log10(Value)", 1, 109},  // 52
    {"LOOKUP", 2, 244, 1, "lookup('Lookup 1',Row,Column)", 2, 110},  // 53
    {"LOOKUP$", 2, 244, 2, "Lookup$('Lookup 1',Row,Column)", 2, 234},  // 54
    {"LOOKUPCOL", 2, 245, 1, "LookupCol('Lookup 1',Row,Value)", 2, 111},  // 55
    {"LOOKUPROW", 2, 246, 1, "LookupRow('Lookup 1',Column,Value)", 2, 112},  // 56
    {"LOOKUP$ROW", 2, 246, 2, "Lookup$Row('Lookup 1',Column,Value)", 2, 112},  // 57
    {"LOOKUPCELLEMPTY", 2, 244, 3, "LookupCellEmpty('Lookup 1',Row,Column)", 2, 398},  // 58
    {"LOWERCASE$", 1, 247, 11, "Lowercase$(R$)", 2, 253},  // 59
    {"MAGNITUDE", 1, 202, 3, "magnitude(X)", 2, 206},  // 60
    {"MAX", 2, 233, 2, "max(Value1,Value2)", 1, 113},  // 61
    {"MIN", 2, 233, 1, "min(Value1,Value2)", 1, 114},  // 62
    {"MOD", 2, 249, 4, "Mod(Value1,Value2)", 2, 355},  // 63
    {"NLOOKUPROWS", 1, 247, 14, "NLookupRows('Lookup 1')", 2, 310},  // 64
    {"PI", 0, 0, 0, "pi", 0, 115},  // 65
    {"POLARTORECT", 2, 203, 1, "POLARTORECT(X,Ang)", 2, 0},  // 66
    {"PRODUCT", -2, 196, 0, "product(X[I],I=1,5)", 2, 116},  // 67
    {"RANDOM", 3, 250, 3, "Random(0,5,[optional seed])", 2, 329},  // 68
    {"REAL", 1, 202, 1, "real(X)", 2, 208},  // 69
    {"ROUND", 1, 247, 1, "round(Value)", 2, 117},  // 70
    {"SIGN", 1, 247, 17, "Sign(Value)", 2, 460},  // 71
    {"SIN", 1, 228, 0, "sin(Value)", 1, 118},  // 72
    {"SINH", 1, 238, 0, "Sinh(Value)", 1, 119},  // 73
    {"SQRT", 1, 231, 0, "sqrt(Value)", 1, 120},  // 74
    {"STEP", 1, 247, 10, "step(Value)", 2, 121},  // 75
    {"STRINGLEN", 1, 247, 13, "STRINGLEN('ABC')", 2, 357},  // 76
    {"STRINGPOS", 2, 249, 2, "STRINGVAL('B',ALPHA$)", 2, 255},  // 77
    {"STRINGVAL", 1, 247, 6, "stringVal(R$)", 2, 257},  // 78
    {"STRING$", 1, 247, 7, "String$(31)", 2, 254},  // 79
    {"SUM", -2, 195, 0, "sum(X[I],I=1,5) or SUM(X[1..5])", 2, 122},  // 80
    {"SUMLOOKUP", 4, 243, 3, "SumLookup('Lookup 1','Column 1',[RowStart, Rowstop])", 2, 423},  // 81
    {"SUMPARAMETRIC", 4, 243, 1, "SumParametric('Table 1','Column 1',[RowStart, Rowstop])", 2, 421},  // 82
    {"TABLENAME$", 0, 32, 0, "TableName$", 2, 350},  // 83
    {"TABLERUN#", 0, 32, 0, "TableRUN#", 2, 123},  // 84
    {"TABLEVALUE", 3, 252, 0, "TableValue('TableName',Row,Column)", 2, 124},  // 85
    {"TAN", 1, 230, 0, "tan(Value)", 1, 125},  // 86
    {"TANH", 1, 240, 0, "tanh(Value)", 1, 126},  // 87
    {"TIME$", 0, 0, 1, "TIME$", 2, 371},  // 88
    {"TRUNC", 1, 247, 2, "Trunc(Value)", 2, 127},  // 89
    {"UNCERTAINTYOF", 1, 249, 5, "UNCERTAINTYOF(X)", 2, 384},  // 90
    {"UNITSYSTEM", 1, 248, 0, "UnitSystem('SI')", 2, 128},  // 91
    {"UPPERCASE$", 1, 247, 12, "Uppercase$(R$)", 2, 258},  // 92
    {"WARNING", 1, 198, 20, "WARNING(X)", 2, 168},  // 93
};

std::array<TFunctionCatalogRec, kBuiltInFunctionCount> records;

}  // namespace

void BuildFunctionCatalog() {
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) {
    const TFunctionEntry& e = kFunctions[i - 1];
    TFunctionCatalogRec& r = records[static_cast<size_t>(i - 1)];
    r = TFunctionCatalogRec{};
    r.Name = CutTo(e.name, kFunctionNameCapacity);
    r.ArgumentCount = e.arguments;
    r.HelpContext = e.helpContext;
    r.Opcode = e.opcode;
    r.SubCode = e.subCode;
    r.UsageTemplate = CutTo(e.usage, kUsageTemplateCapacity);
    r.Group = e.group;
    if (r.Name == "PI") r.ConstantValue = kPiRounded;
    FunctionCatalog[static_cast<size_t>(i)] = &r;
  }

  // Walk the letters backwards so that a letter no name begins with takes the
  // entry of the next letter that has one.
  FunctionLetterIndex.fill(0);
  int32_t next = kBuiltInFunctionCount + 1;
  int32_t record = kBuiltInFunctionCount;
  for (int letter = 26; letter >= 1; --letter) {
    char c = static_cast<char>('A' + letter - 1);
    while (record >= 1 && UpCaseChar(kFunctions[record - 1].name[0]) == c) next = record--;
    FunctionLetterIndex[static_cast<size_t>(letter)] = static_cast<uint8_t>(next);
  }
  FunctionLetterIndex[27] = 0;

  for (TFunctionCatalogRec& r : records) r.UpperName = CutTo(UpperCase(r.Name), kFunctionNameCapacity);
}

void DisposeFunctionCatalog() {
  FunctionCatalog.fill(nullptr);
  FunctionLetterIndex.fill(0);
}

int32_t FindBuiltInFunction(const std::string& upperName) {
  if (upperName.empty() || upperName[0] < 'A' || upperName[0] > 'Z') return 0;
  int letter = upperName[0] - 'A' + 1;
  int32_t i = FunctionLetterIndex[static_cast<size_t>(letter)];
  int32_t end = FunctionLetterIndex[static_cast<size_t>(letter + 1)];
  for (; i < end; ++i) {
    const TFunctionCatalogRec* r = FunctionCatalog[static_cast<size_t>(i)];
    if (r && r->UpperName == upperName) return i;
  }
  return 0;
}

}  // namespace ombrel
