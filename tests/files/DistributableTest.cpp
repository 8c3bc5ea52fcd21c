// The distributable program file, its description record and the ".MDI"
// set-up file. Expected bytes are laid out here from the record's offset
// table, not by the writer under test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/DefaultsFile.h"
#include "core/MessageNumbers.h"
#include "files/Distributable.h"
#include "files/FilesFixture.h"

namespace ombrel::testing {
namespace {

// Low byte first. The casts to uint8_t matter where char is signed: a byte such as 0xCD would
// otherwise widen to a negative number and spoil the upper bits.
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
// Works from the highest byte down, so 04 03 02 01 in the file gives 0x01020304. The sum is
// unsigned to keep the shifts clear of the sign bit.
int32_t I32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}
// A stored string is one length byte followed by that many characters, with no closing zero
// needed.
std::string Str(const std::string& b, size_t at) { return b.substr(at + 1, static_cast<uint8_t>(b[at])); }
// Overwrites in place, so the buffer must already reach past the string, and the text may hold at
// most 255 characters to fit the length byte.
void PutStr(std::string& b, size_t at, const std::string& s) {
  b[at] = static_cast<char>(s.size());
  b.replace(at + 1, s.size(), s);
}
void PutI16(std::string& b, size_t at, int16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Each test works inside folder_, so a leftover file of a failed or finished build can be found by
// listing that one folder.
class DistributableTest : public FilesTest {
 protected:
  std::string Model(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ / name;
    WriteAll(path, bytes);
    return path;
  }
  // A stand-in program: 1,000 + 37 bytes, so a copy in whole 128-byte blocks would lose its end.
  std::string Program() {
    const std::string path = folder_ / "program";
    std::string bytes(1037, 'P');
    // The odd last byte makes a lost or altered end visible when the copy is compared with the
    // program.
    bytes.back() = 'Z';
    WriteAll(path, bytes);
    return path;
  }
  // Checks one direction only: an entry outside the list fails, but a listed name that is absent
  // does not. Subfolders count as entries and are not searched.
  bool NothingLeftBut(std::initializer_list<std::string> names) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      const std::string n = entry.path().filename().string();
      if (std::find(names.begin(), names.end(), n) == names.end()) return false;
    }
    return true;
  }
};

TEST_F(DistributableTest, RecordLaysFieldsAtTheirOffsets) {
  TStdAloneInfoRec info;
  info.ShowMessage = 1;
  info.Message = std::string(1500, 'm');
  info.ProgramSize = 0x01020304;
  info.ModelCount = 2;
  info.Slot(2)->FileName = "two.KUV";
  // Slot 3 lies beyond the model count of 2, and its menu text must be written all the same.
  info.Slot(3)->MenuText = "Three";
  info.Slot(10)->Position = 77;
  info.Slot(1)->HelpFile = "..\\B\\h.hlp";
  info.Slot(2)->Options[soMaximize] = 1;
  info.Slot(10)->Options[soReportWindow] = 1;
  info.Splash[1] = "line two";
  info.ForceUSSettings = 1;
  const std::vector<uint8_t> v = StdAloneInfoBytes(info);
  ASSERT_EQ(v.size(), 10001u);
  const std::string b(v.begin(), v.end());
  EXPECT_EQ(U16(b, 0), 4);
  EXPECT_EQ(b[2], 1);
  // The first 1,023 characters and the zero that ends them.
  EXPECT_EQ(b.substr(3, 1023), std::string(1023, 'm'));
  EXPECT_EQ(b[1026], 0);
  EXPECT_EQ(I32(b, 1027), 0x01020304);
  EXPECT_EQ(U16(b, 1039), 2);
  // Table bases are given for a slot 0 that does not exist, with 256 bytes per string: slot n's
  // file name is at 785 + 256 n, so slot 2 is at 1297 and slot 1 at 1041.
  EXPECT_EQ(Str(b, 785 + 512), "two.KUV");
  EXPECT_EQ(Str(b, 3345 + 768), "Three");
  // Positions take 4 bytes each, so slot 10 is at 6197 and ends at 6200; the help file of slot 1
  // follows directly at 5945 + 256 = 6201.
  EXPECT_EQ(I32(b, 6157 + 40), 77);
  EXPECT_EQ(Str(b, 5945 + 256), "..\\B\\h.hlp");
  // Option bytes are grouped by option, ten slots to a group: 8760 + 10 * option + slot. Option 4
  // of slot 2 is therefore byte 8802, and its neighbour for slot 1 must stay 0.
  EXPECT_EQ(b[8760 + 40 + 2], 1);    // option 4 of slot 2
  EXPECT_EQ(b[8760 + 90 + 10], 1);   // option 9 of slot 10, the last option byte
  EXPECT_EQ(b[8760 + 40 + 1], 0);
  EXPECT_EQ(Str(b, 9237), "line two");
  EXPECT_EQ(b[9990], 1);

  TStdAloneInfoRec back;
  ASSERT_TRUE(StdAloneInfoFromBytes(v.data(), v.size(), back));
  EXPECT_EQ(back.Message, std::string(1023, 'm'));
  EXPECT_EQ(back.Slot(2)->FileName, "two.KUV");
  EXPECT_TRUE(back.Option(10, soReportWindow));
  // The reader needs the full 10,001 bytes; one fewer is refused.
  EXPECT_FALSE(StdAloneInfoFromBytes(v.data(), v.size() - 1, back));
}

// A name without an extension gains ".EXE", while an accepted extension keeps its typed case. The
// resulting name is compared only for accepted input.
TEST_F(DistributableTest, ProgramNameRule) {
  struct {
    const char* typed;
    bool ok;
    const char* name;
  } cases[] = {
      {"prog", true, "prog.EXE"},
      {"prog.exe", true, "prog.exe"},
      {"prog.EXEC", true, "prog.EXEC"},
      {"prog.txt", false, ""},
      {"/tmp/a.b/prog", true, "/tmp/a.b/prog.EXE"},  // a dot in a folder is no extension
  };
  for (const auto& c : cases) {
    std::string name;
    EXPECT_EQ(StdAloneProgramName(c.typed, name), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(name, c.name) << c.typed;
    }
  }
}

// A typed path is cut to its last folder and file name behind "..", with the kind of slash that
// was typed. A path that already starts with ".." stays as it is.
TEST_F(DistributableTest, HelpPathRules) {
  struct {
    const char* typed;
    const char* stored;
  } typed[] = {
      {"C:\\A\\B\\help.hlp", "..\\B\\help.hlp"},
      {"\\A\\B\\help.hlp", "..\\B\\help.hlp"},
      {"/A/B/help.txt", "../B/help.txt"},
      {"B\\help.hlp", "..\\B\\help.hlp"},
      {"B/help.txt", "../B/help.txt"},
      {"..\\X\\help.hlp", "..\\X\\help.hlp"},
  };
  for (const auto& c : typed) EXPECT_EQ(RelativeHelpPath(c.typed), c.stored) << c.typed;

  // In the relative rows ".." gives way to the first folder of the program's path: "/Apps" for
  // both "/Apps/Tool" and "/Apps/Tool/bin", and "/Tool" for "/Tool" itself. Backslashes become
  // forward slashes, and an absolute path is opened unchanged.
  struct {
    const char* stored;
    const char* folder;
    const char* opened;
  } run[] = {
      {"../Tool/help.txt", "/Apps/Tool", "/Apps/Tool/help.txt"},
      {"../Tool/help.txt", "/Tool", "/Tool/Tool/help.txt"},
      {"..\\Tool\\help.hlp", "/Apps/Tool/bin", "/Apps/Tool/help.hlp"},
      {"/opt/help.txt", "/Apps/Tool", "/opt/help.txt"},
  };
  for (const auto& c : run) EXPECT_EQ(ResolveHelpPath(c.stored, c.folder), c.opened) << c.stored;
}

TEST_F(DistributableTest, MadeProgramHoldsItsBlocksInOrder) {
  const std::string program = Program();
  // The explicit length of 19 keeps the zero byte and the text after it; without it the string
  // would end at "\r\n". This shows that models are copied as bytes, not as text.
  const std::string one("model one\r\n\0 binary", 19), three = std::string(300, '\x03');
  TStdAloneRequest request;
  request.ProgramName = folder_ / "Tool.EXE";
  request.ShowMessage = true;
  request.Message = std::string(1500, 'x');
  request.Rows[0].FileName = Model("one.KUV", one);
  request.Rows[0].MenuText = "  One";
  request.Rows[0].HelpFile = " C:\\A\\B\\help.hlp ";
  request.Rows[0].Options[soTablesMenu] = 1;
  // Row 2 is left empty on purpose of the layout check: the third row must move up into slot 2 of
  // the finished record.
  request.Rows[2].FileName = Model("three.KUV", three);
  request.Rows[2].MenuText = "Three";
  request.Rows[2].Options[soPlotsMenu] = 1;
  ASSERT_TRUE(MakeStdAloneProgram(request, program)) << ErrorNumber;

  const std::string out = ReadAll(request.ProgramName);
  struct stat st {};
  ASSERT_EQ(stat(request.ProgramName.c_str(), &st), 0);
  // The made file must carry execute permission as well as the right contents.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  const size_t n = out.size();
  // The file ends with a 4-byte marker, and the 10,001-byte record stands just before it, so the
  // record starts 10,005 bytes from the end.
  EXPECT_EQ(out.substr(n - 4), std::string("\x15\xCD\x5B\x07", 4));
  EXPECT_EQ(U16(out, n - 10005), 4);
  // The whole program, then the blocks.
  EXPECT_EQ(out.substr(0, 1037), ReadAll(program));
  TStdAloneInfoRec info;
  ASSERT_TRUE(ReadStdAloneInfoOf(request.ProgramName, info));
  EXPECT_EQ(info.ProgramSize, 1037);
  EXPECT_EQ(info.UnitsPosition, 1037);
  EXPECT_EQ(info.ModelCount, 2);
  EXPECT_EQ(info.Message, std::string(1023, 'x'));
  // The record keeps the bare file name, the menu text without its leading spaces, and the help
  // path trimmed and made relative.
  EXPECT_EQ(info.Slot(1)->FileName, "one.KUV");
  EXPECT_EQ(info.Slot(1)->MenuText, "One");
  EXPECT_EQ(info.Slot(1)->HelpFile, "..\\B\\help.hlp");
  EXPECT_EQ(info.Slot(2)->FileName, "three.KUV");
  EXPECT_TRUE(info.Option(1, soTablesMenu));
  EXPECT_TRUE(info.Option(2, soPlotsMenu));
  EXPECT_EQ(info.Slot(3)->Position, 0);
  // Units: the count, then 180 bytes per unit; the models follow it.
  const int32_t units = static_cast<int16_t>(U16(out, 1037));
  // The first model starts after the program, the 2-byte count and the units table: with 10 units
  // that would be 1037 + 2 + 1800 = 2839.
  EXPECT_EQ(info.Slot(1)->Position, 1037 + 2 + 180 * units);
  EXPECT_EQ(out.substr(static_cast<size_t>(info.Slot(1)->Position), one.size()), one);
  EXPECT_EQ(info.Slot(2)->Position, info.Slot(1)->Position + static_cast<int32_t>(one.size()));
  EXPECT_EQ(out.substr(static_cast<size_t>(info.Slot(2)->Position), three.size()), three);
  EXPECT_EQ(info.DefaultsPosition, info.Slot(2)->Position + 300);
  // The defaults block must end exactly where the record begins, which rules out a gap or an
  // overlap between them.
  EXPECT_EQ(static_cast<size_t>(info.DefaultsPosition) + kDefaultsBlockSize, n - 10005);

  // Each model reads back as its own bytes; model 3 does not exist, so 2 is taken.
  for (int32_t want : {1, 2, 3}) {
    // The slot is passed in and changed by the call: asking for 3 must come back as 2, together
    // with the bytes of model 2.
    int32_t slot = want;
    std::string bytes;
    TStdAloneInfoRec read;
    ASSERT_TRUE(ReadStdAloneModelOf(request.ProgramName, read, slot, bytes));
    EXPECT_EQ(bytes, want == 1 ? one : three);
    EXPECT_EQ(slot, want == 1 ? 1 : 2);
  }
  EXPECT_TRUE(NothingLeftBut({"program", "one.KUV", "three.KUV", "Tool.EXE"}));
}

// One good row precedes the missing one, so the build has a valid model to work with when it
// fails. Neither the target nor a temporary file may remain, and the message must name the missing
// path.
TEST_F(DistributableTest, MissingModelLeavesNothingBehind) {
  const std::string program = Program();
  TStdAloneRequest request;
  request.ProgramName = folder_ / "Tool.EXE";
  request.Rows[0].FileName = Model("one.KUV", "abc");
  request.Rows[1].FileName = folder_ / "gone.KUV";
  EXPECT_FALSE(MakeStdAloneProgram(request, program));
  EXPECT_EQ(ErrorNumber, kErrFileNotFound);
  ASSERT_FALSE(shown().empty());
  EXPECT_NE(shown().back().text.find(folder_ / "gone.KUV"), std::string::npos);
  EXPECT_TRUE(NothingLeftBut({"program", "one.KUV"}));

  // An unwritable target folder fails before anything is made.
  request.Rows[1].FileName.clear();
  request.ProgramName = folder_ / "no-such-folder/Tool.EXE";
  EXPECT_FALSE(MakeStdAloneProgram(request, program));
  EXPECT_TRUE(NothingLeftBut({"program", "one.KUV"}));
}

TEST_F(DistributableTest, RecordNamingBlocksOutsideTheFileIsRefused) {
  const std::string program = Program();
  TStdAloneRequest request;
  request.ProgramName = folder_ / "Tool.EXE";
  request.Rows[0].FileName = Model("one.KUV", "abc");
  ASSERT_TRUE(MakeStdAloneProgram(request, program));
  std::string bytes = ReadAll(request.ProgramName);
  const size_t record = bytes.size() - 10005;
  TStdAloneInfoRec info;
  // The pointer is fetched at each call because assigning to bytes may move its storage, and a
  // pointer kept from before could then be stale.
  auto data = [&] { return reinterpret_cast<const uint8_t*>(bytes.data()); };
  ASSERT_TRUE(StdAloneInfoFromFileBytes(data(), bytes.size(), info));
  // Model 1 past the record; a count of 11; a missing marker.
  bytes[record + 6157 + 4 + 3] = 0x7F;
  // The changed byte is the highest of slot 1's position, which makes the position at least
  // 0x7F000000, far beyond the end of this small file.
  EXPECT_FALSE(StdAloneInfoFromFileBytes(data(), bytes.size(), info));
  // The file is read again before each new kind of damage, so each refusal has a single cause.
  bytes = ReadAll(request.ProgramName);
  // The record has ten slots, so a count of 11 is the first value above the range.
  PutI16(bytes, record + 1039, 11);
  EXPECT_FALSE(StdAloneInfoFromFileBytes(data(), bytes.size(), info));
  bytes = ReadAll(request.ProgramName);
  bytes.back() = 0;
  EXPECT_FALSE(StdAloneInfoFromFileBytes(data(), bytes.size(), info));
  // With 100 bytes there is no room for the 10,005 bytes of record and marker.
  EXPECT_FALSE(StdAloneInfoFromFileBytes(data(), 100, info));
}

TEST_F(DistributableTest, SetupFileKeepsEveryRowAsTyped) {
  TStdAloneInfoRec info;
  info.ShowMessage = 1;
  info.Message = "Hello";
  info.Splash = {"a", "b", "c"};
  for (int32_t i = 1; i <= 10; ++i) {
    info.Slot(i)->FileName = "/home/u/models/m" + std::to_string(i) + ".KUV";
    info.Slot(i)->HelpFile = "C:\\Help\\h" + std::to_string(i) + ".hlp";
    info.Slot(i)->MenuText = "Model " + std::to_string(i);
    // Row i gets option i - 1, so each row has a different set of flags and a row read from its
    // neighbour's place shows up.
    info.Slot(i)->Options[static_cast<size_t>(i - 1)] = 1;
  }
  const std::string path = folder_ / "set.MDI";
  ASSERT_TRUE(WriteMdiFile(path, "/home/u/Tool.EXE", info));
  const std::string bytes = ReadAll(path);
  // A set-up file is a 256-byte field for the program's name followed by the same 10,001-byte
  // record.
  ASSERT_EQ(bytes.size(), 256u + 10001u);
  EXPECT_EQ(Str(bytes, 0), "/home/u/Tool.EXE");
  // The test never sets ModelCount, yet the stored count is 10: a set-up file counts all rows,
  // unlike a made program, which counts the models it holds.
  EXPECT_EQ(U16(bytes, 256 + 1039), 10);  // the count of a set-up file
  std::string exe;
  TStdAloneInfoRec back;
  ASSERT_TRUE(ReadMdiFile(path, exe, back));
  EXPECT_EQ(exe, "/home/u/Tool.EXE");
  EXPECT_EQ(back.Version, 4);
  EXPECT_EQ(back.Message, "Hello");
  EXPECT_EQ(back.Splash[2], "c");
  for (int32_t i = 1; i <= 10; ++i) {
    // Names and help paths return in full, without the shortening that a made program applies to
    // them.
    EXPECT_EQ(back.Slot(i)->FileName, info.Slot(i)->FileName);
    EXPECT_EQ(back.Slot(i)->HelpFile, info.Slot(i)->HelpFile);
    EXPECT_EQ(back.Slot(i)->MenuText, info.Slot(i)->MenuText);
    EXPECT_EQ(back.Slot(i)->Options, info.Slot(i)->Options);
  }
}

// A version-3 set-up file: the head of version 4, then six slots per table.
std::string Version3Fixture() {
  std::string b(256 + 6729, '\0');
  PutStr(b, 0, "old.EXE");
  const size_t r = 256;
  PutI16(b, r, 3);
  b[r + 2] = 1;
  b.replace(r + 3, 5, "Hi v3");
  // The count says 10 although this layout has only six slots, and the parser must still accept
  // the file.
  PutI16(b, r + 1039, 10);
  for (size_t i = 0; i < 6; ++i) {
    PutStr(b, r + 1041 + 256 * i, "f" + std::to_string(i + 1) + ".KUV");
    PutStr(b, r + 1041 + 1536 + 256 * i, "menu" + std::to_string(i + 1));
    PutStr(b, r + 1041 + 3072 + 24 + 256 * i, "help" + std::to_string(i + 1));
  }
  const size_t options = r + 1041 + 3072 + 24 + 1536;
  // Option bytes come six to an option with the slot counted from 0, so slot 2 of option 4 is at 6
  // * 4 + 1.
  b[options + 6 * 4 + 1] = 1;  // option 4 of slot 2
  b[options + 6 * 9 + 5] = 1;  // option 9 of slot 6
  PutStr(b, options + 60 + 72, "splash one");
  b[r + 6729 - 12 + 1] = 1;  // force US
  return b;
}

// A version-2 set-up file: 3,342 bytes after the name, 80- and 128-character strings.
std::string Version2Fixture() {
  std::string b(256 + 3342, '\0');
  PutStr(b, 0, "older.EXE");
  const size_t r = 256;
  PutI16(b, r, 2);
  for (size_t i = 1; i <= 6; ++i) {
    PutStr(b, r + 960 + 81 * i, "g" + std::to_string(i) + ".KUV");
    PutStr(b, r + 1398 + 129 * i, "menu" + std::to_string(i));
    PutStr(b, r + 2244 + 81 * i, "help" + std::to_string(i));
  }
  // Here the slot counts from 1 against a base one byte lower: option 8 of slot 1 is at 2810 + 48
  // + 1 = 2859.
  b[r + 2810 + 6 * 8 + 1] = 1;  // option 8 of slot 1
  b[r + 2810 + 6 * 0 + 3] = 1;  // option 0 of slot 3
  PutStr(b, r + 2862 + 81 * 3, "third splash");
  return b;
}

TEST_F(DistributableTest, OlderSetupFilesFillTheirSixRows) {
  std::string exe;
  TStdAloneInfoRec v3;
  const std::string f3 = Version3Fixture();
  ASSERT_TRUE(ParseMdiBytes(reinterpret_cast<const uint8_t*>(f3.data()), f3.size(), exe, v3));
  EXPECT_EQ(exe, "old.EXE");
  EXPECT_EQ(v3.Version, 3);
  EXPECT_EQ(v3.Message, "Hi v3");
  for (int32_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(v3.Slot(i)->FileName, "f" + std::to_string(i) + ".KUV");
    EXPECT_EQ(v3.Slot(i)->MenuText, "menu" + std::to_string(i));
    EXPECT_EQ(v3.Slot(i)->HelpFile, "help" + std::to_string(i));
  }
  // The older layouts have no data for rows 7 to 10, which must come out empty.
  for (int32_t i = 7; i <= 10; ++i) EXPECT_TRUE(v3.Slot(i)->FileName.empty() && v3.Slot(i)->MenuText.empty());
  EXPECT_TRUE(v3.Option(2, soMaximize));
  EXPECT_TRUE(v3.Option(6, soReportWindow));
  EXPECT_FALSE(v3.Option(1, soMaximize));
  EXPECT_EQ(v3.Splash[0], "splash one");
  EXPECT_EQ(v3.ForceUSSettings, 1);

  TStdAloneInfoRec v2;
  const std::string f2 = Version2Fixture();
  // The same exe string is passed again, so the next check also shows that the earlier name was
  // replaced.
  ASSERT_TRUE(ParseMdiBytes(reinterpret_cast<const uint8_t*>(f2.data()), f2.size(), exe, v2));
  EXPECT_EQ(exe, "older.EXE");
  EXPECT_EQ(v2.Slot(1)->FileName, "g1.KUV");
  EXPECT_EQ(v2.Slot(6)->MenuText, "menu6");
  EXPECT_EQ(v2.Slot(4)->HelpFile, "help4");
  EXPECT_TRUE(v2.Option(1, soFitDiagramToScreen));
  EXPECT_FALSE(v2.Option(1, soReportWindow));
  EXPECT_TRUE(v2.Option(3, soEquationsVisible));
  EXPECT_EQ(v2.Splash[2], "third splash");
  EXPECT_TRUE(v2.Slot(7)->FileName.empty());

  // One byte short of its version's layout: refused, with message 983.
  for (const std::string* f : {&f3, &f2}) {
    // From here v2 only receives the output of refused calls; its contents are not looked at
    // again.
    EXPECT_FALSE(ParseMdiBytes(reinterpret_cast<const uint8_t*>(f->data()), f->size() - 1, exe, v2));
  }
  std::string v4(256 + 10001, '\0');
  PutI16(v4, 256, 4);
  EXPECT_FALSE(ParseMdiBytes(reinterpret_cast<const uint8_t*>(v4.data()), v4.size() - 1, exe, v2));
  const std::string path = folder_ / "short.MDI";
  // The first 1,000 bytes still include the version number 3, so the refusal comes from the length
  // and not from an unknown version.
  WriteAll(path, f3.substr(0, 1000));
  EXPECT_FALSE(ReadMdiFile(path, exe, v2));
  EXPECT_EQ(ErrorNumber, kMsgDamagedSetupFile);
}

}  // namespace
}  // namespace ombrel::testing

#include "fuzz/DistributableFilesHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// A result of zero fails the test, so finishing without a crash is not enough to pass.
TEST(DistributableCorpusTest, EveryCorpusInputReadsWithoutFault) {
  EXPECT_GT(ReplayCorpus(CorpusFolder("distributable"), fuzz::ReadDistributableFilesFromBytes), 0);
}

}  // namespace
}  // namespace ombrel::testing
