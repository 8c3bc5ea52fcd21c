// FindInBuffer: the buffer search of the compiler and the gutter painter.
#include <gtest/gtest.h>

#include <string>

#include "equations/Search.h"

namespace ombrel {
namespace {

struct FindCase {
  const char* name;
  std::string buffer;
  int32_t selStart, selLength;
  std::string pattern;
  uint16_t options;
  int32_t expected;  // index of the match, -1 for none
};

TEST(FindInBufferTest, Cases) {
  const FindCase cases[] = {
      {"case ignored without match case", "m_mass", 0, 0, "MASS", kFindDown, 2},
      {"match case keeps case", "m_mass", 0, 0, "MASS", kFindDown | kFindMatchCase, -1},
      {"whole word skips T_1", "T_1 T = 2", 0, 0, "T", kFindDown | kFindWholeWord, 4},
      {"whole word from inside finds the next word", "T_1 T = 2", 5, 0, "T", kFindDown | kFindWholeWord, -1},
      {"CR LF down from the last line", "a = 1\r\nb = 2", 7, 0, "\r\n", kFindDown, -1},
      {"CR LF down from the first line", "a = 1\r\nb = 2", 0, 0, "\r\n", kFindDown, 5},
      {"a match ending the buffer", "x = abc", 0, 0, "abc", kFindDown, 4},
      {"whole word ending the buffer", "x = abc", 0, 0, "abc", kFindDown | kFindWholeWord, 4},
      {"search starts behind the selection", "ab ab", 0, 2, "ab", kFindDown, 3},
      {"up from the end", "ab ab", 5, 0, "ab", 0, 3},
      {"up in front of the selection", "ab ab", 3, 2, "ab", 0, 0},
      {"up, whole word at the buffer's start", "ab cd", 5, 0, "ab", kFindWholeWord, 0},
      {"accented letters by their upper case", "\xe9t\xe9", 0, 0, "\xc9T\xc9", kFindDown, 0},
      {"empty pattern", "abc", 0, 0, "", kFindDown, -1},
      {"start beyond the buffer", "abc", 4, 0, "a", kFindDown, -1},
      {"up before the start", "abc", 0, 0, "a", 0, -1},
  };
  for (const FindCase& c : cases) {
    const char* found = FindInBuffer(c.buffer.data(), static_cast<int32_t>(c.buffer.size()), c.selStart,
                                     c.selLength, c.pattern, c.options);
    EXPECT_EQ(found ? found - c.buffer.data() : -1, c.expected) << c.name;
  }
  EXPECT_EQ(FindInBuffer(nullptr, 3, 0, 0, "a", kFindDown), nullptr);
  EXPECT_EQ(FindInBuffer("abc", 0, 0, 0, "a", kFindDown), nullptr);
}

TEST(FindInBufferTest, WordDelimitersAreEverythingButLettersDigitsAndUnderscore) {
  int delimiters = 0;
  for (int c = 0; c < 256; ++c) delimiters += IsWordDelimiter(static_cast<char>(c));
  EXPECT_EQ(delimiters, 193);
  EXPECT_FALSE(IsWordDelimiter('_'));
  EXPECT_TRUE(IsWordDelimiter(static_cast<char>(0xE9)));
}

}  // namespace
}  // namespace ombrel
