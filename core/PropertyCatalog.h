// The 32 property functions and the table of substances they can name: the
// placeholder, the built-in substances and the user substances found in the
// user-library folders. A substance's index in FluidTable is its identity for
// the compiler and the property library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/FunctionCatalog.h"

namespace ombrel {

constexpr int32_t kPropertyFunctionCount = 32;
constexpr int32_t kBuiltInFluidCount = 84;
constexpr int32_t kMaxFluidCount = 140;
// Room beyond the user files found at start, for the Load Library command.
constexpr int32_t kFluidRoomToSpare = 10;
constexpr size_t kFluidNameCapacity = 30;

// Substance kinds.
enum TSubstanceKind : int32_t {
  skPlaceholder = 0,
  skIdealGas = 1,
  skRealFluid = 2,       // Martin-Hou and the first library's real fluids, steam, water, ice
  skHighAccuracy = -2,   // the high-accuracy real-fluid library
  skMoistAir = 3,
};

// Reference states of a high-accuracy fluid's enthalpy and entropy.
enum TReferenceState : uint8_t { rsDefault = 0, rsNBP = 1, rsASH = 2, rsIIR = 3 };

struct TFluidRec {
  std::string Name;       // capacity 30, as users write it
  std::string UpperName;  // capacity 30; property calls find a substance by this
  int32_t Kind = skPlaceholder;
  // 1-based rank of UpperName among all substances; 0 for the placeholder.
  int32_t AlphabeticalPosition = 0;
  // The property file of a user substance; none for built-in substances.
  std::optional<std::string> UserFile;
  // What the property library read from UserFile; empty until first use.
  std::shared_ptr<void> LoadedData;
  // > 0 help topic; < 0 minus the 1-based position in UserFluidDescriptions; 0 none.
  int32_t HelpContext = 0;
  uint8_t ReferenceState = rsDefault;
  Extended EnthalpyOffset = 0;
  Extended EntropyOffset = 0;
};

// Records 1..32 in catalogue order; entry 0 is unused. Here the record's name is
// the upper-case name and its usage template holds the argument template number
// as decimal text ("-1" for functions of the substance alone).
extern std::array<TFunctionCatalogRec*, kPropertyFunctionCount + 1> PropertyFunctionCatalog;
// Indexed from 0; its size is the room made at start.
extern std::vector<TFluidRec> FluidTable;
// The last index in use: 84 plus the user substances.
extern int32_t FluidCount;
extern std::vector<std::string> UserFluidDescriptions;

// The property library keeps per-substance caches beside the table; it installs
// these so that start-up and new user substances clear them.
struct TPropertyLibraryLinks {
  void (*clearFluidCaches)() = nullptr;
  void (*clearFluidSlot)(int32_t index) = nullptr;
  void (*resetLoadedFluidCount)() = nullptr;
};
extern TPropertyLibraryLinks PropertyLibraryLinks;

// Builds PropertyFunctionCatalog and FluidTable with the user substances.
void BuildPropertyCatalogs();
// Releases both catalogues (the main window does this when it closes).
void DisposePropertyCatalogs();

// Counts the user property files (countOnly) or adds each with AddFluidFile:
// first the preferences' user library folder, then USERLIB of the default folder.
void ScanUserFluidFiles(bool countOnly, int16_t& count);
// One mask ("*.MHE" or "*.IDG") in one folder.
void ScanFluidFileMask(const std::string& mask, bool countOnly, int16_t& count,
                       const std::string& folder);
// Adds one user substance from the header of its property file. A failure
// (375, 355, 651) leaves ErrorNumber set and its text in ErrorText.
void AddFluidFile(const std::string& path);
// Gives FluidTable entries low..high the alphabetical positions low..high by
// UpperName in byte order.
void SortFluidIndex(int32_t low, int32_t high);

// The first index from `first` to FluidCount whose UpperName equals the trimmed,
// upper-cased `name`; -1 when there is none.
int32_t FindFluid(const std::string& name, int32_t first = 1);
// The property function (1..32) named `name` in any case; 0 when there is none.
int32_t FindPropertyFunction(const std::string& name);
// The name of property function `function` (1..32) as the catalogue spells it
// before the names are upper-cased ("Enthalpy"); "" outside the range.
const char* PropertyFunctionSpelling(int32_t function);
// The argument template number of property function `function` (-1, 1..17).
int32_t PropertyArgumentTemplate(int32_t function);
// The example call of `function` with substance `fluid`, as the Function
// Information dialog shows it; false (and no text) when the function does not
// apply to that kind of substance.
bool PropertyExampleCall(int32_t function, int32_t fluid, std::string& text);

}  // namespace ombrel
