// What the engine reads from files: only regular files, only up to a bound,
// never an exception; UTF-8 text taken into Windows-1252.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::TempFolder;

class FileReadingTest : public testing::EngineTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TempFolder folder;
};

TEST_F(FileReadingTest, OnlyRegularFilesAreReadAndEachFailureHasItsMessage) {
  struct Case {
    const char* what;
    std::string path;
    TReadFailure failure;
    int32_t message;
  };
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {"a missing file", folder / "none.txt", TReadFailure::NotFound, kErrFileNotFound},
      {"a folder", folder.path(), TReadFailure::NotAFile, kErrNotAFile},
      // A device would be read without end.
      {"a device", "/dev/zero", TReadFailure::NotAFile, kErrNotAFile},
      // Opening a pipe would wait for a writer.
      {"a pipe", fifo, TReadFailure::NotAFile, kErrNotAFile},
      // A regular file whose reading fails.
      {"a file that fails to read", "/proc/self/mem", TReadFailure::ReadError, kErrFileRead},
  };
  for (const Case& c : cases) {
    std::string bytes = "old";
    TReadFailure failure = TReadFailure::None;
    int32_t io = 0;
    EXPECT_FALSE(ReadFileBytes(c.path, bytes, failure, io)) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
    EXPECT_NE(io, 0) << c.what;
    ClearError();
    EXPECT_FALSE(ReadTextFile(c.path, "SHOWN.TXT")) << c.what;
    EXPECT_EQ(ErrorNumber, c.message) << c.what;
    EXPECT_NE(GetMessageText(ErrorNumber).find("SHOWN.TXT"), std::string::npos) << c.what;
    EXPECT_FALSE(ReadWholeFile(c.path)) << c.what;
  }
}

TEST_F(FileReadingTest, AFileAboveTheBoundIsRefused) {
  const std::string path = Write("big.txt", std::string(1000, 'x'));
  std::string bytes;
  TReadFailure failure;
  int32_t io = 0;
  EXPECT_TRUE(ReadFileBytes(path, bytes, failure, io, 1000));
  EXPECT_EQ(bytes.size(), 1000u);
  EXPECT_FALSE(ReadFileBytes(path, bytes, failure, io, 999));
  EXPECT_EQ(failure, TReadFailure::TooLarge);
  EXPECT_EQ(io, ioReadError) << "a read error, not a full disk";
  RaiseReadFailure(failure, io, "big.txt");
  EXPECT_EQ(ErrorNumber, kErrFileTooLarge);
  EXPECT_EQ(GetMessageText(ErrorNumber),
            "big.txt is too large to be read: a file can hold at most " + std::to_string(kMaxReadBytes) + " bytes.");
}

TEST_F(FileReadingTest, TheBinaryReaderRefusesWhatIsNoFile) {
  TBinaryReader reader(true);
  EXPECT_FALSE(reader.Open("/dev/zero"));
  EXPECT_EQ(LastIOResult, ioAccessDenied);
  EXPECT_FALSE(reader.Open(folder.path()));
  EXPECT_TRUE(reader.Open(Write("b.bin", std::string("\x01\x02", 2))));
  EXPECT_EQ(reader.ReadU16(), 0x0201);
}

TEST_F(FileReadingTest, TextIsTakenAsUtf8WhenItIsValidUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    TTextEncoding encoding;
  };
  const Case cases[] = {
      {"plain ASCII", "T = 25\r\n", "T = 25\r\n", TTextEncoding::Utf8},
      {"a degree sign and a euro sign", "T = 25 [\xC2\xB0" "C] \xE2\x82\xAC", "T = 25 [\xB0" "C] \x80",
       TTextEncoding::Utf8},
      {"a byte-order mark", "\xEF\xBB\xBFx = 1", "x = 1", TTextEncoding::Utf8WithBom},
      {"Windows-1252 bytes", "T = 25 [\xB0" "C]", "T = 25 [\xB0" "C]", TTextEncoding::Windows1252},
      {"an overlong form", "x = \xC0\xAF", "x = \xC0\xAF", TTextEncoding::Windows1252},
      {"a sequence cut short", "x = \xE2\x82", "x = \xE2\x82", TTextEncoding::Windows1252},
      {"a surrogate", "x = \xED\xA0\x80", "x = \xED\xA0\x80", TTextEncoding::Windows1252},
      {"a byte-order mark before bytes that are no UTF-8", "\xEF\xBB\xBFx\xB0", "\xEF\xBB\xBFx\xB0",
       TTextEncoding::Windows1252},
  };
  for (const Case& c : cases) {
    const std::optional<TTextFile> file = ReadTextFile(Write("t.txt", c.bytes), "t.txt");
    ASSERT_TRUE(file) << c.what;
    EXPECT_EQ(file->text, c.text) << c.what;
    EXPECT_EQ(file->encoding, c.encoding) << c.what;
    EXPECT_EQ(ErrorNumber, 0) << c.what;
  }
}

TEST_F(FileReadingTest, ACharacterWithoutAWindows1252FormNamesItsLine) {
  // Line ends of all three kinds come before the Greek alpha on line 4.
  EXPECT_FALSE(ReadTextFile(Write("g.txt", "a = 1\r\nb = 2\nc = 3\ralpha = '\xCE\xB1'\r\n"), "g.txt"));
  EXPECT_EQ(ErrorNumber, kErrUnmappedCharacter);
  EXPECT_EQ(GetMessageText(ErrorNumber),
            "Line 4 of g.txt holds the character U+03B1, which has no form in the Windows-1252 character set "
            "that KUV keeps its text in.");
}

}  // namespace
}  // namespace ombrel
