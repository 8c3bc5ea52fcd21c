// An ideal gas of the user's own, described by an ".IDG" text file in a user
// library folder: its heat capacity as a power series or in the hyperbolic
// form, its reference state, transport fits and critical data.
//
// The file, by line (a value first on its line; the rest of the line is free
// for a comment):
//   1       the name line (the catalogue takes the name from it)
//   2       molar mass [kg/kmol]
//   3       T* [K] of the power series; below 0 selects the hyperbolic form
//   4, 5    the heat-capacity range, low and high [K]
//   6..15   coefficient and exponent of the power series (hyperbolic: A..E on 6..10)
//   16..19  reference temperature [K], pressure [kPa], enthalpy [kJ/kmol], entropy [kJ/kmol-K]
//   20, 21  viscosity and conductivity form codes
//   22, 23  viscosity range [K];  24..29 viscosity coefficients a1..a6
//   30, 31  conductivity range [K];  32..37 conductivity coefficients b1..b6
//   then    critical temperature [K]; when above 0, critical pressure [kPa],
//           critical volume [m3/kg] and acentric factor, free-format across lines
// Lines beginning with "//" before the name line are comments; line numbers in
// messages count every line of the file.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "properties/idealgas/IdealGasSubstance.h"

namespace ombrel {

// The text of a user property file; error 355 with the I/O result when it
// cannot be read (810 or 811 for a folder or device, or a file beyond the
// readers' bound).
std::optional<std::string> ReadUserPropertyFile(const std::string& path);

class TUserIdealGas : public TIdealGasSubstance {
 public:
  // The gas of FluidTable entry `index`: its file is read at the first
  // construction in a run, and every later one copies what was read.
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended IdealEnthalpy(Extended t) override;
  Extended IdealEntropy0(Extended t) override;

 protected:
  std::string WarningName() const override;
};

// Reads an ".IDG" file's text into `record` (the user-gas section, the
// transport fits and the critical data). False, with error 336 naming the name
// line's text and the line's number, when a value cannot be read or cannot be
// used (a molar mass not above 0, a T* of 0).
bool ReadIdealGasFile(const std::string& text, TIdealGasDataRec& record);

}  // namespace ombrel
