// A fixture for the property library: the fluid catalogue built (with a user
// library folder of the test's own), the library installed, SI units in K,
// kPa and kJ on a mass basis, and the warnings caught.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "properties/SubstanceFactory.h"
#include "support/EngineTest.h"

namespace ombrel::testing {

inline std::vector<std::string>& CaughtWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

// The property library as the program starts it, in SI units of K, kPa and kJ
// on a mass basis, with a user library folder of its own and the warnings
// caught; everything is put back when it goes.
class TPropertyLibraryState {
 public:
  explicit TPropertyLibraryState(const std::string& defaultFolder) {
    savedDefaultFolder_ = DefaultFolder;
    DefaultFolder = defaultFolder;
    PreferenceFolders.assign(3, "");
    savedPreferences_ = Preferences;
    Preferences.DisplayWarnings = 1;
    UnitSettings = TUnitSettingsRec{};
    UnitSettings.AbsoluteTemperature = 1;
    UnitSettings.EnergyKJ = 1;
    ConvertPropertyUnits = 1;
    CaughtWarnings().clear();
    WarningsLinks.add = [](const std::string& text, bool) { CaughtWarnings().push_back(text); };
    InstallPropertyLibrary();
    BuildPropertyCatalogs();
  }
  ~TPropertyLibraryState() {
    DisposePropertyCatalogs();
    EvaluatorLinks = TEvaluatorLinks{};
    UnitSettings = TUnitSettingsRec{};
    Preferences = savedPreferences_;
    PreferenceFolders.assign(3, "");
    DefaultFolder = savedDefaultFolder_;
  }
  TPropertyLibraryState(const TPropertyLibraryState&) = delete;
  TPropertyLibraryState& operator=(const TPropertyLibraryState&) = delete;

 private:
  std::string savedDefaultFolder_;
  TPreferencesRec savedPreferences_;
};

class PropertyTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    library_ = std::make_unique<TPropertyLibraryState>(folder_.path());
  }
  void TearDown() override {
    library_.reset();
    EngineTest::TearDown();
  }

  // Writes a file into the user library folder; BuildPropertyCatalogs again
  // registers it.
  std::string WriteUserFile(const std::string& name, const std::string& body) {
    std::filesystem::create_directories(folder_ / "USERLIB");
    const std::string path = folder_ / "USERLIB" + "/" + name;
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }

  // An object for the substance named `name`, ready for use outside the compiler.
  static std::unique_ptr<TSubstance> Make(const std::string& name) {
    std::unique_ptr<TSubstance> s;
    const int32_t index = FindFluid(name);
    EXPECT_GE(index, 0) << name;
    if (index < 0) return s;
    NewSubstance(index, s);
    if (s) s->Quiet = 0;
    return s;
  }

  using TGiven = std::vector<std::pair<char, Extended>>;

  // Slot `slot` of `s` given the properties by their letters, in user units.
  static Extended Call(TSubstance& s, int32_t slot, const TGiven& given = {}) {
    TPropertyInputs in{};
    s.InputCount = 0;
    s.InputKinds = {};
    for (const auto& [letter, value] : given) {
      const char* at = std::strchr(kPropertyIndicators, letter);
      s.InputKinds[static_cast<size_t>(s.InputCount)] = at ? static_cast<int32_t>(at - kPropertyIndicators) + 1 : 0;
      in[static_cast<size_t>(s.InputCount++)] = value;
    }
    ConvertPropertyUnits = 1;
    return CallSubstanceSlot(s, slot, in);
  }

  // One call of a new object of `name`.
  static Extended Property(const std::string& name, int32_t slot, const TGiven& given = {}) {
    std::unique_ptr<TSubstance> s = Make(name);
    return s ? Call(*s, slot, given) : -12345;
  }

  TempFolder folder_;

 private:
  std::unique_ptr<TPropertyLibraryState> library_;
};

}  // namespace ombrel::testing
