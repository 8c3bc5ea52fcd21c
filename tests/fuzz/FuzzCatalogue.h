// The fluid catalogue of the property-file fuzz harnesses: one user substance
// at the first index after the built-in ones, whose data the harness puts in
// place of its file.
#pragma once

#include <cstdint>

#include "core/PropertyCatalog.h"
#include "properties/SubstanceFactory.h"

namespace ombrel::fuzz {

inline int32_t PrepareFuzzFluid(const char* name, int32_t kind) {
  if (FluidTable.empty()) {
    InstallPropertyLibrary();
    BuildPropertyCatalogs();
  }
  const int32_t index = kBuiltInFluidCount + 1;
  if (static_cast<int32_t>(FluidTable.size()) <= index) FluidTable.resize(static_cast<size_t>(index + 1));
  FluidCount = index;
  TFluidRec& fluid = FluidTable[static_cast<size_t>(index)];
  fluid = TFluidRec{};
  fluid.Name = fluid.UpperName = name;
  fluid.Kind = kind;
  return index;
}

}  // namespace ombrel::fuzz
