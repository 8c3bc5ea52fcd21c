#include "fuzz/IdealGasFileHarness.h"

#include <cfenv>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "fuzz/FuzzCatalogue.h"
#include "properties/SubstanceFactory.h"
#include "properties/idealgas/IdealGasData.h"
#include "properties/idealgas/UserIdealGas.h"

namespace ombrel::fuzz {

void ReadIdealGasFileFromBytes(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ClearError();
  auto record = std::make_shared<TIdealGasDataRec>();
  const bool read = ReadIdealGasFile(text, *record);
  ClearError();
  if (!read) return;
  const int32_t index = PrepareFuzzFluid("FUZZGAS", skIdealGas);
  FluidTable[static_cast<size_t>(index)].LoadedData = record;
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.EnergyKJ = 1;
  for (const uint8_t molar : {0, 1}) {
    UnitSettings.MolarBasis = molar;
    std::unique_ptr<TSubstance> gas;
    NewSubstance(index, gas);
    if (!gas || ErrorNumber > 0) {
      ClearError();
      continue;
    }
    gas->Quiet = 0;
    for (const Extended t : {record->UserTLow, record->UserTRef, 300.0L, 1500.0L}) {
      for (const int32_t slot : {slEnthalpy, slSpecHeat, slViscosity, slConductivity, slPrandtl}) {
        gas->InputCount = 1;
        gas->InputKinds = {pkTemperature, 0, 0};
        CallSubstanceSlot(*gas, slot, {t, 0, 0});
        ClearError();
      }
      gas->InputCount = 2;
      gas->InputKinds = {pkPressure, pkEntropy, 0};
      CallSubstanceSlot(*gas, slTemperature, {100, 7, 0});
      ClearError();
    }
    for (const int32_t slot : {slTCrit, slPCrit, slVCrit, slAcentricFactor, slTTriple}) {
      CallSubstanceSlot(*gas, slot, {});
      ClearError();
    }
  }
  // Random coefficients overflow freely; only faults of the program count.
  std::feclearexcept(FE_ALL_EXCEPT);
  FluidTable[static_cast<size_t>(index)].LoadedData.reset();
}

}  // namespace ombrel::fuzz
