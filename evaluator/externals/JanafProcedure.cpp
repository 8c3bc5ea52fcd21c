/*
 * Answers JANAF calls from the substance records at the end of JANAF.DLP. A call checks its list
 * lengths, gets the file bytes through a program-wide cache, finds the first record by the
 * trailing offset and scans for the upper-cased name. The matching record is decoded and its
 * polynomials evaluated into the three output nodes. The text buffer brings the name in and takes
 * the message out; a failed lookup leaves the outputs at -999.
 */
#include "evaluator/externals/JanafProcedure.h"

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "core/BinaryIO.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"

namespace ombrel {

TJanafFileCache JanafFileCache;

void ForgetJanafFile() { JanafFileCache = TJanafFileCache{}; }

namespace {

// The result points into the cache, so the next reload or ForgetJanafFile makes it stale.
const std::vector<uint8_t>* JanafFileBytes(const std::string& folder) {
  TJanafFileCache& cache = JanafFileCache;
  if (cache.folder != folder || cache.path.empty()) {
    const std::optional<std::string> path = ResolveWindowsPath("JANAF.DLP", folder.empty() ? "." : folder);
    // Cleared before the path is tested, so a failed lookup cannot leave another folder's bytes in
    // use.
    cache = TJanafFileCache{};
    if (!path) return nullptr;
    cache.folder = folder;
    cache.path = *path;
  }
  struct stat info {};
  if (::stat(cache.path.c_str(), &info) != 0) {
    // An empty path makes the next call resolve the file again.
    cache.path.clear();
    return nullptr;
  }
  if (info.st_size == cache.size && info.st_mtim.tv_sec == cache.seconds && info.st_mtim.tv_nsec == cache.nanoseconds)
    return &cache.bytes;
  TBinaryReader reader(true);
  // No real file has size -1, so if the read below fails, the next call cannot mistake the partial
  // bytes for a valid cache.
  cache.size = -1;
  if (!reader.Open(cache.path)) return nullptr;
  cache.bytes.resize(reader.Size());
  if (!cache.bytes.empty() && !reader.ReadBytes(cache.bytes.data(), cache.bytes.size())) return nullptr;
  cache.size = info.st_size;
  cache.seconds = info.st_mtim.tv_sec;
  cache.nanoseconds = info.st_mtim.tv_nsec;
  return &cache.bytes;
}

size_t ListLength(const TExternalNode* node) {
  size_t n = 0;
  // The cap ends the walk on a circular list.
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
  // 298.15 becomes " 298", padded to four characters.
  std::snprintf(buffer, sizeof buffer, "%4.0f", t);
  return buffer;
}

double DoubleAt(const uint8_t* p) {
  uint64_t bits = 0;
  // Built from the highest byte down, so neither host byte order nor alignment matters; 149-byte
  // records leave doubles unaligned.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

// Needs 149 readable bytes at p: the last coefficient starts at 93 + 48 = 141 and ends at 149.
TJanafRecord RecordAt(const uint8_t* p) {
  TJanafRecord r;
  r.Name.assign(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], kJanafNameCapacity));
  r.Tmin = DoubleAt(p + 21);
  r.Tmax = DoubleAt(p + 29);
  for (size_t i = 0; i < 7; ++i) {
    r.High[i] = DoubleAt(p + 37 + 8 * i);
    r.Low[i] = DoubleAt(p + 93 + 8 * i);
  }
  return r;
}

}  // namespace

void JanafProperties(const TJanafRecord& record, double T, double& cp, double& h, double& s) {
  // Exactly 1000 K uses the high set.
  const std::array<double, 7>& a = T >= 1000 ? record.High : record.Low;
  const double R = kJanafGasConstant;
  const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  cp = R * (a[0] + a[1] * T + a[2] * T2 + a[3] * T3 + a[4] * T4);
  // The factor T cancels the division, so a[5] adds the constant R * a[5]. With only a[0] = 2.5 at
  // 300 K, cp is 20.785 and h is 6235.5.
  h = R * T * (a[0] + a[1] * T / 2 + a[2] * T2 / 3 + a[3] * T3 / 4 + a[4] * T4 / 5 + a[5] / T);
  s = R * (a[0] * std::log(T) + a[1] * T + a[2] * T2 / 2 + a[3] * T3 / 3 + a[4] * T4 / 4 + a[6]);
}

void JanafProcedure(const std::string& folder, char* text, int32_t mode, TExternalNode* inputs,
                    TExternalNode* outputs) {
  // Must come first, since a request for the example passes null lists.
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
  // The name has to be read before the next line empties the buffer it came in.
  const std::string name = UpperCase(std::string(text));
  text[0] = '\0';
  double cp = -999, h = -999, s = -999;
  const double T = inputs->Value;
  std::string message;
  const std::vector<uint8_t>* bytes = JanafFileBytes(folder);
  size_t position = 0, end = 0;
  if (bytes && bytes->size() >= 4) {
    end = bytes->size() - 4;
    const uint8_t* tail = bytes->data() + end;
    const int32_t offset = static_cast<int32_t>(tail[0] | (tail[1] << 8) | (tail[2] << 16) |
                                                (static_cast<uint32_t>(tail[3]) << 24));
    // An offset equal to end is accepted and means no records, which ends as a substance not
    // found.
    if (offset < 0 || static_cast<size_t>(offset) > end) bytes = nullptr;
    position = static_cast<size_t>(offset);
  } else {
    bytes = nullptr;
  }
  if (!bytes) {
    message = "JANAF.DLP was not found or unreadable. ";
  } else {
    bool found = false;
    // The records end where the 4-byte offset begins.
    for (; position < end; position += kJanafRecordSize) {
      if (end - position < kJanafRecordSize) {
        message = "Error while reading JANAF.DAT";
        break;
      }
      const uint8_t* p = bytes->data() + position;
      // Comparing lengths first keeps CO from matching CO2 and limits memcmp to the 20 name bytes.
      if (std::min<size_t>(p[0], kJanafNameCapacity) != name.size() || std::memcmp(p + 1, name.data(), name.size()) != 0)
        continue;
      const TJanafRecord record = RecordAt(p);
      found = true;
      if (T < record.Tmin || T > record.Tmax) {
        message = "The data for " + record.Name + " are valid for temperatures between " +
                  TemperatureText(record.Tmin) + " and " + TemperatureText(record.Tmax) + " K";
      } else {
        JanafProperties(record, T, cp, h, s);
      }
      break;
    }
    // A message about a truncated record is kept, not replaced.
    if (!found && message.empty()) message = name + " was not found in the database.";
  }
  SetText(text, message);
  // The length check above guarantees three nodes, so the loop never writes through null.
  TExternalNode* node = outputs;
  for (double value : {cp, h, s}) {
    node->Value = value;
    node = node->Next;
  }
}

}  // namespace ombrel
