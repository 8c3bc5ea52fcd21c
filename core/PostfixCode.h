// Every word of PostfixCode, once: 32-bit signed words in postfix order for the
// stack machine. The translator writes them, the evaluator runs them, the units
// check and the Formatted Equations window walk them; none of them uses a bare
// number for a word.
//
// Side tables (constants, string constants, property objects, call lists,
// Integral terms) are consumed in order: the k-th word that refers to a table
// takes its k-th entry. No word carries an index into them.
#pragma once

#include <cstdint>

namespace ombrel {

// Operators: the operator's 1-based position in PrecedenceString. A higher
// number binds tighter. "second" is the value under the top of the stack.
enum TOperatorWord : int32_t {
  owEndMark = 1,       // end mark (character 193); never in finished code
  owCloseParen = 2,    // ")"; never in finished code
  owOpenParen = 3,     // "("; never in finished code
  owArgSeparator = 4,  // follows every argument of a call but the first; no value
  owAdd = 5,           // second + top
  owSubtract = 6,      // second - top
  owEquals = 7,        // the equation: residual of left side and right side
  owMultiply = 8,      // second * top
  owDivide = 9,        // second / top
  owNegate = 10,       // unary minus (character 192): -top
  owPower = 11,        // second ^ top
  owColon = 12,        // ":"; refused by the compiler, never in code
};

// Operand tags. "+ x" marks a tag followed by one operand word x.
enum TOperandTag : int32_t {
  tgConstant = -1,          // the next entry of the constants table
  tgVariable = -2,          // + v: variable v (1-based) of the current program unit
  tgLocal = -3,             // + k: local k (from 0) of the running routine; k < 0: Main variable -k
  tgLabel = -4,             // + n: GOTO label n inside a routine; pushes nothing
  tgStringConstant = -5,    // the next entry of the string-constants table (a StringValues index)
  tgRunNumber = -6,         // TABLERUN#: the table run being solved
  tgBuiltinConstant = -7,   // + k: built-in constant k (from 0) in the unit system in force
  tgTableName = -8,         // TABLENAME$: the Parametric table in use as a string value; 0 without the window
  tgImaginaryUnit = -10,    // the imaginary unit i (complex mode)
  tgImaginaryPart = -12,    // + v: variable v, which holds an imaginary part (complex mode)
  tgDegrees = -13,          // the value just pushed was written with DEG
  tgRadians = -14,          // the value just pushed was written with RAD
  tgModuleArgsStart = -21,  // start of a module call's variable list: evaluation stops here
  tgModuleArgsEnd = -22,    // end of that list; no value
};

// Function opcodes, emitted after their arguments. Where a family has sub-codes,
// the sub-code is the call's first argument (a constant): "(s, x)".
enum TOpcode : int32_t {
  opNextPiece = 194,           // next piece of a long statement; never in code
  opIndexSumStart = 195,       // SUM in index form: start; terms joined by 5, then 197, 197, 4
  opIndexProductStart = 196,   // PRODUCT in index form: start; terms joined by 8
  opIndexEnd = 197,            // end of an index-form expansion; emitted twice
  opErrorWarning = 198,        // (s, k, args...): ERROR or WARNING; k = message StringValues index, -1, or 0
  opRelational = 199,          // (s, left, right): comparisons and AND/OR (TRelationalCode)
  opBessel = 200,              // (s, x): TBesselCode
  opConvert = 201,             // (factor, unit 1, unit 2): unit = StringValues index + 20000, or a string variable
  opComplexPart = 202,         // (s, x): TComplexCode
  opPolarToRect = 203,         // (s, magnitude, angle): POLARTORECT
  opIf = 204,                  // (a, b, x, y, z): IF
  opUserFunction = 208,        // (arguments, function number): uses the next entry of call list 1
  opTemperature = 209,         // property functions 209..223: (s when any, state values, substance);
  opPressure = 210,            //   each uses the next property object
  opEnthalpy = 211,            //
  opIntEnergy = 212,           //
  opEntropy = 213,             //
  opVolume = 214,              //
  opQuality = 215,             //
  opTransportFamily = 216,     // (s, ...): TTransportCode
  opConstantFamily = 217,      // (s, substance): TSubstanceConstantCode; no state values
  opSaturationFamily = 218,    // (s, ...): T_sat 1, P_sat 2
  opWetBulb = 219,             //
  opDewPoint = 220,            //
  opHumRat = 221,              //
  opRelHum = 222,              //
  opDensity = 223,             // the reciprocal of the volume
  opExp = 225,                 // (x)
  opLog10 = 226,               // (x)
  opLn = 227,                  // (x)
  opSin = 228,                 // (x)
  opCos = 229,                 // (x)
  opTan = 230,                 // (x)
  opSqrt = 231,                // (x)
  opAbs = 232,                 // (x)
  opListFunction = 233,        // (s, values..., n): TListCode; uses the next entry of call list 2
  opArrayElement = 234,        // (s, array name as string constant, subscripts..., n): ARRAYELMT
  opArcSin = 235,              // (x)
  opArcCos = 236,              // (x)
  opArcTan = 237,              // (x)
  opSinh = 238,                // (x)
  opCosh = 239,                // (x)
  opTanh = 240,                // (x)
  opInterpolate = 241,         // (s, table, dependent, independent, order, x): TInterpolateCode
  opInterpolate2D = 242,       // (s, table, col 1, col 2, col 3, first ind., second ind., v1, v2, N)
  opTableSum = 243,            // (s, table, column, first row, last row): TTableSumCode
  opLookup = 244,              // (s, table, row, column, column kind): TLookupCode
  opLookupCol = 245,           // (s, table, row, value): LOOKUPCOL
  opLookupRow = 246,           // (s, table, column, column kind, value): TLookupRowCode
  opOneArgFamily = 247,        // (s, x): TOneArgCode
  opUnitSystem = 248,          // (code): UNITSYSTEM, the unit word 1..17
  opTwoArgFamily = 249,        // (s, a, b): TTwoArgCode
  opThreeArgFamily = 250,      // (s, a, b, c): TThreeArgCode
  opIntegral = 251,            // (s, integrand, variable number, term number[, low, high, step]); next Integral term
  opTableValue = 252,          // (table, row, column): column number, or a name's StringValues index + 9000
  opModuleName = 253,          // a Module named in an equation; the equation's module number names it
  opExternalProcedure = 254,   // call of an external procedure
  opExternalFunction = 255,    // (routine number, k, arguments..., n): uses the next entry of call list 1
};

// Sub-codes of the families above (the call's first argument).
enum TErrorCode : int32_t { scError = 1, scWarning = 20 };
enum TRelationalCode : int32_t {
  rcLess = 1, rcGreater = 2, rcLessEqual = 3, rcGreaterEqual = 4,
  rcEqual = 5, rcNotEqual = 6, rcAnd = 7, rcOr = 8,
};
enum TBesselCode : int32_t {
  bcI0 = 1, bcI1 = 2, bcJ0 = 3, bcJ1 = 4, bcK0 = 5, bcK1 = 6, bcY0 = 7, bcY1 = 8,
};
enum TComplexCode : int32_t {
  ccReal = 1, ccImag = 2, ccMagnitude = 3, ccAngle = 4, ccAngleDeg = 5, ccAngleRad = 6,
  ccConj = 7, ccCis = 8,
};
enum TTransportCode : int32_t {
  tcSpecHeat = 1, tcViscosity = 2, tcConductivity = 3, tcPrandtl = 4, tcSoundSpeed = 5,
  tcSurfaceTension = 6, tcVolExpCoef = 7, tcCp = 8, tcCv = 9, tcFugacity = 10,
};
enum TSubstanceConstantCode : int32_t {
  kcMolarMass = 1, kcTCrit = 2, kcPCrit = 3, kcVCrit = 4, kcIsIdealGas = 5,
  kcAcentricFactor = 6, kcTTriple = 7, kcDipole = 8,
};
enum TSaturationCode : int32_t { satTSat = 1, satPSat = 2 };
enum TListCode : int32_t { lcMin = 1, lcMax = 2, lcAverage = 3, lcSum = 4, lcProduct = 5 };
enum TInterpolateCode : int32_t {
  icInterpolate1 = 1, icInterpolate2 = 2, icInterpolate3 = 3,  // 3 also INTERPOLATE
  icDifferentiate1 = 4, icDifferentiate2 = 5, icDifferentiate = 6,
};
enum TTableSumCode : int32_t {
  tsSumParametric = 1, tsAvgParametric = 2, tsSumLookup = 3, tsAvgLookup = 4,
};
enum TLookupCode : int32_t { lkLookup = 1, lkLookupString = 2, lkLookupCellEmpty = 3 };
enum TLookupRowCode : int32_t { lrLookupRow = 1, lrLookupStringRow = 2 };
enum TOneArgCode : int32_t {
  oaRound = 1, oaTrunc = 2, oaArcCosh = 3, oaArcSinh = 4, oaArcTanh = 5, oaStringVal = 6,
  oaStringText = 7, oaErf = 8, oaErfc = 9, oaStep = 10, oaLowerCase = 11, oaUpperCase = 12,
  oaStringLen = 13, oaNLookupRows = 14, oaGamma = 15, oaFloor = 16, oaSign = 17,
};
enum TTwoArgCode : int32_t {
  taConcat = 1, taStringPos = 2, taIntegralValue = 3, taMod = 4, taUncertaintyOf = 5,
};
enum TThreeArgCode : int32_t { thCopy = 1, thConvertTemp = 2, thRandom = 3 };

// Table references in the lookup forms: -k tab k of the Lookup window, +n loaded
// lookup file n, 0 the table the Lookup window shows; a string variable holding a
// table name is its number plus this offset.
constexpr int32_t kParametricTableRef = -1001;
constexpr int32_t kTableNameVariableOffset = 10000;
// A unit or temperature scale passed as its StringValues index is offset by this.
constexpr int32_t kUnitTextOffset = 20000;
// A TABLEVALUE column given by name is its StringValues index plus this.
constexpr int32_t kColumnNameOffset = 9000;

// The reading rule of every reader: these tags are followed by one operand word,
// which is not a word of its own.
constexpr bool TakesOperandWord(int32_t word) {
  return word == tgVariable || word == tgLocal || word == tgLabel || word == tgBuiltinConstant ||
         word == tgImaginaryPart;
}

}  // namespace ombrel
