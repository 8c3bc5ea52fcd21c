#include "equations/EquationsPrint.h"

#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "support/FakePrintDevice.h"

namespace ombrel {
namespace {

using testing::FakePrintDevice;

class EquationsPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Preferences;
    Preferences.PrintSpacing = 2;
    Preferences.PrintIndent = 1;
    Preferences.PrintCommentStyle = {0, 2};
    device.fontHeight = 13;
    SetPrintDevice(&device);
    ResetPrintState();
  }
  void TearDown() override {
    SetPrintDevice(nullptr);
    Preferences = saved;
  }
  // The body texts (those below the header) of every sheet, in order.
  std::vector<testing::RecordingCanvas::TText> Body() {
    std::vector<testing::RecordingCanvas::TText> out;
    for (const auto& page : device.pages)
      for (size_t i = 3; i < page->texts.size(); ++i) out.push_back(page->texts[i]);
    return out;
  }
  void Print(const std::vector<std::string>& lines) {
    Printing = true;
    ASSERT_TRUE(BeginPrintJob("m", 1));
    std::array<int32_t, 16> tabs{};
    for (size_t k = 1; k < 16; ++k) tabs[k] = 48 * static_cast<int32_t>(k);
    PrintEquationsText(lines, tabs, 96);
    EndPrintJob(false);
    Printing = false;
  }
  TPreferencesRec saved;
  FakePrintDevice device;
};

TEST_F(EquationsPrintTest, LongLinesBreakAtTheMarginAndIndent) {
  std::string line = "y";
  for (int i = 0; i < 40; ++i) line += " + a" + std::to_string(i);
  Print({line});
  const auto body = Body();
  ASSERT_GE(body.size(), 2u);
  std::string joined;
  std::vector<int32_t> rows;
  for (const auto& t : body) {
    EXPECT_LE(t.X + 7 * static_cast<int32_t>(t.Text.size()), 850 - 50) << t.Text;
    if (rows.empty() || rows.back() != t.Y) {
      if (!rows.empty()) {
        EXPECT_EQ(t.X, 50 + 90);  // continuation lines start twice the indent in
      }
      rows.push_back(t.Y);
    }
    joined += t.Text;
  }
  auto squeezed = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  EXPECT_EQ(squeezed(joined), squeezed(line));
  EXPECT_EQ(body[0].X, 50);
  // The first print line stops before the break character nearest the margin.
  std::string first;
  for (const auto& t : body) if (t.Y == rows[0]) first += t.Text;
  EXPECT_GT(first.size(), 100u);
  EXPECT_NE(std::string(" +").find(line[first.size()]), std::string::npos);
}

TEST_F(EquationsPrintTest, CommentsLongLinesAndEmptyLines) {
  Print({"x = 1 {!key note} z = 2", "", std::string(3000, 'q')});
  const auto body = Body();
  const testing::RecordingCanvas::TText* note = nullptr;
  size_t qs = 0;
  for (const auto& t : body) {
    if (t.Text == "{!key note}") note = &t;
    if (t.Text.find('q') != std::string::npos) qs += t.Text.size();
  }
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->Font.Italic);  // comment type 2's style: italic
  EXPECT_FALSE(body[0].Font.Italic);
  EXPECT_EQ(qs, kPrintedLineLimit);
  bool blank = false;
  for (const auto& t : body) blank |= t.Text == " ";
  EXPECT_TRUE(blank);
}

TEST_F(EquationsPrintTest, SelectionIsAJobOfItsOwn) {
  ASSERT_TRUE(PrintEquationSelection("a\tb\r\nc", ""));
  EXPECT_EQ(device.title, "(Untitled)");
  const auto body = Body();
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[1].Text, "     ");
  EXPECT_EQ(body[2].X, 50 + 7 + 35);
  EXPECT_EQ(body[3].Text, "c");
  EXPECT_EQ(body[3].X, 50);
  EXPECT_GT(body[3].Y, body[0].Y);
  EXPECT_EQ(body[0].Font.Weight, kBoldWeight);
  EXPECT_FALSE(Printing);
}

}  // namespace
}  // namespace ombrel
