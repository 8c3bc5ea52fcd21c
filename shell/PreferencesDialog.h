// The Preferences dialog (TPreferencesDlg), engine side: every control as a
// plain field and every handler, working directly on the program-wide
// settings. The window shows these fields and calls the handlers; a test or
// an unattended run sets the fields and calls them the same way.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// The pages in tab order.
enum TPreferencesPage : int32_t {
  ppUnitSystem = 0,
  ppStopCrit = 1,
  ppIntegration = 2,
  ppOptions = 3,
  ppGeneral = 4,
  ppEquations = 5,
  ppPrinter = 6,
  ppPlots = 7,
  ppComplex = 8,
  ppDirectories = 9,
};
constexpr int32_t kPreferencesPageCount = 10;
extern const std::array<const char*, kPreferencesPageCount> kPreferencesPageNames;
// The help context of a page; 41, the dialog's own, outside 0..9.
int32_t PreferencesPageHelpContext(int32_t tabIndex);

// What OK does to the windows above the engine; an empty entry is what an
// unattended run does without that window.
class TPreferencesDlg;

struct TPreferencesDialogLinks {
  // TSolutionForm.ResetDisplay on the Solution and the Residuals windows.
  void (*resetResultDisplays)() = nullptr;
  // The window of a slot is redrawn whole (Formatted Equations, Diagram, Plot, Equations).
  void (*invalidateWindow)(int32_t slot) = nullptr;
  // The table window of a slot takes the table fonts and is repainted.
  void (*setTableFont)(int32_t slot) = nullptr;
  // TEquationForm.SetFontInfo.
  void (*setEquationsFontInfo)() = nullptr;
  // The main window's auto-save timer: on with that interval, or off.
  void (*setAutoSaveTimer)(bool enabled, int32_t intervalMs) = nullptr;
  // The main tool bar shown or hidden.
  void (*setSpeedbarVisible)(bool visible) = nullptr;
  // Shows the dialog modally (FormActivate when it appears) and gives its
  // result; without it the dialog closes with Cancel at once.
  std::function<TModalResult(TPreferencesDlg&)> showModal;
};
extern TPreferencesDialogLinks PreferencesDialogLinks;

class TPreferencesDlg {
 public:
  struct TButtonRec {  // radio buttons and check boxes
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    std::string Caption;
    int32_t Left = 0, Top = 0;  // pixels at PixelsPerInch, where the layout moves it
  };
  struct TEditRec {
    std::string Text;
    bool Enabled = true;
    bool Selected = false;  // the text is selected after a refusal
  };
  struct TSpinEditRec {  // its value is always within its range
    int32_t Value = 0;
    int32_t MinValue = 0, MaxValue = 0;
    bool Enabled = true;
    void SetValue(int64_t v);
  };
  struct TSpinButtonRec {
    int32_t Tag = 0;
  };
  // The copies taken at creation, in their stored order.
  struct TSavedSettings {
    TPreferencesRec Preferences;
    TPreferencesRec StoredPreferences;
    TUnitSettingsRec DefaultUnitSettings;
    TUnitSettingsRec UnitSettings;
    TStopCriteriaRec StopCriteria;
    TStopCriteriaRec DefaultStopCriteria;
    TDefaultVarInfoTable DefaultVarInfoTable;
  };

  // The screen's pixels per inch (the window sets it before FormActivate).
  int32_t PixelsPerInch = 96;
  std::string Caption = "Preferences";
  int32_t HelpContext = 41;
  int32_t TabIndex = 0;   // the tab set's selection
  int32_t PageIndex = 0;  // the notebook page shown
  TModalResult ModalResult = mrNone;
  // The control that has the focus after a refused entry (its field name).
  std::string Focus;

  TSavedSettings SavedSettings;
  bool LoadUsed = false;
  bool EquationsDisplayChanged = false;

  // Unit System.
  TButtonRec SIbutton, EngButton, CFbutton, KRbutton, JouleButton, kJButton, DegButton, Radiansbutton;
  TButtonRec kPbutton, baratmbutton, PaButton, MPaButton, MassButton, MolarButton;
  bool EnergyBoxVisible = true;
  // Stop Crit.
  TEditRec Iters, RelResid, ChgVars, Elapsed;
  // Integration.
  TButtonRec FixedRB, VariableRB, UseRichardsonCB;
  TSpinEditRec FixedEdit{10, 10, 99999}, IntervalEdit{1, 1, 100}, MinEdit{5, 5, 99999}, MaxEdit{50, 50, 99999};
  bool VariableInfoGBVisible = true;
  TEditRec HalveEdit{"1e-4"}, DoubleEdit{"1e-6"};
  // Options.
  TButtonRec AllowEqualB, HideSolutionB, TableSumRowB, UseArrayWindowB, WarningsB, FileListBox, SpeedbarCB;
  TButtonRec AutosaveCB, ResUnitsCB, ConvergenceCB;
  TSpinEditRec MinuteEd{0, 0, 999};
  // General (combo boxes by item index, -1 for none).
  int32_t SFontBox = 0, SizeSBox = 0;
  TButtonRec subscriptsB;
  int32_t CalculatedTableColorBox = 0, CalculatedTableStyleBox = 0;
  int32_t EnteredTableColorBox = 0, EnteredTableStyleBox = 0;
  int32_t KeyVarColorBox = 0, KeyVarStyleBox = 0;
  // Equations.
  TButtonRec WordwrapB, ShowLineBreakB, UniformcaseB;
  int32_t FuncNamesBox = 0, KeywordBox = 0;
  int32_t CommentColorBox1 = 0, CommentStyleBox1 = 0, CommentColorBox2 = 0, CommentStyleBox2 = 0;
  TEditRec TabStopsEdit;
  std::string TabWidthUnits = "in";
  // Printer.
  int32_t PFontBox = 0, SizePBox = 0, PSpacingBox = 0, PCommentsBox1 = 0, PCommentsBox2 = 0;
  int32_t PCalcHiliteTableBox = 0, PEnteredHiliteTableBox = 0;
  TButtonRec PrintIndentEqnsCB;
  // Plots.
  int32_t PlotFontBox = 0;
  TEditRec PlotFontSize, PWidth, PHeight;
  TSpinButtonRec SpinSize, SpinWidth, SpinHeight, SpinMajor, SpinMinor, SpinResolution;
  TButtonRec BoldBox, ItalicBox, GridCheckBox, BorderThin, BorderThick, ColorCB;
  TButtonRec PictureRB, BitmapRB, BothRB;
  int32_t GridColorBox = 0;
  std::string WidthUnits = "in", HeightUnits = "in";
  // Complex.
  TButtonRec doComplexBox, ibutton, jbutton;
  // Directories.
  TEditRec DefaultFileDirEdit, UserlibDirEdit, MacroFolderEdit;
  // The panel.
  TButtonRec Store, LoadButton;

  TPreferencesDlg();

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void TabSetClick();

  // OK with `fromButton` false is Store's call: the default folder stays.
  TModalResult OKBtnClick(bool fromButton = true);
  void CancelBtnClick();
  TModalResult StoreClick();
  void LoadButtonClick();

  void SIbuttonClick();
  void EngButtonClick();
  void CFbuttonClick();
  void KRbuttonClick();
  void JouleButtonClick();
  void kJButtonClick();
  void DegButtonClick();
  void RadiansbuttonClick();
  void kPbuttonClick();
  void baratmbuttonClick();
  void PaButtonClick();
  void MPaButtonClick();
  void MassButtonClick();
  void MolarButtonClick();
  void FixSIEng();

  void FixedRBClick();
  void VariableRBClick();
  void MinuteEdExit();

  void WordwrapBClick();
  void ShowLineBreakBClick();
  void UniformcaseBClick();
  void SFontBoxChange();

  void UpdateSize();
  // Leaving the field for the control named `next` ("CancelBtn" closes with
  // Cancel unchecked); false when the entry is refused.
  bool PWidthExit(const std::string& next);
  bool PHeightExit(const std::string& next);
  bool PlotFontSizeExit(const std::string& next);
  void SpinWidthUpClick() { StepSpin(SpinWidth, 1, 50, 32000); UpdateSize(); }
  void SpinWidthDownClick() { StepSpin(SpinWidth, -1, 50, 32000); UpdateSize(); }
  void SpinHeightUpClick() { StepSpin(SpinHeight, 1, 50, 32000); UpdateSize(); }
  void SpinHeightDownClick() { StepSpin(SpinHeight, -1, 50, 32000); UpdateSize(); }
  void SpinSizeUpClick();
  void SpinSizeDownClick();
  void SpinMajorUpClick() { StepSpin(SpinMajor, 1, -10, 10); }
  void SpinMajorDownClick() { StepSpin(SpinMajor, -1, -10, 10); }
  void SpinMinorUpClick() { StepSpin(SpinMinor, 1, -10, 10); }
  void SpinMinorDownClick() { StepSpin(SpinMinor, -1, -10, 10); }
  void SpinResolutionUpClick() { StepSpin(SpinResolution, 1, 0, 4); }
  void SpinResolutionDownClick() { StepSpin(SpinResolution, -1, 0, 4); }
  // The text the resolution box paints for its tag.
  std::string PaintResolutionText() const;

  void Browse1Click();
  void Browse2Click();
  void Browse3Click();

 private:
  // What Load and OK replace beyond SavedSettings, put back by Cancel.
  struct TRestore {
    TIntegrationSettingsRec IntegrationSettings;
    std::vector<std::string> PreferenceFolders, RecentFiles, SearchFolders, DefaultUnitsList;
    std::string PreferencesFileName, DefaultFolder, DefaultUnitsFile, UserName;
    char ImaginaryUnitLetter = 'i';
    uint8_t MainComplexMode = 0;
  };

  void CheckPressureButton(uint8_t unit);
  // Checks the button of a pressure unit alone and sets the unit.
  void PressureClick(uint8_t unit);
  void Refuse(TEditRec& edit, const char* name, int32_t page);
  bool ExitCancels(const std::string& next);
  // A plot length left for `next`: its pixels into the spin button's tag.
  bool LengthExit(TEditRec& edit, TSpinButtonRec& spin, const char* name, const std::string& next);
  void ParseTabStops();
  void ApplySumRow();
  void TakeDefaultFolder();
  static void StepSpin(TSpinButtonRec& spin, int32_t step, int32_t lower, int32_t upper);
  std::string LengthText(int32_t pixels) const;
  bool LengthPixels(const std::string& text, int32_t& pixels) const;
  bool English() const;

  TRestore restore_;
  bool settingsTouched_ = false;
};

// The stop criteria as a macro line ("StopCrit  It=250  Time=3600  Res=..."):
// each tolerance in exponential form with the digits that read back the same value.
std::string StopCritMacroLine(const TStopCriteriaRec& criteria);
// The UNITS line of the unit settings, every word followed by a blank.
std::string UnitsMacroLine(const TUnitSettingsRec& units);

}  // namespace ombrel
