#include "core/Preferences.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/UnitSettings.h"

namespace ombrel {

TPreferencesRec Preferences;
TPreferencesRec DefaultPreferences;
TStopCriteriaRec StopCriteria;
TStopCriteriaRec DefaultStopCriteria;
TIntegrationSettingsRec IntegrationSettings;
std::vector<std::string> PreferenceFolders(3);

namespace {

// Every field with its stored offset, in one list for both directions, so the
// 254-byte layout cannot drift between writer and reader.
template <class Rec, class F>
constexpr void ForEachPreferenceField(Rec& p, F&& f) {
  f(0, p.OldTableValues);
  f(1, p.BlueTyping);
  f(2, p.FunctionNameCase);
  f(3, p.UniformVariableCase);
  f(4, p.OldPrintedComments);
  f(5, p.AllowEqualInFunctions);
  f(6, p.KeywordCase);
  f(7, p.HideSolutionAfterChange);
  f(8, p.PrinterFont);
  f(10, p.PrinterFontSize);
  f(12, p.PrintSpacing);
  f(14, p.UseArraysWindow);
  f(15, p.ShowLocalVariables);
  f(16, p.ParametricSumRow);
  f(17, p.DisplaySubscripts);
  f(18, p.ConfirmMark);
  f(19, p.DisplayWarnings);
  f(20, p.WrapLines);
  f(21, p.LineBreakMarks);
  f(22, p.PrintIndent);
  f(23, p.Reserved23);
  f(24, p.Reserved24);
  f(25, p.ScreenFont);
  f(27, p.ScreenFontSize);
  f(29, p.Reserved29);
  f(31, p.RecentFileCount);
  f(33, p.PlotWidth);
  f(35, p.PlotHeight);
  f(37, p.PlotLeft);
  f(39, p.PlotTop);
  f(41, p.PlotFontColor);
  f(49, p.PlotFontStyle);
  f(57, p.PlotFontFace);
  f(65, p.PlotFontSize);
  f(73, p.PlotSetting);
  f(75, p.PlotBorderThick);
  f(76, p.PlotGrid);
  f(78, p.PlotGridColor);
  f(80, p.MajorTickSize);
  f(82, p.MinorTickSize);
  f(84, p.MaxStepFraction);
  f(94, p.MinStepFraction);
  f(104, p.ReduceAbove);
  f(114, p.IncreaseBelow);
  f(124, p.CommentColor);
  f(128, p.CommentStyle);
  f(132, p.PrintCommentStyle);
  f(136, p.EnteredTableColor);
  f(138, p.CalculatedTableColor);
  f(140, p.EnteredTableStyle);
  f(142, p.CalculatedTableStyle);
  f(144, p.PrintInColor);
  f(145, p.SpeedbarHidden);
  f(146, p.ComplexMode);
  f(147, p.ImaginaryJ);
  f(148, p.Reserved148);
  f(149, p.PlotCopyInColor);
  f(150, p.PlotCopyFormat);
  f(151, p.Reserved151);
  f(152, p.CheckUnitsAutomatically);
  f(153, p.NoEnhancedConvergence);
  f(154, p.PrintEnteredTableStyle);
  f(156, p.PrintCalculatedTableStyle);
  f(158, p.PlotCopyResolution);
  f(160, p.StepInterval);
  f(162, p.AutoSaveMinutes);
  f(164, p.Reserved164);
  f(166, p.Reserved166);
  f(168, p.KeyVarCommentColor);
  f(170, p.KeyVarCommentStyle);
  f(172, p.Reserved172);
  f(174, p.StepFraction);
  f(184, p.TabStops);
  f(204, p.ReservedValues);
}

template <class T>
struct TStoredSize {
  static constexpr size_t value = std::is_same_v<T, Extended> ? 10 : sizeof(T);
};
template <class T, size_t N>
struct TStoredSize<std::array<T, N>> {
  static constexpr size_t value = N * TStoredSize<T>::value;
};

template <class T>
void PutField(uint8_t* out, const T& v) {
  if constexpr (std::is_same_v<T, Extended>) {
    ExtendedToBytes(v, out);
  } else if constexpr (std::is_integral_v<T>) {
    const auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
  } else {
    for (size_t i = 0; i < v.size(); ++i) PutField(out + i * TStoredSize<typename T::value_type>::value, v[i]);
  }
}

template <class T>
void GetField(const uint8_t* in, T& v) {
  if constexpr (std::is_same_v<T, Extended>) {
    v = ExtendedOfBytes(in);
  } else if constexpr (std::is_integral_v<T>) {
    std::make_unsigned_t<T> u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<decltype(u)>(u | (static_cast<decltype(u)>(in[i]) << (8 * i)));
    v = static_cast<T>(u);
  } else {
    for (size_t i = 0; i < v.size(); ++i) GetField(in + i * TStoredSize<typename T::value_type>::value, v[i]);
  }
}

// The fields follow each other without gap or overlap and fill the record.
constexpr bool FieldsTileTheRecord() {
  size_t end = 0;
  bool tiled = true;
  TPreferencesRec p;
  ForEachPreferenceField(p, [&](size_t offset, const auto& field) {
    tiled = tiled && offset == end;
    end = offset + TStoredSize<std::remove_cvref_t<decltype(field)>>::value;
  });
  return tiled && end == kPreferencesSize;
}
static_assert(FieldsTileTheRecord(), "TPreferencesRec offsets must tile its 254 stored bytes");

}  // namespace

void PreferencesToBytes(const TPreferencesRec& prefs, uint8_t out[kPreferencesSize]) {
  std::memset(out, 0, kPreferencesSize);
  ForEachPreferenceField(prefs, [out](size_t offset, const auto& field) { PutField(out + offset, field); });
}

void PreferencesFromBytes(TPreferencesRec& prefs, const uint8_t in[kPreferencesSize]) {
  ForEachPreferenceField(prefs, [in](size_t offset, auto& field) { GetField(in + offset, field); });
}

void WritePreferencesRec(TBinaryWriter& writer, const TPreferencesRec& prefs) {
  uint8_t bytes[kPreferencesSize];
  PreferencesToBytes(prefs, bytes);
  writer.WriteBytes(bytes, kPreferencesSize);
}

void ReadPreferencesRec(TBinaryReader& reader, TPreferencesRec& prefs, size_t count) {
  if (count > kPreferencesSize) count = kPreferencesSize;
  uint8_t bytes[kPreferencesSize];
  PreferencesToBytes(prefs, bytes);
  if (reader.ReadBytes(bytes, count)) PreferencesFromBytes(prefs, bytes);
}

void WriteStopCriteria(TBinaryWriter& writer, const TStopCriteriaRec& c) {
  writer.WriteExtended(c.RelativeResidual);
  writer.WriteExtended(c.ChangeInVariables);
  writer.WriteI32(c.MaxIterations);
  writer.WriteI32(c.MaxElapsedSeconds);
}

void ReadStopCriteria(TBinaryReader& reader, TStopCriteriaRec& c) {
  TStopCriteriaRec read;
  read.RelativeResidual = reader.ReadExtended();
  read.ChangeInVariables = reader.ReadExtended();
  read.MaxIterations = reader.ReadI32();
  read.MaxElapsedSeconds = reader.ReadI32();
  if (!reader.Failed()) c = read;
}

void StorePrefsSettings() {
  TPreferencesRec& p = DefaultPreferences;
  const TIntegrationSettingsRec& s = IntegrationSettings;
  p.StepInterval = static_cast<int16_t>(s.StepInterval & 0xFFFF);
  p.MaxStepFraction = s.MaxStepFraction;
  p.MinStepFraction = s.MinStepFraction;
  p.ReduceAbove = s.ReduceAbove;
  p.IncreaseBelow = s.IncreaseBelow;
  p.StepFraction = s.StepFraction;
}

void ApplyPrefsSettings() {
  const TPreferencesRec& p = DefaultPreferences;
  TIntegrationSettingsRec& s = IntegrationSettings;
  s.StepInterval = p.StepInterval;
  s.MaxStepFraction = p.MaxStepFraction;
  s.MinStepFraction = p.MinStepFraction;
  s.ReduceAbove = p.ReduceAbove;
  s.IncreaseBelow = p.IncreaseBelow;
  s.StepFraction = p.StepFraction;
}

namespace {

std::string SettingText(Extended v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10Lg", v);
  return text;
}
std::string SettingText(int16_t v) { return std::to_string(v); }
std::string SettingText(int32_t v) { return std::to_string(v); }

template <class T>
void KeepWithin(T& value, bool inRange, T initial, const char* name, const std::string& fileName) {
  if (inRange) return;
  SetMessageParam(1, name);
  SetMessageParam(2, fileName);
  SetMessageParam(3, SettingText(value));
  SetMessageParam(4, SettingText(initial));
  value = initial;
  ShowAlert(GetMessageText(kMsgSettingOutOfRange), akWarningOK, true);
}

// A fraction 1/n whose n, as the dialog's spin edit shows it, lies in lower..upper.
bool StepsWithin(Extended fraction, Extended lower, Extended upper) {
  const Extended steps = std::fabs(fraction) > 0 ? std::round(1 / std::fabs(fraction)) : 0;
  return std::isfinite(fraction) && steps >= lower && steps <= upper;
}

bool PositiveNumber(Extended v) { return std::isfinite(v) && v > 0; }

}  // namespace

void CheckStoredSettings(TUnitSettingsRec& units, TStopCriteriaRec& criteria, TPreferencesRec& prefs,
                         const std::string& fileName) {
  const TStopCriteriaRec stop;
  KeepWithin(criteria.RelativeResidual, std::isfinite(criteria.RelativeResidual), stop.RelativeResidual,
             "Relative Residuals", fileName);
  KeepWithin(criteria.ChangeInVariables, std::isfinite(criteria.ChangeInVariables), stop.ChangeInVariables,
             "Change in Variables", fileName);
  // A limit below one stopped every solve at once (message 23), and a save wrote it back.
  KeepWithin(criteria.MaxIterations, criteria.MaxIterations >= 1, stop.MaxIterations, "No. of Iterations", fileName);
  KeepWithin(criteria.MaxElapsedSeconds, criteria.MaxElapsedSeconds >= 1, stop.MaxElapsedSeconds,
             "Elapsed Time (sec)", fileName);

  // Each unit byte holds one of the values its page offers (a temperature byte
  // of 2 read as neither scale turned 419 kJ/kg of water into -590).
  const TUnitSettingsRec initialUnits;
  KeepWithin(units.UnitSystem, units.UnitSystem <= 1, initialUnits.UnitSystem, "Unit System", fileName);
  KeepWithin(units.MolarBasis, units.MolarBasis <= 1, initialUnits.MolarBasis, "Specific Properties", fileName);
  KeepWithin(units.AbsoluteTemperature, units.AbsoluteTemperature <= 1, initialUnits.AbsoluteTemperature,
             "Temperature Units", fileName);
  KeepWithin(units.PressureUnit, units.PressureUnit <= (EnglishUnits(units) ? 1 : 3), initialUnits.PressureUnit,
             "Pressure Units", fileName);
  KeepWithin(units.EnergyKJ, units.EnergyKJ <= 1, initialUnits.EnergyKJ, "Energy Units", fileName);
  KeepWithin(units.AngleRadians, units.AngleRadians <= 1, initialUnits.AngleRadians, "Trig Functions", fileName);

  // The Unit System page sets the factor with the angle unit: 1 for radians,
  // pi/180 otherwise. Files of earlier versions hold pi/180 rounded to 8 or
  // 15 digits; they read as the full factor, which every other file holds.
  const Extended angle = units.AngleFactor;
  const bool earlierDegrees = angle == 0.017453293L || angle == 0.0174532925199433L;
  if (!RadianAngles(units) && earlierDegrees) units.AngleFactor = kDegreesAngleFactor;
  const bool angleFits = RadianAngles(units) ? angle == 1 : units.AngleFactor == kDegreesAngleFactor;
  KeepWithin(units.AngleFactor, angleFits, RadianAngles(units) ? Extended{1} : kDegreesAngleFactor,
             "Trig Functions", fileName);

  const TPreferencesRec initial;
  KeepWithin(prefs.StepFraction, StepsWithin(prefs.StepFraction, 10, 99999), initial.StepFraction,
             "Use fixed step size with", fileName);
  KeepWithin(prefs.MinStepFraction, StepsWithin(prefs.MinStepFraction, 5, 99999), initial.MinStepFraction,
             "Minimum number of steps", fileName);
  KeepWithin(prefs.MaxStepFraction, StepsWithin(prefs.MaxStepFraction, 50, 99999), initial.MaxStepFraction,
             "Maximum number of steps", fileName);
  KeepWithin(prefs.StepInterval, prefs.StepInterval >= 1 && prefs.StepInterval <= 100, initial.StepInterval,
             "Vary step at intervals of", fileName);
  KeepWithin(prefs.ReduceAbove, PositiveNumber(prefs.ReduceAbove), initial.ReduceAbove,
             "Reduce step if rel. error >", fileName);
  KeepWithin(prefs.IncreaseBelow, PositiveNumber(prefs.IncreaseBelow), initial.IncreaseBelow,
             "Increase step if rel. error <", fileName);
  // The dialog turns an auto-save interval it cannot show into "off".
  KeepWithin(prefs.AutoSaveMinutes, prefs.AutoSaveMinutes >= 0 && prefs.AutoSaveMinutes <= 999, int16_t{0},
             "Autosave every", fileName);
  KeepWithin(prefs.PlotWidth, prefs.PlotWidth >= 50 && prefs.PlotWidth <= 32000, initial.PlotWidth, "Width",
             fileName);
  KeepWithin(prefs.PlotHeight, prefs.PlotHeight >= 50 && prefs.PlotHeight <= 32000, initial.PlotHeight, "Height",
             fileName);
  for (size_t i = 0; i < prefs.PlotFontSize.size(); ++i) {
    KeepWithin(prefs.PlotFontSize[i], prefs.PlotFontSize[i] >= 4 && prefs.PlotFontSize[i] <= 128,
               initial.PlotFontSize[i], "Size", fileName);
  }
  KeepWithin(prefs.MajorTickSize, prefs.MajorTickSize >= -10 && prefs.MajorTickSize <= 10, initial.MajorTickSize,
             "Tick size (pts) Major", fileName);
  KeepWithin(prefs.MinorTickSize, prefs.MinorTickSize >= -10 && prefs.MinorTickSize <= 10, initial.MinorTickSize,
             "Tick size (pts) Minor", fileName);
}

}  // namespace ombrel
