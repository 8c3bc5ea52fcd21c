// Parse-and-convert of unit texts: every CONVERT and every units check runs it.
// The allocation counter shows that the hot path takes no heap memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/ErrorState.h"
#include "core/UnitConversion.h"

using namespace ombrel;

namespace {

// UNITS.TXT is shipped beside the executables.
std::string ProgramFolderOfBench() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating zero, so the string is built from the returned length. If the
  // call fails, the stand-by path "./x" makes the next line return ".", the current folder.
  std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./x");
  // Cuts from the last slash on, so "/opt/b/bench" gives "/opt/b" without a trailing slash.
  return path.substr(0, path.find_last_of('/'));
}

struct TPair {
  std::string from, to;
};

// Fifty conversions as models write them, each also the other way round.
std::vector<TPair> MixedPairs() {
  const TPair forward[] = {
      {"ft", "m"},
      {"m^2", "ft^2"},
      {"C", "F"},
      {"kJ/kg-K", "Btu/lbm-R"},
      {"rad", "deg"},
      {"rpm", "Hz"},
      {"oz", "gal"},
      {"ton", "kW"},
      {"psia", "kPa"},
      {"bar", "atm"},
      {"kJ/kg", "Btu/lbm"},
      {"m^3/kg", "ft^3/lbm"},
      {"kg/m^3", "lbm/ft^3"},
      {"W/m^2-K", "Btu/hr-ft^2-R"},
      {"W/m-K", "Btu/hr-ft-R"},
      {"Pa-s", "lbm/ft-hr"},
      {"centipoise", "kg/m-s"},
      {"gpm", "m^3/s"},
      {"cfm", "l/s"},
      {"mph", "m/s"},
      {"knot", "km/h"},
      {"hp", "kW"},
      {"kWh", "Btu"},
      {"MMBtu", "GJ"},
      {"therm", "MJ"},
      {"inHg", "kPa"},
      {"mmHg", "psia"},
      {"inH2O", "Pa"},
      {"lbf", "N"},
      {"lbf-ft", "N-m"},
      {"(ft/s)/(ft3/lbm)", "lbm/s-ft^2"},
      {"kg*m/s^2", "N"},
      {"(kg)*(m/s)^2", "J"},
      {"1/s", "Hz"},
      {"s^-1", "cpm"},
      {"m^(1/2)", "ft^0.5"},
      {"[ft]", "[in]"},
      {"'mile'", "'km'"},
      {"J/kmol-K", "Btu/lbmol-R"},
      {"kg/kmol", "lbm/lbmol"},
      {"mm", "micron"},
      {"\xB5m", "Angstrom"},
      {"day", "hr"},
      {"year", "s"},
      {"acre", "hectare"},
      {"Coulomb", "Faraday"},
      {"Volt", "millivolt"},
      {"ohm", "kohm"},
      {"cents", "$"},
      {"Percent", "%"},
  };
  std::vector<TPair> pairs;
  for (const TPair& p : forward) pairs.push_back(p);
  // The reversed pairs follow all the forward ones, so the result holds 100 pairs and one timed
  // iteration makes 100 conversions.
  for (const TPair& p : forward) pairs.push_back({p.to, p.from});
  return pairs;
}

void BM_ConvertUnitsMixed(benchmark::State& state) {
  LoadUnitsTable(ProgramFolderOfBench());
  std::vector<TPair> pairs = MixedPairs();
  Extended factor = 0;
  std::string factorText;
  // The room for 32 characters is taken before the allocation count starts, so a factor text
  // within that length need not make the string grow inside the timed loop.
  factorText.reserve(32);
  // One round first: the lookup index and the scratch buffers are made once.
  for (const TPair& p : pairs) {
    // The error state is global. It is cleared before each conversion so that the check below
    // speaks of this pair and not of an earlier one.
    ClearError();
    ConvertUnits(p.from, p.to, factor, factorText);
    // The message names the pair that failed. After SkipWithError the loop over state runs no
    // iteration, so no time is reported for a table that lacks a unit.
    if (ErrorNumber != 0) state.SkipWithError((p.from + " -> " + p.to).c_str());
  }
  // Read after the warming round, so the difference taken below leaves out whatever that round
  // allocated.
  long before = ombrel::bench::allocations.load();
  for (auto _ : state) {
    for (const TPair& p : pairs) {
      ClearError();
      ConvertUnits(p.from, p.to, factor, factorText);
      benchmark::DoNotOptimize(factor);
    }
  }
  // This is an average over whole rounds: a value of 100 would mean one allocation per conversion,
  // not 100.
  state.counters["allocs/iteration"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
  // The library may call this function several times while it looks for an iteration count, so
  // each call loads the table and drops it again.
  DisposeUnitsTable();
}
BENCHMARK(BM_ConvertUnitsMixed);

void BM_ParseUnitString(benchmark::State& state) {
  LoadUnitsTable(ProgramFolderOfBench());
  const char* texts[] = {"kJ/kg-K", "(ft/s)/(ft3/lbm)", "Btu/hr-ft^2-R", "m^(1/2)", "kg*(m/s)^2"};
  TDimensionVector e;
  for (auto _ : state) {
    for (const char* t : texts) {
      ClearError();
      benchmark::DoNotOptimize(ParseUnitString(t, e));
    }
  }
  // The 5 must match the length of texts, or the reported rate is wrong.
  state.SetItemsProcessed(state.iterations() * 5);
  DisposeUnitsTable();
}
BENCHMARK(BM_ParseUnitString);

}  // namespace
