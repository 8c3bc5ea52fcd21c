// The shipped UNITS.TXT: its dimensions, units and factors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UnitsTableFixture.h"
#include "core/UnitConversion.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::UnitsTableTest;

struct TExpectedDimension {
  const char* name;
  TDimensionVector exponents;  // L M T D A C N $
  std::vector<std::string> units;
};

// The dimensions and units the program ships, in file order.
const std::vector<TExpectedDimension>& ExpectedDimensions() {
  static const std::vector<TExpectedDimension> dims = {
      {"Length ", {1, 0, 0, 0, 0, 0, 0, 0},
       {"m", "meter", "metre", "Angstrom", "nm", "ft", "dm", "in", "inch", "mm", "micron",
        "micrometer", "\xB5m", "nanometer", "millimeter", "cm", "km", "yd", "yard", "mile",
        "fathom", "mil", "rod", "furlong", "league", "hectometer"}},
      {"Mass ", {0, 1, 0, 0, 0, 0, 0, 0},
       {"kg", "lbm", "lb_m", "g", "ton", "grain", "mg", "oz", "ozm", "slug", "stone", "amu"}},
      {"Moles ", {0, 0, 0, 0, 0, 0, 1, 0},
       {"kgmole", "kgmol", "kmole", "kmol", "lbmole", "lbmol", "gmole", "gmol", "mole", "mol"}},
      {"Time ", {0, 0, 1, 0, 0, 0, 0, 0},
       {"s", "sec", "min", "h", "hr", "day", "week", "fortnight", "year", "yr"}},
      {"Inverse Time ", {0, 0, -1, 0, 0, 0, 0, 0}, {"cps", "cpm", "Bq", "ci", "cps", "Hz"}},
      {"Temp. Difference ", {0, 0, 0, 1, 0, 0, 0, 0}, {"K", "C", "R", "F", "\xB0" "C", "\xB0" "F"}},
      {"Velocity ", {1, 0, -1, 0, 0, 0, 0, 0}, {"mph", "knot"}},
      {"Area ", {2, 0, 0, 0, 0, 0, 0, 0}, {"acre", "hectare", "barn"}},
      {"Volume ", {3, 0, 0, 0, 0, 0, 0, 0},
       {"gal", "l", "Bu", "ml", "liter", "quart", "oz", "ozv", "pint"}},
      {"Volumetric flow ", {3, 0, -1, 0, 0, 0, 0, 0}, {"cfm", "gph", "gpm"}},
      {"Force ", {1, 1, -2, 0, 0, 0, 0, 0}, {"N", "kN", "lbf", "lb_f", "dyne"}},
      {"Pressure ", {-1, 1, -2, 0, 0, 0, 0, 0},
       {"Pa", "milliPa", "microPa", "kPa", "MPa", "GPa", "gigaPa", "bar", "milliBar", "atm",
        "psia", "psi", "ksi", "psig", "psf", "mmH2O", "mmHg", "inHg", "torr", "inH2O", "in.H2O",
        "ftH2O"}},
      {"Energy ", {2, 1, -2, 0, 0, 0, 0, 0},
       {"milliJ", "J", "kJ", "MJ", "kWh", "kWhr", "GJ", "Btu", "MBtu", "MMBtu", "kBtu", "cal",
        "kcal", "erg", "ev", "kev", "mev", "bev", "therm", "therms"}},
      {"Power ", {2, 1, -3, 0, 0, 0, 0, 0},
       {"W", "hp", "ton", "tons", "microW", "milliW", "kW", "MW", "MegaW", "gW", "gigaW"}},
      {"Viscosity-dynamic ", {-1, 1, -1, 0, 0, 0, 0, 0},
       {"poise", "centipoise", "micropoise", "cp", "Reyn"}},
      {"Viscosity-kinematic ", {2, 0, -1, 0, 0, 0, 0, 0}, {"Stoke", "centiStoke"}},
      {"Angles ", {0, 0, 0, 0, 1, 0, 0, 0},
       {"radian", "radians", "rad", "deg", "degree", "degrees", "\xB0", "rev", "revs",
        "revolutions", "minute", "quadrant"}},
      {"Angular Speed ", {0, 0, -1, 0, 1, 0, 0, 0}, {"rad/s", "rps", "rpm"}},
      {"Charge ", {0, 0, 0, 0, 0, 1, 0, 0}, {"Coulomb", "Faraday", "Abcoulomb"}},
      {"Dipole Moment ", {1, 0, 0, 0, 0, 1, 0, 0}, {"Debye"}},
      {"Current ", {0, 0, -1, 0, 0, 1, 0, 0}, {"Amp", "Ampere", "A"}},
      {"Electrical Resistance ", {2, 1, -1, 0, 0, -2, 0, 0}, {"ohm", "kohm"}},
      {"Electromotive Force ", {2, 1, -2, 0, 0, -1, 0, 0},
       {"Volt", "millivolt", "kV", "MegaVolt", "v"}},
      {"Inductance ", {2, 1, 0, 0, 0, -2, 0, 0}, {"Henry"}},
      {"Cost ", {0, 0, 0, 0, 0, 0, 0, 1}, {"$", "cents"}},
      {"Non Dimensional ", {0, 0, 0, 0, 0, 0, 0, 0},
       {"Percent", "%", "cycle", "cycles", "person", "persons"}},
  };
  return dims;
}

TEST_F(UnitsTableTest, ShippedFileHoldsEveryDimensionAndUnitInOrder) {
  LoadShippedTable();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(UnitsTableCount(), 190);
  const TUnitConversionRec* r = UnitsTableFirst;
  size_t dimensionCount = 0;
  for (const TExpectedDimension& d : ExpectedDimensions()) {
    ++dimensionCount;
    for (const std::string& name : d.units) {
      ASSERT_NE(r, nullptr) << name;
      EXPECT_EQ(r->name, name);
      EXPECT_EQ(r->dimensionName, d.name) << name;
      EXPECT_EQ(r->exponents, d.exponents) << name;
      r = r->next;
    }
  }
  EXPECT_EQ(dimensionCount, 26u);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(UnitsTableFirst->previous, nullptr);
  EXPECT_EQ(UnitsTableLast->name, "persons");
}

TEST_F(UnitsTableTest, ShippedBesideTheProgramToo) {
  LoadUnitsTable(testing::BuiltProgramFolder());
  EXPECT_EQ(UnitsTableCount(), 190);
}

TEST_F(UnitsTableTest, DuplicateNamesKeepBothMeanings) {
  LoadShippedTable();
  ASSERT_NE(FindUnit("oz", 2), nullptr);
  EXPECT_EQ(FindUnit("oz")->dimensionName, "Mass ");
  EXPECT_EQ(FindUnit("oz", 2)->dimensionName, "Volume ");
  EXPECT_EQ(FindUnit("ton")->dimensionName, "Mass ");
  EXPECT_EQ(FindUnit("ton", 2)->dimensionName, "Power ");
  EXPECT_EQ(FindUnit("cps")->dimensionName, "Inverse Time ");
  EXPECT_EQ(FindUnit("cps", 2)->dimensionName, "Inverse Time ");

  TDimensionVector e;
  EXPECT_EQ(LookupUnit("OZ", e), FindUnit("oz")->factor);
  EXPECT_EQ(e[dsMass], 1);
  UnitSearchFromEnd = true;
  EXPECT_EQ(LookupUnit("OZ", e), FindUnit("oz", 2)->factor);
  EXPECT_EQ(e[dsLength], 3);
  EXPECT_EQ(LookupUnit("TON", e), FindUnit("ton", 2)->factor);
  EXPECT_EQ(ErrorNumber, 0);
}

// Every factor is the SI value of its unit, computed here from the exact
// definitions (inch 0.0254 m, pound 0.45359237 kg, standard gravity
// 9.80665 m/s^2, the international table Btu 1055.05585262 J and calorie
// 4.1868 J), to the precision of an extended number. The table held
// rounded values: psi 6894.75788958 (8.7e-8 high), lbm 0.453592374,
// Btu 1055.056, deg 0.017453293, the refrigeration ton 3516.852.
TEST_F(UnitsTableTest, EveryFactorIsTheExactSIValue) {
  LoadShippedTable();
  const Extended inch = 0.0254L, foot = 12 * inch, mile = 5280 * foot, pound = 0.45359237L, gravity = 9.80665L;
  const Extended lbf = pound * gravity, psi = lbf / (inch * inch), btu = 1055.05585262L, cal = 4.1868L;
  const Extended gallon = 231 * inch * inch * inch, pi = 3.14159265358979323846264L;
  const Extended charge = 1.602176634e-19L;
  struct TCase {
    std::vector<std::string> names;  // "name#2": the second unit of that name
    Extended exact;
  } cases[] = {
      {{"m", "meter", "metre", "kg", "kgmole", "kgmol", "kmole", "kmol", "s", "sec", "cps", "cps#2", "Bq", "Hz",
        "K", "C", "\xB0" "C", "N", "Pa", "J", "W", "radian", "radians", "rad", "rad/s", "Coulomb", "Amp", "Ampere",
        "A", "ohm", "Volt", "v", "Henry", "$", "cycle", "cycles", "person", "persons"}, 1},
      {{"Angstrom"}, 1e-10L}, {{"nm", "nanometer"}, 1e-9L}, {{"dm"}, 0.1L}, {{"cm", "Percent", "%", "cents"}, 0.01L},
      {{"mm", "millimeter", "g", "gmole", "gmol", "mole", "mol", "l", "liter", "centipoise", "cp", "milliPa",
        "milliJ", "milliW", "millivolt"}, 1e-3L},
      {{"micron", "micrometer", "\xB5m", "mg", "ml", "microPa", "microW", "centiStoke"}, 1e-6L},
      {{"km", "kN", "kPa", "kJ", "kW", "kohm", "kV"}, 1e3L}, {{"hectometer", "milliBar"}, 100},
      {{"MPa", "MJ", "MW", "MegaW", "MegaVolt"}, 1e6L}, {{"GPa", "gigaPa", "GJ", "gW", "gigaW"}, 1e9L},
      {{"ft"}, foot}, {{"in", "inch"}, inch}, {{"yd", "yard"}, 3 * foot}, {{"mile"}, mile}, {{"fathom"}, 6 * foot},
      {{"mil"}, inch / 1000}, {{"rod"}, 16.5L * foot}, {{"furlong"}, 660 * foot}, {{"league"}, 3 * mile},
      {{"lbm", "lb_m", "lbmole", "lbmol"}, pound}, {{"ton"}, 2000 * pound}, {{"grain"}, pound / 7000},
      {{"oz", "ozm"}, pound / 16}, {{"slug"}, lbf / foot}, {{"stone"}, 14 * pound}, {{"amu"}, 1.66053906660e-27L},
      {{"min"}, 60}, {{"h", "hr"}, 3600}, {{"day"}, 86400}, {{"week"}, 7 * 86400}, {{"fortnight"}, 14 * 86400},
      {{"year", "yr"}, 365.25L * 86400}, {{"cpm"}, 1 / 60.0L}, {{"ci"}, 3.7e10L},
      {{"R", "F", "\xB0" "F"}, 5 / 9.0L},
      {{"mph"}, mile / 3600}, {{"knot"}, 1852 / 3600.0L},
      {{"acre"}, 43560 * foot * foot}, {{"hectare"}, 1e4L}, {{"barn"}, 1e-28L},
      {{"gal"}, gallon}, {{"Bu"}, 2150.42L * inch * inch * inch}, {{"quart"}, gallon / 4}, {{"pint"}, gallon / 8},
      {{"oz#2", "ozv"}, gallon / 128}, {{"cfm"}, foot * foot * foot / 60}, {{"gph"}, gallon / 3600},
      {{"gpm"}, gallon / 60},
      {{"lbf", "lb_f"}, lbf}, {{"dyne"}, 1e-5L},
      {{"bar"}, 1e5L}, {{"atm"}, 101325}, {{"psia", "psi", "psig", "Reyn"}, psi}, {{"ksi"}, 1000 * psi},
      {{"psf"}, lbf / (foot * foot)}, {{"mmH2O"}, gravity}, {{"mmHg"}, 13595.1L * gravity / 1000},
      {{"inHg"}, 13595.1L * gravity * inch}, {{"torr"}, 101325 / 760.0L}, {{"inH2O", "in.H2O"}, 1000 * gravity * inch},
      {{"ftH2O"}, 1000 * gravity * foot},
      {{"kWh", "kWhr"}, 3.6e6L}, {{"Btu"}, btu}, {{"kBtu", "MBtu"}, 1000 * btu}, {{"MMBtu"}, 1e6L * btu},
      {{"therm", "therms"}, 1e5L * btu}, {{"cal"}, cal}, {{"kcal"}, 1000 * cal}, {{"erg"}, 1e-7L},
      {{"ev"}, charge}, {{"kev"}, 1e3L * charge}, {{"mev"}, 1e6L * charge}, {{"bev"}, 1e9L * charge},
      {{"hp"}, 550 * foot * lbf}, {{"ton#2", "tons"}, 12000 * btu / 3600},
      {{"poise"}, 0.1L}, {{"micropoise"}, 1e-7L}, {{"Stoke"}, 1e-4L},
      {{"deg", "degree", "degrees", "\xB0"}, pi / 180}, {{"rev", "revs", "revolutions", "rps"}, 2 * pi},
      {{"minute"}, pi / 10800}, {{"quadrant"}, pi / 2}, {{"rpm"}, 2 * pi / 60},
      {{"Faraday"}, 6.02214076e23L * charge}, {{"Abcoulomb"}, 10}, {{"Debye"}, 1e-21L / 299792458},
  };
  int checked = 0;
  for (const TCase& c : cases) {
    for (const std::string& entry : c.names) {
      const size_t hash = entry.find('#', 1);
      const std::string name = entry.substr(0, hash);
      const TUnitConversionRec* r = FindUnit(name, hash == std::string::npos ? 1 : 2);
      ASSERT_NE(r, nullptr) << entry;
      // A few units in the last place of the extended computations above.
      EXPECT_LE(std::fabs(r->factor / c.exact - 1), 1e-18L) << entry << ": " << static_cast<double>(r->factor);
      ++checked;
    }
  }
  EXPECT_EQ(checked, UnitsTableCount()) << "every unit of the table is checked";
}

}  // namespace
}  // namespace ombrel
