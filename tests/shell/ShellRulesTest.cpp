// The main window's rules that need no window: the menu tree and its recent
// files, the idle pass and the message hook.
#include <gtest/gtest.h>

#include <string>

#include "core/ProgramState.h"
#include "shell/IdleRules.h"
#include "shell/KeyHook.h"
#include "shell/MenuTree.h"

namespace ombrel {
namespace {


// The top-level captions are compared as one exact ordered list, so adding, dropping or moving a
// menu fails here. The items below it are sampled by name instead, which lets unlisted items
// change without touching this test.
TEST(MenuTreeTest, EveryMenuAndShortcutIsThere) {
  std::vector<TMenuItemRec> tree = MainMenuTree();
  std::vector<std::string> captions;
  for (const TMenuItemRec& m : tree) captions.push_back(m.Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"&File", "&Edit", "&Search", "&Options", "&Calculate", "&Tables",
                                                "&Plots", "&Windows", "&Help"}));
  // One expected item: an empty shortcut means none is assigned, and a help of 0 is compared like
  // any other value. The built flag is false for Calculator1 alone, so both states are covered.
  struct Key {
    const char* name;
    const char* shortcut;
    int32_t help;
    bool built;
  } keys[] = {
      {"New1", "Ctrl+N", 169, true},       {"Exit1", "Ctrl+Q", 21, true},
      {"Undo1", "Ctrl+Z", 24, true},        {"SelectAll1", "Ctrl+A", 29, true},
      {"Find1", "F10", 31, true},           {"Next1", "F12", 33, true},
      {"VariableInformation1", "F9", 35, true}, {"CheckFormat1", "Ctrl+K", 43, true},
      {"Solve1", "F2", 44, true},           {"UncertaintyPropagationTable1", "F7", 204, true},
      {"CheckUnits", "F8", 0, true},        {"UpdateGuesses1", "Ctrl+G", 48, true},
      {"ResetGuesses1", "", 49, true},      {"Equations1", "Ctrl+E", 0, true},
      {"PlotWindows1", "Ctrl+Alt+P", 0, true}, {"Calculator1", "Ctrl+Shift+C", 0, false},
      {"HelpIndex1", "F1", 81, true},       {"AboutKUV1", "", 83, true},
  };
  for (const Key& k : keys) {
    const TMenuItemRec* item = FindMenuItem(tree, k.name);
    // An assertion that stops the test, because the lines after it dereference the pointer.
    ASSERT_NE(item, nullptr) << k.name;
    EXPECT_EQ(item->Shortcut, k.shortcut) << k.name;
    EXPECT_EQ(item->HelpContext, k.help) << k.name;
    EXPECT_EQ(item->Built, k.built) << k.name;
  }
  EXPECT_EQ(FindMenuItem(tree, "RetrieveParametricTable1")->Caption, "Retrieve Parametic Table");
  EXPECT_FALSE(FindMenuItem(tree, "ShowHideToolbars1")->Visible);
  // A reference into the tree, so it is valid only while the tree lives and its File menu is not
  // replaced.
  const std::vector<TMenuItemRec>& file = FindMenuItem(tree, "File1")->Items;
  // kFixedFileItems is the length of the File menu before any recent file is added. The next test
  // uses it as the index where the added part starts.
  ASSERT_EQ(file.size(), kFixedFileItems);
  EXPECT_EQ(file.back().Name, "Exit1");
}

TEST(MenuTreeTest, RecentFilesAreNumberedNewestFirst) {
  std::vector<TMenuItemRec> tree = MainMenuTree();
  // Not const, because FixFileNameList edits this menu in place inside the tree.
  std::vector<TMenuItemRec>& file = FindMenuItem(tree, "File1")->Items;
  // The list is kept oldest first; each item's Tag is its file's place in the list.
  FixFileNameList(file, {"/m/oldest.kuv", "/m/older.kuv", "/m/newest.kuv"}, 8);
  // The four extra items are one separator and three files. Stopping on a wrong size protects the
  // indexing below.
  ASSERT_EQ(file.size(), kFixedFileItems + 4);
  EXPECT_TRUE(file[kFixedFileItems].IsSeparator());
  EXPECT_EQ(file[kFixedFileItems + 1].Caption, "1. /m/newest.kuv");
  // The number shown and the Tag run in opposite directions: the newest file is last in the list,
  // at index 2, yet is shown as number 1. The oldest is shown as 3 and has Tag 0.
  EXPECT_EQ(file[kFixedFileItems + 1].Tag, 2);
  EXPECT_EQ(file[kFixedFileItems + 3].Caption, "3. /m/oldest.kuv");
  EXPECT_EQ(file[kFixedFileItems + 3].Tag, 0);
  EXPECT_TRUE(file[kFixedFileItems + 3].Built);

  FixFileNameList(file, {"/m/older.kuv"}, 8);  // rebuilt, the separator kept once
  // One separator and one file. Items left over from the first call would make the menu longer
  // than this.
  ASSERT_EQ(file.size(), kFixedFileItems + 2);
  EXPECT_EQ(file.back().Caption, "1. /m/older.kuv");

  FixFileNameList(file, {"/m/older.kuv"}, 0);  // the list switched off: the menu ends with Exit
  // With a limit of 0 the separator goes too, even though the list passed in still holds a name.
  ASSERT_EQ(file.size(), kFixedFileItems);
  EXPECT_EQ(file.back().Name, "Exit1");
}

TEST(MenuTreeTest, LibraryHelpItemsAreCaptionedByTheirFileNames) {
  // The folder is dropped for both slash styles. The endings .hlp, .htm and .html are cut, with
  // .HLP and .Hlp showing that case does not matter, while .PDF and .TXT stay in the caption.
  const struct {
    const char* path;
    const char* caption;
  } cases[] = {
      {"C:\\X\\MYLIB.HLP", "MYLIB"},
      {"a.htm", "a"},
      {"B.PDF", "B.PDF"},
      {"/u/USERLIB/Steam.Hlp", "Steam"},
      {"/u/LIB.D/X.HLP", "X"},  // a dot of the folder is no ending
      {"/u/R&D/Pumps.html", "Pumps"},
      {"NOTES.TXT", "NOTES.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryHelpCaption(c.path), c.caption) << c.path;

  std::vector<TMenuItemRec> tree = MainMenuTree();
  // A reference to the item in the tree, so both calls to BuildLibraryHelpItems work on the same
  // menu and the second one has to clear what the first one added.
  TMenuItemRec& menu = *FindMenuItem(tree, "HelpforExternalLibraries1");
  EXPECT_FALSE(menu.Built);
  BuildLibraryHelpItems(menu, {"/u/A.HLP", "/u/B.PDF"});
  ASSERT_EQ(menu.Items.size(), 2u);
  EXPECT_TRUE(menu.Built);
  EXPECT_EQ(menu.Items[1].Caption, "B.PDF");
  // Tag is the place in the list passed in, and here the items keep the list's order, unlike the
  // recent files.
  EXPECT_EQ(menu.Items[1].Tag, 1);
  EXPECT_TRUE(menu.Items[1].Built);
  BuildLibraryHelpItems(menu, {});  // every routine unloaded: no item left, the menu disabled
  EXPECT_TRUE(menu.Items.empty());
  EXPECT_FALSE(menu.Built);
}

TEST(IdleRulesTest, EditButtonsByTheFrontWindow) {
  struct Row {
    int32_t front;
    bool distributable;
    // Three states: true and false set the button, while an empty optional means the rules give no
    // answer for it.
    std::optional<bool> cut, copy, paste;
  };
  // Selection in the editor, text on the clipboard, a grid selection of several cells.
  const Row rows[] = {
      {cwNone, false, false, false, false},
      {cwEquations, false, true, true, true},
      {cwEquations, true, std::nullopt, false, false},
      {cwSolution, false, false, true, std::nullopt},
      {cwResiduals, false, false, true, std::nullopt},
      {cwParametric, false, true, true, true},
      {cwLookup, true, true, true, false},
      {cwFormatted, false, false, false, std::nullopt},
      {cwDiagram, false, true, true, false},
      {cwArrays, false, false, true, false},
      {cwPlot, false, false, true, false},
      {cwIntegral, false, std::nullopt, std::nullopt, std::nullopt},
      {cwDebug, false, std::nullopt, std::nullopt, std::nullopt},
      {cwReport, false, std::nullopt, std::nullopt, std::nullopt},
      {99, false, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    // A fresh input for each row, so nothing carries over from the window before.
    TIdleInput in;
    in.FrontTag = r.front;
    in.Distributable = r.distributable;
    // Everything that could enable a button is on, so a false in the table comes from the window
    // or the Distributable flag and not from a missing selection or an empty clipboard.
    in.EditorHasSelection = in.ClipboardHasText = in.GridSpansCells = in.DiagramItemsSelected = true;
    const TIdleOutput out = IdleRules(in);
    // The optionals are compared whole, so an expected false does not match an empty result.
    EXPECT_EQ(out.Cut, r.cut) << "front " << r.front;
    EXPECT_EQ(out.Copy, r.copy) << "front " << r.front;
    EXPECT_EQ(out.Paste, r.paste) << "front " << r.front;
    EXPECT_EQ(out.UpdateHoverHint, r.front == cwEquations) << "front " << r.front;
  }
}

TEST(IdleRulesTest, TheOtherButtons) {
  // This one input is carried through the whole test and each block adds to it, so moving a block
  // changes what the later ones check.
  TIdleInput in;
  in.FrontTag = cwNone;
  in.ModelSaved = false;
  TIdleOutput out = IdleRules(in);
  EXPECT_EQ(out.Report, false);
  EXPECT_FALSE(out.Save.has_value());  // steps 4 to 6 skipped without a front window
  EXPECT_FALSE(out.RefreshCaption);

  in.FrontTag = cwEquations;
  out = IdleRules(in);
  EXPECT_EQ(out.Save, true);
  EXPECT_EQ(out.Constants, false);
  EXPECT_TRUE(out.RefreshCaption);
  EXPECT_EQ(out.UnitSystemImage, 9);
  EXPECT_EQ(out.Solution, false);
  EXPECT_EQ(out.UpdateGuesses, false);
  EXPECT_EQ(out.PropertyPlot, true);

  // ModelSaved is still false from the start, yet Save turns from true to false in this block.
  // Constants goes the other way once the count is 5, and the unit system image moves from 9 to
  // 10.
  in.Distributable = true;
  in.ConstantCount = 5;
  in.EnglishUnits = true;
  in.ResidualsAvailable = true;
  in.Solved = in.CurrentUnitHasVariables = true;
  in.AnyTableWindow = true;
  in.PlotCount = 1;
  out = IdleRules(in);
  EXPECT_EQ(out.Save, false);
  EXPECT_EQ(out.Constants, true);
  EXPECT_EQ(out.UnitSystemImage, 10);
  EXPECT_EQ(out.Solution, true);
  EXPECT_EQ(out.Residuals, true);
  EXPECT_EQ(out.UpdateGuesses, true);
  EXPECT_EQ(out.OverlayPlot, true);
  EXPECT_EQ(out.PlotWindow, true);
  // Solved and the count of 5 are unchanged, so the two buttons that were just on are switched off
  // by these two flags.
  in.DialogShowing = true;
  in.ComplexMode = true;
  out = IdleRules(in);
  EXPECT_EQ(out.UpdateGuesses, false);
  EXPECT_EQ(out.Constants, false);

  in.SpeedbarHidden = true;  // a hidden tool bar: nothing is updated
  out = IdleRules(in);
  // The front window is still Equations, which gave a Save value and a caption refresh before, so
  // the hidden bar overrides it.
  EXPECT_FALSE(out.Updated);
  EXPECT_FALSE(out.Cut.has_value() || out.Save.has_value() || out.RefreshCaption);
}

TEST(KeyHookTest, Rules) {
  // The action and the handled flag are checked separately because neither follows from the other:
  // KeypadSeparator, DiagramTextTab and DiagramKey all name an action but leave the message
  // unhandled.
  struct Case {
    const char* name;
    TKeyHookInput in;
    THookAction action;
    bool handled;
  };
  // Builds a key press with only the key and front window set. Everything else keeps its default,
  // which the cases below rely on.
  auto key = [](THookKey k, int32_t front) {
    TKeyHookInput in;
    in.Kind = TMessageKind::KeyDown;
    in.Key = k;
    in.FrontTag = front;
    return in;
  };
  TKeyHookInput escape = key(THookKey::Escape, cwEquations);
  // The Escape inputs are built by copying, each adding one flag to the one before. The dialog
  // case is therefore still calculating, which shows that an open dialog stops Escape from
  // cancelling.
  TKeyHookInput calcEscape = escape;
  calcEscape.Calculating = true;
  TKeyHookInput dialogEscape = calcEscape;
  dialogEscape.DialogShowing = true;
  TKeyHookInput wheel;
  wheel.Kind = TMessageKind::MouseWheel;
  TKeyHookInput keypad = key(THookKey::KeypadDecimal, cwEquations);
  TKeyHookInput commaKeypad = keypad;
  commaKeypad.DecimalSeparator = ',';
  TKeyHookInput diagramTab = key(THookKey::Tab, cwDiagram);
  TKeyHookInput richTab = diagramTab;
  richTab.DiagramActiveControl = "TMYRICHEDIT";
  TKeyHookInput runEnter = key(THookKey::Enter, cwDiagram);
  runEnter.DiagramActiveControl = "TBITBTN";
  // The base for all the arrow cases: the Diagram in front, its tool bar visible and a plot button
  // active.
  TKeyHookInput editArrow = key(THookKey::Left, cwDiagram);
  editArrow.DiagramToolBarVisible = true;
  editArrow.DiagramActiveControl = "TPLOTBUTTON";
  TKeyHookInput ctrlShiftArrow = editArrow;
  ctrlShiftArrow.Ctrl = ctrlShiftArrow.Shift = true;
  // The preview flag is set here to test the order of the rules. The expected result is DiagramKey
  // and not SendToPreview, so the Ctrl+Shift arrow rule must be decided before the preview gets
  // the key.
  ctrlShiftArrow.PreviewPrinting = true;
  // Copied from the dialog case, so calculation, dialog and preview are all on at once, and the
  // preview must win over both.
  TKeyHookInput preview = dialogEscape;
  preview.PreviewPrinting = true;
  const Case cases[] = {
      {"Escape with no calculation", escape, THookAction::PassOn, false},
      {"Escape during a calculation", calcEscape, THookAction::CancelCalculation, true},
      {"Escape while a dialog shows", dialogEscape, THookAction::PassOn, false},
      {"the wheel is passed on", wheel, THookAction::PassOn, false},
      {"keypad decimal with a point", keypad, THookAction::PassOn, false},
      {"keypad decimal with a comma", commaKeypad, THookAction::KeypadSeparator, false},
      {"Tab in the Diagram", diagramTab, THookAction::DiagramNextInput, true},
      {"Tab in a text box of the Diagram", richTab, THookAction::DiagramTextTab, false},
      {"Enter on a Plot", key(THookKey::Enter, cwPlot), THookAction::PlotCommitEdit, true},
      {"Enter on a Diagram button", runEnter, THookAction::DiagramClickButton, true},
      {"Enter in the Equations window", key(THookKey::Enter, cwEquations), THookAction::PassOn, false},
      {"arrow on a Diagram button", editArrow, THookAction::DiagramMoveButton, true},
      {"Ctrl+Shift arrow ends the rules", ctrlShiftArrow, THookAction::DiagramKey, false},
      {"the preview takes keys even under a dialog", preview, THookAction::SendToPreview, true},
  };
  for (const Case& c : cases) {
    const TKeyHookResult r = CheckMessage(c.in);
    EXPECT_EQ(r.Action, c.action) << c.name;
    EXPECT_EQ(r.Handled, c.handled) << c.name;
  }
  // Copied from the arrow case that moves the button, so adding Ctrl is what turns a move into a
  // resize. Down gives a step of 0 across and 1 in Dy.
  TKeyHookInput grow = editArrow;
  grow.Key = THookKey::Down;
  grow.Ctrl = true;
  const TKeyHookResult r = CheckMessage(grow);
  EXPECT_EQ(r.Action, THookAction::DiagramSizeButton);
  EXPECT_EQ(r.Dx, 0);
  EXPECT_EQ(r.Dy, 1);
}

}  // namespace
}  // namespace ombrel
