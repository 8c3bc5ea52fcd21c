#include "tables/TableFileReading.h"

namespace ombrel {

bool ReadLookupFileBytes(const std::string& path, std::string& bytes, TReadFailure& failure, int32_t& ioResult) {
  return ReadFileBytes(path, bytes, failure, ioResult);
}

bool ReadLookupFileText(const std::string& path, const std::string& shownName, std::string& text,
                        TReadFailure& failure, int32_t& ioResult) {
  std::string bytes;
  if (!ReadLookupFileBytes(path, bytes, failure, ioResult)) return false;
  std::optional<TTextFile> file = DecodeTextFile(bytes, shownName);
  if (!file) return false;
  text = std::move(file->text);
  return true;
}

}  // namespace ombrel
