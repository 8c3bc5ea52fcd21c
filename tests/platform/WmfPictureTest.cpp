#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/WmfPictureHarness.h"
#include "platform/EmfPicture.h"
#include "support/CorpusReplay.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A placeable metafile of 1000 x 500 units: a red pen 2 wide, a green brush, a
// rectangle (100, 100)-(500, 300), a line (0, 0)-(1000, 500), a triangle, the
// text "Hi" at (400, 250) and an ellipse (700, 200)-(900, 400).
const char* const kPicture =
    "d7cdc69a000000000000e803f401a00500000000ad500100090000034c000000040014000000000008000000fa02000002000000ff00"
    "0000040000002d01000007000000fc02000000ff00000000040000002d010100070000001b042c01f4016400640005000000140200"
    "000000050000001302f401e8030a0000002403030000000000e8030000f401f40107000000210502004869fa009001070000001804"
    "90018403c800bc02030000000000";

TEST(WmfPicture, PlaysShapesMappedOntoTheDestination) {
  const std::vector<uint8_t> bytes = FromHex(kPicture);
  TRect bounds;
  ASSERT_TRUE(WmfPlaceableBounds(bytes.data(), bytes.size(), bounds));
  EXPECT_EQ(bounds.Right, 1000);
  EXPECT_EQ(bounds.Bottom, 500);
  testing::RecordingCanvas c;
  // 1000 x 500 units onto 200 x 100 pixels: a fifth.
  ASSERT_TRUE(PlayWmf(bytes.data(), bytes.size(), c, {0, 0, 200, 100}));
  ASSERT_EQ(c.roundRects.size(), 1u);
  EXPECT_EQ(c.roundRects[0], (TRect{20, 20, 100, 60}));
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0], (TRect{0, 0, 200, 100}));
  ASSERT_EQ(c.polygons.size(), 1u);
  EXPECT_EQ(c.polygons[0][2], (TPoint{100, 100}));
  ASSERT_EQ(c.texts.size(), 1u);
  EXPECT_EQ(c.texts[0].Text, "Hi");
  EXPECT_EQ(c.texts[0].X, 80);
  EXPECT_EQ(c.texts[0].Y, 50);
  ASSERT_EQ(c.ellipses.size(), 1u);
  EXPECT_EQ(c.ellipses[0], (TRect{140, 40, 180, 80}));
  EXPECT_EQ(c.penColor, 0x0000FFu);
}

TEST(WmfPicture, DamagedBytesEndThePicture) {
  std::vector<uint8_t> bytes = FromHex(kPicture);
  testing::RecordingCanvas c;
  EXPECT_FALSE(PlayWmf(bytes.data(), 10, c, {0, 0, 200, 100}));
  // The rectangle's record claims more than is there: nothing from it on is drawn.
  bytes.resize(90);
  ASSERT_TRUE(PlayWmf(bytes.data(), bytes.size(), c, {0, 0, 200, 100}));
  EXPECT_TRUE(c.roundRects.empty());
  EXPECT_FALSE(PlayWmf(nullptr, 0, c, {0, 0, 200, 100}));
}

TEST(WmfPicture, CorpusPlaysWithoutFault) {
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("wmfpicture"), fuzz::PlayWmfFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
