// The set-up dialogs of diagram buttons as dialog models: the calculate,
// plot, help and link button dialogs. The Diagram window fills the fields,
// the form shows the controls' state kept here and calls the handlers, and
// the window applies the fields when the dialog ends with OK.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DrawingPrimitives.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// A dialog of these is open (FormCreate sets it, FormDestroy clears it).
extern bool ButtonDialogOpen;

// The place and size boxes of the four dialogs.
struct TBoundsBoxes {
  std::string LeftE, TopE, WidthE, HeightE;
  void Show(int32_t left, int32_t top, int32_t width, int32_t height);
  // Reads the four boxes (blanks trimmed) as whole numbers. An empty or
  // non-numeric box refuses: its name goes to `refused` and the caller beeps
  // and keeps the dialog open with that box focused.
  bool Read(int32_t& left, int32_t& top, int32_t& width, int32_t& height, std::string& refused) const;
};

// "Calculate Button Characteristics".
class TCalcButtonDlg {
 public:
  static constexpr int32_t kHelpContext = 249;
  // The radio buttons' tops in the form; the table list sits 3 pixels above the checked one.
  static constexpr std::array<int32_t, 4> kRadioTops{20, 44, 68, 92};

  // Fields exchanged with the caller.
  std::string Caption;
  int32_t Action = 0;  // 0 Solve, 1 Solve Table, 2 Min/Max, 3 Min/Max Table
  bool ShowBitmap = true;
  bool SkipConfirmations = false;
  int32_t TableChoice = 0;  // 0 the first entry, n the n-th parametric table
  int32_t Left = 50, Top = 100, Width = 75, Height = 25;

  // Controls.
  std::string Edit1;
  std::array<bool, 5> ActionFlags{};
  int32_t CheckedRadio = 0;
  std::vector<std::string> TableIDBox;
  int32_t TableIndex = 0;
  bool TableBoxEnabled = true, TableBoxVisible = false;
  int32_t TableBoxTop = 0;
  bool ShowBitmapB = true, SkipConfirmsCB = false;
  TBoundsBoxes Boxes;
  std::string FocusedBox;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void RadioButtonClick(int32_t tag);
  // mrOK, or mrNone when a box was refused.
  TModalResult OKBtnClick();
  // Resets caption, action and picture; the abort result removes the button.
  TModalResult DeleteBtnClick();
};
constexpr TModalResult mrAbortDelete = static_cast<TModalResult>(3);

// "Show Plot Window Button".
class TDiagPlotButtonDlg {
 public:
  static constexpr int32_t kHelpContext = 246;
  int32_t PlotNumber = -1;  // 1-based; -1 for a new button
  std::string Caption;
  bool ShowBitmap = true;
  int32_t Left = 10, Top = 10, Width = 75, Height = 25;

  std::string Edit1 = "Show plot";
  std::vector<std::string> PlotNameList;
  int32_t PlotIndex = -1;
  bool ShowBitmapB = true;
  bool DeleteVisible = false;
  TBoundsBoxes Boxes{"25", "25", "", ""};
  std::string FocusedBox;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  TModalResult OKBtnClick();
};

// "Help Button Information".
class THelpButtonInfoDlg {
 public:
  static constexpr int32_t kHelpContext = 312;
  std::string Caption;
  std::string HelpTarget;
  bool ShowBitmap = false;
  int32_t Left = 0, Top = 0, Width = 75, Height = 25;

  std::string Edit1 = "Help";
  std::string Edit2;
  bool CheckBox1 = false;
  bool OKEnabled = false;
  TBoundsBoxes Boxes;
  std::string FocusedBox;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void Edit2Change(const std::string& text);
  void BrowseClick();
  TModalResult OKBtnClick();
  TModalResult DeleteBtnClick();
};

// "Link Button Properties".
class TDiagLinkButtonDlg {
 public:
  static constexpr int32_t kHelpContext = 320;
  static constexpr int32_t kPictureCount = 28;
  static constexpr std::array<const char*, 4> kLookupTargets{"*.LKT", "*.TXT", "*.CSV", "*.*"};

  int32_t Tag = -1;
  std::string Caption;
  int32_t Action = -1;
  std::string Target;
  int32_t Picture = 2;
  int32_t Left = 10, Top = 10, Width = 60, Height = 25;

  std::string Edit1;
  // Checked radio button: the action 1..6.
  int32_t CheckedAction = 1;
  bool ChildWindowEnabled = true;
  std::string ExternalEdit, OpenKUVEdit = "*.KUV", DistribEdit = "1", MacroInfoEdit = "*.EMF : Par1, Par2, ....";
  std::vector<std::string> ChildNameList;
  int32_t ChildIndex = -1;
  int32_t LookupIndex = 0;
  // Enabled states of the action controls.
  bool ExternalEnabled = false, BrowseExtEnabled = false, OpenKUVEnabled = false, BrowseKUVEnabled = false,
       DistribEnabled = false, ChildListEnabled = false, MacroEnabled = false, BrowseEMFEnabled = false;
  bool DeleteVisible = false;
  int32_t ImageIndex = 2;
  TBoundsBoxes Boxes;
  std::string FocusedBox;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void ActionClick(int32_t action);
  void LookupFileCBClick(int32_t index);
  // The open dialog of the checked action's browse button.
  void BrowseExtClick();
  TModalResult OKBtnClick();
};

// The forms show the dialogs modally; unset, a dialog answers Cancel.
struct TButtonDialogViews {
  std::function<TModalResult(TCalcButtonDlg&)> calc;
  std::function<TModalResult(TDiagPlotButtonDlg&)> plot;
  std::function<TModalResult(THelpButtonInfoDlg&)> help;
  std::function<TModalResult(TDiagLinkButtonDlg&)> link;
};
extern TButtonDialogViews ButtonDialogViews;

// A dialog's run: created, activated, shown by its form (Cancel without one), destroyed.
template <class TDialog>
TModalResult RunButtonDialog(TDialog& d, const std::function<TModalResult(TDialog&)>& view) {
  d.FormCreate();
  d.FormActivate();
  const TModalResult r = view ? view(d) : mrCancel;
  d.FormDestroy();
  return r;
}

// The place and size fields of a dialog from a button's rectangle.
template <class TDialog>
void ShowButtonBounds(TDialog& d, const TShortRect& r) {
  d.Left = r.Left, d.Top = r.Top;
  d.Width = r.Right - r.Left, d.Height = r.Bottom - r.Top;
}

}  // namespace ombrel
