#include "fuzz/MartinHouFileHarness.h"

#include <cfenv>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "fuzz/FuzzCatalogue.h"
#include "properties/SubstanceFactory.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouFluidFile.h"

namespace ombrel::fuzz {

void ReadMartinHouFileFromBytes(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ClearError();
  auto record = std::make_shared<TMartinHouCoefRec>();
  Extended molarMass = 0;
  uint8_t isBlend = 0;
  bool glideForced = false;
  const bool read = ReadMartinHouFluidText(text, *record, molarMass, isBlend, glideForced);
  ClearError();
  if (!read) return;
  const int32_t index = PrepareFuzzFluid("FUZZFLUID", skRealFluid);
  MartinHouCoefRecords[static_cast<size_t>(index - 1)] = record;
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.EnergyKJ = 1;
  std::unique_ptr<TSubstance> fluid;
  NewSubstance(index, fluid);
  if (fluid && ErrorNumber <= 0) {
    fluid->Quiet = 0;
    for (const int32_t slot : {slTCrit, slPCrit, slAcentricFactor}) {
      CallSubstanceSlot(*fluid, slot, {});
      ClearError();
    }
    const struct {
      int32_t kind1, kind2;
      Extended v1, v2;
    } states[] = {{pkTemperature, pkPressure, 300, 100},
                  {pkTemperature, pkQuality, 250, 0.5L},
                  {pkPressure, pkEnthalpy, 200, 250}};
    for (const auto& st : states) {
      for (const int32_t slot : {slEnthalpy, slEntropy, slSpecHeat, slViscosity, slConductivity}) {
        fluid->InputCount = 2;
        fluid->InputKinds = {st.kind1, st.kind2, 0};
        CallSubstanceSlot(*fluid, slot, {st.v1, st.v2, 0});
        ClearError();
      }
    }
  }
  ClearError();
  // Random coefficients overflow freely; only faults of the program count.
  std::feclearexcept(FE_ALL_EXCEPT);
  MartinHouCoefRecords[static_cast<size_t>(index - 1)].reset();
}

}  // namespace ombrel::fuzz
