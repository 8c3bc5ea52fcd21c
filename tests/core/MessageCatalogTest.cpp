/*
 * Checks the message texts looked up by number: the exact wording of chosen messages, entries that
 * hold just their own number, and the form of the placeholders. CatalogText gives a null pointer
 * for a number without text, so each test deals with null before it builds a string.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorState.h"

namespace ombrel {
namespace {

TEST(MessageCatalogTest, QuotedTextsStandAsWritten) {
  struct Case {
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {58, "Calculations cancelled by user."},
      {75, "There is not enough memory to complete this process.  Sorry..."},
      {105, "Can not write to this file.  Check the file name and ensure the disk is not "
            "write-protected."},
      {343, "Unmatched quote marks. %%1"},
      {388, "File access denied.  Either the file is marked read-only or the drive is "
            "write-protected."},
      {389, "Unexpected I/O error: number %%1"},
      {396, "KUV supports only the decimal point and comma as decimal separators. The decimal "
            "separator has been set to be a comma."},
      {405, "There is not enough memory to complete this operation.  Sorry..."},
  };
  for (const Case& c : cases) {
    ASSERT_NE(CatalogText(c.number), nullptr) << c.number;
    // Comparing the two char pointers directly would compare addresses, so one side is made a
    // std::string.
    EXPECT_EQ(std::string(CatalogText(c.number)), c.text) << c.number;
    EXPECT_FALSE(CatalogTextIsOurs(c.number));
  }
}

TEST(MessageCatalogTest, HelpContextEntriesHoldTheirOwnNumber) {
  const int32_t numbers[] = {10,  20,  100, 108, 110, 120, 130, 149, 150, 152,
                             155, 156, 157, 158, 159, 160, 161, 170, 173, 174,
                             175, 176, 180, 189, 190, 200, 220, 230, 260, 630};
  for (int32_t n : numbers) {
    ASSERT_NE(CatalogText(n), nullptr) << n;
    EXPECT_EQ(std::string(CatalogText(n)), std::to_string(n));
  }
  EXPECT_EQ(CatalogText(900), nullptr) << "900 is always shown through ErrorText";
}

TEST(MessageCatalogTest, PlaceholdersUseSlotsOneToFour) {
  for (int32_t n = 1; n <= 703; ++n) {
    const char* t = CatalogText(n);
    if (!t) continue;
    std::string s = t;
    // The search resumes behind each marker, so a text with several placeholders has all of them
    // checked.
    for (size_t p = s.find("%%"); p != std::string::npos; p = s.find("%%", p + 2)) {
      // A text ending in the bare marker has no slot digit, and the assertion stops before the
      // next line looks for one.
      ASSERT_LT(p + 2, s.size()) << n;
      EXPECT_TRUE(s[p + 2] >= '1' && s[p + 2] <= '4') << n << ": " << s;
    }
  }
}

}  // namespace
}  // namespace ombrel
