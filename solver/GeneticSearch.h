// The genetic method: a population of points of the unit cube, coded as
// decimal digits, bred by rank-weighted roulette selection, crossover and
// mutation with an adapting rate, replaced each generation with elitism. It
// maximises GeneticFitness.
#pragma once

#include <array>
#include <cstdint>

#include "core/Extended.h"
#include "solver/MinMaxSearch.h"

namespace ombrel {

// The 12 controls; an entry below 0 takes its default: population 100,
// generations 500, 6 digits, crossover 0.85, mutation mode 2, rate 0.005
// (0.0005 .. 0.25), selection pressure 1, generational replacement, elitism,
// quiet.
using TGeneticControls = std::array<Extended, 12>;

// The program's one random generator (the RANDOM function's), in [0, 1).
Extended GeneticRandom();

// start: the normalised current point; best: the fittest individual of the
// last population, its fitness the result; status 0 when it ran.
Extended GeneticSearch(int32_t n, const TGeneticControls& controls, const TMinMaxVector& start,
                       int32_t& status, TMinMaxVector& best);

// The coding of one individual: n coordinates of nd digits each.
void EncodeGenes(int32_t n, int32_t nd, const Extended* phenotype, int32_t* genes);
void DecodeGenes(int32_t n, int32_t nd, const int32_t* genes, Extended* phenotype);
// Round half to even.
int64_t RoundToEven(Extended x);

}  // namespace ombrel
