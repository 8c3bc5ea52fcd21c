#include "properties/idealgas/IdealGasData.h"

#include "core/Handles.h"

namespace ombrel {

std::array<TIdealGasData, kIdealGasCacheCells> IdealGasDataCache;

namespace {

constexpr Extended kNotAvailable = -1;

struct TCriticalRow {
  const char* formula;
  Extended tCrit, pCrit, vCrit, acentric, tTriple;
};

// Critical data [K, kPa, m3/kg], acentric factor and triple point [K], by code
// from 201; -1 and -999 mark what is not available. VCrit of C2H5OH is computed.
constexpr TCriticalRow kCritical[] = {
    {"Air", kNotAvailable, kNotAvailable, kNotAvailable, kNotAvailable, -999},
    {"CH4", 190.564L, 4599.2L, 0.0061477929L, 0.007L, 90.694L},
    {"C2H6", 305.33L, 4871.8L, 0.00484049598L, 0.091L, 90.352L},
    {"C3H8", 369.85L, 4247.66L, 0.004533535308L, 0.145L, 85.48L},
    {"C4H10", 425.16L, 3796, 0.00438885232L, 0.193L, 134.87L},
    {"N2", 126.193L, 3397.8L, 0.003193809L, 0.04L, 63.151L},
    {"O2", 154.581L, 5043, 0.0022928228L, 0.021L, 54.361L},
    {"CO2", 304.128L, 7377.3L, 0.00213858L, 0.225L, 216.59L},
    {"CO", 132.8L, 3493.5L, 0.0032915217L, 0.041L, 68.127L},
    {"H2", 33.19L, 1315.2L, 0.03321147L, 0, 13.957L},
    {"H2O", 647.096L, 22064, 0.00310559L, 0.348L, 273.16L},
    {"NO2", 430.95L, 10130, 0.001782376L, kNotAvailable, 261.9L},
    {"SO2", 430.8L, 7881.1L, 0.00190437L, 0.273L, 197.7L},
    {"NO", 180, 6483.2L, 0.0019329467L, 0.6L, 109.54L},
    {"C2H4", 282.3452L, 5040.1L, 0.0046693137L, 0.086L, 103.99L},
    {"C2H2", 308.3L, 6139, 0.0043398L, 0.184L, 192.55L},
    {"C8H18", 568.8L, 2487, 0.004311476845L, 0.394L, 216.37L},
    {"C6H14", 507.4L, 3032, 0.004293488982L, 0.296L, 177.83L},
    {"C2H5OH", 513.9L, 6140, 0, 0.635L, 150},
};

struct TViscosityRow {
  int32_t form;
  std::array<Extended, 6> a;
  Extended tLow, tHigh;
};

constexpr TViscosityRow kViscosity[] = {
    {tfRootPolynomial, {-8.075522E-6L, 1.423553E-6L, 8.800868E-9L, -1.246198E-10L, 0, 0}, 80, 2000},
    {tfPolynomial, {-3.860517E-7L, 4.523003E-8L, -2.464228E-11L, 7.534912E-15L, 0, 0}, 100, 1200},
    {tfPolynomial, {-5.107728E-7L, 3.76582E-8L, -1.59412113E-11L, 3.906E-15L, 0, 0}, 200, 1000},
    {tfPolynomial, {-3.543711E-7L, 3.080096E-8L, -6.99723E-12L, 0, 0, 0}, 270, 600},
    {tfPolynomial, {-1.099487E-8L, 2.634504E-8L, -3.54700854E-12L, 0, 0, 0}, 270, 520},
    {tfPolynomial, {5.676721E-7L, 6.887251E-8L, -4.4641E-11L, 1.815652E-14L, -2.826376E-18L, 0}, 80, 2500},
    {tfReducedPowers, {-4.63744E-6L, 2.37736E-5L, -4.08723E-5L, 2.06408E-5L, 1.0432E-5L, 2.22049E-6L}, 200, 3000},
    {tfPolynomial, {-7.702409E-7L, 5.832266E-8L, -1.99275E-11L, 3.778754E-15L, 0, 0}, 150, 2000},
    {tfPolynomial, {1.846773E-7L, 7.070708E-8L, -4.715297E-11L, 1.540913E-14L, 0, 0}, 73.15L, 1273.15L},
    {tfRootPolynomial, {-8.332383E-7L, 4.010485E-7L, 1.01991E-8L, -4.215427E-11L, 0, 0}, 10, 2000},
    {tfPolynomial,
     {2.222772E-7L, 2.695684E-8L, 2.245694E-11L, -1.612151E-14L, 4.32049E-18L, -4.193596E-22L},
     245,
     3500},
    {tfPolynomial, {-1.404659E-5L, 1.159655E-7L, -8.763087E-11L, 3.092593E-14L, 0, 0}, 300, 1000},
    {tfPolynomial, {-1.118022E-6L, 5.118213E-8L, -1.381569E-11L, 2.153224E-15L, 0, 0}, 200, 1250},
    {tfInversePowers, {0.5629L, 162.432L, -30527, 4432920, -220623000, 0}, 121.7L, 1000},
    {tfPolynomial, {-1.373599E-6L, 4.507127E-8L, -2.015093E-11L, 0, 0, 0}, 169, 475},
    {tfPolynomial, {1.407E-5L, -1.2046E-7L, 6.4272E-10L, -1.17697E-12L, 7.844E-16L, 0}, 250, 500},
    {tfPolynomial, {-3.884412E-6L, 5.331889E-8L, -9.647358E-11L, 8.32166E-14L, 0, 0}, 250, 550},
    {tfPolynomial, {-1.021701E-6L, 2.642029E-8L, -5.643371E-12L, 0, 0, 0}, 342, 750},
    {tfPolynomial, {1.286408E-5L, -3.122539E-8L, 7.008167E-11L, 0, 0, 0}, 352, 600},
};

struct TConductivityRow {
  int32_t form;
  std::array<Extended, 7> b;
  Extended tLow, tHigh;
};

constexpr TConductivityRow kConductivity[] = {
    {tfPolynomial, {0.001002328L, 9.043956E-5L, -2.902134E-8L, 4.639952E-12L, 0, 0, 0}, 80, 1500},
    {tfPolynomial, {1.960693E-4L, 7.82853E-5L, 1.296965E-7L, -4.093488E-11L, 0, 0, 0}, 200, 1270},
    {tfPolynomial,
     {-0.0383815197L, 5.47282126E-4L, -2.80760648E-6L, 8.74854603E-9L, -1.369896E-11L, 1.05765043E-14L,
      -3.16347435E-18L},
     200,
     1000},
    {tfPolynomial, {-0.01077433L, 8.389719E-5L, 4.215583E-8L, 0, 0, 0, 0}, 200, 600},
    {tfPolynomial, {0.00379912L, -3.38011396E-5L, 3.15886537E-7L, -2.25600514E-10L, 0, 0, 0}, 270, 520},
    {tfPolynomial, {-4.362383E-5L, 1.020032E-4L, -5.941577E-8L, 2.222783E-11L, 0, 0, 0}, 80, 1400},
    {tfReducedPowers,
     {0.0417273L, -0.192109L, 0.340515L, -0.298836L, 0.154433L, -0.033999L, 0.00298743L},
     200,
     3000},
    {tfPolynomial, {-0.007807446L, 8.267169E-5L, -1.594632E-9L, -4.823419E-12L, 0, 0, 0}, 200, 1400},
    {tfPolynomial, {2.893076E-4L, 9.133521E-5L, -3.562498E-8L, 9.748054E-12L, 0, 0, 0}, 80, 2200},
    {tfPolynomial, {-4.557117E-4L, 7.702671E-4L, -7.325019E-7L, 5.216581E-10L, -1.327628E-13L, 0, 0}, 20, 1540},
    {tfPolynomial,
     {0.004999909L, 1.476782E-5L, 1.15289E-7L, -4.731084E-11L, 9.897964E-15L, -8.408129E-19L, 0},
     245,
     3500},
    {tfPolynomial, {11.66989L, -0.08863767L, 2.569E-4L, -3.535321E-7L, 2.330264E-10L, -5.932326E-14L, 0}, 380, 1000},
    {tfPolynomial,
     {-0.0186270694L, 3.19110134E-4L, -1.73644245E-6L, 5.09847985E-9L, -7.53585825E-12L, 5.48078289E-15L,
      -1.56355469E-18L},
     250,
     900},
    {tfPolynomial, {8.079461E-4L, 8.896378E-5L, -2.135317E-8L, 0, 0, 0, 0}, 121.7L, 750},
    {tfPolynomial, {-9.231946E-4L, 2.687541E-5L, 1.487888E-7L, 0, 0, 0, 0}, 169, 475},
    {tfPolynomial, {-0.01312L, 1.121E-4L, 1E-8L, 0, 0, 0, 0}, 250, 600},
    {tfPolynomial, {0.02062614L, -1.473196E-4L, 4.723984E-7L, -2.714455E-10L, 0, 0, 0}, 400, 650},
    {tfPolynomial, {-0.01113559L, 5.878511E-5L, 6.898696E-8L, 0, 0, 0, 0}, 342, 1000},
    {tfPolynomial, {-0.007327463L, 4.602076E-5L, 9.139346E-8L, 0, 0, 0, 0}, 352, 1000},
};

constexpr size_t kGasCount = kLastIdealGasCode - kFirstIdealGasCode + 1;
static_assert(std::size(kCritical) == kGasCount && std::size(kViscosity) == kGasCount &&
              std::size(kConductivity) == kGasCount);

void FillRecord(int32_t code, TIdealGasDataRec& r) {
  const size_t row = static_cast<size_t>(code - kFirstIdealGasCode);
  const TCriticalRow& c = kCritical[row];
  const TViscosityRow& v = kViscosity[row];
  const TConductivityRow& k = kConductivity[row];
  r.Formula = c.formula;
  r.TCrit = c.tCrit;
  r.PCrit = c.pCrit;
  r.VCrit = c.vCrit;
  r.Acentric = c.acentric;
  r.TTriple = c.tTriple;
  r.ViscosityForm = v.form;
  r.ViscosityCoef = v.a;
  r.ViscosityTLow = v.tLow;
  r.ViscosityTHigh = v.tHigh;
  r.ConductivityForm = k.form;
  r.ConductivityCoef = k.b;
  r.ConductivityTLow = k.tLow;
  r.ConductivityTHigh = k.tHigh;
  // Ethanol's critical volume follows from a compressibility of 0.24 at the critical point.
  if (code == gcC2H5OH) r.VCrit = 1.99536L * r.TCrit / (r.PCrit * 46.069L);
}

}  // namespace

void LoadIdealGasData(int32_t code, TIdealGasData& data) {
  data.reset();
  if (code < kFirstIdealGasCode || code > kLastIdealGasCode) return;
  TIdealGasData& cell = IdealGasDataCache[static_cast<size_t>(code - 1)];
  if (!cell) {
    TIdealGasDataRec* record = NewRecord<TIdealGasDataRec>();
    if (!record) return;
    FillRecord(code, *record);
    cell.reset(record);
  }
  data = cell;
}

void ClearIdealGasDataCache() {
  for (TIdealGasData& cell : IdealGasDataCache) cell.reset();
}

}  // namespace ombrel
