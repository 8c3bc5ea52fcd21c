#include "fuzz/PlotsSectionHarness.h"

#include <vector>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "files/ModelSections.h"
#include "platform/PlatformServices.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel::fuzz {
namespace {

constexpr double kVersions[] = {2.9,   3.1,   3.3,   3.8,   3.905, 4.01,  4.03,  4.6,  4.88,  4.89, 5.01,
                                5.04,  5.18,  5.49,  5.505, 6.0,   6.03,  6.51,  6.515, 6.52, 6.57, 6.8,
                                6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927, 6.927};

bool ReadSection(const std::vector<uint8_t>& bytes, double version, bool modeLetter) {
  TBinaryReader in(true);
  in.Assign(bytes);
  TReadContext rc{in, version + 0.0001, modeLetter, false, "fuzz.kuv"};
  return ReadPlotsSection(rc);
}

std::vector<uint8_t> WriteSection() {
  TBinaryWriter out(true);
  WritePlotsSection(out);
  return out.Bytes();
}

}  // namespace

void ReadPlotsSectionFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  ClearError();
  const double version = kVersions[data[0] & 31];
  const bool modeLetter = (data[0] & 0x80) == 0;
  // Shift held goes on past damaged plots.
  HeadlessPlatform().shiftDown = (data[0] & 0x40) != 0;
  const std::vector<uint8_t> section(data + 1, data + size);
  // What was kept of a damaged section must write and read back alike.
  if (ReadSection(section, version, modeLetter)) {
    ClearError();
    HeadlessPlatform().shiftDown = false;
    const std::vector<uint8_t> first = WriteSection();
    if (!ReadSection(first, 6.927, true) || ErrorNumber != 0) __builtin_trap();
    if (WriteSection() != first) __builtin_trap();
  }
  PlotWindow().DisposeAll();
  HeadlessPlatform().shiftDown = false;
  HeadlessPlatform().shown.clear();
  ClearError();
}

}  // namespace ombrel::fuzz
