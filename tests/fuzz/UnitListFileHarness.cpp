#include "fuzz/UnitListFileHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/PreferencesFile.h"
#include "units/UnitsList.h"

namespace ombrel::fuzz {

void ReadUnitListFromBytes(const uint8_t* data, size_t size) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("unitlist-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "list.unt").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TSelUnitsModel dialog;
  dialog.Activate();
  if (dialog.Load(path)) {
    for (const std::string& item : dialog.Items)
      if (item.empty() || item.size() > 255) std::abort();
    const std::vector<std::string> loaded = dialog.Items;
    const std::string copy = (folder / "copy.unt").string();
    if (dialog.Save(copy)) {
      TSelUnitsModel again;
      if (!again.Load(copy) || again.Items != loaded) std::abort();
    }
  }
  LoadIncludedUnitList(path);
  DefaultUnitsList.clear();
  DefaultUnitsChanged = false;
  std::filesystem::remove_all(folder);
}

}  // namespace ombrel::fuzz
