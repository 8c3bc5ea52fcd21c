// Reading UNITS.TXT and the units block of a distributable program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "UnitsTableFixture.h"
#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/UnitConversion.h"

namespace ombrel {
namespace {

using testing::TempFolder;
using testing::WriteFile;

class UnitsFileTest : public testing::UnitsTableTest {
 protected:
  void Load(const std::string& text) {
    WriteFile(folder / "UNITS.TXT", text);
    LoadUnitsTable(folder.path());
  }
  TempFolder folder;
};

TEST_F(UnitsFileTest, ReadsDimensionLinesAndUnitLines) {
  Load(
      "Free text before the first dimension: m 1\r\n"
      "ignored 5\r\n"
      "   $Pressure (M/L-T^2)\r\n"
      "Pa 1\r\n"
      "  kPa   1 000\r\n"
      "\r\n"
      "}kPa 7\r\n"
      "$Inverse Time (/T)\n"
      "Hz 1\n"
      "$Odd (l-L/t^3-t ^2 /m)\n"
      "odd 2\n"
      "$Cost ($)\n"
      "#$ 1\n"
      "$Non Dimensional ()\r"
      "% 0.01\r");
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());
  ASSERT_EQ(UnitsTableCount(), 6);
  EXPECT_EQ(FindUnit("m"), nullptr) << "free text before the first dimension";
  const TUnitConversionRec* kPa = FindUnit("kPa");
  ASSERT_NE(kPa, nullptr);
  EXPECT_EQ(kPa->factor, 1000) << "blanks inside the factor are ignored";
  EXPECT_EQ(kPa->dimensionName, "Pressure ");
  EXPECT_EQ(kPa->exponents, (TDimensionVector{-1, 1, -2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FindUnit("Hz")->exponents, (TDimensionVector{0, 0, -1, 0, 0, 0, 0, 0}));
  // A repeated letter adds up, a second "/" switches back, a digit not after "^" is ignored.
  EXPECT_EQ(FindUnit("odd")->exponents, (TDimensionVector{2, 1, -4, 0, 0, 0, 0, 0}));
  ASSERT_NE(FindUnit("$"), nullptr);
  EXPECT_EQ(FindUnit("$")->exponents[dsCurrency], 1);
  EXPECT_EQ(FindUnit("%")->dimensionName, "Non Dimensional ");
  EXPECT_EQ(FindUnit("%")->exponents, TDimensionVector{});
}

// A faulty line (a truncated file ends in one) names the file and the line
// and is left out; the units on both sides of it stay.
TEST_F(UnitsFileTest, ALineWithoutABlankIsToldAndLeftOut) {
  Load("$Length (L)\nm 1\nft\nin 0.0254\n");
  EXPECT_EQ(UnitsTableCount(), 2);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(shown()[0].text, "UNITS.TXT, line 3:  Improper format in Conversions files for ft.");
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(UnitsFileTest, AFactorThatIsNoNumberIsToldAndLeftOut) {
  Load("$Length (L)\nm 1\n  ft 0,3x48\nin 0.0254\nmi\nyd\n");
  EXPECT_EQ(UnitsTableCount(), 2);
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text,
            "UNITS.TXT, line 3:  0,3x48 can not be converted into a number.  Please check the equation   ft 0,3x48");
  EXPECT_EQ(shown()[1].text, "2 more lines of UNITS.TXT could not be read and were left out.");
}

// A folder of that name was read as a file and ended the program.
TEST_F(UnitsFileTest, AFolderNamedUnitsTxtIsRefused) {
  LoadShippedTable();
  std::filesystem::create_directory(folder / "UNITS.TXT");
  LoadUnitsTable(folder.path());
  EXPECT_EQ(UnitsTableCount(), 190) << "the table in use stays";
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("UNITS.TXT is a folder or a device, not a file"), std::string::npos);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UnitsFileTest, AMissingFileKeepsTheTable) {
  LoadShippedTable();
  LoadUnitsTable(folder.path());
  EXPECT_EQ(UnitsTableCount(), 190);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UnitsFileTest, FileNameIsFoundInAnyCase) {
  WriteFile(folder / "Units.txt", "$Length (L)\nm 1\n");
  LoadUnitsTable(folder.path());
  EXPECT_EQ(UnitsTableCount(), 1);
}

TEST_F(UnitsFileTest, LongLinesAndNamesAreCut) {
  std::string name(50, 'n');
  std::string dimension(60, 'D');
  Load("$" + dimension + "(L)\n" + name + " 1" + std::string(300, ' ') + "junk\n");
  ASSERT_EQ(UnitsTableCount(), 1);
  EXPECT_EQ(UnitsTableFirst->name, std::string(40, 'n'));
  EXPECT_EQ(UnitsTableFirst->dimensionName, std::string(40, 'D'));
  EXPECT_EQ(UnitsTableFirst->factor, 1) << "the rest of a line past 255 characters is not read";
}

// A table made again may reuse the addresses of the records it replaced.
TEST_F(UnitsFileTest, LookupsFollowATableMadeAgain) {
  TDimensionVector e;
  const TDimensionVector length{1, 0, 0, 0, 0, 0, 0, 0}, mass{0, 1, 0, 0, 0, 0, 0, 0};
  for (int round = 0; round < 3; ++round) {
    AppendUnitRecord("ft", 0.3048L, length, "Length ");
    EXPECT_EQ(LookupUnit("FT", e), 0.3048L);
    DisposeUnitsTable();
    AppendUnitRecord("lb", 0.45L, mass, "Mass ");
    EXPECT_EQ(LookupUnit("LB", e), 0.45L);
    EXPECT_EQ(e[dsMass], 1);
    LookupUnit("FT", e);
    EXPECT_EQ(ErrorNumber, 346);
    ClearError();
    DisposeUnitsTable();
  }
}

TEST_F(UnitsFileTest, UnitsBlockRoundTripsByteForByte) {
  LoadShippedTable();
  TBinaryWriter w;
  w.WriteU32(0xDEADBEEF);
  size_t start = WriteUnitsBlock(w);
  EXPECT_EQ(start, 4u);
  ASSERT_EQ(w.Size(), 4 + 2 + 180u * 190);
  const std::vector<uint8_t>& bytes = w.Bytes();
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 190);
  // The first image: "m", factor 1, length exponent 1, "Length ", zero links.
  const uint8_t* image = bytes.data() + 6;
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[1], 'm');
  EXPECT_EQ(ExtendedOfBytes(image + 41), 1.0L);
  EXPECT_EQ(ExtendedOfBytes(image + 51), 1.0L);
  EXPECT_EQ(ExtendedOfBytes(image + 61), 0.0L);
  EXPECT_EQ(image[131], 7);
  EXPECT_EQ(std::memcmp(image + 132, "Length ", 7), 0);
  for (size_t k = 0; k < 190; ++k) {
    const uint8_t* links = bytes.data() + 6 + 180 * k + 172;
    for (int b = 0; b < 8; ++b) ASSERT_EQ(links[b], 0) << "image " << k;
  }

  TBinaryReader r;
  r.Assign(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  ReadUnitsBlock(r);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(UnitsTableCount(), 190);
  EXPECT_EQ(UnitsTableFirst->previous, nullptr);
  EXPECT_EQ(UnitsTableLast->next, nullptr);
  EXPECT_EQ(UnitsTableLast->previous->next, UnitsTableLast);
  TBinaryWriter again;
  WriteUnitsBlock(again);
  EXPECT_EQ(again.Bytes(), std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));

  // The table read back converts as the text one does.
  Extended f = 0;
  std::string text;
  ConvertUnits("oz", "gal", f, text);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(f), 1.0 / 128, 1e-15);
}

TEST_F(UnitsFileTest, DamagedUnitsBlockKeepsTheImagesBeforeTheDamage) {
  LoadShippedTable();
  TBinaryWriter w;
  WriteUnitsBlock(w);
  std::vector<uint8_t> bytes = w.Bytes();
  bytes[2 + 180 * 3] = 41;  // a name length above its capacity
  TBinaryReader r(true);
  r.Assign(bytes);
  ReadUnitsBlock(r);
  EXPECT_EQ(UnitsTableCount(), 3);

  TBinaryReader empty(true);
  empty.Assign({});
  ReadUnitsBlock(empty);
  EXPECT_EQ(UnitsTableFirst, nullptr) << "no count: the table is empty";
}

// The count is a signed 16-bit: a larger table stores as many units as it can
// count, so the block stays readable.
TEST_F(UnitsFileTest, UnitsBlockOfAHugeTableStaysConsistent) {
  const TDimensionVector none{};
  for (int k = 0; k < 32768; ++k) AppendUnitRecord("u", 1, none, "D ");
  TBinaryWriter w;
  WriteUnitsBlock(w);
  EXPECT_EQ(w.Size(), 2 + 180u * 32767);
  TBinaryReader r;
  r.Assign(w.Bytes());
  ReadUnitsBlock(r);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(UnitsTableCount(), 32767);
}

// A distributable program's file: its own bytes, the units block, and the
// trailer record whose 32-bit at byte 1,031 holds the block's position.
TEST_F(UnitsFileTest, ReadsTheUnitsBlockOfAProgramFile) {
  Load("$Length (L)\nm 1\nft 0.3048\n");
  TBinaryWriter w;
  for (int k = 0; k < 100; ++k) w.WriteU8(0x90);
  size_t start = WriteUnitsBlock(w);
  std::vector<uint8_t> trailer(10001, 0);
  trailer[1031] = static_cast<uint8_t>(start);
  w.WriteBytes(trailer.data(), trailer.size());
  w.WriteI32(123456789);
  ASSERT_TRUE(w.Commit(folder / "program"));
  DisposeUnitsTable();

  LoadUnitsBlockFromProgramFile(folder / "program");
  ASSERT_EQ(UnitsTableCount(), 2);
  EXPECT_EQ(UnitsTableLast->name, "ft");
  EXPECT_EQ(UnitsTableLast->factor, 0.3048L);

  LoadUnitsBlockFromProgramFile(folder / "missing");
  EXPECT_EQ(UnitsTableCount(), 2) << "a file that cannot be read keeps the table";
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(ErrorNumber, 0);
}

}  // namespace
}  // namespace ombrel
