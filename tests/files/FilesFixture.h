// A model with a fresh Main unit, an empty table store and the in-memory
// Equations editor, for the tests of the model files; and a builder of file
// bytes field by field, so that expected files are made from the layouts
// rather than by the writer under test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compiler/Names.h"
#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ModelFixture.h"
#include "core/PreferencesFile.h"
#include "core/ProgramInit.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/SafeFileWrite.h"
#include "solver/MinMaxSettings.h"
#include "tables/TableStore.h"
#include "units/UnitsList.h"

namespace ombrel::testing {

class FilesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitCharacterTables('.');
    SourceDecimalSeparator = '.';
    ProgramVersion = "6.927";
    ResetTableStore();
    ResetModelFileState();
    ResetCustomColors();
    InstallModelFileLinks();
    // Open resets the model, its tables with it, as the started program does.
    SetResetHook(TResetHook::Tables, [] {
      DisposeAll(tkParametric);
      DisposeAll(tkLookup);
      DestroyTableWindow(tkArrays);
    });
    ResetMinMaxSettings();
    UnitSettings = TUnitSettingsRec{};
    StopCriteria = TStopCriteriaRec{};
    IntegrationSettings = TIntegrationSettingsRec{};
    ModelSaved = true;
    ModelFileName.clear();
    MacroRecording = false;
    ProgramFolder = DefaultFolder = folder_.path();
    PrinterIsLandscape = false;
    SimulatedWriteFailureAt = -1;
    MemoryEditor().SetText("");
  }
  void TearDown() override {
    ResetTableStore();
    ResetModelFileState();
    MemoryEditor().SetText("");
    InitCharacterTables('.');
    ModelTest::TearDown();
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Editor() { return MemoryEditor().Text(); }

  TempFolder folder_;
};

// File bytes written field by field, little-endian.
class TBytes {
 public:
  TBytes& U8(int v) { s_ += static_cast<char>(v); return *this; }
  TBytes& I16(int v) { return LE(static_cast<uint32_t>(v), 2); }
  TBytes& I32(int64_t v) { return LE(static_cast<uint32_t>(v), 4); }
  TBytes& Ext(long double v) {
    char b[10];
    std::memcpy(b, &v, 10);
    s_.append(b, 10);
    return *this;
  }
  TBytes& F32(float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    s_.append(b, 4);
    return *this;
  }
  // A string[capacity]: the length byte, the text, zeros to the capacity.
  TBytes& Short(const std::string& text, size_t capacity) {
    U8(static_cast<int>(text.size()));
    s_ += text;
    s_.append(capacity - text.size(), '\0');
    return *this;
  }
  TBytes& Raw(const std::string& bytes) { s_ += bytes; return *this; }
  TBytes& Zeros(size_t n) { s_.append(n, '\0'); return *this; }
  // Sets the int16 at `offset` of the bytes written from `from` on.
  void PatchI16(size_t at, int v) {
    s_[at] = static_cast<char>(v & 255);
    s_[at + 1] = static_cast<char>((v >> 8) & 255);
  }
  size_t Size() const { return s_.size(); }
  const std::string& Str() const { return s_; }

 private:
  TBytes& LE(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s_ += static_cast<char>((v >> (8 * i)) & 255);
    return *this;
  }
  std::string s_;
};

}  // namespace ombrel::testing
