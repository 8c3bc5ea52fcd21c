/*
 * Holds the behaviour of the dialogs that edit a diagram's calculate, plot, help and link buttons,
 * apart from any widgets. FormActivate copies the button's values into the fields the boxes show,
 * the click methods change those fields, and OKBtnClick checks them and copies them back. The
 * position and size boxes are shared by all four dialogs and are read first, so a refused number
 * returns mrNone before the button's caption or bounds are touched.
 */
#include "diagram/DiagramButtonDialogs.h"

#include <cstdlib>

#include "compiler/SourceReader.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "diagram/DiagramRecords.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "plots/PlotRecords.h"
#include "solver/ParametricRuns.h"
#include "tables/TableStore.h"

namespace ombrel {

// A plain flag, not a count: each dialog sets it on creation and clears it on destruction, so with
// two open at once the first one destroyed would clear it for both.
bool ButtonDialogOpen = false;
TButtonDialogViews ButtonDialogViews;

namespace {

// A box of a 4-digit mask: digits only once trimmed.
bool ReadWholeBox(const std::string& box, int32_t& value) {
  const std::string t = Trim(box);
  // Nine digits at most keep the number within int32_t, as 999999999 still fits. A sign is refused
  // like any other character that is not a digit.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  value = std::atoi(t.c_str());
  return true;
}

}  // namespace

void TBoundsBoxes::Show(int32_t left, int32_t top, int32_t width, int32_t height) {
  LeftE = std::to_string(left);
  TopE = std::to_string(top);
  WidthE = std::to_string(width);
  HeightE = std::to_string(height);
}

// All or nothing: the numbers go into locals first, and the caller's four values change only when
// every box is good. Otherwise refused names the first bad box, in the order left, top, width,
// height.
bool TBoundsBoxes::Read(int32_t& left, int32_t& top, int32_t& width, int32_t& height, std::string& refused) const {
  int32_t l = 0, t = 0, w = 0, h = 0;
  refused.clear();
  if (!ReadWholeBox(LeftE, l)) refused = "Left";
  else if (!ReadWholeBox(TopE, t)) refused = "Top";
  else if (!ReadWholeBox(WidthE, w)) refused = "Width";
  else if (!ReadWholeBox(HeightE, h)) refused = "Height";
  if (!refused.empty()) {
    Platform().Beep();
    return false;
  }
  left = l, top = t, width = w, height = h;
  return true;
}

// The calculate button dialog.

void TCalcButtonDlg::FormCreate() { ButtonDialogOpen = true; }
void TCalcButtonDlg::FormDestroy() { ButtonDialogOpen = false; }

void TCalcButtonDlg::FormActivate() {
  Boxes.Show(Left, Top, Width, Height);
  ShowBitmapB = ShowBitmap;
  SkipConfirmsCB = SkipConfirmations;
  Edit1 = Caption;
  ActionFlags.fill(false);
  // An action outside 0 to 3 is shown as action 0.
  const int32_t action = Action >= 0 && Action <= 3 ? Action : 0;
  ActionFlags[static_cast<size_t>(action)] = true;
  TableIDBox.clear();
  TTableWindow* window = ParametricWindow();
  if (window && window->TableCount() > 0) {
    // The entry for all tables takes index 0, so table t stands at index t; the window's tab index
    // is raised by one below for the same reason.
    TableIDBox.push_back("All Parametric Tables");
    for (int32_t t = 1; t <= window->TableCount(); ++t) TableIDBox.push_back(window->TableCaption(t));
    TableIndex = window->TabIndex + 1;
  } else {
    TableIDBox.push_back("No Parametric Table");
    TableIndex = 0;
  }
  if (TableIndex < 0 || TableIndex >= static_cast<int32_t>(TableIDBox.size())) TableIndex = 0;
  // A single table makes two entries that mean the same, so the choice opens only from two tables
  // up.
  TableBoxEnabled = TableIDBox.size() > 2;
  // Comes last to set the checked radio and to place and show or hide the table box for the
  // starting action.
  RadioButtonClick(action);
}

void TCalcButtonDlg::RadioButtonClick(int32_t tag) {
  if (tag < 0 || tag > 3) return;
  ActionFlags.fill(false);
  ActionFlags[static_cast<size_t>(tag)] = true;
  CheckedRadio = tag;
  // Only actions 1 and 3 use a table; the box moves level with the radio button that was chosen.
  TableBoxVisible = tag == 1 || tag == 3;
  TableBoxTop = kRadioTops[static_cast<size_t>(tag)] - 3;
}

TModalResult TCalcButtonDlg::OKBtnClick() {
  int32_t l, t, w, h;
  if (!Boxes.Read(l, t, w, h, FocusedBox)) return mrNone;
  Caption = CutTo(Edit1, 255);
  ShowBitmap = ShowBitmapB;
  SkipConfirmations = SkipConfirmsCB;
  TableChoice = TableIndex;
  Left = l, Top = t, Width = w, Height = h;
  // Searches from the highest flag down, so the highest wins if several are set; with none set,
  // Action keeps its value.
  for (int32_t k = static_cast<int32_t>(ActionFlags.size()) - 1; k >= 0; --k)
    if (ActionFlags[static_cast<size_t>(k)]) {
      Action = k;
      break;
    }
  return mrOK;
}

TModalResult TCalcButtonDlg::DeleteBtnClick() {
  // The fields go back to their defaults, and the result mrAbortDelete tells the caller that
  // deletion was chosen. The bounds are left alone.
  Caption = "Calculate";
  Action = 0;
  ShowBitmap = false;
  return mrAbortDelete;
}

// The plot button dialog.

void TDiagPlotButtonDlg::FormCreate() { ButtonDialogOpen = true; }
void TDiagPlotButtonDlg::FormDestroy() { ButtonDialogOpen = false; }

void TDiagPlotButtonDlg::FormActivate() {
  ShowBitmapB = ShowBitmap;
  // Entries are numbered from 1 before the title; an empty slot in PlotList still gets its number,
  // so list positions and plot numbers stay in step.
  PlotNameList.clear();
  for (size_t n = 0; n < PlotList.size(); ++n)
    PlotNameList.push_back(std::to_string(n + 1) + ". " + (PlotList[n] ? PlotList[n]->Title : std::string()));
  Boxes.Show(Left, Top, Width, Height);
  const int32_t count = static_cast<int32_t>(PlotNameList.size());
  // PlotNumber counts from 1. A number outside the list is treated as a button without a plot: it
  // gets a default caption and no Delete, and the first plot is preselected if there is one.
  if (PlotNumber >= 1 && PlotNumber <= count) {
    DeleteVisible = true;
    Edit1 = Caption;
    PlotIndex = PlotNumber - 1;
  } else {
    DeleteVisible = false;
    Edit1 = "Show plot";
    PlotIndex = count > 0 ? 0 : -1;
  }
}

TModalResult TDiagPlotButtonDlg::OKBtnClick() {
  int32_t l, t, w, h;
  if (!Boxes.Read(l, t, w, h, FocusedBox)) return mrNone;
  Caption = CutTo(Edit1, 255);
  ShowBitmap = ShowBitmapB;
  ModelSaved = false;
  // With no plots the index is -1, which gives 0, the value FormActivate takes as no plot.
  PlotNumber = PlotIndex + 1;
  Left = l, Top = t, Width = w, Height = h;
  return mrOK;
}

// The help button dialog.

void THelpButtonInfoDlg::FormCreate() { ButtonDialogOpen = true; }
void THelpButtonInfoDlg::FormDestroy() { ButtonDialogOpen = false; }

void THelpButtonInfoDlg::FormActivate() {
  Boxes.Show(Left, Top, Width, Height);
  Edit1 = Caption;
  Edit2 = HelpTarget;
  OKEnabled = !Edit2.empty();
  CheckBox1 = ShowBitmap;
}

void THelpButtonInfoDlg::Edit2Change(const std::string& text) {
  Edit2 = text;
  OKEnabled = !Edit2.empty();
}

void THelpButtonInfoDlg::BrowseClick() {
  TFileDialogRec d;
  d.Title = "Browse for help file";
  d.DefaultExt = "hlp";
  d.Filter = "Help files (*.hlp)|*.hlp|Text files (*.txt)|*.txt|HTML files (*.htm)|*.htm|All files (*.*)|*.*";
  d.FileMustExist = true;
  if (!FileDialogs().Run(d)) return;
  // Goes through Edit2Change so that OKEnabled follows the new text.
  Edit2Change(CutTo(d.FileName, 255));
  AddSearchFolderOf(d.FileName);
}

TModalResult THelpButtonInfoDlg::OKBtnClick() {
  // An empty help target is refused before the boxes are read, so FocusedBox keeps its former
  // value.
  if (!OKEnabled) return mrNone;
  int32_t l, t, w, h;
  if (!Boxes.Read(l, t, w, h, FocusedBox)) return mrNone;
  Caption = CutTo(Edit1, 255);
  HelpTarget = CutTo(Edit2, 255);
  ShowBitmap = CheckBox1;
  Left = l, Top = t, Width = w, Height = h;
  return mrOK;
}

TModalResult THelpButtonInfoDlg::DeleteBtnClick() {
  // Both texts end up empty although the result is mrOK. OKBtnClick insists on a target, so the
  // empty one sets a deletion apart from an ordinary OK.
  Caption.clear();
  HelpTarget.clear();
  return mrOK;
}

// The link button dialog.

void TDiagLinkButtonDlg::FormCreate() { ButtonDialogOpen = true; }
void TDiagLinkButtonDlg::FormDestroy() { ButtonDialogOpen = false; }

void TDiagLinkButtonDlg::FormActivate() {
  Boxes.Show(Left, Top, Width, Height);
  LookupIndex = 0;
  ChildNameList.clear();
  for (size_t n = 0; n < Diagram.HotAreas.size(); ++n)
    ChildNameList.push_back(Diagram.HotAreas[n].Name + " " + std::to_string(n + 1));
  ChildIndex = ChildNameList.empty() ? -1 : 0;
  ChildWindowEnabled = !ChildNameList.empty();
  // An action outside 0 to 10 marks a button not yet set up: it starts with action 1 and a default
  // caption, and Delete is hidden.
  if (Action < 0 || Action > 10) {
    DeleteVisible = false;
    Action = 1;
    ActionClick(1);
    Edit1 = "Link";
  } else {
    BrowseEMFEnabled = false;
    switch (Action) {
      case laDocument: ExternalEdit = Target; break;
      case laModelFile: OpenKUVEdit = Target; break;
      case laDistributedModel: DistribEdit = Target; break;
      case laChildWindow: {
        // The target holds the hot area's number as text, counted from 1: "3" selects index 2.
        // Text that is no number reads as 0 and leaves the first entry selected.
        const int32_t n = std::atoi(Target.c_str());
        if (n >= 1 && n <= static_cast<int32_t>(ChildNameList.size())) ChildIndex = n - 1;
        break;
      }
      case laMacroFile: MacroInfoEdit = Target; break;
      case laLookupFile:
        // A target that matches none of the known lookup texts stays at the first one.
        LookupIndex = 0;
        for (size_t k = 0; k < kLookupTargets.size(); ++k)
          if (Target == kLookupTargets[k]) LookupIndex = static_cast<int32_t>(k);
        break;
      default: break;
    }
    // A child-window link with no hot area left falls back to the first action.
    ActionClick(Action == laChildWindow && !ChildWindowEnabled ? laDocument : Action);
    if (Action == laMacroFile) BrowseEMFEnabled = true;
    DeleteVisible = true;
    Edit1 = Caption;
  }
  ImageIndex = Picture >= 0 && Picture < kPictureCount ? Picture : 0;
}

// Makes the action current and enables just the controls that belong to it. An unknown action, or
// a child window when there are no hot areas, is ignored and the earlier choice stands.
void TDiagLinkButtonDlg::ActionClick(int32_t action) {
  if (action < laDocument || action > laLookupFile) return;
  if (action == laChildWindow && !ChildWindowEnabled) return;
  CheckedAction = action;
  Action = action;
  ExternalEnabled = BrowseExtEnabled = action == laDocument;
  OpenKUVEnabled = action == laModelFile || action == laLookupFile;
  BrowseKUVEnabled = action == laModelFile;
  DistribEnabled = action == laDistributedModel;
  ChildListEnabled = action == laChildWindow;
  MacroEnabled = BrowseEMFEnabled = action == laMacroFile;
}

void TDiagLinkButtonDlg::LookupFileCBClick(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(kLookupTargets.size())) LookupIndex = index;
  ActionClick(laLookupFile);
}

void TDiagLinkButtonDlg::BrowseExtClick() {
  TFileDialogRec d;
  switch (CheckedAction) {
    case laDocument: d.DefaultExt = "EXE", d.Filter = "Applications (.EXE)|*.EXE|All files (*.*)|*.*"; break;
    case laModelFile: d.DefaultExt = "KUV", d.Filter = "KUV files (.KUV)|*.KUV"; break;
    case laMacroFile: d.DefaultExt = "EMF", d.Filter = "KUV Macro files (.EMF)|*.EMF"; break;
    case laLookupFile:
      d.DefaultExt = "LKT", d.Filter = "Lookup files (.LKT)|*.LKT|Lookup files (*.TXT)|*.TXT|Lookup files (*.CSV)|*.CSV";
      break;
    // The other actions have no file to browse for.
    default: return;
  }
  if (!FileDialogs().Run(d)) return;
  // Takes the full name, before it is cut to 255 characters for the box.
  AddSearchFolderOf(d.FileName);
  const std::string name = CutTo(d.FileName, 255);
  if (CheckedAction == laDocument) ExternalEdit = name;
  else if (CheckedAction == laModelFile) OpenKUVEdit = name;
  else if (CheckedAction == laMacroFile) MacroInfoEdit = name;
}

TModalResult TDiagLinkButtonDlg::OKBtnClick() {
  int32_t l, t, w, h;
  if (!Boxes.Read(l, t, w, h, FocusedBox)) return mrNone;
  Caption = CutTo(Edit1, 255);
  Action = CheckedAction;
  switch (Action) {
    case laDocument: Target = ExternalEdit; break;
    case laModelFile: Target = OpenKUVEdit; break;
    case laDistributedModel: Target = DistribEdit; break;
    // Stored counted from 1, as FormActivate reads it back: index 2 becomes "3".
    case laChildWindow: Target = std::to_string(ChildIndex + 1); break;
    case laMacroFile: Target = MacroInfoEdit; break;
    // LookupIndex is a valid index here, since FormActivate and LookupFileCBClick store only
    // positions inside kLookupTargets.
    case laLookupFile: Target = kLookupTargets[static_cast<size_t>(LookupIndex)]; break;
    default: break;
  }
  Target = CutTo(Target, 255);
  Picture = ImageIndex;
  Left = l, Top = t, Width = w, Height = h;
  return mrOK;
}

}  // namespace ombrel
