#include "solver/GeneticSearch.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/ErrorState.h"
#include "evaluator/RandomGenerator.h"
#include "solver/MinMax.h"

namespace ombrel {

namespace {

constexpr int32_t kMaxParameters = kMaxIndependentVariables;
constexpr int32_t kMaxPopulation = 128;
constexpr int32_t kMaxDigits = 6;

struct TGeneticSettings {
  int32_t np = 100, ngen = 500, nd = 6, imut = 2, irep = 1, ielite = 1, ivrb = 0;
  Extended pcross = 0.85L, pmut = 0.005L, pmutmn = 0.0005L, pmutmx = 0.25L, fdif = 1;
};

TGeneticSettings SetGeneticControls(const TGeneticControls& c) {
  TGeneticSettings s;
  auto integer = [&](int k, int32_t& field) {
    if (c[static_cast<size_t>(k)] >= 0) field = static_cast<int32_t>(RoundToEven(c[static_cast<size_t>(k)]));
  };
  auto real = [&](int k, Extended& field) {
    if (c[static_cast<size_t>(k)] >= 0) field = c[static_cast<size_t>(k)];
  };
  integer(0, s.np);
  integer(1, s.ngen);
  integer(2, s.nd);
  real(3, s.pcross);
  integer(4, s.imut);
  real(5, s.pmut);
  real(6, s.pmutmn);
  real(7, s.pmutmx);
  real(8, s.fdif);
  integer(9, s.irep);
  integer(10, s.ielite);
  integer(11, s.ivrb);
  return s;
}

struct TPopulation {
  int32_t n = 0, np = 0;
  std::vector<Extended> old, fresh;   // np x n phenotypes
  std::vector<Extended> fitness;      // per individual (from 0)
  std::vector<int32_t> sorted;        // individuals by fitness, ascending
  std::vector<int32_t> rank;          // 1 = fittest

  Extended* Old(int32_t i) { return &old[static_cast<size_t>(i * n)]; }
  Extended* Fresh(int32_t i) { return &fresh[static_cast<size_t>(i * n)]; }
  int32_t Fittest() const { return sorted.back(); }
};

Extended Fitness(int32_t n, const Extended* phenotype) {
  TMinMaxVector u{};
  std::copy(phenotype, phenotype + n, u.begin());
  return GeneticFitness(u);
}

// Ties keep the order of the individuals.
void RankPopulation(TPopulation& pop) {
  std::iota(pop.sorted.begin(), pop.sorted.end(), 0);
  std::stable_sort(pop.sorted.begin(), pop.sorted.end(), [&](int32_t a, int32_t b) {
    return pop.fitness[static_cast<size_t>(a)] < pop.fitness[static_cast<size_t>(b)];
  });
  for (int32_t i = 0; i < pop.np; ++i) pop.rank[static_cast<size_t>(pop.sorted[static_cast<size_t>(i)])] = pop.np - i;
}

int32_t SelectParent(const TPopulation& pop, Extended fdif) {
  const Extended np = pop.np;
  const Extended dice = GeneticRandom() * np * (np + 1);
  Extended sum = 0;
  for (int32_t i = 0; i < pop.np; ++i) {
    sum += (np + 1) + fdif * (np + 1 - 2 * pop.rank[static_cast<size_t>(i)]);
    if (sum >= dice) return i;
  }
  return pop.np - 1;
}

void CrossGenes(int32_t length, Extended pcross, int32_t* g1, int32_t* g2) {
  if (GeneticRandom() >= pcross) return;
  int32_t s1 = static_cast<int32_t>(RoundToEven(GeneticRandom() * length)) + 1;
  int32_t s2 = length;
  if (GeneticRandom() >= 0.5L) {
    s2 = static_cast<int32_t>(RoundToEven(GeneticRandom() * length)) + 1;
    if (s2 < s1) std::swap(s1, s2);
  }
  // Positions from 1; a range that starts beyond the string exchanges nothing.
  for (int32_t i = s1; i <= s2 && i <= length; ++i) std::swap(g1[i - 1], g2[i - 1]);
}

void MutateGenes(int32_t length, Extended pmut, int32_t* genes) {
  for (int32_t i = 0; i < length; ++i) {
    if (GeneticRandom() < pmut) genes[i] = static_cast<int32_t>(RoundToEven(GeneticRandom() * 10));
  }
}

void ReplacePopulation(TPopulation& pop, bool elitism) {
  const int32_t n = pop.n;
  if (elitism) {
    const Extended f1 = Fitness(n, pop.Fresh(0));
    const int32_t fittest = pop.Fittest();
    if (f1 < pop.fitness[static_cast<size_t>(fittest)]) std::copy(pop.Old(fittest), pop.Old(fittest) + n, pop.Fresh(0));
  }
  pop.old = pop.fresh;
  for (int32_t i = 0; i < pop.np; ++i) pop.fitness[static_cast<size_t>(i)] = Fitness(n, pop.Old(i));
  RankPopulation(pop);
}

void AdjustMutationRate(const TPopulation& pop, TGeneticSettings& s) {
  const Extended best = pop.fitness[static_cast<size_t>(pop.Fittest())];
  const Extended median = pop.fitness[static_cast<size_t>(pop.sorted[static_cast<size_t>(pop.np / 2 - 1)])];
  const Extended sum = best + median;
  if (sum == 0) return;
  const Extended rdif = std::fabs(best - median) / sum;
  if (rdif <= 0.05L) s.pmut = std::min(1.5L * s.pmut, s.pmutmx);
  if (rdif >= 0.25L) s.pmut = std::max(s.pmut / 1.5L, s.pmutmn);
}

}  // namespace

Extended GeneticRandom() { return NextRandom(); }

int64_t RoundToEven(Extended x) { return static_cast<int64_t>(std::nearbyint(x)); }

void EncodeGenes(int32_t n, int32_t nd, const Extended* phenotype, int32_t* genes) {
  const Extended z = std::pow(10.0L, nd);
  for (int32_t i = 0; i < n; ++i) {
    int64_t ip = RoundToEven(phenotype[i] * z);
    for (int32_t j = nd - 1; j >= 0; --j) {
      genes[i * nd + j] = static_cast<int32_t>(ip % 10);
      ip /= 10;
    }
  }
}

void DecodeGenes(int32_t n, int32_t nd, const int32_t* genes, Extended* phenotype) {
  const Extended z = std::pow(10.0L, -nd);
  for (int32_t i = 0; i < n; ++i) {
    int64_t ip = 0;
    for (int32_t j = 0; j < nd; ++j) ip = 10 * ip + genes[i * nd + j];
    phenotype[i] = static_cast<Extended>(ip) * z;
  }
}

Extended GeneticSearch(int32_t n, const TGeneticControls& controls, const TMinMaxVector& start, int32_t& status,
                       TMinMaxVector& best) {
  TGeneticSettings s = SetGeneticControls(controls);
  status = 0;
  if (n > kMaxParameters || s.np > kMaxPopulation || s.nd > kMaxDigits || n < 1 || s.np < 2 || s.nd < 1) {
    RaiseFreeTextError(kErrFreeText, " Number of parameters, population, or genes too large");
    status = 1;
    return 0;
  }
  TPopulation pop;
  pop.n = n;
  pop.np = s.np;
  pop.old.assign(static_cast<size_t>(s.np * n), 0);
  pop.fresh = pop.old;
  pop.fitness.assign(static_cast<size_t>(s.np), 0);
  pop.sorted.assign(static_cast<size_t>(s.np), 0);
  pop.rank.assign(static_cast<size_t>(s.np), 0);

  std::copy(start.begin(), start.begin() + n, pop.Old(0));
  for (int32_t i = 1; i < s.np; ++i)
    for (int32_t k = 0; k < n; ++k) pop.Old(i)[k] = GeneticRandom();
  for (int32_t i = 0; i < s.np && ErrorNumber <= 0; ++i) pop.fitness[static_cast<size_t>(i)] = Fitness(n, pop.Old(i));
  RankPopulation(pop);

  const int32_t length = n * s.nd;
  std::vector<int32_t> g1(static_cast<size_t>(length)), g2(static_cast<size_t>(length));
  int32_t reached = 0;
  for (int32_t g = 1; g <= s.ngen && !MinMaxSearch.Stop; ++g) {
    MinMaxGeneration = g;
    reached = g;
    for (int32_t k = 0; k < s.np / 2; ++k) {
      const int32_t p1 = SelectParent(pop, s.fdif);
      int32_t p2 = p1;
      while (p2 == p1) p2 = SelectParent(pop, s.fdif);
      EncodeGenes(n, s.nd, pop.Old(p1), g1.data());
      EncodeGenes(n, s.nd, pop.Old(p2), g2.data());
      CrossGenes(length, s.pcross, g1.data(), g2.data());
      MutateGenes(length, s.pmut, g1.data());
      MutateGenes(length, s.pmut, g2.data());
      DecodeGenes(n, s.nd, g1.data(), pop.Fresh(2 * k));
      DecodeGenes(n, s.nd, g2.data(), pop.Fresh(2 * k + 1));
    }
    ReplacePopulation(pop, s.ielite == 1);
    AdjustMutationRate(pop, s);
    if (AbortRequested) MinMaxSearch.Stop = true;
  }
  MinMaxSettings.GenerationsRun = reached;
  const int32_t fittest = pop.Fittest();
  best.fill(0);
  std::copy(pop.Old(fittest), pop.Old(fittest) + n, best.begin());
  Extended result = pop.fitness[static_cast<size_t>(fittest)];
  if (ErrorNumber <= 0) result = GeneticFitness(best);
  return result;
}

}  // namespace ombrel
