// The JANAF procedure: ideal-gas cp, h and s of many substances from the NASA
// seven-coefficient polynomials, CALL JANAF('Substance', T: Cp, H, S).
//
// Its data is appended to JANAF.DLP, a shared library of ours that is
// registered like any user procedure (little-endian):
//   the program part, then records of 149 bytes each, in any order, then as
//   the last 4 bytes an int32: the offset of the first record.
//   record:   0  21  name, length byte and 20 characters, upper case
//            21   8  Tmin, double, K
//            29   8  Tmax, double, K
//            37  56  a1..a7 for T >= 1000 K, doubles
//            93  56  a1..a7 for T < 1000 K, doubles
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluator/externals/ExternalRoutines.h"

namespace ombrel {

constexpr size_t kJanafRecordSize = 149;
constexpr size_t kJanafNameCapacity = 20;
// The gas constant of the procedure, kJ/kmol-K.
constexpr double kJanafGasConstant = 8.314;

struct TJanafRecord {
  std::string Name;
  double Tmin = 0, Tmax = 0;
  std::array<double, 7> High{}, Low{};
};

// The procedure in the standard form with its data file in `folder`: mode -1
// writes the calling form into `text`; otherwise `text` names the substance,
// the one input is T in K and the three outputs get cp (kJ/kmol-K), h (kJ/kmol)
// and s (kJ/kmol-K). `text` is left empty on success, else it holds the message.
void JanafProcedure(const std::string& folder, char* text, int32_t mode, TExternalNode* inputs,
                    TExternalNode* outputs);

// Program-wide: the bytes of JANAF.DLP in the folder last asked for, kept
// while the file's size and modification time stay the same (a Newton
// iteration calls the procedure many times); the model reset forgets them.
struct TJanafFileCache {
  std::string folder, path;
  int64_t size = -1;
  int64_t seconds = 0, nanoseconds = 0;
  std::vector<uint8_t> bytes;
};
extern TJanafFileCache JanafFileCache;
void ForgetJanafFile();

// cp, h and s of `record` at T (no range check).
void JanafProperties(const TJanafRecord& record, double T, double& cp, double& h, double& s);

}  // namespace ombrel
