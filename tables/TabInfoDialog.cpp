/*
 * Runs the tab information dialog for plots and tables and carries out what was chosen there. The
 * dialog object holds plain fields and returns a result code; TableTabInformation fills these
 * fields from the current table, hands the dialog to a callback that shows it, and then applies,
 * duplicates or deletes according to the code. Until OK, edits to title, description, colour and
 * position live in the dialog alone. Saving a plot picture goes through a file dialog and a hook,
 * with the plot preferences changed for the length of that call.
 */
#include "tables/TabInfoDialog.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"
#include "tables/TableEditing.h"
#include "tables/TableGrid.h"

namespace ombrel {

// The savePicture hook may be empty; SaveBtnClick tests it and beeps instead of saving.
TTabInfoLinks TabInfoLinks;

namespace {

constexpr int32_t kColourBoxId = 101;
constexpr int32_t kResolutionListId = 201;
constexpr const char* kPictureFilter =
    "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|Picture (enhanced metafile) (*.emf)|*.emf|Picture (*.wmf)|*.wmf";

std::string LowerExtension(const std::string& path) {
  std::string e = FileExtension(path);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can give for letters outside ASCII.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

}  // namespace

// DialogShowing stays set until FormDestroy, so the two calls have to be paired.
void TTabInfoDlg::FormCreate() { DialogShowing = true; }

void TTabInfoDlg::FormDestroy() { DialogShowing = false; }

void TTabInfoDlg::ShowAnimationState() {
  AnimationCaption = AnimationState != 0 ? "[X] Animation" : "[ ] Animation";
}

void TTabInfoDlg::FormActivate() {
  if (IsPlot) {
    doPrintCaption = "Print Description when printing plot";
    AnimationVisible = !ThreeDPlot && !DistributableMode;
    if (AnimationVisible) {
      // The states are 0 for off, 1 for on without looping and 2 for looping; a larger value is
      // treated as off. LoopCB is derived from the state here, and later the state from LoopCB.
      if (AnimationState > 2) AnimationState = 0;
      LoopCB = AnimationState == 2;
      AnimationInterval = std::clamp(SpeedPosition, 1, 100);
      ShowAnimationState();
    } else {
      AnimationState = 0;
    }
  } else {
    AnimationVisible = false;
    doPrintCaption = "Print Description when printing table";
    SaveVisible = false;
    DeleteAtSaveSlot = true;
  }
  // Set for plots and tables alike, so the title shows the tab's colour before a new one is
  // chosen.
  TitleColor = FillColor;
}

void TTabInfoDlg::FillColorChosen(int32_t colour) { FillColor = TitleColor = colour; }

void TTabInfoDlg::AnimationClick() {
  AnimationState = AnimationState != 0 ? 0 : (LoopCB ? 2 : 1);
  ShowAnimationState();
}

void TTabInfoDlg::AnimationIntervalChange(int32_t position) {
  AnimationInterval = position;
  // Moving the speed control also switches the animation on if it was off.
  AnimationState = LoopCB ? 2 : 1;
  ShowAnimationState();
  SpeedPosition = position;
}

TModalResult TTabInfoDlg::OKBtnClick() {
  // The loop box may have changed since the state was last set: state 1 with the box now ticked
  // leaves as 2, while 0 stays off.
  if (AnimationState != 0) AnimationState = LoopCB ? 2 : 1;
  return mrOK;
}

// Nothing is deleted here. The returned code makes TableTabInformation do it once the dialog has
// closed.
int32_t TTabInfoDlg::DeleteClick() {
  ClearCompiledEquations();
  ModelSaved = false;
  return kTabInfoDelete;
}

TFileDialogRec PlotSaveDialog(const std::string& pictureFileName, const std::string& defaultFolder) {
  TFileDialogRec d;
  d.Save = true;
  d.Title = "Save Plot as";
  d.Filter = kPictureFilter;
  d.DefaultExt = "bmp";
  d.OverwritePrompt = true;
  d.PathMustExist = true;
  std::string name;
  // Quotes and colons cannot stand in a Windows file name, and a suggested name may come from a
  // title. A quote is dropped and a colon becomes a blank, so "Run:2" turns into "Run 2".
  for (char c : pictureFileName) {
    if (c == '"') continue;
    name += c == ':' ? ' ' : c;
  }
  const std::string extension = LowerExtension(name);
  // The index counts from 1 in the order of kPictureFilter. "Fig.jpg" selects entry 2 and, with
  // the extension cut off below, is offered as "Fig".
  d.FilterIndex = extension == ".bmp" ? 1 : extension == ".jpg" ? 2 : 3;
  if (!extension.empty()) name.resize(name.size() - extension.size());
  d.FileName = name;
  if (!HasFolderPart(name)) d.InitialDir = defaultFolder;
  d.PanelWidth = 260;
  d.PanelHeight = 30;
  TDialogCheckBoxRec colour;
  colour.Id = kColourBoxId;
  colour.Caption = "Save Plot in Color";
  colour.X = 6, colour.Y = 11, colour.Width = 200, colour.Height = 23;
  colour.Checked = Preferences.PlotCopyInColor != 0;
  d.CheckBoxes.push_back(colour);
  TDialogListRec resolution;
  resolution.Id = kResolutionListId;
  resolution.Label = "Resolution:";
  resolution.LabelX = 6, resolution.LabelY = 1, resolution.LabelWidth = 50, resolution.LabelHeight = 12;
  resolution.Items = {"Default", "100 dpi", "300 dpi", "600 dpi", "1200 dpi"};
  // The preference is used as an index into the five items above, so a value of 7 is shown as the
  // last, 1200 dpi.
  resolution.ItemIndex = std::clamp<int32_t>(Preferences.PlotCopyResolution, 0, 4);
  resolution.X = 54, resolution.Y = 0, resolution.Width = 50, resolution.Height = 45;
  d.Lists.push_back(resolution);
  return d;
}

int32_t TTabInfoDlg::SaveBtnClick() {
  if (!IsPlot) {
    ThrottledBeep();
    return 0;
  }
  TFileDialogRec d = PlotSaveDialog(PictureFileName, PreferenceFolders.empty() ? "" : PreferenceFolders[0]);
  if (FileDialogs().Run(d)) {
    // The choices apply to this one file; the settings come back after it.
    const uint8_t inColour = Preferences.PlotCopyInColor;
    const int16_t resolution = Preferences.PlotCopyResolution;
    // CheckBoxes[0] and Lists[0] rely on the order in which PlotSaveDialog adds its controls. The
    // hook gets no colour or resolution argument, so the preferences have to be set before it is
    // called.
    Preferences.PlotCopyInColor = d.CheckBoxes[0].Checked ? 1 : 0;
    Preferences.PlotCopyResolution = static_cast<int16_t>(d.Lists[0].ItemIndex);
    PictureFileName = d.FileName;
    const size_t slash = d.FileName.find_last_of("/\\");
    if (slash != std::string::npos) AddSearchFolder(d.FileName.substr(0, slash));
    if (TabInfoLinks.savePicture) {
      TabInfoLinks.savePicture(d.FileName, LowerExtension(d.FileName), AnimationState != 0);
    } else {
      ThrottledBeep();
    }
    Preferences.PlotCopyInColor = inColour;
    Preferences.PlotCopyResolution = resolution;
  }
  return kTabInfoSaved;
}

void MoveTable(TTableWindow& window, int32_t from, int32_t to) {
  TTableList* list = window.Tables();
  const int32_t count = window.TableCount();
  // An unchanged position ends here, so pressing OK without moving the tab does not renumber
  // anything.
  if (!list || from < 1 || from > count || to < 1 || to > count || from == to) return;
  window.MultipleTableRefresh();
  const auto first = list->begin();
  if (from < to) {
    // With tables A B C D, moving 1 to 3 gives B C A D; the other branch, moving 3 to 1, gives C A
    // B D. The tables in between keep their order.
    std::rotate(first + (from - 1), first + from, first + to);
  } else {
    std::rotate(first + (to - 1), first + (from - 1), first + from);
  }
  // Number has to equal the place in the list, counted from 1, whereas TabIndex below counts from
  // 0.
  for (int32_t i = 0; i < count; ++i) (*list)[static_cast<size_t>(i)]->Number = i + 1;
  window.CurrentTable = to;
  window.TabIndex = to - 1;
  ForgetLookupEquationTexts();
}

void TableTabInformation(TTableGrid& grid, int32_t index, int32_t (*run)(TTabInfoDlg& dialog)) {
  TTableWindow* w = grid.Window();
  if (!w || !run) return;
  if (w->TableCount() > 0 && index != w->TabIndex) {
    w->SelectTab(index);
    // A pending edit that does not convert keeps the old tab.
    if (w->TabIndex != index) return;
    grid.Sync();
  }
  // Taken after the tab switch, since the record fetched earlier would belong to the previous tab.
  // It may be null, and then only the name can be edited.
  TTableRec* record = w->CurrentRecord();
  w->Name = w->TableCaption(0);
  TTabInfoDlg d;
  // Takes the first word of the kind name with its blank. In a name without a blank, find gives
  // npos, adding 1 wraps to 0 and the word is left out.
  d.Caption = "Information for " + GetTableKindName(w->Kind).substr(0, GetTableKindName(w->Kind).find(' ') + 1) +
              "Table " + std::to_string(std::max(w->TabIndex, 0) + 1);
  d.TitleEdit = w->Name;
  if (record) {
    d.DescriptionEdit = record->Description;
    d.SpinPos = w->TabIndex + 1;
    d.SpinPosMax = w->TableCount();
    d.SpinPosEnabled = w->TableCount() > 1;
    d.doPrintCB = record->PrintDescription != 0;
    d.FillColor = record->TabColour;
  } else {
    d.SpinPosEnabled = false;
  }
  d.FormCreate();
  d.FormActivate();
  const int32_t result = run(d);
  d.FormDestroy();
  if (result == mrOK) {
    ModelSaved = false;
    w->Name = d.TitleEdit;
    if (record) {
      record->Description = CutTo(d.DescriptionEdit, 255);
      record->PrintDescription = d.doPrintCB ? 1 : 0;
      record->TabColour = d.FillColor;
      w->MultipleTableRefresh();
      // The edits are stored before the move, while CurrentTable still refers to the edited table.
      MoveTable(*w, w->CurrentTable, d.SpinPos);
    }
  } else if (result == kTabInfoDuplicate) {
    DuplicateTable(grid);
  } else if (result == kTabInfoDelete) {
    DeleteCurrentTable(grid);
    // Returns without the refresh below, so w is not used again after the deletion.
    return;
  }
  if (TableWindow(grid.Kind) == w) {
    grid.Sync();
    grid.Repaint();
  }
}

}  // namespace ombrel
