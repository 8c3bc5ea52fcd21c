/*
 * Checks the byte image of a diagram text item in both directions, and how window numbers lead to
 * windows. The first test fills a record, turns it into kDiagramTextRecSize bytes, compares single
 * fields at fixed offsets, then reads the same bytes into a fresh record. The second works on the
 * global Diagram, so it resets that state before it starts and again at its end.
 */
#include <gtest/gtest.h>

#include "core/BinaryIO.h"
#include "files/ByteImage.h"
#include "diagram/DiagramRecords.h"

namespace ombrel {
namespace {

// Field places of the 386-byte image, as the record layout lists them.
TEST(DiagramRecords, ImageHoldsFieldsAtTheirOffsets) {
  TDiagramTextRec item;
  item.Kind = dkInput;
  item.Variable = 7;
  item.SelectedString = 2;
  item.DropDown.emplace();
  item.Value = 2.5L;
  item.Bounds = {10, 20, 30, 40};
  item.FontSize = 14;
  item.Window = 3;
  item.StringsFile = 5;
  item.Text = "abc";
  item.VariableName = "X";
  item.TextColor = 0x112233;
  item.BackgroundColor = 0x445566;
  uint8_t image[kDiagramTextRecSize];
  DiagramTextToImage(item, image);
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(GetI16(image + 1), 7);
  EXPECT_EQ(GetI16(image + 3), 2);
  // The drop-down was made without strings, yet its presence alone sets this field to 1, and
  // HasDropDown holds again after reading back.
  EXPECT_EQ(GetI32(image + 5), 1);
  EXPECT_EQ(ExtendedOfBytes(image + 9), 2.5L);
  EXPECT_EQ(GetI16(image + 19), 10);
  EXPECT_EQ(GetI16(image + 25), 40);
  EXPECT_EQ(GetI16(image + 41), 14);
  EXPECT_EQ(image[49], 1);  // a new item fills its background
  EXPECT_EQ(image[51], 1);
  EXPECT_EQ(GetI16(image + 61), 3);
  EXPECT_EQ(GetI16(image + 69), 5);
  // The length of the text stands twice, as a word at 73 and as the byte at 75 that precedes the
  // characters.
  EXPECT_EQ(GetI16(image + 73), 3);
  EXPECT_EQ(image[75], 3);
  EXPECT_EQ(image[76], 'a');
  EXPECT_EQ(image[331], 1);
  EXPECT_EQ(image[332], 'X');
  EXPECT_EQ(GetI32(image + 366), 0x112233);
  EXPECT_EQ(GetI32(image + 370), 0x445566);
  EXPECT_EQ(GetI32(image + 382), 0);

  TDiagramTextRec back;
  DiagramTextFromImage(image, back);
  EXPECT_TRUE(back.HasDropDown());
  EXPECT_EQ(back.Text, "abc");
  EXPECT_EQ(back.Value, 2.5L);
  EXPECT_EQ(back.Bounds, item.Bounds);
  EXPECT_EQ(back.TextColor, 0x112233u);
  EXPECT_EQ(back.StringsFile, 5);
}

TEST(DiagramRecords, WindowNumbersNameTheMainWindowAndTheChildren) {
  ResetDiagramState();
  EXPECT_EQ(DiagramWindow(0), &Diagram.Main);
  EXPECT_EQ(DiagramWindow(1), nullptr);
  Diagram.HotAreas.emplace_back();
  // Numbers above 0 are one more than the index in HotAreas, so window 1 exists as soon as the
  // first hot area does.
  EXPECT_EQ(DiagramWindow(1), &Diagram.HotAreas[0].Child);
  EXPECT_EQ(DiagramWindow(-1), nullptr);
  ResetDiagramState();
  EXPECT_TRUE(Diagram.HotAreas.empty());
  EXPECT_TRUE(DiagramEmpty);
}

}  // namespace
}  // namespace ombrel
