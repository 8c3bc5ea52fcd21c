// A model file of the current format built byte by byte from the stored
// layouts: three variables (one a string, one bounded by another), no tables,
// no plots, the Min/Max block with genetic word 405, window places, the empty
// diagram, one measured uncertainty with the integration settings in the
// uncertainty block, the sixteen custom colours and key-variable notes.
#pragma once

#include <string>

#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "files/FilesFixture.h"

namespace ombrel::testing {

inline constexpr const char* kGoldenText = "x = 2\r\ny = x + 1\r\nname$ = 'abc'";

struct TGoldenOptions {
  std::string header = "X6.927";
  std::string text = kGoldenText;
  int variableCount = 3;
};

// One stored variable record (122 bytes).
inline void StoredVariable(TBytes& b, const std::string& name, long double value, int status, int kind,
                           const std::string& units, int upperVar) {
  b.Short(name, 30).Ext(value).Ext(kind == 4 ? 1 : 1).Ext(-InfinityValue).Ext(InfinityValue);
  b.U8(0).I16(status).U8(kind).I16(4).Short(units, 30);
  b.I16(0).I16(0).I16(upperVar).I16(0).I16(-32766).I16(0).I16(1);
}

inline std::string GoldenModel(const TGoldenOptions& o = {}) {
  TBytes b;
  b.Short(o.header, 15);
  b.I32(static_cast<int64_t>(o.text.size())).Raw(o.text);
  // Unit settings: SI, mass, C, kPa, degrees, kJ, the angle factor, 16 reserved bytes.
  b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).Ext(kDegreesAngleFactor).Zeros(16);
  b.Ext(1E-6L).Ext(1E-9L).I32(250).I32(3600);
  for (int letter = 0; letter < 26; ++letter) b.Ext(1).Ext(-InfinityValue).Ext(InfinityValue).U8(3).I16(4).Short("", 30);
  b.I16(o.variableCount);
  StoredVariable(b, "x", 2, 1, 3, "m", 0);
  StoredVariable(b, "y", 3, 2, 3, "m", 1);
  StoredVariable(b, "name$", 1, 3, 4, "", 0);
  b.I32(0).I32(0).I32(0).I32(0).I32(0);  // tables of kinds 1 to 4, reserved
  b.I16(0);                              // no plots
  // Min/Max: minimise, no objective, 400 calls, 1E-4, no variables, method 2, stop, 0, 5 + 100 x 4.
  b.U8(0).I16(0).I16(400).Ext(1E-4L).I16(0).Zeros(20).I16(2).U8(1).U8(0).I16(405);
  b.I16(9);
  for (int kind = 1; kind <= 9; ++kind) {
    if (kind == 1) b.I16(10).I16(20).I16(400).I16(300).U8(1).I16(0).I16(0).I16(1).I16(0).I16(0);
    else if (kind == 4) b.I16(20).I16(20).I16(40).I16(40).U8(0).I16(1).I16(0).I16(0).I16(0).I16(7);  // runs 1..0: no table
    else b.I16(20).I16(20).I16(40).I16(40).U8(0).I16(0).I16(0).I16(0).I16(0).I16(0);
  }
  b.I16(1);
  // The empty diagram: no picture, four records (tool bar, Save, Load, Help).
  auto record = [&](int kind, const std::string& text, int hidden) {
    TBytes head;
    head.U8(kind).Zeros(60).I16(0).Zeros(4).U8(hidden).Zeros(5).I16(static_cast<int>(text.size()));
    b.Raw(head.Str()).U8(static_cast<int>(text.size())).Raw(text);
  };
  b.I32(0).I16(4);
  record(11, "Calculate", 0);
  record(5, "Save", 1);
  record(8, "Load", 1);
  record(6, std::string("Help") + '\x01', 1);
  // Diagram windows: an empty strings block, one object: the Report window's empty text.
  b.I32(1).U8(0).I16(1);
  b.U8(5).Zeros(56).I16(-999).Zeros(36).F32(1.0f).Zeros(16).I32(0);
  b.I16(0);  // no Modules or Subprograms
  // Uncertainty: tag 30, the 607-byte block with the integration settings, one entry, 0.
  TBytes block;
  block.Zeros(402).Ext(-0.004L).Ext(0.0005L).Ext(0.02L).Ext(0.001L).Ext(0.00001L);
  block.Zeros(574 - 452).I16(5).Zeros(606 - 576).U8(0);
  b.I32(30).Raw(block.Str()).I32(1).I32(1).Ext(0.1L).I16(-32760).I16(0).U8(0).U8(0).I32(0);
  const char* colours[] = {"ColorA=000000", "ColorB=FF0000", "ColorC=0000FF", "ColorD=408000",
                           "ColorE=800080", "ColorF=004080", "ColorG=00FFFF", "ColorH=00FF00",
                           "ColorI=008080", "ColorJ=FFFF80", "ColorK=808080", "ColorL=FF80FF",
                           "ColorM=C0C0C0", "ColorN=800000", "ColorO=808040", "ColorP=4080FF"};
  b.I32(16);
  for (const char* c : colours) b.I32(14).U8(13).Raw(c);
  b.I32(0);  // no local units
  const std::string notes = std::string("\r\nx is the input\r\n\r\n") + '\0';
  b.I32(3).I32(static_cast<int64_t>(notes.size())).Raw(notes).I32(0);
  return b.Str();
}

}  // namespace ombrel::testing
