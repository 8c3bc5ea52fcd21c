#include "fuzz/ExternalDataHarness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "evaluator/externals/JanafProcedure.h"
#include "evaluator/externals/OutsideFluidLibrary.h"

namespace ombrel::fuzz {

void ReadExternalDataFromBytes(const uint8_t* data, size_t size) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("externaldata-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "JANAF.DLP").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A name the records may hold: the first record-sized name field, else N2.
  for (const char* name : {"N2", "STEP", ""}) {
    char text[kExternalTextBuffer] = {};
    std::strncpy(text, name, kExternalTextBuffer - 1);
    TExternalNode in{1000, nullptr};
    TExternalNode out[3] = {{0, &out[1]}, {0, &out[2]}, {0, nullptr}};
    JanafProcedure(folder.string(), text, 1, &in, out);
    if (std::strlen(text) >= kExternalTextBuffer) std::abort();
    // Without a message the outputs are the polynomials' values, with one -999.
    if (text[0] != '\0' && (out[0].Value != -999 || out[1].Value != -999 || out[2].Value != -999)) std::abort();
  }
  TMixtureHeader header;
  if (ReadMixtureFile(path, header)) {
    if (header.Components.empty() || header.Components.size() > 5 || header.Fractions.size() != header.Components.size())
      std::abort();
    for (const std::string& c : header.Components)
      if (c.size() > 31) std::abort();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace ombrel::fuzz
