/*
 * Supplies the coefficient record of each built-in Martin-Hou fluid, built from constant tables
 * the first time it is asked for. A fluid number, counted from 1, selects a row of characteristic
 * constants, and ten of the fluids also have a full set of equation coefficients that is laid over
 * those constants. The finished record stays in a shared array and is handed out by shared
 * pointer, so callers asking for the same fluid see one object. Clearing an entry makes the next
 * load build it anew from the tables.
 */
#include "properties/martinhou/MartinHouCoefficients.h"

#include <cstddef>

namespace ombrel {

// Entry fluidNo - 1 belongs to fluid fluidNo and stays null until LoadMartinHouCoefficients first
// needs it. The array is one owner among several: a caller's pointer keeps a record alive after
// its entry is cleared.
std::array<std::shared_ptr<TMartinHouCoefRec>, kMartinHouRecordCount> MartinHouCoefRecords;

namespace {

// Characteristic constants of every built-in set. R in psia ft3/(lbm R), b and
// vc in ft3/lbm, Pc in psia, Tc and T_triple in R; the transport forms are
// those of slots 66 and 82.
struct TMartinHouConstants {
  const char* name;
  // The rows below are filled by position, so a field added or moved here has to be moved in every
  // row as well. A -999 in tTriple is copied into its slot unchanged, and code reading that slot
  // must reckon with it.
  double r, b, pc, tc, vc, tTriple, k, alpha, cPrime, glide;
  double viscosityForm, conductivityForm;
};

// The row position is the fluid number less 1: R11 is fluid 1, R134a fluid 9, R407C fluid 21. A
// row inserted in the middle would shift the later numbers away from those in kEquationSets and
// from the tests for 21, 22 and 23 in FillSet.
constexpr TMartinHouConstants kConstants[kMartinHouBuiltInSets] = {
    {"R11", 0.078117, 0.0019, 639.5, 848.07, 0.028927, 292.824, 4.5, 580, 0, 0, 1, 2},
    {"R12", 0.088734, 0.0065093886, 596.9, 693.3, 0.0287, 208.98, 5.475, 0, 0, 0, 1, 1},
    {"R13", 0.102728, 0.0048, 561.3, 543.62, 0.02772, 165.6, 4, 625, 0, 0, 1, 1},
    {"R14", 0.1219336, 0.0015, 543.16, 409.5, 0.0256, 161.172, 4, 661.2, 0, 0, 1, 2},
    {"R22", 0.124098, 0.002, 721.91, 664.5, 0.030525, 208.314, 4.2, 548.2, 0, 0, 1, 2},
    {"R114", 0.062780807, 0.005914907, 477.2, 753.97, 0.027531, 322.2, 3, 0, 0, 0, 1, 2},
    {"R500", 0.10805, 0.006034229, 646.3, 681.59, 0.032256, -999, 5.475, 0, 0, 0, 2, -1},
    {"R502", 0.096125, 0.00167, 591, 639.56, 0.028571, -999, 4.2, 609, 7e-7, 0, 1, 2},
    {"R134a", 0.1051781, 0.005535127, 589.8, 673.65, 0.03127346, 305.73, 5.475, 0, 0, 0, 2, 2},
    {"Ammonia", 0.63, 0.010082, 1640, 729.77, 0.06816, 351.9, 5.475, 0, 0, 0, 2, 2},
    {"R123", 0.070163, 0.0058456, 531.1, 822.29, 0.0291244, 298.8, 5.475, 0, 0, 0, 2, 2},
    {"Nitrogen", 0.38323, 0.012955, 492.35, 227.16, 0.05128, 113.6718, 5.475, 0, 0, 0, 2, 2},
    {"CarbonDioxide", 0.24381, 0.0074985, 1069.4, 547.5, 0.03454, 389.862, 5.475, 0, 0, 0, 2, 2},
    {"Oxygen", 0.3355, 0.0089238, 731.644, 278.246, 0.0367259, 97.8498, 5.475, 0, 0, 0, 2, 2},
    {"Propane_MH", 0.24349, 0.023069, 614.41845, 665.67, 0.08109, 153.864, 5.475, 0, 0, 0, 2, 2},
    {"Helium", 2.68209, -0.012322, 32.9908, 9.363, 0.22983, 3.91824, 5.475, 0, 0, 0, 2, 2},
    {"Methane", 0.6692, 0.0050239, 666.4, 342.97, 0.09877, 163.2492, 5.475, 0, 0, 0, 2, 2},
    {"Butane", 0.184697, 0.015259, 550.6, 765.3, 0.07064, 242.766, 5.475, 0, 0, 0, 2, 2},
    {"R32", 0.20636908, 0.0054536, 849.618, 632.808, 0.037259031, 245.412, 5.475, 0, 0, 0, 2, 2},
    {"R141b", 0.091794095, 0.0071219, 616.4115, 859.23, 0.034597, 305.73, 5.475, 0, 0, 0, 2, 2},
    {"R407C", 0.1245, 0.006976, 667, 647.9, 0.03124, -999, 5.5, 0, 0, 7, 2, 2},
    {"R410A", 0.147852, 0.006976251, 714.5, 621.5, 0.03276, -999, 5.75, 0, 0, 7, 2, 2},
    {"R404A", 0.10999, 0.00479077, 541.888, 621.54, 0.03279, -999, 5.475, 0, 0, 7, 2, 2},
    {"R507A", 0.10859, 0.006976, 538.8, 619, 0.03253, -999, 5.475, 0, 0, 0, 0, 0},
    {"R508B", 0.1125, 0.006902818, 569.4, 516.86, 0.0277, -999, 6.25, 0, 0, 7, 3, 3},
};

// Slots 1 to 40 of a set whose equation of state is known: liquid density A-G,
// vapour pressure A-F, R, b, A2 B2 C2 ... A6 B6 C6, K, alpha, C', cv0 a bb c d f, X, Y.
using TEquationSet = std::array<double, 40>;

struct TEquationSetRec {
  // The link to kConstants is this number, not the position in the table: R407C is the tenth entry
  // here but fluid 21.
  int32_t fluidNo;
  double tc;  // the Tc the coefficients were fitted with
  // Element i goes to slot i + 1. For R11, values[0] = 34.57 lands in slot 1 and values[13] =
  // 0.078117, its R, in slot 14. Unused terms are written as 0 to keep the later ones in place.
  TEquationSet values;
};

// R11, R12, R13, R14, R114, R500 and R502: R. C. Downing, "Refrigerant
// Equations", ASHRAE Transactions 80(2):158 (1974). Their Tc is the one of the
// fitted equations, which differs from the tabulated 543.62 (R13) and 753.97
// (R114) R. R22, R134a and R407C are the program's own sets.
const TEquationSetRec kEquationSets[] = {
    {1, 848.07,
     {34.57, 57.63811, 43.6322, -42.82356, 36.70663, 0, 0,
      42.14702865, -4344.343807, -12.84596753, 4.0083725e-03, 0.0313605356, 862.07,
      0.078117, 0.00190,
      -3.126759, 1.318523e-03, -35.76999, -0.025341, 4.875121e-05, 1.220367,
      1.687277e-03, -1.805062e-06, 0, -2.358930e-05, 2.448303e-08, -1.478379e-04,
      1.057504e+08, -9.472103e+04, 0,
      4.50, 580, 0,
      0.023815, 2.798823e-04, -2.123734e-07, 5.999018e-11, -336.80703,
      50.5418, -0.0918395}},
    {2, 693.3,
     {34.84, 53.341187, 0, 18.69137, 0, 21.98396, -3.150994,
      39.88381727, -3436.632228, -12.47152228, 4.73044244e-03, 0, 0,
      0.088734, 0.0065093886,
      -3.40972713, 1.59434848e-03, -56.7627671, 0.0602394465, -1.87961843e-05, 1.31139908,
      -5.4873701e-04, 0, 0, 0, 3.468834e-09, -2.54390678e-05,
      0, 0, 0,
      5.475, 0, 0,
      8.0945e-03, 3.32662e-04, -2.413896e-07, 6.72363e-11, 0,
      39.556551, -0.016537936}},
    {3, 543.60,
     {36.06996, 54.395124, 0, 8.512776, 0, 25.879906, 9.589006,
      25.967975, -2709.538217, -7.17234391, 2.545154e-03, 0.280301091, 546.00,
      0.102728, 0.0048,
      -3.083417, 2.341695e-03, -18.212643, 0.058854, -5.671268e-05, 0.571958,
      -1.026061e-03, 1.338679e-06, 0, 5.290649e-06, -7.395111e-09, -3.874233e-05,
      7.378601e+07, -7.435565e+04, 0,
      4.00, 625, 0,
      0.01602, 2.823e-04, -1.159e-07, 0, 0,
      20.911, -0.05676}},
    {4, 409.50,
     {39.06, 69.568489, 4.5866114, 36.1716662, -8.058986, 0, 0,
      20.71545389, -2467.505285, -4.69017025, 6.4798076e-04, 0.770707795, 424.,
      0.1219336, 0.0015,
      -2.162959, 2.135114e-03, -18.941131, 4.404057e-03, 1.282818e-05, 0.539776,
      1.921072e-04, -3.918263e-07, 0, -4.481049e-06, 9.062318e-09, -4.836678e-05,
      5.838823e+07, -9.263923e+04, 0,
      4.00, 661.199997, 0,
      0.0300559282, 2.3704335e-04, -2.85660077e-08, -2.95338805e-11, 0,
      86.102162, 0.36172528}},
    {5, 664.5,
     {32.76, 54.634409, 36.74892, -22.2925657, 20.4732886, 0, 0,
      29.35754453, -3845.193152, -7.8610322, 0.002190939, 0.445746703, 686.1,
      0.124098, 0.002,
      -4.353547, 0.002407252, -44.066868, -0.017464, 7.62789e-5, 1.483763,
      0.002310142, -3.605723e-6, 0, -3.724044e-5, 5.355465e-8, -0.0001845051,
      136338700, -167261.2, 0,
      4.2, 548.2, 0,
      0.02812836, 0.0002255408, -6.509607e-8, 0, 257.341,
      62.4009, -0.0453335}},
    {6, 753.95,
     {36.32, 61.146414, 0, 16.418015, 0, 17.476838, 1.119828,
      27.071306, -5113.7021, -6.3086761, 6.913003e-04, 0.78142111, 768.35,
      0.062780807, 0.005914907,
      -2.3856704, 1.0801207e-03, -6.5643648, 0.034055687, -5.3336494e-06, 0.16366057,
      -3.857481e-04, 0, 0, 1.6017659e-06, 6.2632341e-10, -1.0165314e-05,
      0, 0, 0,
      3.0, 0, 0,
      0.0175, 3.49e-04, -1.67e-07, 0, 0,
      25.3396621, -0.11513718}},
    {7, 681.59,
     {31.00, 43.562, 74.709, -87.583, 56.483, 0, 0,
      17.780935, -3422.69717, -3.63691, 5.0272207e-04, 0.4629401, 695.57,
      0.10805000, 0.006034229,
      -4.549888, 2.308415e-03, -92.90748, 0.08660634, -3.141665e-05, 2.742282,
      -8.726016e-04, 0, 0, -1.375958e-06, 9.149570e-09, -2.102661e-04,
      0, 0, 0,
      5.475, 0, 0,
      0.026803537, 2.8373408e-04, -9.7167893e-08, 0, 0,
      46.4734, -0.09012707564}},
    {8, 639.56,
     {35.0, 53.48437, 63.86417, -70.08066, 48.47901, 0, 0,
      10.644955, -3671.153813, -0.369835, -1.746352e-03, 0.8161139, 654.,
      0.096125, 0.00167,
      -3.2613344, 2.0576287e-03, -24.24879, 0.034866748, -8.6791313e-06, 0.33274779,
      -8.5765677e-04, 7.0240549e-07, 0.022412368, 8.8368967e-06, -7.9168095e-09, -3.7167231e-04,
      -3.8257766e+07, 5.5816094e+04, 1.5378377e+09,
      4.2, 609, 7e-07,
      0.020419, 2.996802e-04, -1.409043e-07, 2.210861e-11, 0,
      35.308, -0.07444}},
    {9, 673.65,
     {31.976, 51.16709, 63.9001, -72.21399, 49.30054, 0, 0,
      -6036.23, 16.4299, -0.00161558, 2.78366, 0, 0,
      0.1051781, 0.005535127,
      -4.447446, 0.002352, -131.4301, 0.08630833, -2.961652e-5, 3.856549,
      -0.001001713, 0, 0, -1.063691e-6, 1.079076e-8, -0.0003137839,
      0, 0, 0,
      5.475, 0, 0,
      0.02597217, 0.00033646, -9.37488e-8, 0, 0,
      50.373666, -0.094348}},
    {21, 647.9,
     {31.6331, 112.0561, -234.4964, 389.823, -183.15, 0, 0,
      -5924.211, 24.9465, -0.02405969, -2.419494, 1.500775e-5, 0,
      0.1245, 0.006976,
      -7.79574, 0.00604125, -20.4306, 0.188344, -0.000125089, 0.645136,
      -0.00172771, 0, 0, -8.33625e-6, 2.69277e-8, 0.0011689,
      0, 0, 0,
      5.5, 0, 0,
      0.0227607, 0.0003429913, -1.249167e-7, 1.613187e-11, 0,
      58.365366, -0.04683366}},
};

// The dew-point curve and latent heat of R407C, the one glide blend whose
// correlations the program has.
constexpr double kR407CDew[] = {-9518.471, 52.21183, -0.08230649, -8.701678, 5.310082e-5};
// The zeros at both ends hold their places, since the six values are copied to consecutive slots
// from mhHv0 on.
constexpr double kR407CLatent[] = {0, -2.892717, 82.55277, 189.4586, -130.8601, 0};

// Null means that only the characteristic constants are known for the fluid. Numbers outside the
// built-in range also end here as null, so callers need no range check of their own.
const TEquationSetRec* EquationSetOf(int32_t fluidNo) {
  for (const TEquationSetRec& set : kEquationSets)
    if (set.fluidNo == fluidNo) return &set;
  return nullptr;
}

// Expects fluidNo from 1 to kMartinHouBuiltInSets, which the caller has checked, and a newly made
// record, because slots without a value are left as they are. The order matters: constants first,
// then the equation set, whose values replace some of them.
void FillSet(int32_t fluidNo, TMartinHouCoefRec& rec) {
  auto& s = rec.Slot;
  const TMartinHouConstants& c = kConstants[fluidNo - 1];
  s[mhR] = c.r;
  s[mhB] = c.b;
  s[mhPc] = c.pc;
  s[mhTc] = c.tc;
  s[mhVc] = c.vc;
  s[mhTTriple] = c.tTriple;
  s[mhK] = c.k;
  s[mhAlpha] = c.alpha;
  s[mhCPrime] = c.cPrime;
  s[mhGlideFlag] = c.glide;
  s[mhVapourViscosityForm] = c.viscosityForm;
  s[mhVapourConductivityForm] = c.conductivityForm;
  // No transport fit is in the program: every range is marked as missing.
  // R507A stores no transport data at all.
  if (c.viscosityForm != 0 || c.conductivityForm != 0) {
    // Both forms of R500, 2 and -1, differ from 0, so its ranges are marked like those of the
    // other sets.
    for (int32_t slot : {mhVapourViscosityTLow, mhLiquidViscosityTLow, mhVapourConductivityTLow,
                         mhLiquidConductivityTLow})
      s[static_cast<size_t>(slot)] = -1;
  }
  // The number that marks the blend layout of a fluid file.
  if (fluidNo == 21 || fluidNo == 22 || fluidNo == 23) s[mhMolarMassOrLayout] = 400;
  // This covers more than the layout test above: R508B, fluid 25, has a glide value of 7 and gets
  // this slot set, but not the 400.
  if (c.glide != 0) s[55] = 1;

  // R, b, K, alpha and C' are among the forty values and so replace those taken from kConstants;
  // Pc and vc keep theirs.
  if (const TEquationSetRec* set = EquationSetOf(fluidNo)) {
    for (size_t i = 0; i < set->values.size(); ++i) s[1 + i] = set->values[i];
    // Tc is not one of the forty values and is set separately, so that the equations run with the
    // Tc they were fitted to. For R13 this turns 543.62 into 543.60, for R114 753.97 into 753.95.
    s[mhTc] = set->tc;
  }
  // Fluids 22, 23 and 25 carry the glide flag too, but get no dew-point or latent-heat
  // coefficients here.
  if (fluidNo == 21) {
    // The five values fill mhDpA to mhDpA + 4, so those slots must stay consecutive and in this
    // order.
    for (size_t i = 0; i < std::size(kR407CDew); ++i) s[mhDpA + i] = kR407CDew[i];
    for (size_t i = 0; i < std::size(kR407CLatent); ++i) s[mhHv0 + i] = kR407CLatent[i];
  }
}

}  // namespace

// An unknown number gives an empty string rather than an error.
std::string MartinHouFluidName(int32_t fluidNo) {
  if (fluidNo < 1 || fluidNo > kMartinHouBuiltInSets) return {};
  return kConstants[fluidNo - 1].name;
}

// True for fluids 1 to 9 and 21. Loading does not make this test: fluid 10, Ammonia, yields a
// record with its constants but without equation coefficients, so a caller that needs the equation
// has to ask here.
bool MartinHouSetHasEquation(int32_t fluidNo) { return EquationSetOf(fluidNo) != nullptr; }

// A number outside the built-in range leaves the caller's pointer null, which is the only sign of
// failure. Otherwise the pointer it held before is released and replaced by the shared record.
void LoadMartinHouCoefficients(int32_t fluidNo, std::shared_ptr<TMartinHouCoefRec>& record) {
  if (fluidNo < 1 || fluidNo > kMartinHouBuiltInSets) {
    record.reset();
    return;
  }
  // Taken by reference so that a record made below is stored in the array and found by the next
  // call.
  std::shared_ptr<TMartinHouCoefRec>& entry = MartinHouCoefRecords[static_cast<size_t>(fluidNo - 1)];
  if (!entry) {
    entry = std::make_shared<TMartinHouCoefRec>();
    FillSet(fluidNo, *entry);
  }
  // This shares the record and does not copy it: a change made through one pointer is seen by all
  // holders, and by later loads until the entry is cleared.
  record = entry;
}

// Only the array's references are dropped. A caller still holding a record keeps the old object,
// while the next load makes a separate one, so holders should load again after a clear.
void ClearMartinHouCoefRecords() {
  for (auto& entry : MartinHouCoefRecords) entry.reset();
}

// The limit here is the length of the array, not the number of built-in sets that loading accepts.
// A number outside it is ignored, and clearing an entry that is already null does nothing.
void ClearMartinHouCoefRecord(int32_t fluidNo) {
  if (fluidNo >= 1 && fluidNo <= kMartinHouRecordCount) MartinHouCoefRecords[static_cast<size_t>(fluidNo - 1)].reset();
}

}  // namespace ombrel
