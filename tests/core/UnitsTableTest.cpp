// The shipped UNITS.TXT: its dimensions, units and factors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UnitsTableFixture.h"
#include "core/UnitConversion.h"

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
  LoadUnitsTable(OMBREL_PROGRAM_DIR);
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
  EXPECT_EQ(LookupUnit("TON", e), 3516.852L);
  EXPECT_EQ(ErrorNumber, 0);
}

// The program's long-standing factors, rounded as they are; the temperature
// differences R and F are the exact ratio 5/9.
TEST_F(UnitsTableTest, GivenFactorsAreKeptAsGiven) {
  LoadShippedTable();
  struct TCase {
    const char* name;
    int occurrence;
    Extended factor;
  } cases[] = {
      {"ft", 1, 0.3048L},      {"lbm", 1, 0.453592374L},       {"lb_m", 1, 0.453592374L},
      {"Btu", 1, 1055.056L},   {"psia", 1, 6894.75788958L},    {"psi", 1, 6894.75788958L},
      {"atm", 1, 101325.0L},   {"R", 1, 5 / 9.0L},             {"F", 1, 5 / 9.0L},
      {"deg", 1, 0.017453293L}, {"\xB0", 1, 0.017453293L},     {"cal", 1, 4.1868L},
      {"ton", 2, 3516.852L},   {"lbmol", 1, 0.453592374L},     {"kBtu", 1, 1055056.0L},
  };
  for (const TCase& c : cases) {
    const TUnitConversionRec* r = FindUnit(c.name, c.occurrence);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->factor, c.factor) << c.name;
  }
}

// Factors of exact SI definitions, computed here from those definitions.
TEST_F(UnitsTableTest, OtherFactorsMatchTheirSIDefinitions) {
  LoadShippedTable();
  const Extended inch = 0.0254L, foot = 0.3048L, pound = 0.45359237L, gravity = 9.80665L;
  const Extended lbf = pound * gravity;
  const Extended gallon = 231 * inch * inch * inch;
  const Extended pi = 3.14159265358979323846L;
  struct TCase {
    const char* name;
    int occurrence;
    Extended exact;
  } cases[] = {
      {"mile", 1, 5280 * foot},
      {"in", 1, inch},
      {"grain", 1, pound / 7000},
      {"oz", 1, pound / 16},
      {"slug", 1, lbf / foot},
      {"gal", 1, gallon},
      {"oz", 2, gallon / 128},
      {"gpm", 1, gallon / 60},
      {"lbf", 1, lbf},
      {"psf", 1, lbf / (foot * foot)},
      {"Reyn", 1, lbf / (inch * inch)},
      {"hp", 1, 550 * foot * lbf},
      {"mmHg", 1, 13595.1L * gravity / 1000},
      {"inH2O", 1, 1000 * gravity * inch},
      {"torr", 1, 101325.0L / 760},
      {"knot", 1, 1852.0L / 3600},
      {"acre", 1, 43560 * foot * foot},
      {"ev", 1, 1.602176634e-19L},
      {"Faraday", 1, 6.02214076e23L * 1.602176634e-19L},
      {"Debye", 1, 1e-21L / 299792458.0L},
      {"rpm", 1, 2 * pi / 60},
      {"minute", 1, pi / 10800},
  };
  for (const TCase& c : cases) {
    const TUnitConversionRec* r = FindUnit(c.name, c.occurrence);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_NEAR(static_cast<double>(r->factor / c.exact), 1.0, 1e-8) << c.name;
  }
}

}  // namespace
}  // namespace ombrel
