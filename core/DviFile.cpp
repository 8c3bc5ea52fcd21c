#include "core/DviFile.h"

#include "core/BinaryIO.h"

namespace ombrel {

std::vector<uint8_t> DviFileBytes(const TDefaultVarInfoTable& table) {
  TBinaryWriter w;
  w.WriteShortString("DVI_1", 10);
  WriteDefaultVarInfoTable(w, table);
  return w.Bytes();
}

bool ReadDviFile(const std::string& path, TDefaultVarInfoTable& table) {
  TBinaryReader r;
  if (!r.Open(path)) return false;
  // The header is passed over unread, as it always has been.
  r.Skip(kDviHeaderSize);
  TDefaultVarInfoTable read = table;
  ReadDefaultVarInfoTable(r, read);
  if (r.Failed()) return false;
  table = read;
  return true;
}

}  // namespace ombrel
