#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/PolarForm.h"
#include "core/QuotedText.h"
#include "core/RunFile.h"
#include "core/SortComparisons.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;
using testing::TempFolder;

// Computed in extended precision, so the expected angles are not limited to the digits of a
// double.
const Extended kPi = std::acos(-1.0L);

TEST(PolarFormTest, RectangularToPolar) {
  struct Case {
    Extended re, im, magnitude, angle;
  };
  const Case cases[] = {
      {-1, 0, 1, kPi},
      {-1, -0.0L, 1, kPi},  // atan2 gives -pi here
      {0, 0, 0, 0},
      {3, 4, 5, std::atan(4.0L / 3.0L)},
      {0, -2, 2, -kPi / 2},
      {-1, -1, std::sqrt(2.0L), -3 * kPi / 4},
  };
  for (const Case& c : cases) {
    // No case expects -1 for either result, so an output left unset would show.
    Extended m = -1, a = -1;
    RectToPolar(m, a, c.re, c.im);
    EXPECT_NEAR(static_cast<double>(m), static_cast<double>(c.magnitude), 1e-15) << c.re << "," << c.im;
    EXPECT_NEAR(static_cast<double>(a), static_cast<double>(c.angle), 1e-15) << c.re << "," << c.im;
  }
  // Just above -pi: given as the angle just below +pi.
  Extended m = 0, a = 0;
  RectToPolar(m, a, -1, -1e-9L);
  EXPECT_GT(a, 0);
  EXPECT_NEAR(static_cast<double>(a), static_cast<double>(kPi - 1e-9L), 1e-15);
}

TEST(PolarFormTest, PolarToRectangular) {
  Extended re = 1, im = 1;
  PolarToRect(re, im, 2, kPi / 2);
  // The stored pi is rounded, so its half has a cosine that is tiny but not zero; the other
  // component must be exact.
  EXPECT_NEAR(static_cast<double>(re), 0.0, 1e-18);
  EXPECT_EQ(im, 2);
  PolarToRect(re, im, 1, kPi);
  EXPECT_EQ(re, -1);
}

// Positions count from 1. In A='x y' the quotes are characters 3 and 7, and both count as quoted,
// while the plus sign at 8 in the longer text does not. Without a closing quote nothing is masked,
// and positions 0 and 9 outside a three-character text are refused without a change.
TEST(QuotedTextTest, MaskQuotedChar) {
  struct Case {
    const char* text;
    int32_t position;
    bool masked;
  };
  const Case cases[] = {
      {"A='x y'", 5, true},       {"A='x y'", 1, false},     {"A='x y'", 3, true},
      {"A='x y'", 7, true},       {"A='x y'+1", 8, false},   {"A='x y", 5, false},
      {"A='x y", 3, false},       {"'a'+'b c'", 7, true},    {"'a'+'b c'", 4, false},
      {"no quotes", 3, false},    {"'a'", 0, false},         {"'a'", 9, false},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(MaskQuotedChar(text, c.position), c.masked) << c.text << " @" << c.position;
    std::string expected = c.text;
    // The position counts from 1 and the string index from 0. The whole text is compared, so a
    // change to any other character fails too.
    if (c.masked) expected[static_cast<size_t>(c.position - 1)] = kMaskedChar;
    EXPECT_EQ(text, expected) << c.text << " @" << c.position;
  }
  // The closing quote is looked for in the 255 characters after the opening one.
  std::string far = "'" + std::string(300, 'x') + "'";
  // The closing quote is character 302, beyond that reach, so position 10 counts as unquoted
  // although it lies close to the opening quote.
  EXPECT_FALSE(MaskQuotedChar(far, 10));
}

TEST(QuotedTextTest, StripOuterQuotes) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Quotes are removed only when both ends have one, and just one pair, so an inner quote stays. A
  // lone quote is first and last character at once and leaves an empty string.
  const Case cases[] = {{"'abc'", "abc"}, {"'abc", "'abc"}, {"abc'", "abc'"}, {"abc", "abc"},
                        {"'", ""},        {"''", ""},       {"", ""},         {"'a'b'", "a'b"}};
  for (const Case& c : cases) EXPECT_EQ(StripOuterQuotes(c.in), c.out) << c.in;
}

// The rows are given by index and the result is -1, 0 or 1. Integer indices compare as numbers: as
// text, X[10] would come before X[2]. A row of -1 compares as equal to whatever it is paired with.
TEST(SortComparisonsTest, CompareArrayNames) {
  const std::vector<std::string> list = {"X[2]", "X[10]", "X[3]", "X[3]", "X[A]", "X[1]", "X[9]", "Y[1]"};
  struct Case {
    int32_t i, j, result;
  };
  const Case cases[] = {
      {0, 1, -1},   // X[2] before X[10]
      {1, 0, 1},
      {2, 3, 0},    // the same element in two rows
      {4, 5, 1},    // a non-integer index after the integer ones
      {5, 4, -1},
      {6, 7, -1},   // by the bases
      {-1, 0, 0},
      {3, 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareArrayNames(list, c.i, c.j), c.result) << c.i << "," << c.j;
}

// The standard sorts have undefined behaviour with a comparison that is not a strict weak
// ordering. The loops check the rules on all 2744 triples of the 14 names, including odd forms
// such as empty brackets and two indices.
TEST(SortComparisonsTest, ArrayNameOrderIsAStrictWeakOrdering) {
  std::vector<std::string> names = {"X[10]", "B",    "X[2]", "X[A]", "X[1,2]", "X[-3]", "X[2]",
                                    "XY[1]", "X",    "X[]",  "A[5]", "X[1]",   "X[B]",  "x[1]"};
  for (const std::string& a : names) {
    EXPECT_FALSE(ArrayNameLess(a, a)) << a;
    for (const std::string& b : names) {
      EXPECT_FALSE(ArrayNameLess(a, b) && ArrayNameLess(b, a)) << a << " " << b;
      for (const std::string& c : names) {
        // An implication written as "not the premise, or the conclusion": it can fail only when a
        // comes before b, b before c, and a not before c.
        bool transitive = !(ArrayNameLess(a, b) && ArrayNameLess(b, c)) || ArrayNameLess(a, c);
        EXPECT_TRUE(transitive) << a << " " << b << " " << c;
        bool abEq = !ArrayNameLess(a, b) && !ArrayNameLess(b, a);
        bool bcEq = !ArrayNameLess(b, c) && !ArrayNameLess(c, b);
        bool acEq = !ArrayNameLess(a, c) && !ArrayNameLess(c, a);
        EXPECT_TRUE(!(abEq && bcEq) || acEq) << "equivalence is transitive: " << a << " " << b << " " << c;
      }
    }
  }
  // The sort has to be stable for the expected list to be fixed: X[A], X[1,2], X, X[] and X[B]
  // come out in the order they went in, behind the integer indices of X.
  std::stable_sort(names.begin(), names.end(), ArrayNameLess);
  const std::vector<std::string> sorted = {"A[5]", "B",     "X[-3]", "X[1]", "X[2]", "X[2]", "X[10]",
                                           "X[A]", "X[1,2]", "X",    "X[]",  "X[B]", "XY[1]", "x[1]"};
  EXPECT_EQ(names, sorted);
}

TEST(SortComparisonsTest, ShortStringsAndNumbers) {
  EXPECT_EQ(CompareShortStrings("a", "b"), -1);
  EXPECT_EQ(CompareShortStrings("ab", "abc"), -1);
  // Case matters, and lower case comes after upper case as in the byte values.
  EXPECT_EQ(CompareShortStrings("b", "B"), 1);
  EXPECT_EQ(CompareShortStrings("\xE9", "z"), 1) << "bytes compare unsigned";
  EXPECT_EQ(CompareShortStrings("same", "same"), 0);
  // The number alone decides: z with -5 comes before a with 3, and equal numbers give 0 whatever
  // the names.
  EXPECT_EQ(CompareByNumber({"z", -5}, {"a", 3}), -1);
  EXPECT_EQ(CompareByNumber({"a", 3}, {"z", -5}), 1);
  EXPECT_EQ(CompareByNumber({"a", 3}, {"b", 3}), 0);
}

// Backslashes are special only in front of a quote. In the third case the pair inside the second
// word stays a pair, one before a quote makes that quote part of the word, and two before a quote
// give one backslash while the quote opens a quoted stretch. An empty pair of quotes is still a
// word; a line of blanks has none.
TEST(RunFileTest, SplitCommandLine) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"prog.exe a b", {"prog.exe", "a", "b"}},
      {"  \"C:\\Program Files\\x.exe\"  \"two words\" c", {"C:\\Program Files\\x.exe", "two words", "c"}},
      {"p a\\\\b \"q\\\"r\" s\\\\\"t u\"", {"p", "a\\\\b", "q\"r", "s\\t u"}},
      {"p \"\"", {"p", ""}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// Adds nothing to EngineTest; it gives these tests a suite name of their own.
class RunFileAndWaitTest : public EngineTest {};

TEST_F(RunFileAndWaitTest, ADocumentOpensWithoutWaiting) {
  TempFolder folder;
  std::string pdf = folder / "Manual.pdf";
  std::ofstream(pdf) << "%PDF";
  // Surrounding blanks are removed before the file is looked up, as the opened path below shows.
  EXPECT_TRUE(RunFileAndWait("  " + pdf + "  "));
  ASSERT_EQ(platform().openedDocuments.size(), 1u);
  EXPECT_EQ(platform().openedDocuments[0], pdf);
  EXPECT_TRUE(platform().startRequests.empty());
  EXPECT_TRUE(shown().empty());
}

TEST_F(RunFileAndWaitTest, AProgramRunsAndIsWaitedFor) {
  TempFolder folder;
  // The extension is in capitals, so a program must be recognised whatever the case.
  std::string exe = folder / "Tool.EXE";
  std::ofstream(exe) << "#!/bin/sh\n";
  // The execute permission is needed here; without it the call is refused, as the last test shows.
  chmod(exe.c_str(), 0755);
  EXPECT_TRUE(RunFileAndWait(exe));
  ASSERT_EQ(platform().startRequests.size(), 1u);
  EXPECT_EQ(platform().startRequests[0].program, exe);
  EXPECT_TRUE(platform().startRequests[0].args.empty());
  EXPECT_TRUE(platform().startRequests[0].wait);
  EXPECT_TRUE(platform().openedDocuments.empty());
}

TEST_F(RunFileAndWaitTest, AMissingProgramIsReported) {
  TempFolder folder;
  std::string exe = folder / "Missing.exe";
  // Set to a known value so that the check below can tell whether the call touched it.
  ErrorNumber = 0;
  // The trailing blank must not appear in the message, which names the trimmed path.
  EXPECT_FALSE(RunFileAndWait(exe + " "));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(shown()[0].text, "File " + exe + " was not found.");
  EXPECT_EQ(ErrorNumber, 0) << "the error state is left alone";
  EXPECT_TRUE(platform().startRequests.empty());
}

TEST_F(RunFileAndWaitTest, AProgramThatMayNotRunIsReported) {
  TempFolder folder;
  std::string exe = folder / "NoRun.exe";
  std::ofstream(exe) << "data";
  // The file exists but has no execute bit, so the message differs from that for a missing file.
  chmod(exe.c_str(), 0644);
  EXPECT_FALSE(RunFileAndWait(exe));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Error 5 encountered while trying to call " + exe +
                                 ".  Please check to ensure that the program exists.");
  // The refusal comes before any start request reaches the platform.
  EXPECT_TRUE(platform().startRequests.empty());
}

}  // namespace
}  // namespace ombrel
