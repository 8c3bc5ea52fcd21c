// The tab information dialog (TTabInfoDlg), engine side: the title, position,
// colour and description of a table's or plot's tab, a plot's animation, and
// the buttons that duplicate, delete or save it as a picture. The window that
// opens it fills it and applies the result; the form (tables/forms) mirrors it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tables/TableRecords.h"
#include "tables/TableStore.h"

namespace ombrel {

// The dialog's results besides OK and Cancel.
constexpr int32_t kTabInfoSaved = 3;
constexpr int32_t kTabInfoDuplicate = 4;
constexpr int32_t kTabInfoDelete = 6;

class TTabInfoDlg {
 public:
  // Set by the opener.
  bool IsPlot = false;
  uint8_t AnimationState = 0;   // 0 none, 1 animated, 2 in a loop
  std::string PictureFileName;  // (255)
  int32_t SpeedPosition = 20;   // 1 slow .. 100 fast
  bool ThreeDPlot = false;      // the plot's first curve is a 3-D plot
  std::string Caption;
  std::string TitleEdit;
  int32_t SpinPos = 1;
  int32_t SpinPosMax = 1;
  bool SpinPosEnabled = true;
  int32_t FillColor = kButtonFaceColour;
  std::string DescriptionEdit;  // (255)
  bool doPrintCB = false;

  // Set by the handlers.
  std::string doPrintCaption;
  bool AnimationVisible = false;
  std::string AnimationCaption = "[ ] Animation";
  int32_t AnimationInterval = 20;
  bool LoopCB = false;
  bool SaveVisible = true;
  bool DeleteAtSaveSlot = false;  // a table's Delete takes the place of the hidden Save
  int32_t TitleColor = kButtonFaceColour;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  // The colour chosen in the colour dialog.
  void FillColorChosen(int32_t colour);
  void AnimationClick();
  void AnimationIntervalChange(int32_t position);
  TModalResult OKBtnClick();
  // Discards the compiled model; the opener deletes the table or plot.
  int32_t DeleteClick();
  // Plots: the picture-save dialog, then the picture; kTabInfoSaved whether
  // or not a file was written. Tables: a beep, and the dialog stays (0).
  int32_t SaveBtnClick();

 private:
  void ShowAnimationState();
};

// The picture-save dialog for `pictureFileName`: the picture filters, the
// colour box (101) and the resolution list (201) on the panel below, set from
// the picture settings. Its folder is `defaultFolder` for a bare name.
TFileDialogRec PlotSaveDialog(const std::string& pictureFileName, const std::string& defaultFolder);

class TTableGrid;
// The table window's right click on tab `index` (from 0): the tab is made
// current and its dialog, run by `run` (the form; nullptr: nothing is shown),
// renames, describes, colours or moves it, duplicates or deletes the table.
void TableTabInformation(TTableGrid& grid, int32_t index, int32_t (*run)(TTabInfoDlg& dialog));
// Moves table `from` of the window to place `to` (both from 1), with its tab.
void MoveTable(TTableWindow& window, int32_t from, int32_t to);

// What a plot's Save needs of the Plot window; with nothing set Save beeps.
struct TTabInfoLinks {
  // Writes the current plot to `path`, a picture by `extension` (".jpg",
  // ".bmp", anything else a metafile), or its animation frame by frame.
  bool (*savePicture)(const std::string& path, const std::string& extension, bool animated) = nullptr;
};
extern TTabInfoLinks TabInfoLinks;

}  // namespace ombrel
