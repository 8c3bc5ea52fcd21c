/*
 * Answers an external call for cp, h and s of a named substance from two-range polynomials stored
 * in the binary file JANAF.DLP. JanafProcedure takes the name from the text buffer and T from the
 * single input node, scans the records for that name and fills three output nodes. The same buffer
 * carries the reply: empty after success, otherwise a message. The scan runs over bytes held in a
 * static cache, which is reloaded when the file changes.
 */
#include "properties/janaf/JanafProcedure.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/BinaryIO.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"

namespace ombrel {

namespace {

// The file's bytes, kept while its size and time stay the same: a Newton
// iteration calls the procedure many times.
struct TJanafFileCache {
  std::string path;
  uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  std::vector<uint8_t> bytes;
};

// The pointer refers to the static cache, so its contents hold only until a later call reloads the
// file. Null means the file could not be found, examined or read; an empty folder stands for the
// current one.
const std::vector<uint8_t>* JanafFileBytes(const std::string& folder) {
  static TJanafFileCache cache;
  const std::optional<std::string> path = ResolveWindowsPath("JANAF.DLP", folder.empty() ? "." : folder);
  if (!path) return nullptr;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(*path, ec);
  if (ec) return nullptr;
  const auto time = std::filesystem::last_write_time(*path, ec);
  if (ec) return nullptr;
  if (cache.path == *path && cache.size == size && cache.time == time) return &cache.bytes;
  TBinaryReader reader(true);
  if (!reader.Open(*path)) return nullptr;
  cache.bytes.resize(reader.Size());
  if (!reader.ReadBytes(cache.bytes.data(), cache.bytes.size())) return nullptr;
  cache.path = *path;
  cache.size = size;
  cache.time = time;
  return &cache.bytes;
}

// The bound of 1000 ends the walk on a list that loops back on itself; a null list counts as 0.
size_t ListLength(const TExternalNode* node) {
  size_t n = 0;
  for (; node && n < 1000; node = node->Next) ++n;
  return n;
}

void SetText(char* text, const std::string& value) {
  const size_t n = std::min(value.size(), kExternalTextBuffer - 1);
  std::memcpy(text, value.data(), n);
  text[n] = '\0';
}

// A temperature as the message writes it: no decimals, at least 4 wide.
std::string TemperatureText(double t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%4.0f", t);
  return buffer;
}

TJanafRecord ReadRecord(TBinaryReader& reader) {
  TJanafRecord r;
  const size_t start = reader.Position();
  uint8_t length = reader.ReadU8();
  if (length > kJanafNameCapacity) length = kJanafNameCapacity;
  r.Name.resize(length);
  reader.ReadBytes(r.Name.data(), length);
  // The name field has a fixed width, so the numbers begin after its full capacity however short
  // the name is.
  reader.Seek(start + 1 + kJanafNameCapacity);
  r.Tmin = reader.ReadDouble();
  r.Tmax = reader.ReadDouble();
  for (double& a : r.High) a = reader.ReadDouble();
  for (double& a : r.Low) a = reader.ReadDouble();
  return r;
}

}  // namespace

// h and s are the term-by-term integrals of cp and cp/T, with a[5] and a[6] as their constants. T
// must be above 0 for the logarithm and the division; exactly 1000 takes the High set.
void JanafProperties(const TJanafRecord& record, double T, double& cp, double& h, double& s) {
  const std::array<double, 7>& a = T >= 1000 ? record.High : record.Low;
  const double R = kJanafGasConstant;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  cp = R * (a[0] + a[1] * T + a[2] * T2 + a[3] * T3 + a[4] * T4);
  h = R * T * (a[0] + a[1] * T / 2 + a[2] * T2 / 3 + a[3] * T3 / 4 + a[4] * T4 / 5 + a[5] / T);
  s = R * (a[0] * std::log(T) + a[1] * T + a[2] * T2 / 2 + a[3] * T3 / 3 + a[4] * T4 / 4 + a[6]);
}

void JanafProcedure(const std::string& folder, char* text, int32_t mode, TExternalNode* inputs,
                    TExternalNode* outputs) {
  if (mode == -1) {
    SetText(text, "CALL JANAF('Substance',T:CP,H,S)");
    return;
  }
  if (ListLength(inputs) != 1) {
    SetText(text, "Wrong number of inputs for JANAF.");
    return;
  }
  if (ListLength(outputs) != 3) {
    SetText(text, "Wrong number of outputs for JANAF.");
    return;
  }
  // The name has to be copied out first, because the buffer is reused for the reply.
  const std::string name = UpperCase(std::string(text));
  text[0] = '\0';
  // These values reach the outputs whenever no record could be evaluated.
  double cp = -999, h = -999, s = -999;
  const double T = inputs->Value;
  std::string message;
  const std::vector<uint8_t>* bytes = JanafFileBytes(folder);
  TBinaryReader reader(true);
  size_t end = 0;
  if (bytes && bytes->size() >= 4) {
    reader.Assign(*bytes);
    reader.Seek(bytes->size() - 4);
    const int32_t offset = reader.ReadI32();
    // The records end where the 4-byte offset begins.
    end = bytes->size() - 4;
    // An offset equal to end is accepted: the scan then reads nothing and the name is reported as
    // not found.
    if (offset < 0 || static_cast<size_t>(offset) > end || !reader.Seek(static_cast<size_t>(offset))) bytes = nullptr;
  } else {
    bytes = nullptr;
  }
  if (!bytes) {
    message = "JANAF.DLP was not found or unreadable. ";
  } else {
    bool found = false;
    while (reader.Position() < end) {
      if (end - reader.Position() < kJanafRecordSize) {
        message = "Error while reading JANAF.DAT";
        break;
      }
      const TJanafRecord record = ReadRecord(reader);
      if (record.Name != name) continue;
      found = true;
      if (T < record.Tmin || T > record.Tmax) {
        message = "The data for " + record.Name + " are valid for temperatures between " +
                  TemperatureText(record.Tmin) + " and " + TemperatureText(record.Tmax) + " K";
      } else {
        JanafProperties(record, T, cp, h, s);
      }
      break;
    }
    if (!found && message.empty()) message = name + " was not found in the database.";
  }
  SetText(text, message);
  TExternalNode* node = outputs;
  // The count check above ensures three nodes, so node is not null at any of the three writes.
  for (double value : {cp, h, s}) {
    node->Value = value;
    node = node->Next;
  }
}

}  // namespace ombrel
