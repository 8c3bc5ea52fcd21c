// The binary model file: a file built from the layouts reads headless and is
// written back byte for byte; headers, version gates, purging, the late
// sections and damaged files.
#include <filesystem>

#include "core/FuncProcs.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramRecords.h"
#include "files/GoldenModel.h"
#include "files/ModelSections.h"
#include "core/ProgramState.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

class ModelFileTest : public FilesTest {
 protected:
  // Writes `bytes` as a model file and reads it.
  bool ReadBytes(const std::string& bytes, const std::string& name = "golden.kuv") {
    WriteAll(folder_ / name, bytes);
    return ReadModelFile(false, folder_ / name);
  }
  static std::string Saved() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildModelFileBytes(bytes, false));
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(ModelFileTest, GoldenFileReadsHeadlessAndWritesBackIdentical) {
  const std::string golden = GoldenModel();
  ASSERT_TRUE(ReadBytes(golden)) << ErrorNumber << " " << GetMessageText(ErrorNumber);
  EXPECT_EQ(Editor(), kGoldenText);
  TProgramUnitRec* main = MainProgramUnit();
  ASSERT_EQ(main->VariableCount(), 3);
  EXPECT_EQ(main->Var(1).Name, "x");
  EXPECT_EQ(main->Var(1).Value, 2);
  EXPECT_EQ(main->Var(1).Units, "m");
  EXPECT_EQ(main->Var(2).UpperVar, 1) << "y is bounded by x";
  EXPECT_TRUE(main->Var(3).IsString);
  EXPECT_EQ(FindVariable("NAME$"), 3);
  EXPECT_EQ(UnitSettings.EnergyKJ, 1);
  EXPECT_EQ(StopCriteria.MaxIterations, 250);
  EXPECT_EQ(MinMaxSettings.Individuals, 32);
  EXPECT_EQ(MinMaxSettings.Generations, 128);
  EXPECT_EQ(StoredWindows[1].Right, 400);
  EXPECT_EQ(StoredWindows[4].Flags, 7);
  EXPECT_EQ(IntegrationSettings.StepFraction, -0.004L);
  EXPECT_EQ(IntegrationSettings.MaxStepFraction, 0.0005L);
  EXPECT_EQ(IntegrationSettings.StepInterval, 5);
  EXPECT_EQ(main->Var(1).Uncertainty, 0.1L);
  EXPECT_EQ(CustomColorEntries.size(), 16u);
  ASSERT_GE(VariableComments.size(), 2u);
  EXPECT_EQ(VariableComments[1], "x is the input");
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(ModelFileName, folder_ / "golden.kuv");
  const std::string again = Saved();
  EXPECT_EQ(again.size(), golden.size());
  EXPECT_TRUE(again == golden) << "first difference at "
                               << std::mismatch(again.begin(), again.end(), golden.begin()).first - again.begin();
}

TEST_F(ModelFileTest, HeaderCarriesModeSeparatorAndLandscape) {
  struct TCase {
    bool complex;
    char separator;
    bool landscape;
    const char* header;
  } cases[] = {
      {false, '.', false, "X6.927"},
      {false, ',', true, "X6.927,L"},
      {true, '.', false, "C6.927"},
  };
  for (const TCase& c : cases) {
    Preferences.ComplexMode = c.complex;
    InitCharacterTables(c.separator);
    PrinterIsLandscape = c.landscape;
    const std::string bytes = Saved();
    EXPECT_EQ(bytes[0], static_cast<char>(std::strlen(c.header))) << c.header;
    EXPECT_EQ(bytes.substr(1, std::strlen(c.header)), c.header);
    EXPECT_EQ(bytes.substr(1 + std::strlen(c.header), 15 - std::strlen(c.header)),
              std::string(15 - std::strlen(c.header), '\0'));
  }
  Preferences.ComplexMode = false;
}

TEST_F(ModelFileTest, CommaLandscapeFileReadByAPointCopyConvertsItsText) {
  ASSERT_TRUE(ReadBytes(GoldenModel({.header = "X6.927,L", .text = "a = 1,5\r\nb = max(a; 2)"})));
  EXPECT_EQ(Editor(), "a = 1.5\r\nb = max(a, 2)");
  EXPECT_TRUE(PrinterIsLandscape);
  EXPECT_EQ(SourceDecimalSeparator, ',');
}

TEST_F(ModelFileTest, GeneticSettingsWordPacksCounts) {
  // 64 individuals are 2^6, 512 generations 8 x 2^6: 6 + 100 x 6.
  EXPECT_EQ(GeneticSettingsWord(64, 512), 606);
  EXPECT_EQ(GeneticSettingsWord(32, 128), 405);
  EXPECT_EQ(GeneticSettingsWord(16, 16), 104);
  EXPECT_EQ(GeneticSettingsWord(1000, 5000), 807) << "at most 128 and 2048";
  int32_t individuals = 0, generations = 0;
  GeneticCounts(606, individuals, generations);
  EXPECT_EQ(individuals, 64);
  EXPECT_EQ(generations, 512);
  GeneticCounts(9999, individuals, generations);
  EXPECT_EQ(individuals, 128) << "a and b are clamped";
  EXPECT_EQ(generations, 2048);
}

TEST_F(ModelFileTest, PurgeKeepsVariablesInUseAndRenumbersReferences) {
  for (int i = 1; i <= 10; ++i) Add("v" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) main_->Var(i).Status = static_cast<int16_t>(i);
  for (int unused : {2, 5, 7}) main_->Var(unused).Status = 0;
  main_->Var(9).LowerVar = 8;  // v8 becomes number 6 in the file
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildModelFileBytes(bytes, true));
  ASSERT_TRUE(ReadBytes(std::string(bytes.begin(), bytes.end()), "purged.kuv"));
  TProgramUnitRec* main = MainProgramUnit();
  ASSERT_EQ(main->VariableCount(), 7);
  const char* names[] = {"v1", "v3", "v4", "v6", "v8", "v9", "v10"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(main->Var(i + 1).Name, names[i]);
  EXPECT_EQ(main->Var(6).LowerVar, 5);
}

TEST_F(ModelFileTest, NewerVersionAsksAndCancelReadsNothing) {
  platform().answers = {mrCancel};
  EXPECT_FALSE(ReadBytes(GoldenModel({.header = "X7.0"})));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("version 7.0."), std::string::npos) << shown()[0].text;
  EXPECT_NE(shown()[0].text.find("version 6.927."), std::string::npos);
  EXPECT_EQ(Editor(), "");
  EXPECT_EQ(MainProgramUnit()->VariableCount(), 0);
  platform().answers = {mrOK};
  EXPECT_TRUE(ReadBytes(GoldenModel({.header = "X7.0"})));
  EXPECT_EQ(MainProgramUnit()->VariableCount(), 3);
}

TEST_F(ModelFileTest, CtrlSkipsLateSectionsAndCtrlShiftStopsAfterTables) {
  platform().ctrlDown = true;
  ASSERT_TRUE(ReadBytes(GoldenModel()));
  EXPECT_EQ(MainProgramUnit()->Var(1).Uncertainty, UnsetValue) << "uncertainties not read";
  ASSERT_EQ(VariableComments.size(), 4u);
  EXPECT_EQ(VariableComments[1], "") << "notes blank";
  StoredWindows = {};
  platform().shiftDown = true;
  EXPECT_FALSE(ReadBytes(GoldenModel()));
  EXPECT_EQ(MainProgramUnit()->VariableCount(), 3);
  EXPECT_FALSE(StoredWindows[1].Held) << "nothing after the tables";
  EXPECT_EQ(ErrorNumber, 0) << "a partial read, not a damaged file";
  EXPECT_TRUE(shown().empty());
}

TEST_F(ModelFileTest, TrailingEmptyLinesTrimmedToOneBreakAboveFiftyBytes) {
  const std::string body = "x = 1\r\ny = 2\r\nz = 3\r\nlonger_name = x + y + z + 12345";
  ASSERT_GT(body.size(), 50u);
  ASSERT_TRUE(ReadBytes(GoldenModel({.text = body + "\r\n\r\n\r\n\r\n"})));
  EXPECT_EQ(Editor(), body + "\r\n");
  const std::string shortBody = "x = 1\r\n";
  ASSERT_TRUE(ReadBytes(GoldenModel({.text = shortBody + "\r\n\r\n"})));
  EXPECT_EQ(Editor(), shortBody + "\r\n\r\n") << "50 bytes or less stay";
}

// Files of older versions, each a few fields from the layouts: what the gate
// changes on each side.
class VersionGateTest : public ModelFileTest {
 protected:
  // A file of `version` with one variable and everything up to the windows section.
  static std::string OldModel(const std::string& version, bool lateSections) {
    double v = std::stod(version);
    TBytes b;
    b.Short("X" + version, 15);
    b.I32(5).Raw("x = 1");
    // Before 6.418 only the first 15 bytes of the unit settings.
    if (v >= 6.418) b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).Ext(kDegreesAngleFactor).Zeros(16);
    else b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).Zeros(9);
    b.Ext(1E-6L).Ext(1E-9L).I32(250).I32(3600);
    for (int i = 0; i < 26; ++i) b.Ext(1).Ext(-1E99L).Ext(1E99L).U8(1).I16(4).Short("", 30);
    b.I16(1);
    const size_t record = b.Size();
    StoredVariable(b, "x", 1, 1, 3, "", 0);
    // The key order and the bounds carry what the gates look at.
    std::string s = b.Str();
    auto putExt = [&](size_t at, long double value) { std::memcpy(&s[record + at], &value, 10); };
    putExt(51, -1E99L);
    putExt(61, 1E99L);
    s[record + 114] = 3;
    if (v < 3.2) s.erase(record + 118, 4);
    TBytes rest;
    // Tables sections from 5.5; before, empty blocks of the Parametric, Lookup and (from 3.2) Arrays windows.
    if (v >= 5.5) rest.I32(0).I32(0).I32(0).I32(0).I32(0);
    else if (v >= 3.2) rest.I16(0).I16(0).I16(0);
    else rest.I16(0).I16(0);
    rest.I16(0);  // plots
    rest.U8(0).I16(0).I16(400).Ext(1E-4L).I16(0).Zeros(20).I16(2).U8(0).U8(0).I16(606);
    // Windows: 18 records before 3.2, 9 without a count before 3.9.
    const int windows = v < 3.2 ? 18 : 9;
    if (v >= 3.9) rest.I16(9);
    for (int k = 1; k <= windows; ++k) rest.I16(20).I16(20).I16(40).I16(40).U8(0).I16(0).I16(0).I16(0).I16(0).I16(0);
    rest.I16(1);
    if (v >= 3.51) rest.I32(0).I16(0);
    if (v >= 4.42) rest.I32(1).U8(0);
    if (v >= 4.43) rest.I16(0);
    if (v >= 4.6) rest.I16(0);
    if (v >= 4.617) rest.I32(30).Zeros(607).I32(0).I32(0);
    if (v >= 5.042) rest.I32(0);
    if (lateSections) {
      if (v >= 6.38) rest.I32(0);
      if (v >= 6.89) rest.I32(1).I32(7).Raw(std::string("\r\nnote") + '\0').I32(0);
    }
    return s + rest.Str();
  }
};

TEST_F(VersionGateTest, EachGateReadsItsSideOfTheLayout) {
  struct TGate {
    const char* before;
    const char* from;
  } gates[] = {{"6.417", "6.418"}, {"5.4", "5.5"}, {"3.1", "3.2"}, {"4.71", "4.72"}, {"6.741", "6.742"},
               {"6.77", "6.78"},   {"6.37", "6.38"}, {"6.88", "6.89"}};
  for (const TGate& gate : gates) {
    for (const char* version : {gate.before, gate.from}) {
      SCOPED_TRACE(version);
      const double v = std::stod(version);
      ASSERT_TRUE(ReadBytes(OldModel(version, true))) << GetMessageText(ErrorNumber);
      const TVariableRec& x = MainProgramUnit()->Var(1);
      EXPECT_EQ(UnitSettings.EnergyKJ, v < 6.418 ? 1 : 0);
      EXPECT_EQ(x.Upper, v < 4.72 ? InfinityValue : 1E99L);
      EXPECT_EQ(x.Lower, v < 4.72 ? -InfinityValue : -1E99L);
      EXPECT_EQ(x.KeyOrder, v < 6.89 ? 0 : 3);
      EXPECT_EQ(x.DisplayCode, 1);
      EXPECT_EQ(MinMaxSettings.StopOnError, v < 6.742);
      EXPECT_EQ(MinMaxSettings.Individuals, v < 6.78 ? 32 : 64);
      EXPECT_EQ(VariableComments.size() > 1 ? VariableComments[1] : "", v < 6.89 ? "" : "note");
    }
  }
}

TEST_F(ModelFileTest, LateSectionEdgeCases) {
  // A Module and a Subprogram whose headers were read are stored with their
  // variables; a Module from a library is not.
  TProgramUnitRec* module = Module("Pump");
  Add("m1");
  TProgramUnitRec* sub = Module("Valve");
  sub->IsSubprogram = 1;
  Add("s1");
  Add("s2");
  sub->StoredBytes[2] = 7;
  sub->StoredWords[5] = -3;
  sub->StoredValues[0] = 1.25L;
  TProgramUnitRec* library = Module("FromLib");
  library->IsLibrary = 1;
  CurrentProgramUnit = main_;
  Add("x");
  main_->Var(1).Uncertainty = 0.5L;
  (void)module;
  TBinaryWriter out;
  WriteSubprogramsSection(out);
  EXPECT_EQ(out.Bytes()[0], 2) << "count 2";
  std::vector<uint8_t> full;
  ASSERT_TRUE(BuildModelFileBytes(full, false));
  const std::string saved(full.begin(), full.end());
  ASSERT_TRUE(ReadBytes(saved, "units.kuv"));
  TProgramUnitRec* valve = FindOrAddModuleUnit("Valve");
  ASSERT_EQ(valve->VariableCount(), 2);
  EXPECT_EQ(valve->Var(2).Name, "s2");
  EXPECT_TRUE(valve->IsSubprogram);
  EXPECT_EQ(valve->StoredBytes[2], 7);
  EXPECT_EQ(valve->StoredWords[5], -3);
  EXPECT_EQ(valve->StoredValues[0], 1.25L);
  EXPECT_EQ(MainProgramUnit()->Var(1).Uncertainty, 0.5L);
  // Read without a compile, the units' headers are not read from the text: none is stored.
  TBinaryWriter unread;
  WriteSubprogramsSection(unread);
  EXPECT_EQ(unread.Bytes()[0], 0);
  // A purged save stores no measured uncertainties but keeps the block.
  TBinaryWriter purged;
  WriteUncertaintySection(purged, true);
  EXPECT_EQ(purged.Size(), 4u + 607u + 4u + 4u);
}

TEST_F(ModelFileTest, UncertaintyEntryNamingNoVariableStopsTheRead) {
  std::string bytes = GoldenModel();
  // The entry's variable number follows the tag, the block and the count.
  const size_t at = bytes.find(std::string("\x1e\0\0\0", 4)) + 4 + 607 + 4;
  bytes[at] = 0;
  EXPECT_FALSE(ReadBytes(bytes));
  EXPECT_EQ(ErrorNumber, 636);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Error encountered in reading uncertainty analysis.");
  EXPECT_TRUE(ModelFileName.empty());
}

TEST_F(ModelFileTest, NotesOfAnotherVariableCountStayEmptyAndNoColoursKeepColours) {
  std::string bytes = GoldenModel();
  // Notes written for 12 variables in a model of 3.
  const size_t notes = bytes.size() - 4 - std::strlen("\r\nx is the input\r\n\r\n") - 1 - 4 - 4;
  ASSERT_EQ(bytes[notes], 3);
  bytes[notes] = 12;
  CustomColorEntries = {"ColorA=123456"};
  // No custom colours in the file.
  const size_t colours = bytes.find(std::string("\x10\0\0\0\x0e\0\0\0", 8));
  ASSERT_NE(colours, std::string::npos);
  bytes.replace(colours, 4 + 16 * 18, std::string(4, '\0'));
  ASSERT_TRUE(ReadBytes(bytes));
  ASSERT_EQ(VariableComments.size(), 4u);
  EXPECT_EQ(VariableComments[1], "");
  EXPECT_EQ(CustomColorEntries, std::vector<std::string>{"ColorA=123456"});
}

TEST_F(ModelFileTest, LocalUnitsOfModelRoutinesOnly) {
  const int32_t own = Routine("Flow");
  FuncProcAt(own)->DefinedAt = 10;
  FuncProcAt(own)->Locals[0]->Units = "m/s";
  FuncProcAt(own)->Locals[0]->FormatSet = 1;
  const int32_t lib = Routine("Libfn");
  FuncProcAt(lib)->IsLibrary = 1;
  FuncProcAt(lib)->Locals[0]->Units = "kg";
  FuncProcAt(lib)->Locals[0]->FormatSet = 1;
  TBinaryWriter out;
  WriteLocalUnitsSection(out);
  ASSERT_EQ(out.Size(), 4u + 170u) << "the library routine's local is not stored";
  TBinaryReader in(true);
  in.Assign(out.Bytes());
  TReadContext rc{in, 6.928, true, false, ""};
  ASSERT_TRUE(ReadLocalUnitsSection(rc));
  ASSERT_EQ(KeptLocalInfo.size(), 1u);
  EXPECT_EQ(KeptLocalInfo[0].UpperName, "FLOW") << "the record names its routine";
  EXPECT_EQ(KeptLocalInfo[0].Units, "m/s");
}

TEST_F(ModelFileTest, DamagedFilesNameTheSectionAndLeaveTheModelUntitled) {
  const std::string golden = GoldenModel();
  // Truncated anywhere: never a crash, always a numbered message or a whole read of what is there.
  for (size_t cut = 0; cut < golden.size(); cut += (cut < 200 ? 1 : 37)) {
    SCOPED_TRACE(cut);
    platform().shown.clear();
    ModelFileName = "before.kuv";
    const bool read = ReadBytes(golden.substr(0, cut));
    if (read) continue;  // the local units and notes are read only when bytes are left
    EXPECT_TRUE(ModelFileName.empty());
    ASSERT_FALSE(shown().empty());
    EXPECT_TRUE(ErrorNumber == kMsgDamagedModelFile || ErrorNumber == kErrUncertaintyRead) << ErrorNumber;
  }
  struct TCase {
    const char* what;
    std::string bytes;
    const char* section;
  } cases[] = {
      {"a negative text length", golden.substr(0, 16) + std::string("\xff\xff\xff\xff", 4), "header"},
      {"a count past the bytes", [&] {
         std::string b = golden;
         b[16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664] = 100;
         return b;
       }(), "variables"},
      {"a version that is no number", GoldenModel({.header = "X6.9a7"}), "header"},
      {"a variable named twice", [&] {
         std::string b = golden;
         b[16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 122 + 1] = 'x';  // "y" becomes "x"
         return b;
       }(), "variables"},
      {"bad rich text", GoldenModel({.text = "{\\rtf1 x = 1"}), "equations"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform().shown.clear();
    EXPECT_FALSE(ReadBytes(c.bytes));
    EXPECT_EQ(ErrorNumber, kMsgDamagedModelFile);
    ASSERT_FALSE(shown().empty());
    EXPECT_NE(shown().back().text.find(c.section), std::string::npos) << shown().back().text;
  }
  // 12,001 variables: message 397 and the file is refused, the program goes on.
  std::string many = GoldenModel();
  const size_t count = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664;
  many[count] = static_cast<char>(12001 & 255);
  many[count + 1] = static_cast<char>(12001 >> 8);
  platform().shown.clear();
  EXPECT_FALSE(ReadBytes(many));
  EXPECT_EQ(ErrorNumber, kMsgTooManyStoredVariables);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text,
            "This program uses 12001 variables which exceeds the allowable limit.  Please update to a newer version.");
  EXPECT_EQ(Editor(), kGoldenText) << "what was read before stays";
}

TEST_F(ModelFileTest, HighlightedWordMakesTheTextRichAndComesBack) {
  MemoryEditor().SetText("x = 2\r\ny = {note} x");
  MemoryEditor().SetHighlights({{4, 1, 0xFFFF00}});
  const std::string first = Saved();
  EXPECT_NE(first.find("\\highlight1"), std::string::npos);
  ASSERT_TRUE(ReadBytes(first));
  EXPECT_EQ(Editor(), "x = 2\r\ny = {note} x");
  ASSERT_EQ(MemoryEditor().Highlights().size(), 1u);
  EXPECT_EQ(MemoryEditor().Highlights()[0], (TEquationsEditor::THighlight{4, 1, 0xFFFF00}));
  // The first save holds the angle factor as typed; read back it is pi/180 as the defaults give it.
  const std::string second = Saved();
  ASSERT_TRUE(ReadBytes(second));
  EXPECT_TRUE(Saved() == second);
  MemoryEditor().SetHighlights({});
  EXPECT_EQ(Saved().find("rtf"), std::string::npos) << "plain text without highlighting";
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel::testing {
namespace {

TEST_F(ModelFileTest, TablesComeBackAndWriteTheSameBytes) {
  const int32_t a = Add("a"), b = Add("b$");
  main_->Var(a).Status = 1;
  main_->Var(b).IsString = 1;
  ParametricColumnVars = {0, static_cast<int16_t>(a), static_cast<int16_t>(b)};
  TTableWindow* parametric = SetUpTable(tkParametric, 3, 2);
  ASSERT_NE(parametric, nullptr);
  parametric->SetmyCell(kShownTable, 0, 1.5L, 2, 1, 1);
  parametric->MultipleTableRefresh();
  TTableWindow* lookup = SetUpTable(tkLookup, 2, 2);
  ASSERT_NE(lookup, nullptr);
  lookup->Name = "Pump";
  lookup->SetmyCell(kShownTable, 0, 7, 1, 2, 1);
  lookup->MultipleTableRefresh();
  const std::string first = Saved();
  ASSERT_TRUE(ReadBytes(first, "tables.kuv")) << GetMessageText(ErrorNumber);
  ASSERT_NE(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableWindow(tkLookup)->Name, "Pump");
  EXPECT_EQ(TableWindow(tkParametric)->Columns().size(), 2u);
  const std::string second = Saved();
  ASSERT_TRUE(ReadBytes(second, "tables.kuv"));
  EXPECT_TRUE(Saved() == second);
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel::testing {
namespace {

// The golden file with a plots section and a diagram section of its own in
// place of the empty ones.
std::string WithPlotsAndDiagram(const std::string& plots, const std::string& diagram) {
  std::string bytes = GoldenModel();
  const size_t plotsAt = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 3 * 122 + 20;
  bytes.replace(plotsAt, 2, plots);
  const size_t diagramAt = plotsAt + plots.size() + 43 + 2 + 9 * 19 + 2;
  const size_t emptyDiagram = 4 + 2 + (76 + 9) + (76 + 4) + (76 + 4) + (76 + 5);
  bytes.replace(diagramAt, emptyDiagram, diagram);
  return bytes;
}

// A stored curve image of n points from table kind `source`, on the lower X and
// left Y axes, with error-value markers at the offsets given.
std::string CurveImage(int n, int source, int curveNumber, std::vector<size_t> markers = {}) {
  std::string image(524, '\0');
  auto put16 = [&](size_t at, int v) {
    image[at] = static_cast<char>(v & 0xFF);
    image[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(0, n);
  put16(149, source);
  put16(151, 1);
  put16(153, curveNumber);
  put16(208, 1);
  for (size_t at : markers) image[at] = 1;
  return image;
}

std::string OnePlot() {
  TBytes p;
  p.I16(1).I16(1);                                  // one plot of one curve
  p.I32(524).Raw(CurveImage(2, 1, 1)).Ext(1).Ext(2).Ext(3).Ext(4);
  // A text item at (10, 10)..(50, 20), and the title record.
  p.I16(2).Short("y vs x", 80).I16(10).I16(10).I16(50).I16(20).Zeros(152 - 89);
  p.Short("Plot 1", 80).Zeros(20).I16(-99).Zeros(152 - 103);
  p.I16(1).U8(3).Zeros(106).I32(4).I32(1).I32(4).Raw("WMF!");  // a picture object and its bytes
  p.I32(423).Zeros(423);
  return p.Str();
}

// Tool bar, Save, Load, an input item of variable `variable` with three
// drop-down strings, the Help button, as the writer puts them.
std::string DiagramWithInput(int variable) {
  TBytes d;
  auto record = [&](int kind, const std::string& text) {
    TBytes head;
    head.U8(kind).Zeros(72).I16(static_cast<int>(text.size()));
    d.Raw(head.Str()).U8(static_cast<int>(text.size())).Raw(text);
  };
  d.I32(0).I16(8);
  record(11, "Calculate");
  record(5, "Save");
  record(8, "Load");
  // Not measured yet (right and bottom 9999), white on black, movable.
  TBytes item;
  item.U8(1).I16(variable).I16(0).I32(1).Zeros(10).I16(0).I16(0).I16(9999).I16(9999);
  item.I32(0xFFFFFF).I32(0).Zeros(16).U8(1).Zeros(13).I16(3).Zeros(6).I16(1);
  d.Raw(item.Str()).U8(1).Raw("1");
  for (const char* s : {"low", "mid", "high"}) {
    const std::string text(s);
    TBytes head;
    head.U8(0).Zeros(18).I16(-100).Zeros(6).I16(-100).Zeros(38).U8(1).Zeros(5).I16(static_cast<int>(text.size()) + 1);
    d.Raw(head.Str()).U8(static_cast<int>(text.size())).Raw(text).U8(0);
  }
  record(6, std::string("Help") + '\x01');
  return d.Str();
}

TEST_F(ModelFileTest, PlotsAndDiagramOfCurrentFilesComeBackAndAreWrittenBack) {
  const std::string file = WithPlotsAndDiagram(OnePlot(), DiagramWithInput(2));
  ASSERT_TRUE(ReadBytes(file)) << GetMessageText(ErrorNumber);
  EXPECT_FALSE(OldPlotsDropped);
  EXPECT_TRUE(Saved() == file);
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Variable, 2);
  EXPECT_EQ(Diagram.TextItems[0].DropDown->Items, (std::vector<std::string>{"low", "mid", "high"}));
  // A record count past its records: the plot is reported and the reading stops
  // there, the file's name forgotten so that no Save writes over what was not read.
  std::string plots = OnePlot();
  plots[2] = 2;
  EXPECT_FALSE(ReadBytes(WithPlotsAndDiagram(plots, DiagramWithInput(2))));
  EXPECT_NE(shown().back().text.find("while reading plot 1 in "), std::string::npos) << shown().back().text;
  EXPECT_TRUE(PlotList.empty());
  EXPECT_TRUE(ModelFileName.empty());
  // A drop-down whose strings are missing: damaged.
  std::string diagram = DiagramWithInput(2);
  diagram[4] = 9;
  EXPECT_FALSE(ReadBytes(WithPlotsAndDiagram(OnePlot(), diagram)));
  EXPECT_NE(shown().back().text.find("in its diagram"), std::string::npos) << shown().back().text;
}

TEST_F(ModelFileTest, PlotWindowStoredOpenComesBackOnItsTab) {
  const std::string group = OnePlot().substr(2);
  const std::string plots = std::string("\x02\x00", 2) + group + group;
  std::string bytes = WithPlotsAndDiagram(plots, DiagramWithInput(2));
  const size_t windows = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 3 * 122 + 20 + plots.size() + 43 + 2;
  const size_t plotWindow = windows + 8 * 19;
  PlotWindow().Close();
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_FALSE(PlotWindow().Shown) << "not stored open";
  bytes[plotWindow + 13] = 1;  // stack position
  bytes[plotWindow + 17] = 2;  // the second tab
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_TRUE(PlotWindow().Shown);
  EXPECT_EQ(PlotWindow().TabIndex, 1);
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(ActiveChildWindow, cwPlot);
  PlotWindow().Close();
}

// A curve of the Lookup table with upper and lower error values: its two
// error-bar records count in the plot's record count.
TEST_F(ModelFileTest, ErrorBarRecordsFollowTheirMarkers) {
  TBytes p;
  p.I16(1).I16(3);
  const std::vector<size_t> markers = {141, 244};  // X upper and X lower values
  p.I32(524).Raw(CurveImage(2, 2, 1, markers)).Ext(1).Ext(2).Ext(3).Ext(4);
  TBytes bar;
  bar.Raw(CurveImage(2, 2, -1, markers));
  p.I32(524).Raw(bar.Str()).Ext(0.5).Ext(0.25).Zeros(20);  // upper X values; Y written as zeros
  p.I32(524).Raw(bar.Str()).Ext(0.125).Ext(1).Zeros(20);   // lower X values
  p.I16(2).Short("y", 80).I16(10).I16(10).I16(50).I16(20).Zeros(152 - 89);
  p.Short("Plot 1", 80).Zeros(20).I16(-99).Zeros(152 - 103);
  p.I16(0).I32(423).Zeros(423);
  const std::string file = WithPlotsAndDiagram(p.Str(), DiagramWithInput(1));
  ASSERT_TRUE(ReadBytes(file)) << GetMessageText(ErrorNumber);
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& c = *PlotList[0]->FirstCurve();
  EXPECT_EQ(c.XErrorPlus, (std::vector<Extended>{0.5L, 0.25L}));
  EXPECT_EQ(c.XErrorMinus, (std::vector<Extended>{0.125L, 1}));
  EXPECT_TRUE(c.YErrorPlus.empty() && c.YErrorMinus.empty());
  EXPECT_TRUE(Saved() == file);
  std::string fewer = p.Str();
  fewer[2] = 2;  // the lower record is not counted
  EXPECT_FALSE(ReadBytes(WithPlotsAndDiagram(fewer, DiagramWithInput(1))));
}

// A diagram with a report: saved, reopened and saved again, the same bytes.
TEST_F(ModelFileTest, DiagramAndReportTextSurviveSaveAndReopen) {
  ASSERT_TRUE(ReadBytes(GoldenModel()));
  TDiagramTextRec input;
  input.Kind = dkInput;
  input.Variable = 1;
  input.Text = "2.0000E+00";  // x = 2 in its format: exponential, four digits
  Diagram.TextItems.push_back(input);
  TDiagramTextRec choice = input;
  choice.Variable = 3;
  choice.DropDown.emplace();
  choice.DropDown->Items = {"abc", "def//x=3"};
  Diagram.TextItems.push_back(choice);
  THotAreaRec area;
  area.Name = "Detail";
  area.Area = {10, 10, 90, 60};
  Diagram.HotAreas.push_back(area);
  TDiagramObject box;
  box.Rec.Kind = okTextBox;
  box.Rec.OwnerWindow = 1;
  box.RichText = {'{', '}'};
  Diagram.DrawObjects.push_back(box);
  Diagram.ReportText.Rtf = "{\\rtf1\\ansi The value is ##0N_1_x##99.\\par}";
  const std::string first = folder_ / "report.kuv";
  const std::string second = folder_ / "again.kuv";
  ASSERT_TRUE(SaveModelFile(first, false, false, false));
  ASSERT_TRUE(ReadModelFile(false, first)) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Diagram.ReportText.Rtf, "{\\rtf1\\ansi The value is ##0N_1_x##99.\\par}");
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  EXPECT_EQ(Diagram.TextItems[1].DropDown->Items, (std::vector<std::string>{"abc", "def//x=3"}));
  EXPECT_EQ(Diagram.HotAreas.size(), 1u) << "the reset freed the diagram before the reading";
  ASSERT_TRUE(SaveModelFile(second, false, false, false));

  const std::string a = ReadAll(first), b = ReadAll(second);
  EXPECT_TRUE(a == b) << "first difference at " << std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin() << " of " << a.size() << " and " << b.size();
}

TEST_F(ModelFileTest, PurgeKeepsAndRenumbersTheDiagramsVariables) {
  // Variable 2 ("y", status 2) is kept anyway; make "x" unused so that "y" becomes 1.
  std::string file = WithPlotsAndDiagram(OnePlot(), DiagramWithInput(2));
  const size_t xStatus = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 72;
  file[xStatus] = 0;
  ASSERT_TRUE(ReadBytes(file));
  MainProgramUnit()->Var(2).Status = 0;  // in use only through the diagram
  std::vector<uint8_t> purged;
  ASSERT_TRUE(BuildModelFileBytes(purged, true));
  ASSERT_TRUE(ReadBytes(std::string(purged.begin(), purged.end()), "purged.kuv"));
  ASSERT_EQ(MainProgramUnit()->VariableCount(), 2) << "y (on the diagram) and name$";
  EXPECT_EQ(MainProgramUnit()->Var(1).Name, "y");
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Variable, 1);
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel::testing {
namespace {

TEST_F(ModelFileTest, WindowsComeBackInTheirStoredOrder) {
  std::string bytes = GoldenModel();
  const size_t windows = 16 + 4 + std::strlen(kGoldenText) + 32 + 28 + 1664 + 2 + 3 * 122 + 20 + 2 + 43 + 2;
  auto stack = [&](int kind, int position) {
    const size_t at = windows + static_cast<size_t>(kind - 1) * 19 + 13;
    bytes[at] = static_cast<char>(position);
  };
  stack(1, 2);  // Equations behind
  stack(6, 1);  // Lookup in front
  stack(2, 3);  // the Solution window is never reopened
  stack(7, 3);  // Diagram at the back
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(StoredWindowShowOrder(), (std::vector<int32_t>{7, 1, 6}));
  // A maximised Plot window in front is stored as -9 and shown last.
  const size_t active = windows + 9 * 19;
  bytes[active] = static_cast<char>(-9);
  bytes[active + 1] = static_cast<char>(0xFF);
  stack(9, 4);
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(StoredActiveWindow, -9);
  EXPECT_EQ(StoredWindowShowOrder().back(), 9);
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel::testing {
namespace {

TEST_F(ModelFileTest, SettingsOutsideTheirLimitsTakeTheirInitialValues) {
  std::string bytes = GoldenModel();
  const size_t criteria = 16 + 4 + std::strlen(kGoldenText) + 32;
  const long double infinite = std::numeric_limits<long double>::infinity();
  std::memcpy(&bytes[criteria], &infinite, 10);
  ASSERT_TRUE(ReadBytes(bytes));
  EXPECT_EQ(StopCriteria.RelativeResidual, TStopCriteriaRec{}.RelativeResidual);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("Relative Residuals"), std::string::npos) << shown()[0].text;
}

// A temperature byte of 2 was read as neither scale by the converters and as
// one or the other elsewhere (water at 100 C came out at -590 kJ/kg); a
// negative iteration limit failed every solve and was saved back.
TEST_F(ModelFileTest, UnitBytesAndStopLimitsOutsideTheirValuesTakeTheirInitialValues) {
  const size_t units = 16 + 4 + std::strlen(kGoldenText), criteria = units + 32;
  struct Case {
    const char* setting;
    std::vector<std::pair<size_t, int32_t>> patches;  // offset in the file, value of the field there
    const char* stored;
    int32_t (*field)();
    int32_t initial;
  } cases[] = {
      {"Unit System", {{units + 0, 2}}, "2", [] { return int32_t{UnitSettings.UnitSystem}; }, 0},
      {"Specific Properties", {{units + 1, 2}}, "2", [] { return int32_t{UnitSettings.MolarBasis}; }, 0},
      {"Temperature Units", {{units + 2, 2}}, "2", [] { return int32_t{UnitSettings.AbsoluteTemperature}; }, 0},
      {"Pressure Units", {{units + 3, 4}}, "4", [] { return int32_t{UnitSettings.PressureUnit}; }, 0},
      // Pa is no English unit.
      {"Pressure Units", {{units + 0, 1}, {units + 3, 2}}, "2", [] { return int32_t{UnitSettings.PressureUnit}; }, 0},
      {"Trig Functions", {{units + 4, 3}}, "3", [] { return int32_t{UnitSettings.AngleRadians}; }, 0},
      {"Energy Units", {{units + 5, 255}}, "255", [] { return int32_t{UnitSettings.EnergyKJ}; }, 0},
      {"No. of Iterations", {{criteria + 20, -1}}, "-1", [] { return StopCriteria.MaxIterations; }, 250},
      {"Elapsed Time (sec)", {{criteria + 24, 0}}, "0", [] { return StopCriteria.MaxElapsedSeconds; }, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + std::string(" ") + c.stored);
    std::string bytes = GoldenModel();
    for (const auto& [at, value] : c.patches) {
      if (at >= criteria + 20) std::memcpy(&bytes[at], &value, 4);
      else bytes[at] = static_cast<char>(value);
    }
    platform().shown.clear();
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(c.field(), c.initial);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "The setting \"" + std::string(c.setting) + "\" stored in " + (folder_ / "golden.kuv") +
                                   " is out of range (" + c.stored + "); its initial value " +
                                   std::to_string(c.initial) + " is used.");
    // A save writes the value in use, not the one read.
    const std::string saved = Saved();
    int32_t back = 0;
    const size_t at = c.patches.back().first;
    if (at >= criteria + 20) std::memcpy(&back, &saved[at], 4);
    else back = static_cast<uint8_t>(saved[at]);
    EXPECT_EQ(back, c.initial);
  }
}

}  // namespace
}  // namespace ombrel::testing
