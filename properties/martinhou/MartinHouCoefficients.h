// The coefficient records of the Martin-Hou fluids: one record of 98 doubles a
// fluid (equation of state, its correlations, critical and triple data,
// transport ranges and fits), the numbering and short names of the built-in
// sets, and the table that keeps every record for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ombrel {

constexpr int32_t kMartinHouSlotCount = 98;
// Slots 0 to 65: the part the equation of state works on.
constexpr int32_t kMartinHouEquationSlots = 66;
constexpr int32_t kMartinHouBuiltInSets = 25;
// One entry per fluid number: 1 to 25 built in, a user fluid by its FluidTable index.
constexpr int32_t kMartinHouRecordCount = 140;

// Slot numbers. Temperatures of slots 0 to 65 are in R, pressures in psia,
// volumes in ft3/lbm; the transport ranges (66 to 94) are in K.
enum TMartinHouSlot : int32_t {
  mhMolarMassOrLayout = 0,  // a user file's molar mass; 400 marks the blend layout of a built-in set
  mhLfA = 1,                // saturated-liquid density, lbm/ft3: powers 0, 1/3, 2/3, 1, 4/3, 1/2, 2 of 1 - T/Tc
  mhLfB, mhLfC, mhLfD, mhLfE, mhLfF, mhLfG,
  mhVpA = 8,                // vapour (bubble) pressure
  mhVpB, mhVpC, mhVpD, mhVpE, mhVpF,
  mhR = 14,                 // gas constant, psia ft3/(lbm R)
  mhB = 15,                 // co-volume, ft3/lbm
  mhA2 = 16,                // A2, B2, C2, A3 ... C6
  mhK = 31,                 // factor of T/Tc in exp(-K T/Tc)
  mhAlpha = 32,             // volume exponent of the last term, lbm/ft3
  mhCPrime = 33,            // second-factor coefficient of the last term
  mhCvA = 34,               // cv0 = a + bb T + c T^2 + d T^3 + f/T^2, Btu/lbm-R
  mhCvB, mhCvC, mhCvD, mhCvF,
  mhX = 39,                 // enthalpy constant, Btu/lbm
  mhY = 40,                 // entropy constant, Btu/lbm-R
  mhPc = 41,
  mhTc = 42,
  mhVc = 43,
  mhTTriple = 44,           // -999 for the blends
  mhGlideFlag = 45,         // non-zero: a blend with a temperature glide
  mhDpA = 48,               // dew-point pressure of a glide blend
  mhDpB, mhDpC, mhDpD, mhDpE,
  mhHv0 = 56,               // shift of (1 - T/Tc)^(1/3) in the latent heat
  mhHvA = 57,               // latent heat, Btu/lbm
  mhHvB, mhHvC, mhHvD, mhHvE,
  mhVapourViscosityForm = 66,  // 1, 2 or 3; 0 or -1: none
  mhVapourViscosityTLow = 67,  // a negative lowest temperature: the fluid has no such correlation
  mhLiquidViscosityTLow = 73,
  mhVapourConductivityForm = 82,
  mhVapourConductivityTLow = 83,
  mhLiquidConductivityTLow = 89,
};

// The coefficient index of the equation of state's A_i, B_i or C_i (i = 2..6).
constexpr int32_t MartinHouA(int32_t i) { return mhA2 + 3 * (i - 2); }
constexpr int32_t MartinHouB(int32_t i) { return mhA2 + 3 * (i - 2) + 1; }
constexpr int32_t MartinHouC(int32_t i) { return mhA2 + 3 * (i - 2) + 2; }

// 784 bytes: slot k at byte 8k, as user fluid files and the record table hold it.
struct TMartinHouCoefRec {
  std::array<double, kMartinHouSlotCount> Slot{};
};
static_assert(sizeof(TMartinHouCoefRec) == 784);

// Entry n - 1 holds fluid number n's record; empty until it is first loaded.
// A record lives as long as the run and is shared by every object of its fluid.
extern std::array<std::shared_ptr<TMartinHouCoefRec>, kMartinHouRecordCount> MartinHouCoefRecords;

// The short name of built-in set `fluidNo` ("R134a", "Propane_MH"); empty for any other number.
std::string MartinHouFluidName(int32_t fluidNo);

// The record of built-in set `fluidNo` (1 to 25), made and filled on first use;
// an empty pointer for any other number.
void LoadMartinHouCoefficients(int32_t fluidNo, std::shared_ptr<TMartinHouCoefRec>& record);

// False for the built-in sets whose equation-of-state coefficients the program
// does not have: only their characteristic constants are loaded, and the
// properties that need the equation are not available for them.
bool MartinHouSetHasEquation(int32_t fluidNo);

// Forgets every record (start-up); objects still holding one keep it alive.
void ClearMartinHouCoefRecords();
// Forgets the record of one user fluid when its file is registered.
void ClearMartinHouCoefRecord(int32_t fluidNo);

}  // namespace ombrel
