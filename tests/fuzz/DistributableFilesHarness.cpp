#include "fuzz/DistributableFilesHarness.h"

#include <string>

#include "files/Distributable.h"

namespace ombrel::fuzz {

void ReadDistributableFilesFromBytes(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const bool program = data[0] & 1;
  ++data;
  --size;
  TStdAloneInfoRec info;
  if (!program) {
    std::string exe;
    if (ParseMdiBytes(data, size, exe, info)) {
      // What was read writes out whole and reads back the same.
      const std::vector<uint8_t> again = MdiFileBytes(exe, info);
      TStdAloneInfoRec back;
      std::string exeBack;
      if (!ParseMdiBytes(again.data(), again.size(), exeBack, back) || exeBack != exe) __builtin_trap();
    }
    return;
  }
  if (!StdAloneInfoFromFileBytes(data, size, info)) return;
  for (int32_t slot = 1; slot <= kStdAloneSlots; ++slot) {
    int32_t taken = slot;
    std::string bytes;
    if (StdAloneModelBytes(data, size, info, taken, bytes) && bytes.size() > size) __builtin_trap();
  }
}

}  // namespace ombrel::fuzz
