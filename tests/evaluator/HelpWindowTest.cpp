// The help window's requests, headless: sections of text help files and their
// line joining, listings of library files, the size limit, and the files that
// go to other programs (help viewer, browser, PDF viewer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "evaluator/HelpWindow.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

class HelpWindowTest : public testing::EngineTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  THelpWindow Request(const std::string& path, const std::string& subject, bool sections = true, bool join = true) {
    THelpWindow w;
    w.HelpFileName = path;
    w.SubjectName = subject;
    w.HasSections = sections;
    w.JoinLines = join;
    w.SetupWindow();
    return w;
  }
  // A library file: its 31-byte header, the stored length, the text, and what follows.
  static std::string Library(const std::string& text, int32_t storedLength, const std::string& after = "") {
    std::string header = "$SB1-X6.927\r";
    std::string bytes(1, static_cast<char>(header.size()));
    bytes += header;
    bytes.resize(31, '\0');
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(storedLength) >> (8 * i)) & 0xFF);
    return bytes + text + after;
  }

  testing::TempFolder folder;
};

const char* const kSections =
    "Intro text\r\n"
    "{$OTHER\r\n"
    "not this}\r\n"
    "{$myfunc\r\n"
    "First line\r\n"
    "second line.\r\n"
    "ends in blank \r\n"
    "\r\n"
    " indented\r\n"
    "last}ignored\r\n"
    "after the section\r\n";

TEST_F(HelpWindowTest, ASectionIsJoinedByTheLineRules) {
  const std::string path = Write("lib.txt", kSections);
  struct Case {
    const char* subject;
    bool join;
    const char* text;
  } cases[] = {
      {"MYFUNC", true, "First line second line.  ends in blank \r\n\r\n\r\n indented last "},
      // Only the beginning is compared: the rest of the line is the first text.
      {"MYFUN", true, "C First line second line.  ends in blank \r\n\r\n\r\n indented last "},
      {"MYFUNC", false,
       "First line \r\nsecond line.  \r\nends in blank \r\n\r\n\r\n\r\n\r\n indented \r\nlast \r\n"},
      {"OTHER", true, "not this "},
      {"NOPE", true, "Help has not been provided for NOPE."},
  };
  for (const Case& c : cases) {
    const THelpWindow w = Request(path, c.subject, true, c.join);
    EXPECT_EQ(w.Text, c.text) << c.subject << " join " << c.join;
    EXPECT_EQ(w.Caption, std::string("Help for ") + c.subject);
    EXPECT_FALSE(w.ShownOutside);
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(HelpWindowTest, AFileThatCannotBeOpenedIsSaidInTheWindow) {
  const std::string missing = folder / "GONE.TXT";
  EXPECT_EQ(Request(missing, "MYFUNC").Text,
            "Help information is not available for MYFUNC in file " + missing + ".  (Error 2)");
  // A folder is no help file: as a section that is not there.
  EXPECT_EQ(Request(folder.path(), "MYFUNC").Text, "Help has not been provided for MYFUNC.");
  // Without sections the window stays empty.
  EXPECT_EQ(Request(missing, "MYFUNC", false).Text, "");
  EXPECT_TRUE(shown().empty());
}

TEST_F(HelpWindowTest, TextHelpWithoutSectionsIsShownWholeUpToTheLimit) {
  EXPECT_EQ(Request(Write("all.txt", "one\ntwo\r\n"), "X", false).Text, "one\r\ntwo\r\n");

  const std::string big = Write("big.txt", std::string(400000, 'a'));
  for (bool sections : {false, true}) {
    const THelpWindow w = Request(big, "X", sections);
    EXPECT_EQ(w.Text, "");
    EXPECT_FALSE(w.ShownOutside);
  }
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text, "This file contains 400000 characters.  The maximum is 327680 characters.  Sorry...");
  // The limit itself is allowed.
  EXPECT_EQ(Request(Write("max.txt", std::string(kHelpBufferSize, 'b')), "X", false).Text.size(),
            static_cast<size_t>(kHelpBufferSize));
  EXPECT_EQ(shown().size(), 2u);
}

TEST_F(HelpWindowTest, AListingShowsTheStoredTextAndSelectsTheCall) {
  const std::string text = "x = 1\r\ny = MYFUNC(x)\r\n";
  THelpWindow w;
  w.HelpFileName = Write("PUMP.LIB", Library(text, static_cast<int32_t>(text.size()), "more sections"));
  w.SubjectName = "PUMP.LIB";
  w.SearchText = "MYFUNC(";
  w.ListingMode = true;
  w.SetupWindow();
  EXPECT_EQ(w.Caption, "Listing of PUMP.LIB");
  EXPECT_EQ(w.Text, text);
  EXPECT_EQ(w.SelStart, 11);
  EXPECT_EQ(w.SelLength, 7);
  EXPECT_EQ(w.FirstVisibleLine, 1);

  // A text file: its decimal-separator header is not shown; a short file is text too.
  w.HelpFileName = Write("pump.txt", "{$DS,}a = 1,5\r\nMYFUNC(a)");
  w.SetupWindow();
  EXPECT_EQ(w.Text, "a = 1,5\r\nMYFUNC(a)");
  EXPECT_EQ(w.FirstVisibleLine, 1);
  w.HelpFileName = Write("short.txt", "MYFUNC(2)");
  w.SetupWindow();
  EXPECT_EQ(w.Text, "MYFUNC(2)");
  EXPECT_EQ(w.SelStart, 0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(HelpWindowTest, ADamagedOrOversizedListingIsRefused) {
  THelpWindow w;
  w.ListingMode = true;
  w.SubjectName = "BAD";
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      // A stored length beyond the file, and a negative one.
      {Library("x = 1", 6), "Error in reading "},
      {Library("x = 1", -1), "Error in reading "},
      {Library(std::string(400000, 'x'), 400000),
       "This file contains 400000 characters.  The maximum is 327680 characters.  Sorry..."},
      {std::string(400000, 'y'), "This file contains 400000 characters.  The maximum is 327680 characters.  Sorry..."},
  };
  for (const Case& c : cases) {
    w.HelpFileName = Write("bad.lib", c.bytes);
    const size_t before = shown().size();
    w.SetupWindow();
    EXPECT_EQ(w.Text, "");
    ASSERT_EQ(shown().size(), before + 1);
    EXPECT_EQ(shown().back().text.rfind(c.message, 0), 0u) << shown().back().text;
  }
  w.HelpFileName = folder / "none.lib";
  w.SetupWindow();
  EXPECT_EQ(shown().back().text, "Error in reading " + w.HelpFileName);
  EXPECT_EQ(shown().back().kind, akErrorOK);
}

class RefusingPlatform : public THeadlessPlatform {
 public:
  bool ShowHelpFile(const std::string& path) override {
    helpFiles.push_back(path);
    return false;
  }
};

TEST_F(HelpWindowTest, HelpFilesOfOtherProgramsGoOutside) {
  const std::string hlp = Write("PUMPS.HLP", std::string("?_\x03\x00", 4) + "binary");
  THelpWindow w = Request(hlp, "MYFUNC");
  EXPECT_TRUE(w.ShownOutside);
  EXPECT_EQ(w.HelpContext, 0);  // no ".CTX" beside it: the start of the file
  EXPECT_EQ(platform().helpFiles, std::vector<std::string>{hlp});

  Write("PUMPS.CTX", "5 OTHER topic\r\n12 Help on MyFunc here\r\n14 MYFUNC again\r\n");
  EXPECT_EQ(Request(hlp, "MYFUNC").HelpContext, 12);
  EXPECT_EQ(Request(hlp, "NOPE").HelpContext, 0);

  const std::string html = Write("fans.txt", "\r\n   <html><body>fans</body></html>");
  w = Request(html, "FANS");
  EXPECT_TRUE(w.ShownOutside);
  EXPECT_EQ(platform().openedDocuments, std::vector<std::string>{html});

  const std::string pdf = Write("manual.pdf", "%PDF-1.4");
  w = Request(pdf, "MANUAL");
  EXPECT_TRUE(w.ShownOutside);
  EXPECT_EQ(platform().openedDocuments.back(), pdf);
  EXPECT_TRUE(shown().empty());

  // Nothing on this desktop shows the help file: said once, not in the window.
  RefusingPlatform refusing;
  InstallPlatform(&refusing);
  w = Request(hlp, "MYFUNC");
  EXPECT_TRUE(w.ShownOutside);
  ASSERT_EQ(refusing.shown.size(), 1u);
  EXPECT_EQ(refusing.shown[0].text, "The help file " + hlp + " could not be shown: no program on this desktop opens it.");
  InstallPlatform(&platform());
}

TEST_F(HelpWindowTest, ABareHtmlNameIsOpenedInTheWorkingFolder) {
  Write("NewFeatures.htm", "<HTML>new</HTML>");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  THelpWindow w = Request("NewFeatures.htm", "NEWFEATURES", false);
  std::filesystem::current_path(before);
  EXPECT_TRUE(w.ShownOutside);
  ASSERT_EQ(platform().openedDocuments.size(), 1u);
  EXPECT_EQ(std::filesystem::path(platform().openedDocuments[0]), std::filesystem::path(folder / "NewFeatures.htm"));
  // As text help the caption of the New Features list is its own.
  EXPECT_EQ(Request(Write("nf.txt", "new"), "NEWFEATURES", false).Caption, "KUV New Features List");
}

}  // namespace
}  // namespace ombrel
