#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/CharTables.h"
#include "core/Handles.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;
using testing::TempFolder;

class TextServicesTest : public EngineTest {};

// Texts that differ in case are different texts: one index for both let the
// later spelling overwrite the earlier value ('abc' and 'ABC' both read ABC).
TEST_F(TextServicesTest, StoringATextGivesOneIndexPerSpelling) {
  const int32_t a = StoreStringValue("'Pump'");
  const int32_t b = StoreStringValue("PUMP");
  EXPECT_NE(a, b);
  EXPECT_EQ(GetStringValue(a), "Pump");
  EXPECT_EQ(GetStringValue(b), "PUMP");
  EXPECT_EQ(StoreStringValue("Pump"), a) << "the same text, quoted or not, gives its index";
  const int32_t count = StringValueCount();
  const int32_t c = StoreStringValue("Valve \xC9");
  EXPECT_EQ(c, StringValueCount());
  EXPECT_NE(StoreStringValue("Valve \xE9"), c) << "accented letters differ in case too";
  EXPECT_GT(StringValueCount(), count) << "the list never shrinks";
}

TEST_F(TextServicesTest, StringValueIndexOutsideTheListIsAnError) {
  EXPECT_EQ(GetStringValue(1), "??");
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(GetStringValue(0), "??");
  EXPECT_EQ(ErrorNumber, 302);
  EXPECT_EQ(ErrorText, GetMessageText(302));
  ClearError();
  GetStringValue(StringValueCount() + 1);
  EXPECT_EQ(ErrorNumber, 302);
}

TEST_F(TextServicesTest, StripQuotesCountsTheQuotes) {
  struct Case {
    const char* in;
    const char* out;
    int32_t error;
  };
  const Case cases[] = {{"'abc'", "abc", 0}, {"abc", "abc", 0}, {"ab'c", "abc", 343},
                        {"'a''b'", "ab", 343}};
  for (const Case& c : cases) {
    ClearError();
    MessageParams[1] = "stale";
    std::string s = c.in;
    StripQuotes(s);
    EXPECT_EQ(s, c.out);
    EXPECT_EQ(ErrorNumber, c.error) << c.in;
    if (c.error) {
      EXPECT_EQ(MessageParams[1], "");
    }
  }
}

TEST_F(TextServicesTest, TrimBlanksAndIntegers) {
  std::string s = "   abc def   ";
  TrimToLength(s, 5);
  EXPECT_EQ(s, "abc d");
  s = "  abc   x";
  TrimToLength(s, 5);
  EXPECT_EQ(s, "abc");
  s = " a b ";
  RemoveBlanks(s);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(IntToShortStr(-12345, 3), "-12");
}

TEST_F(TextServicesTest, SplitFirstWordRespectsBracketsAndQuotes) {
  struct Case {
    const char* line;
    const char* word;
    const char* rest;
  };
  const Case cases[] = {
      {"PLOT X[1, 2] = 5", "PLOT", "X[1, 2] = 5"},
      {"NAME='a b' rest", "NAME", "'a b' rest"},
      {"  X[1, 2]=5", "X[1, 2]", "5"},
      {"single", "single", ""},
      {"'a b' c", "'a b'", "c"},
      {"A\tB", "A", "B"},
  };
  for (const Case& c : cases) {
    std::string line = c.line, word;
    SplitFirstWord(line, word);
    EXPECT_EQ(word, c.word) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST_F(TextServicesTest, SearchFoldersAndFileLookup) {
  TempFolder tmp;
  for (const char* d : {"a", "b", "c"}) std::filesystem::create_directory(tmp / d);
  std::ofstream(tmp / "c/Pump.lkt") << "x";
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  SearchFolders.clear();
  AddSearchFolder(tmp / "a");
  AddSearchFolder(tmp / "A");  // the same folder written in other case
  AddSearchFolder(tmp / "b");
  AddSearchFolder(tmp / "c");
  EXPECT_EQ(SearchFolders.size(), 3u);
  AddSearchFolder(tmp / "missing");
  EXPECT_EQ(SearchFolders.size(), 3u);
  EXPECT_EQ(platform().beeps, 1);

  ASSERT_EQ(chdir(tmp.path().c_str()), 0);
  EXPECT_TRUE(FileExistsOnPath("PUMP.LKT"));
  char now_in[4096];
  ASSERT_TRUE(getcwd(now_in, sizeof now_in));
  EXPECT_EQ(std::filesystem::path(now_in), std::filesystem::canonical(tmp / "c"));
  EXPECT_TRUE(FileExistsOnPath("clipboard"));
  EXPECT_FALSE(FileExistsOnPath("nothing.txt"));
  EXPECT_TRUE(FileExistsOnPath(tmp / "C\\pump.LKT"));
  ASSERT_EQ(chdir(cwd), 0);
  SearchFolders.clear();
}

TEST_F(TextServicesTest, FileDateIsADateTimeValue) {
  TempFolder tmp;
  std::ofstream(tmp / "f.txt") << "x";
  Extended d = GetFileDate(tmp / "f.txt");
  // Between 1 January 2020 (43831) and 2100 (73051).
  EXPECT_GT(d, 43831);
  EXPECT_LT(d, 73051);
  EXPECT_EQ(GetFileDate(tmp / "none.txt"), 0);
}

TEST_F(TextServicesTest, ClipboardTextGoesThroughThePlatform) {
  EXPECT_FALSE(PutClipboardText(""));
  EXPECT_TRUE(PutClipboardText("a\tb"));
  EXPECT_EQ(platform().clipboard, "a\tb");
}

TEST_F(TextServicesTest, OutOfMemoryIsReportedOnceAndLeftInErrorNumber) {
  SimulateAllocationFailures(1);
  TMemHandle h = NewMemHandle(64);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(MemoryErrorFlag);
  EXPECT_EQ(ErrorNumber, 75);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(75));
  EXPECT_EQ(shown()[0].kind, 0);

  ClearError();
  h = NewMemHandle(64);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(MemoryErrorFlag);
  static_cast<char*>(*h)[63] = 1;
  DisposeMemHandle(h);
  EXPECT_EQ(h, nullptr);

  SimulateAllocationFailures(1);
  struct TRec {
    int a = 7;
  };
  TRec* r = NewRecord<TRec>();
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(ErrorNumber, 75);
  r = NewRecord<TRec>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->a, 7);
  DisposeRecord(r);
}

TEST_F(TextServicesTest, FreeNodeListFreesTheChain) {
  struct TNode {
    TNode* next = nullptr;
  };
  TNode* head = new TNode{new TNode{new TNode{}}};
  FreeNodeList(head);
  EXPECT_EQ(head, nullptr);
}

}  // namespace
}  // namespace ombrel
