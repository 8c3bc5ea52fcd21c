// The residual coefficients b(i, j) of the IAPS Formulation 1985 viscosity and
// thermal conductivity of ordinary water substance, as printed again in the
// IAPWS revised releases on the viscosity (1997, 2003) and the thermal
// conductivity (1998); shared/data/realfluids/Steam_IAPWS_transport.tsv.
// Steam and Steam_IAPWS both read them.
#pragma once

#include "core/Extended.h"

namespace ombrel {

inline constexpr Extended kWaterViscosityB[6][7] = {
    {0.5132047L, 0.2151778L, -0.2818107L, 0.1778064L, -0.0417661L, 0, 0},
    {0.3205656L, 0.7317883L, -1.070786L, 0.460504L, 0, -0.01578386L, 0},
    {0, 1.241044L, -1.263184L, 0.2340379L, 0, 0, 0},
    {0, 1.476783L, 0, -0.4924179L, 0.1600435L, 0, -0.003629481L},
    {-0.7782567L, 0, 0, 0, 0, 0, 0},
    {0.1885447L, 0, 0, 0, 0, 0, 0},
};

inline constexpr Extended kWaterConductivityB[5][6] = {
    {1.3293046L, -0.40452437L, 0.2440949L, 0.018660751L, -0.12961068L, 0.044809953L},
    {1.7018363L, -2.2156845L, 1.6511057L, -0.76736002L, 0.37283344L, -0.1120316L},
    {5.2246158L, -10.124111L, 4.9874687L, -0.27297694L, -0.43083393L, 0.13333849L},
    {8.7127675L, -9.5000611L, 4.3786606L, -0.91783782L, 0, 0},
    {-1.8525999L, 0.9340469L, 0, 0, 0, 0},
};

}  // namespace ombrel
