// What an ideal gas knows besides its heat capacity: critical constants, the
// transport-property fits with their ranges and the formula named in warnings.
// A built-in gas's record is made once per run and shared by all its objects;
// a user gas's record holds the heat-capacity data read from its file too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// Substance codes of Air and the eighteen built-in gases.
enum TIdealGasCode : int32_t {
  gcAir = 201,
  gcCH4 = 202,
  gcC2H6 = 203,
  gcC3H8 = 204,
  gcC4H10 = 205,
  gcN2 = 206,
  gcO2 = 207,
  gcCO2 = 208,
  gcCO = 209,
  gcH2 = 210,
  gcH2O = 211,
  gcNO2 = 212,
  gcSO2 = 213,
  gcNO = 214,
  gcC2H4 = 215,
  gcC2H2 = 216,
  gcC8H18 = 217,
  gcC6H14 = 218,
  gcC2H5OH = 219,
};
constexpr int32_t kFirstIdealGasCode = gcAir;
constexpr int32_t kLastIdealGasCode = gcC2H5OH;

// Form codes of the transport fits (T in K, viscosity in Pa-s, conductivity in W/m-K).
enum TTransportForm : int32_t {
  tfPolynomial = 0,      // sum of a_i T^(i-1)
  tfPowerLaw = 1,        // a1 T^a2 / (1 + a3/T + a4/T^2)
  tfInversePowers = 2,   // 1E-6 sqrt(T) / (a1 + a2/T + ... + a5/T^4); viscosity only
  tfReducedPowers = 3,   // powers of Tr = T / TCrit
  tfFixedViscosity = 4,  // a correlation without coefficients; viscosity only
  tfRootPolynomial = 5,  // polynomial in sqrt(T); viscosity only
};

struct TIdealGasDataRec {
  // The user-gas section: only a user gas's file fills it.
  Extended UserMolarMass = 0;
  Extended UserTStar = 0;  // below 0: the hyperbolic form
  Extended UserTHigh = 0;
  Extended UserTLow = 0;
  std::array<Extended, 10> UserCoef{};
  std::array<Extended, 10> UserExpo{};
  Extended UserTRef = 0, UserPRef = 0, UserHRef = 0, UserSRef = 0;

  Extended ViscosityForm = 0;  // a whole number, TTransportForm
  std::array<Extended, 6> ViscosityCoef{};
  Extended ViscosityTLow = 0, ViscosityTHigh = 0;
  Extended ConductivityForm = 0;
  std::array<Extended, 7> ConductivityCoef{};
  Extended ConductivityTLow = 0, ConductivityTHigh = 0;
  Extended TCrit = 0;     // 0.001 or less: not available
  Extended PCrit = 0;     // 0.001 or less: not available
  Extended VCrit = 0;     // m3/kg; 1E-9 or less: not available
  Extended Acentric = 0;  // below 0: not available
  Extended TTriple = 0;
  std::string Formula;    // (30)
};

using TIdealGasData = std::shared_ptr<const TIdealGasDataRec>;

// 225 cells; the cell of a built-in gas is its code less one. A filled cell
// holds its record until the fluid catalogue is built again or disposed.
constexpr size_t kIdealGasCacheCells = 225;
extern std::array<TIdealGasData, kIdealGasCacheCells> IdealGasDataCache;

// The shared record of built-in gas `code` (201..219), made at its first use;
// empty after a failed allocation (error 75).
void LoadIdealGasData(int32_t code, TIdealGasData& data);
// Empties every cell (start-up, a new fluid catalogue, shut-down).
void ClearIdealGasDataCache();

}  // namespace ombrel
