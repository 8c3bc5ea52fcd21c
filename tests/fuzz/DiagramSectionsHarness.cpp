#include "fuzz/DiagramSectionsHarness.h"

#include <vector>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "diagram/DiagramRecords.h"
#include "files/DiagramSections.h"
#include "fuzz/FuzzFiles.h"

namespace ombrel::fuzz {
namespace {

constexpr double kVersions[] = {3.51,  4.07, 4.202, 4.42,  4.43,  4.5,   4.81,  4.815, 4.884, 5.014, 5.032,
                                5.042, 5.15, 5.2,   5.5,   6.082, 6.088, 6.12,  6.72,  6.757, 6.8,   6.927,
                                6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927};

bool ReadSections(const std::vector<uint8_t>& bytes, double version, const std::string& file) {
  ResetDiagramState();
  TBinaryReader in(true);
  in.Assign(bytes);
  TReadContext rc{in, version + 0.0001, true, false, file};
  return ReadDiagramSection(rc) && ReadDiagramWindowsSection(rc);
}

std::vector<uint8_t> WriteSections() {
  TBinaryWriter out(true);
  WriteDiagramSections(out, nullptr);
  return out.Bytes();
}

}  // namespace

void ReadDiagramSectionsFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // Old files name child pictures beside the model: a folder of the fuzzer's own.
  static const std::string folder = MakeFuzzFolder("diagram-fuzz");
  const std::string model = folder + "/fuzz.kuv";
  ClearError();
  const double version = kVersions[data[0] & 31];
  const std::vector<uint8_t> sections(data + 1, data + size);
  if (ReadSections(sections, version, model)) {
    BackgroundPicturesToObjects();
    const std::vector<uint8_t> first = WriteSections();
    if (!ReadSections(first, 6.927, model)) __builtin_trap();
    if (WriteSections() != first) __builtin_trap();
  }
  ResetDiagramState();
  ClearError();
}

}  // namespace ombrel::fuzz
