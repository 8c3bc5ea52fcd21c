// The object tools of a diagram window: alignment and spacing, groups and
// their pictures, the tool states, the undo copies and the line and box
// dialogs on diagram objects.
#include <gtest/gtest.h>

#include <memory>

#include "core/ProgramState.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramLayout.h"
#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "diagram/DiagramFixture.h"
#include "platform/EmfPicture.h"
#include "platform/PictureSurfaces.h"
#include "plots/AlignDialog.h"

namespace ombrel::testing {
namespace {

// Fixture for the object tools. The undo copies, the first selections, the link tables and the
// dialog hooks outlive a single test, so they are reset on both sides of each test to keep one
// test from seeing another's callbacks or copies.
class DiagramObjectEditTest : public DiagramTest {
 protected:
  // The base fixture goes first here and last in TearDown, so its state is in place whenever the
  // resets below run.
  void SetUp() override {
    DiagramTest::SetUp();
    DiscardBackup();
    ClearFirstSelected();
    DiagramEditLinks = {};
    DiagramUndoLinks = {};
  }
  void TearDown() override {
    DiscardBackup();
    ClearFirstSelected();
    DiagramEditLinks = {};
    DiagramUndoLinks = {};
    // The hooks hold lambdas that capture locals of the test body by reference. Those locals are
    // gone by now, so a hook left in place would reach dead variables when a later test opens a
    // dialog.
    ShowAllignDlg = nullptr;
    ShowPlotLineDlg = nullptr;
    ShowPlotBoxDlg = nullptr;
    // The installed maker is a local object of a test, so the pointer to it must not outlive that
    // test.
    InstallPictureMaker(nullptr);
    DiagramTest::TearDown();
  }
  // References stay valid: the lists never grow past what a test adds.
  TDiagramObject& AddObject(uint8_t kind, TShortRect r, bool selected = true, int16_t window = 0) {
    // With room for 16, adding an element does not move the others, so references returned earlier
    // stay good. Grouping, ungrouping and undo do remove or exchange elements; after those, fetch
    // the object again through Object().
    Diagram.DrawObjects.reserve(16);
    Diagram.TextItems.reserve(16);
    TDiagramObject o;
    o.Rec.Kind = kind;
    o.Rec.Bounds = r;
    o.Rec.Selected = selected;
    o.Rec.OwnerWindow = window;
    Diagram.DrawObjects.push_back(o);
    return Diagram.DrawObjects.back();
  }
  TDiagramTextRec& AddText(TShortRect r, bool selected = true) {
    TDiagramTextRec& t = AddItem(dkText, 0, "Pump", r.Left, r.Top);
    // AddItem takes only the left and top, so the full rectangle is set afterwards to spare the
    // test any text measuring.
    t.Bounds = r;
    t.Selected = selected;
    return t;
  }
  // Looks the element up anew on each call, so it follows the list after a change. The index is
  // not checked.
  static TDiagramObject& Object(size_t i) { return Diagram.DrawObjects[i]; }
};

TEST_F(DiagramObjectEditTest, SpaceEquallyPlacesTheLeftsAtEqualSteps) {
  // A text item and two objects; the one at 100 also has the largest right.
  AddObject(okBox, {100, 0, 160, 20});
  AddText({50, 30, 80, 45});
  AddObject(okEllipse, {10, 60, 40, 90});
  // The arguments are window, horizontal mode and vertical mode; 4 spaces equally and 0 leaves
  // that direction alone. The lefts are 10, 50 and 100, so the step is (100 - 10) / 2 = 45 and the
  // middle one moves to 55. The outer two stay, whatever their order in the lists.
  AlignSelection(0, 4, 0);
  EXPECT_EQ(Object(1).Rec.Bounds, (TShortRect{10, 60, 40, 90}));
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{55, 30, 85, 45}));
  EXPECT_EQ(Object(0).Rec.Bounds, (TShortRect{100, 0, 160, 20}));
  EXPECT_FALSE(ModelSaved);

  // Down: tops 0, 30, 60 are already equally spaced and stay.
  AlignSelection(0, 0, 4);
  EXPECT_EQ(Object(0).Rec.Bounds.Top, 0);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Top, 30);
  EXPECT_EQ(Object(1).Rec.Bounds.Top, 60);
}

TEST_F(DiagramObjectEditTest, AligningOnTheFirstSelectedElement) {
  struct Case {
    int32_t horizontal, vertical;
    TShortRect box;  // where the box ends up
  };
  // Reference: the text item {40, 10, 100, 30}; the box starts at {0, 50, 20, 80}.
  const Case cases[] = {
      {1, 0, {40, 50, 60, 80}},    // left sides
      {2, 0, {80, 50, 100, 80}},   // right sides
      {3, 0, {60, 50, 80, 80}},    // centres: (40 + 100) / 2 = 70
      {0, 1, {0, 10, 20, 40}},     // tops
      {0, 2, {0, 0, 20, 30}},      // bottoms
      {0, 3, {0, 5, 20, 35}},      // middles: (10 + 30) / 2 = 20, the box's 65
  };
  for (const Case& c : cases) {
    // Each case starts from the same places, since the alignment before it has moved the box.
    ResetDiagramState();
    AddText({40, 10, 100, 30});
    AddObject(okBox, {0, 50, 20, 80});
    TDiagramObject& locked = AddObject(okBox, {200, 200, 220, 220});
    locked.Rec.Locked = 1;
    // The first number is the index and the second the list: 1 for text items, 2 for objects. Here
    // text item 0 leads and must not move itself.
    FirstSelectedOf(0) = {0, 1};
    AlignSelection(0, c.horizontal, c.vertical);
    EXPECT_EQ(Object(0).Rec.Bounds, c.box) << c.horizontal << " " << c.vertical;
    EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{40, 10, 100, 30}));
    EXPECT_EQ(Object(1).Rec.Bounds, (TShortRect{200, 200, 220, 220})) << "a locked object stays";
  }
}

TEST_F(DiagramObjectEditTest, AligningRightSidesKeepsTheDirectionOfALineDrawnRightToLeft) {
  AddObject(okBox, {10, 100, 300, 150});
  // The start at 200 lies to the right of the end at 120, so the line's right side is its Left
  // coordinate. Moving that to 300 adds 100 to both ends; sorting the coordinates instead would
  // put the arrow head on the wrong end.
  TDiagramObject& line = AddObject(okLine, {200, 10, 120, 60});
  line.Rec.ArrowHead = 1;
  line.Rec.SingleArrow = 1;
  FirstSelectedOf(0) = {0, 2};
  AlignSelection(0, 2, 0);
  const TDrawObjectRec& r = Object(1).Rec;
  EXPECT_EQ(r.Bounds, (TShortRect{300, 10, 220, 60})) << "the start stays on the right";
  EXPECT_EQ(r.ArrowHead, 1);
  EXPECT_EQ(r.SingleArrow, 1);
  // The place before the move is kept in SavedBounds, in the line's own direction as well.
  EXPECT_EQ(r.SavedBounds, (TShortRect{200, 10, 120, 60}));
}

TEST_F(DiagramObjectEditTest, TheReferenceFallsBackWhenTheFirstSelectionIsGone) {
  AddObject(okBox, {30, 0, 50, 20});
  AddObject(okBox, {70, 40, 90, 60});
  AddText({5, 80, 25, 95});
  // The first selection named an object that no longer is one: the first selected object leads.
  FirstSelectedOf(0) = {7, 2};
  AlignSelection(0, 1, 0);
  EXPECT_EQ(Object(1).Rec.Bounds.Left, 30);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 30);
  // A text item named while only objects are selected: the first object leads.
  Diagram.TextItems[0].Selected = 0;
  // With its right side now at 30, object 0 gives a different result from object 1, whose right
  // side is at 50, so the check shows which of them led.
  Object(0).Rec.Bounds = {10, 0, 30, 20};
  FirstSelectedOf(0) = {0, 1};
  AlignSelection(0, 2, 0);
  EXPECT_EQ(Object(1).Rec.Bounds, (TShortRect{10, 40, 30, 60}));
}

TEST_F(DiagramObjectEditTest, AlignToolAsksTheDialogAndClearsTheSelection) {
  // -1 means the dialog was never opened, which no real count of elements could be mistaken for.
  int32_t asked = -1;
  // Stands in for the user: activates the form, chooses left sides and presses OK. The count is
  // read first, as the dialog received it.
  ShowAllignDlg = [&](TAllignDlg& d) {
    asked = d.NumSelected;
    d.FormActivate();
    d.Horz = 1;
    d.OKBtnClick();
    return mrOK;
  };
  int updates = 0;
  DiagramEditLinks.updateToolbarButtons = [&](int32_t) { ++updates; };
  AddObject(okBox, {30, 0, 50, 20});
  EXPECT_FALSE(AlignButtonClick(0)) << "one element: nothing happens";
  EXPECT_EQ(asked, -1);
  AddObject(okBox, {70, 40, 90, 60});
  // Unselected and in window 1, so it must be neither counted nor moved.
  AddObject(okBox, {0, 0, 5, 5}, false, 1);  // another window's
  FirstSelectedOf(0) = {0, 2};
  EXPECT_TRUE(AlignButtonClick(0));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Object(1).Rec.Bounds.Left, 30);
  EXPECT_EQ(Object(2).Rec.Bounds.Left, 0);
  // After a successful alignment the selection is dropped and the toolbar updated once, because
  // the tool states depend on the selection.
  EXPECT_EQ(CountSelectedObjects(0), 0);
  EXPECT_EQ(updates, 1);
}

TEST_F(DiagramObjectEditTest, ToolStatesFollowTheSelection) {
  // The three flags stand for align, group and ungroup, as the cases below show: two elements
  // allow the first two, a single group only the third.
  EXPECT_EQ(ObjectToolStates(0), (TObjectToolStates{false, false, false}));
  TDiagramObject& g = AddObject(okPicture, {0, 0, 10, 10});
  // Having Members is what turns a picture object into a group; an empty group is enough for the
  // tool states.
  g.Members = std::make_shared<TDiagramGroup>();
  EXPECT_EQ(ObjectToolStates(0), (TObjectToolStates{false, false, true})) << "one group";
  AddText({50, 50, 60, 60});
  EXPECT_EQ(ObjectToolStates(0), (TObjectToolStates{true, true, false}));
  AddItem(dkOutput, 0, "", 5, 5).Selected = 1;
  // Outputs may be aligned but not put into a group, so one selected output turns off grouping for
  // the whole selection.
  EXPECT_EQ(ObjectToolStates(0), (TObjectToolStates{true, false, false})) << "an output is selected";
  UnselectWindow(0);
  AddObject(okBox, {0, 0, 10, 10});
  EXPECT_EQ(ObjectToolStates(0), (TObjectToolStates{false, false, false})) << "one plain object";
  // The selected box is in window 0 and must not affect the tools of window 1.
  EXPECT_EQ(ObjectToolStates(1), (TObjectToolStates{false, false, false}));
}

// Pictures drawn on a recording canvas, handed back white.
class RecordingMaker : public TPictureMaker {
 public:
  // A surface that sends its drawing to the maker's canvas and hands back an image of the right
  // size without that drawing. Tests therefore check the drawing on the canvas, not in the pixels.
  // It keeps a reference to the maker, which must outlive it.
  class Surface : public TRasterSurface {
   public:
    Surface(RecordingMaker& maker, int32_t w, int32_t h) : maker_(maker) { MakeRasterImage(w, h, image_); }
    TCanvas& Canvas() override { return maker_.canvas; }
    TRasterImage Image() override { return image_; }

   private:
    RecordingMaker& maker_;
    TRasterImage image_;
  };
  // All surfaces of one maker share its canvas, so the calls from several pictures add up there in
  // drawing order.
  std::unique_ptr<TRasterSurface> NewRaster(int32_t w, int32_t h) override {
    sizes.push_back({w, h});
    return std::make_unique<Surface>(*this, w, h);
  }
  std::unique_ptr<TVectorSurface> NewVector(const std::string&) override { return nullptr; }
  bool RenderSvg(const std::vector<uint8_t>&, TRasterImage&) override { return false; }
  RecordingCanvas canvas;
  std::vector<std::pair<int32_t, int32_t>> sizes;
};

TEST_F(DiagramObjectEditTest, GroupHoldsItsMembersAndAMetafileOfThemAtThreeTimesTheScale) {
  RecordingMaker maker;
  InstallPictureMaker(&maker);
  int updates = 0;
  DiagramEditLinks.updateToolbarButtons = [&](int32_t) { ++updates; };
  // Drawn from the lower right to the upper left, so the extent of the group has to come from the
  // smaller and larger of each pair, not from Left and Right as stored.
  AddObject(okLine, {40, 50, 10, 20});
  AddObject(okBox, {500, 500, 600, 600}, false);
  AddObject(okEllipse, {20, 30, 60, 70});
  AddText({30, 80, 90, 95});
  AddText({300, 300, 320, 320}, false);
  ModelSaved = true;
  ASSERT_TRUE(GroupSelection(0));

  // The three selected elements leave the lists and one group is added at the end. The unselected
  // box and text stay, and the box moves up to index 0.
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);
  EXPECT_EQ(Object(0).Rec.Bounds, (TShortRect{500, 500, 600, 600}));
  const TDiagramObject& g = Object(1);
  ASSERT_TRUE(g.IsGroup());
  EXPECT_EQ(g.Rec.Kind, okPicture);
  // The union of line, ellipse and text: left 10 and top 20 come from the line, right 90 and
  // bottom 95 from the text.
  EXPECT_EQ(g.Rec.Bounds, (TShortRect{10, 20, 90, 95}));
  EXPECT_TRUE(g.Rec.Selected);
  ASSERT_EQ(g.Members->Objects.size(), 3u);
  EXPECT_EQ(g.Members->Objects[0].Rec.Kind, okLine);
  EXPECT_EQ(g.Members->Objects[1].Rec.Kind, okEllipse);
  // The member list closes with an end marker that records the extent of the objects alone,
  // without the text. So two objects give three entries.
  EXPECT_EQ(g.Members->Objects[2].Rec.Kind, okGroup);
  EXPECT_EQ(g.Members->Objects[2].Rec.Bounds, (TShortRect{10, 20, 60, 70})) << "the objects' extent";
  ASSERT_EQ(g.Members->Texts.size(), 1u);
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 300);
  // The new group becomes the first selection, with its index in the shortened list.
  EXPECT_EQ(FirstSelectedOf(0).Index, 1);
  EXPECT_EQ(FirstSelectedOf(0).Kind, 2);
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(updates, 1);

  // An enhanced metafile of 3 x (80 x 75) pixels: the reader keeps it.
  int32_t w = 0, h = 0;
  ASSERT_TRUE(EmfPictureSize(g.Rec.Picture.data(), g.Rec.Picture.size(), w, h));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 225);
  EXPECT_EQ(g.Rec.PictureSize, static_cast<int32_t>(g.Rec.Picture.size()));
  // The members drawn relative to the extent at three times the scale.
  ASSERT_EQ(maker.canvas.lines.size(), 1u);
  // Each coordinate is taken relative to the extent's corner 10, 20 and tripled: the start (40 -
  // 10) x 3 = 90 and (50 - 20) x 3 = 90, the end 0, 0. The direction of the line is kept.
  EXPECT_EQ(maker.canvas.lines[0], (TRect{90, 90, 0, 0}));
  ASSERT_EQ(maker.canvas.ellipses.size(), 1u);
  EXPECT_EQ(maker.canvas.ellipses[0], (TRect{30, 30, 150, 150}));
  ASSERT_FALSE(maker.canvas.texts.empty());
  EXPECT_EQ(maker.canvas.texts[0].X, 60);
  EXPECT_EQ(maker.canvas.texts[0].Y, 180);
  EXPECT_EQ(maker.canvas.penWidth, 1) << "the pen put back";
}

TEST_F(DiagramObjectEditTest, UngroupPutsMembersWhereTheyWereMovedByAnyDragOfTheGroup) {
  AddObject(okLine, {40, 50, 10, 20});
  AddObject(okEllipse, {20, 30, 60, 70});
  AddText({30, 80, 90, 95});
  AddObject(okBox, {500, 500, 600, 600}, false);
  // The first call makes a group of the line, ellipse and text, the second wraps that group in
  // another, so two levels have to be undone below.
  ASSERT_TRUE(GroupSelection(0));
  ASSERT_TRUE(GroupSelection(0)) << "a group of one group";
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);

  // The outer group is dragged by (30, -5): only its rectangle is moved.
  OffsetShortRect(Object(1).Rec.Bounds, 30, -5);
  ASSERT_TRUE(UngroupSelection(0));
  ASSERT_EQ(Diagram.DrawObjects.size(), 2u);
  TDiagramObject& inner = Object(1);
  ASSERT_TRUE(inner.IsGroup());
  // Ungrouping works out how far the group's rectangle has moved since grouping and applies it to
  // the members: {10, 20, 90, 95} shifted by 30, -5.
  EXPECT_EQ(inner.Rec.Bounds, (TShortRect{40, 15, 120, 90}));
  EXPECT_EQ(inner.Rec.OwnerWindow, 0);
  EXPECT_EQ(FirstSelectedOf(0).Index, 1);
  // A drag that moved the members along with the rectangle moves them once.
  OffsetShortRect(inner.Rec.Bounds, 0, 10);
  for (TDiagramObject& m : inner.Members->Objects) OffsetShortRect(m.Rec.Bounds, 0, 10);
  for (TDiagramTextRec& t : inner.Members->Texts) OffsetShortRect(t.Bounds, 0, 10);
  ASSERT_TRUE(UngroupSelection(0));

  // Box, line and ellipse. The end marker only has meaning inside a group and does not return to
  // the diagram.
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_EQ(Object(0).Rec.Bounds, (TShortRect{500, 500, 600, 600}));
  EXPECT_EQ(Object(1).Rec.Bounds, (TShortRect{70, 55, 40, 25})) << "the line keeps its direction";
  EXPECT_EQ(Object(2).Rec.Bounds, (TShortRect{50, 35, 90, 75}));
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{60, 85, 120, 100}));
  EXPECT_EQ(CountSelectedObjects(0), 2) << "the members come back selected";
  EXPECT_FALSE(UngroupSelection(0)) << "no group selected";
}

TEST_F(DiagramObjectEditTest, UngroupGivesMembersTheWindowAndGroupRefusesInputs) {
  // Makes window 2 known as the child of a hot area before anything is put in it.
  Diagram.HotAreas.resize(2);
  Diagram.HotAreas[1].Child.Number = 2;
  AddObject(okBox, {10, 10, 20, 20}, true, 2);
  AddText({10, 30, 40, 40}).Window = 2;
  ASSERT_TRUE(GroupSelection(2));
  TDiagramObject& g = Object(0);
  // A wrong window number is planted in the members to show that ungrouping takes the group's
  // window and does not trust the stored one.
  g.Members->Texts[0].Window = 5;
  g.Members->Objects[0].Rec.OwnerWindow = 5;
  ASSERT_TRUE(UngroupSelection(2));
  EXPECT_EQ(Object(0).Rec.OwnerWindow, 2);
  EXPECT_EQ(Diagram.TextItems[0].Window, 2);

  UnselectWindow(2);
  EXPECT_FALSE(GroupSelection(2)) << "nothing selected";
  AddObject(okBox, {0, 0, 5, 5});
  TDiagramTextRec& input = AddItem(dkInput, 0, "1", 50, 50);
  input.Selected = 1;
  // One selected input makes grouping fail as a whole: the box beside it is not grouped either,
  // and both lists keep their length.
  EXPECT_FALSE(GroupSelection(0));
  EXPECT_EQ(Diagram.DrawObjects.size(), 2u);
  EXPECT_EQ(Diagram.TextItems.size(), 2u);
}

TEST_F(DiagramObjectEditTest, UndoExchangesAndASecondUndoExchangesBack) {
  AddObject(okBox, {0, 0, 10, 10});
  AddText({10, 30, 40, 40});
  ASSERT_TRUE(GroupSelection(0));
  // The background picture and its position belong to the undo copy too, not just the two lists.
  Diagram.Main.Picture.emplace();
  Diagram.Main.Picture->Bits = {1, 2, 3};
  Diagram.Main.PictureLeft = 7;
  Diagram.Main.PictureTop = 8;
  MakeBackup();
  // The edit: the group is dissolved, one member changed, the picture moved to objects.
  ASSERT_TRUE(UngroupSelection(0));
  // Ungrouping has put the former member into the diagram. If the copy shared its members with the
  // live group, this colour would show up in the undone state.
  Object(0).Rec.LineColor = 0xFF;
  Diagram.Main.Picture.reset();
  Diagram.Main.PictureLeft = 0;

  ASSERT_TRUE(RestoreBackup());
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  ASSERT_TRUE(Object(0).IsGroup());
  EXPECT_EQ(Object(0).Members->Objects[0].Rec.LineColor, 0u) << "the copy was its own";
  EXPECT_EQ(Object(0).Members->Texts.size(), 1u);
  EXPECT_TRUE(Diagram.TextItems.empty());
  ASSERT_TRUE(Diagram.Main.Picture);
  EXPECT_EQ(Diagram.Main.Picture->Bits, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Diagram.Main.PictureLeft, 7);
  EXPECT_EQ(Diagram.Main.PictureTop, 8);

  // The first undo left the edited state in the backup, so a second one brings it back and works
  // as a redo.
  ASSERT_TRUE(RestoreBackup());
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_FALSE(Object(0).IsGroup());
  EXPECT_EQ(Object(0).Rec.LineColor, 0xFFu);
  EXPECT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_FALSE(Diagram.Main.Picture);
}

TEST_F(DiagramObjectEditTest, BackupsOwnTheirPartsAndHiddenDropDowns) {
  TDiagramObject& g = AddObject(okPicture, {0, 0, 10, 10});
  g.Members = std::make_shared<TDiagramGroup>();
  g.Members->Objects.resize(2);
  g.Rec.Picture = TSharedPicture({9, 9});
  TDiagramObject& box = AddObject(okTextBox, {0, 20, 50, 40});
  box.RichText = {'{', '}'};
  // Plain integers stand in for window controls. Only the identity of the pointer matters, and the
  // values 1, 2 and 3 tell the originals from a copied one.
  box.Control = std::make_shared<int>(1);
  TDiagramTextRec& dd = AddItem(dkInput, 0, "a", 5, 60);
  dd.DropDown.emplace();
  dd.DropDown->Items = {"a", "b"};
  dd.DropDown->Control = std::make_shared<int>(2);
  AddItem(dkText, 0, "label");

  int copies = 0;
  std::vector<std::pair<void*, bool>> shown;
  // The backup cannot copy a window control by itself, so it asks this link for a second one. It
  // is called once, for the item with a drop-down and not for the label.
  DiagramUndoLinks.copyDropDown = [&](const TDiagramTextRec&) {
    ++copies;
    return std::shared_ptr<void>(std::make_shared<int>(3));
  };
  DiagramUndoLinks.showDropDown = [&](TDiagramTextRec& item, bool on) { shown.push_back({item.DropDown->Control.get(), on}); };
  MakeBackup();
  EXPECT_EQ(copies, 1);
  const TDiagramTextRec& copy = Diagram.BackupTextItems[0];
  ASSERT_TRUE(copy.DropDown);
  EXPECT_EQ(copy.DropDown->Items, dd.DropDown->Items);
  EXPECT_NE(copy.DropDown->Control, dd.DropDown->Control);
  EXPECT_EQ(*static_cast<int*>(copy.DropDown->Control.get()), 3);
  const TDiagramObject& gc = Diagram.BackupObjects[0];
  // The copied group has its own member list, so editing the live members leaves the copy alone;
  // the picture data just has to compare equal.
  EXPECT_NE(gc.Members, g.Members);
  EXPECT_EQ(gc.Members->Objects.size(), 2u);
  EXPECT_EQ(gc.Rec.Picture, g.Rec.Picture);
  EXPECT_EQ(Diagram.BackupObjects[1].RichText, box.RichText);
  EXPECT_EQ(Diagram.BackupObjects[1].Control, nullptr) << "the window makes a box's control from its text";

  // The pointers are noted before the undo, because `dd` and `copy` refer into the two lists that
  // are about to be exchanged.
  void* live = dd.DropDown->Control.get();
  void* hidden = copy.DropDown->Control.get();
  ASSERT_TRUE(RestoreBackup());
  ASSERT_EQ(shown.size(), 2u);
  // The live control is hidden before the backup's control is shown, so the two are not on the
  // screen together.
  EXPECT_EQ(shown[0], (std::pair<void*, bool>{live, false}));
  EXPECT_EQ(shown[1], (std::pair<void*, bool>{hidden, true}));
}

TEST_F(DiagramObjectEditTest, UndoNeverExchangesWithListsThatAreNoCopies) {
  AddObject(okBox, {0, 0, 10, 10});
  // Without a copy, undo must refuse and leave the list alone; an exchange with the empty backup
  // lists would wipe out the diagram.
  EXPECT_FALSE(RestoreBackup()) << "no copy was taken";
  EXPECT_EQ(Diagram.DrawObjects.size(), 1u);

  MakeBackup();
  ResetDiagramState();
  // If the copy had survived the reset, undo would bring the box of the earlier diagram into this
  // one.
  AddObject(okLine, {0, 0, 10, 10});
  EXPECT_FALSE(RestoreBackup()) << "a reset dropped the copies";
  EXPECT_EQ(Diagram.DrawObjects.size(), 1u);

  MakeBackup();
  ModelSaved = true;
  if (!ModelSaved) GTEST_SKIP();
  ClearDiagramWindow(0);
  AddObject(okLine, {0, 0, 10, 10});
  EXPECT_FALSE(RestoreBackup()) << "Clear dropped the copies";
  EXPECT_EQ(Diagram.DrawObjects.size(), 1u);

  MakeBackup();
  DiscardBackup();
  EXPECT_FALSE(RestoreBackup());
}

TEST_F(DiagramObjectEditTest, RunModeDropsAnObjectMovedWhollyLeftOfZeroButNotALine) {
  // Far enough left to push the whole box, 50 wide, past the edge: its right side is at -60 + 50 =
  // -10.
  const int16_t x = static_cast<int16_t>(AddVar("X", -60));
  TDiagramObject& box = AddObject(okBox, {100, 10, 150, 40}, false);
  box.Rec.CoordinateVariables[0] = x;
  TDiagramObject& line = AddObject(okLine, {100, 50, 150, 80}, false);
  line.Rec.CoordinateVariables[0] = x;
  // Each call draws both objects on a new canvas, so the recorded calls come from one mode and one
  // value of X only.
  auto draw = [&](bool run) {
    RecordingCanvas canvas;
    TDiagramDrawState state;
    state.RunMode = run;
    TDiagramPainter painter(canvas, Diagram.Main, state);
    painter.DrawObject(Object(0), true);
    painter.DrawObject(Object(1), true);
    return canvas;
  };
  RecordingCanvas run = draw(true);
  EXPECT_TRUE(run.roundRects.empty()) << "-60 + 50 <= 0";
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], (TRect{-60, 50, 150, 80})) << "the start follows, the end is the stored one";
  main().Var(x).Value = -40;
  run = draw(true);
  ASSERT_EQ(run.roundRects.size(), 1u);
  // At -40 the right side is at 10. The box is drawn in full, with its negative left side, and is
  // not cut off at 0.
  EXPECT_EQ(run.roundRects[0], (TRect{-40, 10, 10, 40}));
  main().Var(x).Value = -50;
  EXPECT_TRUE(draw(true).roundRects.empty()) << "exactly 0 wide on screen";
  // Edit mode draws the stored places.
  RecordingCanvas edit = draw(false);
  ASSERT_EQ(edit.roundRects.size(), 1u);
  EXPECT_EQ(edit.roundRects[0], (TRect{100, 10, 150, 40}));
}

TEST_F(DiagramObjectEditTest, LineDialogWorksOnTheWindowsObjects) {
  // Takes index 0, so an index counted through the whole list differs from one counted within
  // window 0. EditDiagramObject gets the former, 1 for the line.
  AddObject(okLine, {0, 0, 5, 5}, false, 1);  // another window's
  AddObject(okLine, {10, 20, 30, 40}, false);
  AddObject(okBox, {50, 50, 60, 60}, true);
  const int16_t x = static_cast<int16_t>(FindOrAddVariable("X", -1, -1));
  std::vector<TDrawObjectRec*> seen;
  // Plays the user on the real dialog object. The expectations inside run while the dialog is
  // open, since the selection is cleared before EditDiagramObject returns.
  ShowPlotLineDlg = [&](TPlotLineDlg& d) {
    EXPECT_TRUE(d.DiagramMode);
    seen = d.Host.Objects();
    d.FormActivate();
    EXPECT_EQ(d.Caption, "Diagram Line Characteristics");
    EXPECT_EQ(d.NumSelected, 1) << "the line was made the only selected one";
    EXPECT_EQ(d.StartXE.Value, "10");
    // Three kinds of change: a colour, a coordinate bound to the existing X, and a coordinate
    // bound to a name that is not yet a variable.
    d.LineColorBox = 0xFF;
    d.StartXE.Value = "X";
    d.EndXE.Value = "Width_1";
    return d.OKBtnClick();
  };
  EXPECT_TRUE(EditDiagramObject(0, 1, 400));
  // Two of the three objects: the dialog sees the line and the box of window 0 and cannot reach
  // the line of window 1.
  ASSERT_EQ(seen.size(), 2u);
  const TDrawObjectRec& r = Object(1).Rec;
  EXPECT_EQ(r.LineColor, 0xFFu);
  EXPECT_EQ(r.CoordinateVariables[0], x);
  // A new name becomes a variable of Main with the coordinate as its value.
  ASSERT_EQ(main().VariableCount(), 2);
  EXPECT_EQ(r.CoordinateVariables[2], 2);
  EXPECT_EQ(main().Var(2).Name, "Width_1");
  // 30 is the stored right end of the line, so binding it to the new variable does not move the
  // line.
  EXPECT_EQ(main().Var(2).Value, 30);
  EXPECT_EQ(CountSelectedObjects(0), 0) << "the selection is cleared afterwards";
  // The copy is taken before the dialog changes anything, so one undo takes back all it did.
  EXPECT_TRUE(HaveBackup());
  ASSERT_TRUE(RestoreBackup());
  EXPECT_EQ(Object(1).Rec.LineColor, 0u) << "Undo takes the dialog's change back";
}

TEST_F(DiagramObjectEditTest, BoxDialogOnAGroupAndItsDelete) {
  AddObject(okBox, {10, 10, 30, 30});
  AddText({10, 40, 60, 50});
  ASSERT_TRUE(GroupSelection(0));
  AddObject(okEllipse, {100, 100, 140, 120}, true);
  // An end marker put straight into the diagram and not selected. It must survive the delete and
  // must not open a dialog itself.
  TDiagramObject marker;
  marker.Rec.Kind = okGroup;
  Diagram.DrawObjects.push_back(marker);
  ShowPlotBoxDlg = [&](TPlotBoxDlg& d) {
    d.FormActivate();
    EXPECT_EQ(d.Caption, "Diagram Object Characteristics");
    EXPECT_FALSE(d.TypeGroupsVisible) << "a group shows its position only";
    EXPECT_FALSE(d.BoundsEnabled) << "two objects are selected";
    // Delete acts on the selection, so it removes the group and the ellipse together, though the
    // dialog was opened on the group at index 0.
    d.DeleteClick();
    return d.ModalResult;
  };
  EXPECT_TRUE(EditDiagramObject(0, 0));
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Object(0).Rec.Kind, okGroup);
  EXPECT_FALSE(EditDiagramObject(0, 0)) << "an end marker has no dialog";
  // Only the marker is left, so index 5 is past the end of the list and must be refused before it
  // is used.
  EXPECT_FALSE(EditDiagramObject(0, 5));
  EXPECT_FALSE(EditDiagramObject(1, 0)) << "another window's";
}

}  // namespace
}  // namespace ombrel::testing
