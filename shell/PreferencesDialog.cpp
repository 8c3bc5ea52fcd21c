#include "shell/PreferencesDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TableStoreLink.h"
#include "core/TextServices.h"
#include "core/UnitConversion.h"
#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "shell/MainWindow.h"
#include "shell/ModelFileRules.h"
#include "units/UnitsList.h"

namespace ombrel {

const std::array<const char*, kPreferencesPageCount> kPreferencesPageNames = {
    "Unit System", "Stop Crit", "Integration", "Options", "General",
    "Equations",   "Printer",   "Plots",       "Complex", "Directories"};

TPreferencesDialogLinks PreferencesDialogLinks;

namespace {

constexpr int32_t kMsgComplexWantsRadians = 263;
constexpr std::array<int32_t, kPreferencesPageCount> kPageHelp = {37, 38, 430, 210, 211, 212, 213, 214, 215, 233};
// Inches per centimetre, as the tab stops and the plot sizes convert.
constexpr Extended kInchPerCm = 0.3937007874L;
constexpr const char* kPrfFilter = "KUV Preference files (*.prf)|*.prf";

// Checks one radio button of a group and runs nothing else.
template <class... T>
void CheckOnly(TPreferencesDlg::TButtonRec& on, T&... off) {
  on.Checked = true;
  ((off.Checked = false), ...);
}

int32_t Scaled(int32_t pixels96, int32_t ppi) {
  return static_cast<int32_t>(std::lround(static_cast<double>(pixels96) * ppi / 96.0));
}

// The integer conversion: optional blanks around an optionally signed run of
// digits that fits 32 bits.
bool IntegerOfText(const std::string& text, int32_t& value) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == n) return false;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// A number the preferences file keeps as it is: finite.
bool FiniteNumberOfText(const std::string& text, Extended& value) {
  Extended v = 0;
  int32_t errorPos = 0;
  std::string trimmed = TrimLeft(text);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  TextToExtended(trimmed, v, errorPos);
  if (errorPos != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// round(1 / |fraction|) without leaving the 64-bit range; 0 for a zero fraction.
int64_t StepsOf(Extended fraction, bool absolute) {
  if (fraction == 0 || !std::isfinite(fraction)) return 0;
  const Extended steps = 1 / (absolute ? std::fabs(fraction) : fraction);
  return static_cast<int64_t>(std::clamp<Extended>(std::round(steps), -1e15L, 1e15L));
}

// A combo box's item for a stored value; none for a value it has no item for.
int32_t ItemOf(int32_t value, int32_t count) { return value >= 0 && value < count ? value : -1; }
// The value OK takes from a combo box: with nothing selected the old one stays.
template <class T>
void TakeChoice(T& field, int32_t item) {
  if (item >= 0) field = static_cast<T>(item);
}

}  // namespace

int32_t PreferencesPageHelpContext(int32_t tabIndex) {
  return tabIndex >= 0 && tabIndex < kPreferencesPageCount ? kPageHelp[static_cast<size_t>(tabIndex)] : 41;
}

void TPreferencesDlg::TSpinEditRec::SetValue(int64_t v) {
  Value = static_cast<int32_t>(std::clamp<int64_t>(v, MinValue, MaxValue));
}

TPreferencesDlg::TPreferencesDlg() {
  SIbutton.Caption = "SI";
  EngButton.Caption = "English";
  CFbutton.Caption = "Celsius";
  KRbutton.Caption = "Kelvin";
  JouleButton.Caption = "J";
  kJButton.Caption = "kJ";
  DegButton.Caption = "Degrees";
  Radiansbutton.Caption = "Radians";
  kPbutton = {false, true, true, "kPa", 10, 34};
  baratmbutton = {false, true, true, "bar", 66, 16};
  PaButton = {false, true, true, "Pa", 10, 16};
  MPaButton = {false, true, true, "MPa", 66, 34};
  MassButton.Caption = "Mass basis";
  MolarButton.Caption = "Molar basis";
}

// ---- creation and filling

void TPreferencesDlg::FormCreate() {
  LoadUsed = false;
  SavedSettings = {Preferences,  DefaultPreferences, DefaultUnitSettings, UnitSettings,
                   StopCriteria, DefaultStopCriteria, DefaultVarInfoTable};
  restore_.IntegrationSettings = IntegrationSettings;
  restore_.PreferenceFolders = PreferenceFolders;
  restore_.RecentFiles = RecentFiles;
  restore_.SearchFolders = SearchFolders;
  restore_.DefaultUnitsList = DefaultUnitsList;
  restore_.PreferencesFileName = PreferencesFileName;
  restore_.DefaultFolder = DefaultFolder;
  restore_.DefaultUnitsFile = DefaultUnitsFile;
  restore_.UserName = UserName;
  restore_.ImaginaryUnitLetter = ImaginaryUnitLetter;
  restore_.MainComplexMode = MainProgramUnit() ? MainProgramUnit()->ComplexMode : 0;
  DialogShowing = true;
  HelpContext = 41;
}

void TPreferencesDlg::FormDestroy() { DialogShowing = false; }

void TPreferencesDlg::TabSetClick() { PageIndex = TabIndex; }

bool TPreferencesDlg::English() const { return EnglishUnits(UnitSettings); }

void TPreferencesDlg::CheckPressureButton(uint8_t unit) {
  switch (unit) {
    case 1: baratmbuttonClick(); break;
    case 2: PaButtonClick(); break;
    case 3: MPaButtonClick(); break;
    default: kPbuttonClick(); break;
  }
}

void TPreferencesDlg::FormActivate() {
  TUnitSettingsRec& u = UnitSettings;
  TPreferencesRec& p = Preferences;

  // Checking a button runs its handler, as a click does: the unit bytes follow.
  const uint8_t pressure = u.PressureUnit;
  if (u.UnitSystem == 1) {
    EngButtonClick();
    EnergyBoxVisible = false;
  } else {
    SIbuttonClick();
    EnergyBoxVisible = true;
    if (u.EnergyKJ) kJButtonClick(); else JouleButtonClick();
  }
  if (u.MolarBasis) MolarButtonClick(); else MassButtonClick();
  if (u.PressureUnit != pressure) {
    u.PressureUnit = pressure;
    CheckPressureButton(pressure);
  }
  if (u.AngleRadians) RadiansbuttonClick(); else DegButtonClick();
  if (English()) {
    if (u.PressureUnit == 1 || u.PressureUnit == 3) baratmbuttonClick(); else kPbuttonClick();
  } else {
    CheckPressureButton(u.PressureUnit);
  }
  if (u.AbsoluteTemperature) KRbuttonClick(); else CFbuttonClick();
  FixSIEng();

  const TNumberFormat tolerance{0, 4};
  Iters.Text = std::to_string(StopCriteria.MaxIterations);
  RelResid.Text = NumberToText(tolerance, StopCriteria.RelativeResidual);
  ChgVars.Text = NumberToText(tolerance, StopCriteria.ChangeInVariables);
  Elapsed.Text = std::to_string(StopCriteria.MaxElapsedSeconds);
  for (TEditRec* e : {&Iters, &RelResid, &ChgVars, &Elapsed}) e->Selected = false;

  const TIntegrationSettingsRec& s = IntegrationSettings;
  int64_t fixed = StepsOf(s.StepFraction, true);
  if (fixed < 2) fixed = 2;
  int64_t minimum = StepsOf(s.MinStepFraction, true);
  if (minimum < 5) minimum = 5;
  int64_t maximum = StepsOf(s.MaxStepFraction, false);
  if (maximum == 0) maximum = minimum;
  if (maximum < minimum) maximum = 2 * minimum;
  FixedEdit.SetValue(fixed);
  MinEdit.SetValue(minimum);
  MaxEdit.SetValue(maximum);
  HalveEdit.Text = FormatValue({0, 0}, s.ReduceAbove);
  DoubleEdit.Text = FormatValue({0, 0}, s.IncreaseBelow);
  IntervalEdit.SetValue(s.StepInterval);
  UseRichardsonCB.Checked = s.UseRichardson != 0;
  if (s.StepFraction > 0) FixedRBClick(); else VariableRBClick();

  SpinWidth.Tag = p.PlotWidth;
  SpinHeight.Tag = p.PlotHeight;
  UpdateSize();
  PlotFontBox = ItemOf(p.PlotFontFace[1], 8);
  SpinSize.Tag = p.PlotFontSize[1];
  PlotFontSize.Text = std::to_string(SpinSize.Tag);
  bool bold = false, italic = false, underline = false;
  UnpackFontStyle(p.PlotFontStyle[1], bold, italic, underline);
  BoldBox.Checked = bold;
  ItalicBox.Checked = italic;
  GridCheckBox.Checked = p.PlotGrid >= 0;
  GridColorBox = ItemOf(p.PlotGridColor, 16);
  if (p.PlotBorderThick) CheckOnly(BorderThick, BorderThin); else CheckOnly(BorderThin, BorderThick);
  SpinMajor.Tag = p.MajorTickSize;
  SpinMinor.Tag = p.MinorTickSize;
  ColorCB.Checked = p.PlotCopyInColor != 0;
  PictureRB.Checked = p.PlotCopyFormat == 0;
  BitmapRB.Checked = p.PlotCopyFormat == 1;
  BothRB.Checked = p.PlotCopyFormat == 2;
  p.PlotCopyResolution = static_cast<int16_t>(std::clamp<int32_t>(p.PlotCopyResolution, 0, 4));
  SpinResolution.Tag = p.PlotCopyResolution;

  CommentColorBox1 = ItemOf(p.CommentColor[0], 16);
  CommentColorBox2 = ItemOf(p.CommentColor[1], 16);
  CommentStyleBox1 = ItemOf(p.CommentStyle[0], 4);
  CommentStyleBox2 = ItemOf(p.CommentStyle[1], 4);
  WordwrapB.Checked = p.WrapLines != 0;
  ShowLineBreakB.Checked = p.LineBreakMarks != 0;
  ShowLineBreakB.Enabled = p.WrapLines != 0;
  EnteredTableColorBox = ItemOf(p.EnteredTableColor, 16);
  EnteredTableStyleBox = ItemOf(p.EnteredTableStyle, 3);
  CalculatedTableColorBox = ItemOf(p.CalculatedTableColor, 16);
  CalculatedTableStyleBox = ItemOf(p.CalculatedTableStyle, 3);
  KeyVarColorBox = ItemOf(p.KeyVarCommentColor, 16);
  KeyVarStyleBox = ItemOf(p.KeyVarCommentStyle, 3);
  SFontBox = ItemOf(p.ScreenFont, 8);
  SizeSBox = ItemOf(p.ScreenFontSize, 7);
  TabWidthUnits = English() ? "in" : "cm";
  TabStopsEdit.Text.clear();
  TabStopsEdit.Selected = false;
  for (int32_t stop : p.TabStops) {
    if (stop == 0) break;
    Extended inches = static_cast<Extended>(stop) / PixelsPerInch / 100;
    if (!English()) inches *= 2.54L;
    TabStopsEdit.Text += " " + NumberToText({fkFixed, 2}, inches);
  }

  PFontBox = ItemOf(p.PrinterFont, 8);
  SizePBox = ItemOf(p.PrinterFontSize, 7);
  PSpacingBox = ItemOf(p.PrintSpacing, 3);
  PCommentsBox1 = ItemOf(p.PrintCommentStyle[0], 4);
  PCommentsBox2 = ItemOf(p.PrintCommentStyle[1], 4);
  PCalcHiliteTableBox = ItemOf(p.PrintCalculatedTableStyle, 3);
  PEnteredHiliteTableBox = ItemOf(p.PrintEnteredTableStyle, 3);
  PrintIndentEqnsCB.Checked = p.PrintIndent != 0;

  if (p.AutoSaveMinutes < 0 || p.AutoSaveMinutes > 999) p.AutoSaveMinutes = 0;
  MinuteEd.SetValue(p.AutoSaveMinutes);
  AutosaveCB.Checked = p.AutoSaveMinutes > 0;
  SpeedbarCB.Checked = !p.SpeedbarHidden;
  AllowEqualB.Checked = p.AllowEqualInFunctions != 0;
  HideSolutionB.Checked = p.HideSolutionAfterChange != 0;
  TableSumRowB.Checked = p.ParametricSumRow != 0;
  UseArrayWindowB.Checked = p.UseArraysWindow != 0;
  WarningsB.Checked = p.DisplayWarnings != 0;
  FileListBox.Checked = p.RecentFileCount > 0;
  ResUnitsCB.Checked = p.CheckUnitsAutomatically != 0;
  ConvergenceCB.Checked = !p.NoEnhancedConvergence;

  FuncNamesBox = ItemOf(p.FunctionNameCase, 3);
  KeywordBox = ItemOf(p.KeywordCase, 3);
  UniformcaseB.Checked = p.UniformVariableCase != 0;
  subscriptsB.Checked = p.DisplaySubscripts != 0;
  doComplexBox.Checked = p.ComplexMode != 0;
  ibutton.Checked = !p.ImaginaryJ;
  jbutton.Checked = !ibutton.Checked;

  while (PreferenceFolders.size() < 3) PreferenceFolders.emplace_back();
  DefaultFileDirEdit.Text = PreferenceFolders[0];
  UserlibDirEdit.Text = PreferenceFolders[1];
  MacroFolderEdit.Text = PreferenceFolders[2];

  if (DistributableMode) {
    Store.Enabled = LoadButton.Enabled = false;
    AutosaveCB.Checked = AutosaveCB.Enabled = false;
    FileListBox.Checked = FileListBox.Enabled = false;
  }
  EquationsDisplayChanged = false;
}

// ---- the Unit System page

void TPreferencesDlg::FixSIEng() {
  const int32_t ppi = PixelsPerInch;
  if (English()) {
    EnergyBoxVisible = false;
    kPbutton.Left = Scaled(10, ppi);
    kPbutton.Top = Scaled(16, ppi);
    kPbutton.Caption = "psia";
    baratmbutton.Left = Scaled(10, ppi);
    baratmbutton.Top = Scaled(34, ppi);
    baratmbutton.Caption = "atm";
    PaButton.Visible = MPaButton.Visible = false;
    CFbutton.Caption = "Fahrenheit";
    KRbutton.Caption = "Rankine";
    PressureClick(UnitSettings.PressureUnit == 1 || UnitSettings.PressureUnit == 3 ? 1 : 0);
  } else {
    kPbutton.Top = Scaled(34, ppi);
    kPbutton.Caption = "kPa";
    baratmbutton.Top = Scaled(16, ppi);
    baratmbutton.Left = Scaled(66, ppi);
    baratmbutton.Caption = "bar";
    PaButton.Visible = MPaButton.Visible = true;
    PaButton.Left = Scaled(10, ppi);
    PaButton.Top = Scaled(16, ppi);
    MPaButton.Left = Scaled(66, ppi);
    MPaButton.Top = Scaled(34, ppi);
    CFbutton.Caption = "Celsius";
    KRbutton.Caption = "Kelvin";
    EnergyBoxVisible = true;
    if (KilojouleUnits(UnitSettings)) kJButtonClick(); else JouleButtonClick();
  }
}

void TPreferencesDlg::SIbuttonClick() {
  CheckOnly(SIbutton, EngButton);
  UnitSettings.UnitSystem = 0;
  FixSIEng();
}

void TPreferencesDlg::EngButtonClick() {
  CheckOnly(EngButton, SIbutton);
  UnitSettings.UnitSystem = 1;
  FixSIEng();
}

void TPreferencesDlg::CFbuttonClick() { CheckOnly(CFbutton, KRbutton); UnitSettings.AbsoluteTemperature = 0; }
void TPreferencesDlg::KRbuttonClick() { CheckOnly(KRbutton, CFbutton); UnitSettings.AbsoluteTemperature = 1; }
void TPreferencesDlg::JouleButtonClick() { CheckOnly(JouleButton, kJButton); UnitSettings.EnergyKJ = 0; }
void TPreferencesDlg::kJButtonClick() { CheckOnly(kJButton, JouleButton); UnitSettings.EnergyKJ = 1; }

void TPreferencesDlg::DegButtonClick() {
  CheckOnly(DegButton, Radiansbutton);
  UnitSettings.AngleRadians = 0;
  UnitSettings.AngleFactor = kDegreesAngleFactor;
}

void TPreferencesDlg::RadiansbuttonClick() {
  CheckOnly(Radiansbutton, DegButton);
  UnitSettings.AngleRadians = 1;
  UnitSettings.AngleFactor = 1.0L;
}

void TPreferencesDlg::PressureClick(uint8_t unit) {
  TButtonRec* buttons[] = {&kPbutton, &baratmbutton, &PaButton, &MPaButton};
  for (uint8_t i = 0; i < 4; ++i) buttons[i]->Checked = i == unit;
  UnitSettings.PressureUnit = unit;
}
void TPreferencesDlg::kPbuttonClick() { PressureClick(0); }
void TPreferencesDlg::baratmbuttonClick() { PressureClick(1); }
void TPreferencesDlg::PaButtonClick() { PressureClick(2); }
void TPreferencesDlg::MPaButtonClick() { PressureClick(3); }
void TPreferencesDlg::MassButtonClick() { CheckOnly(MassButton, MolarButton); UnitSettings.MolarBasis = 0; }
void TPreferencesDlg::MolarButtonClick() { CheckOnly(MolarButton, MassButton); UnitSettings.MolarBasis = 1; }

// ---- the Integration, Options and Equations pages

void TPreferencesDlg::FixedRBClick() {
  CheckOnly(FixedRB, VariableRB);
  FixedEdit.Enabled = true;
  IntervalEdit.Enabled = false;
  VariableInfoGBVisible = false;
  UseRichardsonCB.Enabled = true;
}

void TPreferencesDlg::VariableRBClick() {
  CheckOnly(VariableRB, FixedRB);
  FixedEdit.Enabled = false;
  IntervalEdit.Enabled = true;
  VariableInfoGBVisible = true;
}

void TPreferencesDlg::MinuteEdExit() { AutosaveCB.Checked = MinuteEd.Value > 0; }

void TPreferencesDlg::WordwrapBClick() {
  ShowLineBreakB.Enabled = WordwrapB.Checked;
  EquationsDisplayChanged = true;
}
void TPreferencesDlg::ShowLineBreakBClick() { EquationsDisplayChanged = true; }
void TPreferencesDlg::UniformcaseBClick() { EquationsDisplayChanged = true; }
void TPreferencesDlg::SFontBoxChange() { EquationsDisplayChanged = true; }

// ---- the Plots page

std::string TPreferencesDlg::LengthText(int32_t pixels) const {
  Extended length = static_cast<Extended>(pixels) / PixelsPerInch / 0.875L;
  if (!English()) length *= 2.54L;
  return NumberToText({fkFixed, 2}, length);
}

bool TPreferencesDlg::LengthPixels(const std::string& text, int32_t& pixels) const {
  Extended x = 0;
  if (!FiniteNumberOfText(text, x)) return false;
  if (!English()) x *= kInchPerCm;
  const Extended v = std::round(x * PixelsPerInch * 0.875L);
  if (!(v >= 50 && v <= 32000)) return false;
  pixels = static_cast<int32_t>(v);
  return true;
}

void TPreferencesDlg::UpdateSize() {
  WidthUnits = HeightUnits = English() ? "in" : "cm";
  PWidth.Text = LengthText(SpinWidth.Tag);
  PHeight.Text = LengthText(SpinHeight.Tag);
}

void TPreferencesDlg::StepSpin(TSpinButtonRec& spin, int32_t step, int32_t lower, int32_t upper) {
  spin.Tag = std::clamp(spin.Tag + step, lower, upper);
}

void TPreferencesDlg::SpinSizeUpClick() {
  StepSpin(SpinSize, 1, 4, 128);
  PlotFontSize.Text = std::to_string(SpinSize.Tag);
}

void TPreferencesDlg::SpinSizeDownClick() {
  StepSpin(SpinSize, -1, 4, 128);
  PlotFontSize.Text = std::to_string(SpinSize.Tag);
}

std::string TPreferencesDlg::PaintResolutionText() const {
  static const char* const kTexts[] = {"Default", "100 dpi", "300 dpi", "600 dpi", "1200 dpi"};
  return kTexts[std::clamp(SpinResolution.Tag, 0, 4)];
}

bool TPreferencesDlg::ExitCancels(const std::string& next) {
  if (next != "CancelBtn") return false;
  ModalResult = mrCancel;
  return true;
}

void TPreferencesDlg::Refuse(TEditRec& edit, const char* name, int32_t page) {
  if (page >= 0) {
    TabIndex = page;
    TabSetClick();
  }
  edit.Selected = true;
  Focus = name;
  ThrottledBeep();
  ModalResult = mrNone;
}

bool TPreferencesDlg::LengthExit(TEditRec& edit, TSpinButtonRec& spin, const char* name, const std::string& next) {
  if (ExitCancels(next)) return true;
  int32_t v = 0;
  if (!LengthPixels(edit.Text, v)) {
    Refuse(edit, name, -1);
    return false;
  }
  spin.Tag = v;
  return true;
}

bool TPreferencesDlg::PWidthExit(const std::string& next) { return LengthExit(PWidth, SpinWidth, "PWidth", next); }
bool TPreferencesDlg::PHeightExit(const std::string& next) { return LengthExit(PHeight, SpinHeight, "PHeight", next); }

bool TPreferencesDlg::PlotFontSizeExit(const std::string& next) {
  if (ExitCancels(next)) return true;
  int32_t v = 0;
  if (!IntegerOfText(PlotFontSize.Text, v) || v < 4 || v > 128) {
    Refuse(PlotFontSize, "PlotFontSize", -1);
    return false;
  }
  SpinSize.Tag = v;
  return true;
}

// ---- the Directories page

namespace {

// A chosen folder replaces the edit's text.
void ChooseInto(const char* title, std::string& text) {
  std::string folder = text;
  if (Platform().ChooseFolder(title, folder)) text = folder;
}

}  // namespace

void TPreferencesDlg::Browse1Click() { ChooseInto("Select Default File Folder", DefaultFileDirEdit.Text); }
void TPreferencesDlg::Browse2Click() { ChooseInto("Select User Library Folder", UserlibDirEdit.Text); }
void TPreferencesDlg::Browse3Click() { ChooseInto("Select Macro File Folder", MacroFolderEdit.Text); }

// ---- OK, Cancel, Store and Load

void TPreferencesDlg::ParseTabStops() {
  TPreferencesRec& p = Preferences;
  p.TabStops.fill(0);
  const Extended f = English() ? 1.0L : kInchPerCm;
  const std::string separators = std::string(" ") + ArgumentSeparator;
  std::string rest = TabStopsEdit.Text;
  size_t k = 0;
  // Every token is read: a refused one sets no stop and the parse goes on.
  for (bool first = true; k < p.TabStops.size(); first = false) {
    rest = TrimLeft(rest);
    if (rest.empty() && !first) break;
    const size_t end = rest.find_first_of(separators);
    std::string token = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    if (DecimalSeparator == ',') {
      if (const size_t comma = token.find(','); comma != std::string::npos) token[comma] = '.';
    }
    if (token.empty()) {
      if (first) p.TabStops[k++] = static_cast<int32_t>(std::lround(0.394L / f * f * PixelsPerInch * 100));
      break;
    }
    Extended v = 0;
    const bool digitFirst = std::string("0123456789.").find(token[0]) != std::string::npos;
    // The token carries a decimal point now, which the conversion takes in any setting.
    const bool converted = digitFirst && FiniteNumberOfText(token, v);
    const Extended stop = std::round(v * f * PixelsPerInch * 100);
    if (!converted || !(std::fabs(stop) < 2.1e9L)) {
      Refuse(TabStopsEdit, "TabStopsEdit", ppEquations);
      continue;
    }
    p.TabStops[k++] = static_cast<int32_t>(stop);
  }
}

void TPreferencesDlg::ApplySumRow() {
  if (Preferences.ParametricSumRow == SavedSettings.Preferences.ParametricSumRow) return;
  if (!TableOfKindExists(tkParametric) || !TableStore()) return;
  TableStore()->SetParametricSumRow(Preferences.ParametricSumRow != 0);
}

void TPreferencesDlg::TakeDefaultFolder() {
  std::string f = PreferenceFolders.empty() ? std::string() : PreferenceFolders[0];
  if (f.empty()) f = ModelFolder(PreferencesFileName);
  if (f.empty()) f = DefaultFolder;
  if (f.size() > 1 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  DefaultFolder = f;
  if (UpperCase(DefaultFolder) != UpperCase(ProgramFolder)) {
    LoadConstants(DefaultFolder);
    LoadUnitsTable(DefaultFolder);
    ChooseDefaultUnitsFile(DefaultFolder);
  }
}

TModalResult TPreferencesDlg::OKBtnClick(bool fromButton) {
  TPreferencesRec& p = Preferences;
  TUnitSettingsRec& u = UnitSettings;
  settingsTouched_ = true;
  ModalResult = mrOK;
  Focus.clear();

  ModelSaved = false;
  if (English()) u.EnergyKJ = 1;
  UnitSettingsStored();
  SolutionValid = false;
  ReloadUnitListForUnitSystem(ProgramFolder);

  // Each value is stored as soon as it converts; the first that does not is refused.
  bool criteriaTaken = false;
  int32_t iterations = 0, seconds = 0;
  Extended value = 0;
  if (!IntegerOfText(Iters.Text, iterations)) {
    Refuse(Iters, "Iters", ppStopCrit);
  } else if (StopCriteria.MaxIterations = iterations; !FiniteNumberOfText(RelResid.Text, value)) {
    Refuse(RelResid, "RelResid", ppStopCrit);
  } else if (StopCriteria.RelativeResidual = value; !FiniteNumberOfText(ChgVars.Text, value)) {
    Refuse(ChgVars, "ChgVars", ppStopCrit);
  } else if (StopCriteria.ChangeInVariables = value; !IntegerOfText(Elapsed.Text, seconds)) {
    Refuse(Elapsed, "Elapsed", ppStopCrit);
  } else {
    StopCriteria.MaxElapsedSeconds = seconds;
    criteriaTaken = true;
  }

  if (criteriaTaken) {
    TIntegrationSettingsRec& s = IntegrationSettings;
    s.StepFraction = 1.0L / FixedEdit.Value;
    s.UseRichardson = UseRichardsonCB.Checked ? 1 : 0;
    s.StepInterval = IntervalEdit.Value;
    if (!FixedRB.Checked) {
      s.StepFraction = -s.StepFraction;
      s.MinStepFraction = 1.0L / MinEdit.Value;
      s.MaxStepFraction = 1.0L / MaxEdit.Value;
      Extended v = 0;
      if (FiniteNumberOfText(HalveEdit.Text, v) && v > 0) s.ReduceAbove = v;
      if (FiniteNumberOfText(DoubleEdit.Text, v) && v > 0) s.IncreaseBelow = v;
    }
  }

  p.MajorTickSize = static_cast<int16_t>(SpinMajor.Tag);
  p.MinorTickSize = static_cast<int16_t>(SpinMinor.Tag);
  p.PlotWidth = static_cast<int16_t>(SpinWidth.Tag);
  p.PlotHeight = static_cast<int16_t>(SpinHeight.Tag);
  p.PlotCopyInColor = ColorCB.Checked ? 1 : 0;
  p.PlotCopyResolution = static_cast<int16_t>(SpinResolution.Tag);
  p.PlotCopyFormat = PictureRB.Checked ? 0 : BitmapRB.Checked ? 1 : 2;
  p.PlotBorderThick = BorderThick.Checked ? 1 : 0;
  TakeChoice(p.PlotFontFace[1], PlotFontBox);
  p.PlotFontSize[1] = static_cast<int16_t>(SpinSize.Tag);
  PackFontStyle(p.PlotFontStyle[1], BoldBox.Checked, ItalicBox.Checked, false);
  p.PlotGrid = GridCheckBox.Checked ? 0 : -1;
  TakeChoice(p.PlotGridColor, GridColorBox);
  for (size_t i = 0; i < 4; ++i) {
    p.PlotFontFace[i] = p.PlotFontFace[1];
    p.PlotFontSize[i] = p.PlotFontSize[1];
    p.PlotFontStyle[i] = p.PlotFontStyle[1];
  }

  TakeChoice(p.CommentColor[0], CommentColorBox1);
  TakeChoice(p.CommentColor[1], CommentColorBox2);
  TakeChoice(p.CommentStyle[0], CommentStyleBox1);
  TakeChoice(p.CommentStyle[1], CommentStyleBox2);
  p.WrapLines = WordwrapB.Checked ? 1 : 0;
  p.LineBreakMarks = ShowLineBreakB.Checked ? 1 : 0;
  TakeChoice(p.EnteredTableStyle, EnteredTableStyleBox);
  TakeChoice(p.EnteredTableColor, EnteredTableColorBox);
  TakeChoice(p.CalculatedTableStyle, CalculatedTableStyleBox);
  TakeChoice(p.CalculatedTableColor, CalculatedTableColorBox);
  TakeChoice(p.KeyVarCommentColor, KeyVarColorBox);
  TakeChoice(p.KeyVarCommentStyle, KeyVarStyleBox);
  TakeChoice(p.ScreenFont, SFontBox);
  TakeChoice(p.ScreenFontSize, SizeSBox);

  ParseTabStops();
  CreateDisplayFonts();

  TakeChoice(p.PrinterFont, PFontBox);
  TakeChoice(p.PrinterFontSize, SizePBox);
  TakeChoice(p.PrintSpacing, PSpacingBox);
  TakeChoice(p.PrintCommentStyle[0], PCommentsBox1);
  TakeChoice(p.PrintCommentStyle[1], PCommentsBox2);
  TakeChoice(p.PrintEnteredTableStyle, PEnteredHiliteTableBox);
  TakeChoice(p.PrintCalculatedTableStyle, PCalcHiliteTableBox);
  p.PrintIndent = PrintIndentEqnsCB.Checked ? 1 : 0;

  if (AutosaveCB.Checked) {
    p.AutoSaveMinutes = static_cast<int16_t>(MinuteEd.Value);
    if (PreferencesDialogLinks.setAutoSaveTimer) PreferencesDialogLinks.setAutoSaveTimer(true, p.AutoSaveMinutes * 60000);
  } else {
    p.AutoSaveMinutes = 0;
    if (PreferencesDialogLinks.setAutoSaveTimer) PreferencesDialogLinks.setAutoSaveTimer(false, 0);
  }

  p.SpeedbarHidden = SpeedbarCB.Checked ? 0 : 1;
  p.AllowEqualInFunctions = AllowEqualB.Checked ? 1 : 0;
  p.HideSolutionAfterChange = HideSolutionB.Checked ? 1 : 0;
  p.ParametricSumRow = TableSumRowB.Checked ? 1 : 0;
  ApplySumRow();
  p.UseArraysWindow = UseArrayWindowB.Checked ? 1 : 0;
  p.DisplayWarnings = WarningsB.Checked ? 1 : 0;
  p.CheckUnitsAutomatically = ResUnitsCB.Checked ? 1 : 0;
  p.NoEnhancedConvergence = ConvergenceCB.Checked ? 0 : 1;
  p.RecentFileCount = FileListBox.Checked ? 8 : 0;
  TakeChoice(p.FunctionNameCase, FuncNamesBox);
  TakeChoice(p.KeywordCase, KeywordBox);
  p.UniformVariableCase = UniformcaseB.Checked ? 1 : 0;
  p.DisplaySubscripts = subscriptsB.Checked ? 1 : 0;
  p.ComplexMode = doComplexBox.Checked ? 1 : 0;

  if (p.ComplexMode && u.AngleRadians == 0 &&
      ShowAlert(GetMessageText(kMsgComplexWantsRadians), akWarningYesNo, true) == mrYes) {
    RadiansbuttonClick();
  }
  if (TProgramUnitRec* main = MainProgramUnit()) main->ComplexMode = p.ComplexMode;
  p.ImaginaryJ = jbutton.Checked ? 1 : 0;
  ImaginaryUnitLetter = p.ImaginaryJ ? 'j' : 'i';

  if (!DistributableMode) {
    while (PreferenceFolders.size() < 3) PreferenceFolders.emplace_back();
    PreferenceFolders[0] = DefaultFileDirEdit.Text;
    PreferenceFolders[1] = UserlibDirEdit.Text;
    PreferenceFolders[2] = MacroFolderEdit.Text;
  }

  const TPreferencesDialogLinks& links = PreferencesDialogLinks;
  if (links.resetResultDisplays) links.resetResultDisplays();
  if (links.invalidateWindow) {
    links.invalidateWindow(cwFormatted);
    links.invalidateWindow(cwDiagram);
  }
  TChildWindowLink* frame = ChildWindows();
  for (int32_t slot : {cwParametric, cwLookup, cwIntegral}) {
    if (frame && frame->Exists(slot) && links.setTableFont) links.setTableFont(slot);
  }
  if (!p.UseArraysWindow) {
    if (frame && frame->Exists(cwArrays)) frame->Release(cwArrays);
    if (TableOfKindExists(tkArrays) && TableStore()) TableStore()->CloseArraysTable();
  } else if (frame && frame->Exists(cwArrays) && links.setTableFont) {
    links.setTableFont(cwArrays);
  }
  if (links.invalidateWindow) {
    links.invalidateWindow(cwPlot);
    links.invalidateWindow(cwEquations);
  }
  if (EquationsDisplayChanged && links.setEquationsFontInfo) links.setEquationsFontInfo();
  ModelSaved = false;

  if (fromButton) TakeDefaultFolder();
  if (LoadUsed && MainWindow) MainWindow->FixFileNameList();
  return ModalResult;
}

void TPreferencesDlg::CancelBtnClick() {
  const TSavedSettings& s = SavedSettings;
  Preferences = s.Preferences;
  DefaultPreferences = s.StoredPreferences;
  DefaultUnitSettings = s.DefaultUnitSettings;
  UnitSettings = s.UnitSettings;
  StopCriteria = s.StopCriteria;
  DefaultStopCriteria = s.DefaultStopCriteria;
  DefaultVarInfoTable = s.DefaultVarInfoTable;
  if (settingsTouched_ || LoadUsed) {
    // What OK and Load replaced besides the saved settings.
    const TRestore& r = restore_;
    IntegrationSettings = r.IntegrationSettings;
    PreferenceFolders = r.PreferenceFolders;
    RecentFiles = r.RecentFiles;
    SearchFolders = r.SearchFolders;
    PreferencesFileName = r.PreferencesFileName;
    UserName = r.UserName;
    ImaginaryUnitLetter = r.ImaginaryUnitLetter;
    if (TProgramUnitRec* main = MainProgramUnit()) main->ComplexMode = r.MainComplexMode;
    if (DefaultFolder != r.DefaultFolder) {
      DefaultFolder = r.DefaultFolder;
      LoadConstants(DefaultFolder);
      LoadUnitsTable(DefaultFolder);
    }
    DefaultUnitsList = r.DefaultUnitsList;
    DefaultUnitsFile = r.DefaultUnitsFile;
    CreateDisplayFonts();
    if (LoadUsed && MainWindow) MainWindow->FixFileNameList();
  }
  ModalResult = mrCancel;
}

TModalResult TPreferencesDlg::StoreClick() {
  TFileDialogRec save;
  save.Save = true;
  save.Title = "Store KUV Preferences";
  save.Filter = "KUV Preference Files (*.prf)|*.prf";
  save.DefaultExt = "prf";
  save.InitialDir = ModelFolder(PreferencesFileName);
  save.FileName = PreferencesFileName;
  save.OverwritePrompt = true;
  if (!FileDialogs().Run(save)) return ModalResult = mrNone;
  // A refused entry keeps the dialog open and writes nothing.
  if (OKBtnClick(false) != mrOK) return ModalResult;
  DefaultPreferences = Preferences;
  DefaultUnitSettings = UnitSettings;
  // The file keeps the default criteria; the working ones just typed stay in force.
  const TStopCriteriaRec working = StopCriteria;
  const bool written = WritePreferences(save.FileName);
  StopCriteria = working;
  if (!written) return ModalResult = mrNone;
  PreferencesFileName = save.FileName;
  if (const std::string folder = ModelFolder(save.FileName); !folder.empty()) AddSearchFolder(folder);
  return ModalResult = mrOK;
}

void TPreferencesDlg::LoadButtonClick() {
  TFileDialogRec load;
  load.Title = "Load KUV Preference File";
  load.Filter = kPrfFilter;
  load.DefaultExt = "prf";
  load.FileName = PreferencesFileName;
  load.FileMustExist = true;
  if (!FileDialogs().Run(load)) return;
  PreferencesFileName = load.FileName;
  if (const std::string folder = ModelFolder(load.FileName); !folder.empty()) AddSearchFolder(folder);
  ReadPreferences(load.FileName);
  FormActivate();
  LoadUsed = true;
}

// ---- the macro lines

namespace {

// Exponential form with the fewest mantissa digits (at least one after the
// point) that read back as the same value, a four-digit exponent and a blank
// in place of a plus sign, at least nine characters wide.
std::string ExactExponential(Extended x) {
  char text[64] = "";
  for (int digits = 1; digits <= 20; ++digits) {
    std::snprintf(text, sizeof text, "%.*LE", digits, x);
    bool ok = false;
    std::string point = text;
    if (DecimalSeparator != '.') std::replace(point.begin(), point.end(), '.', DecimalSeparator);
    if (TextToNumber(point, ok) == x && ok) break;
  }
  std::string s = text;
  const size_t e = s.find('E');
  if (e == std::string::npos) return s;
  const int exponent = std::atoi(s.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  s = s.substr(0, e) + tail;
  if (s[0] != '-') s = " " + s;
  if (DecimalSeparator != '.') std::replace(s.begin(), s.end(), '.', DecimalSeparator);
  while (s.size() < 9) s = " " + s;
  return s;
}

}  // namespace

std::string StopCritMacroLine(const TStopCriteriaRec& c) {
  return "StopCrit  It=" + std::to_string(c.MaxIterations) + "  Time=" + std::to_string(c.MaxElapsedSeconds) +
         "  Res=" + ExactExponential(c.RelativeResidual) + "  Var=" + ExactExponential(c.ChangeInVariables);
}

std::string UnitsMacroLine(const TUnitSettingsRec& u) {
  const bool english = u.UnitSystem == 1;
  std::string line = "UNITS ";
  auto word = [&line](const char* w) {
    if (w) line += std::string(w) + " ";
  };
  static const char* const kEnglishPressure[] = {"psia", "atm"};
  static const char* const kSIPressure[] = {"kPa", "bar", "Pa", "MPa"};
  if (u.AbsoluteTemperature <= 1) word(english ? (u.AbsoluteTemperature ? "R" : "F") : (u.AbsoluteTemperature ? "K" : "C"));
  if (english && u.PressureUnit <= 1) word(kEnglishPressure[u.PressureUnit]);
  if (!english && u.PressureUnit <= 3) word(kSIPressure[u.PressureUnit]);
  if (u.MolarBasis <= 1) word(u.MolarBasis ? "MOLAR" : "MASS");
  if (u.AngleRadians <= 1) word(u.AngleRadians ? "RAD" : "DEG");
  if (!english && u.EnergyKJ <= 1) word(u.EnergyKJ ? "KJ" : "J");
  return line;
}

}  // namespace ombrel
