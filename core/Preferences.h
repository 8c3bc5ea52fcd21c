// The preference settings: the working copy that commands and directives change
// and the stored copy that the preferences file and the defaults keep; the stop
// criteria and the step-size settings of integrals, which travel with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

class TBinaryReader;
class TBinaryWriter;
struct TUnitSettingsRec;

// Stored as 254 bytes; each field's comment gives its offset there. The
// initial values are those of a settings file that lacks the field; fields
// whose meaning belongs to another window are carried unchanged.
struct TPreferencesRec {
  uint8_t OldTableValues = 0;         // 0: older single setting of calculated table values (0..3)
  // 1: newly typed equation text is blue; in old defaults the single comment
  // setting (0..3) from which the comment colours and styles are made.
  uint8_t BlueTyping = 0;
  uint8_t FunctionNameCase = 0;       // 2: 0 as typed, 1 lower case, 2 upper case
  // 3. "Display uniform case for variable names": later occurrences of a
  // variable take the spelling of its first use.
  uint8_t UniformVariableCase = 0;
  uint8_t OldPrintedComments = 0;     // 4: older single setting of printed comments
  uint8_t AllowEqualInFunctions = 0;  // 5
  uint8_t KeywordCase = 0;            // 6: as FunctionNameCase
  uint8_t HideSolutionAfterChange = 0;  // 7
  // 8. Printer font by number: 0 default, 1 Arial, 2 Times New Roman,
  // 3 Courier New, 4 Symbol, 5 Century SchoolBk, 6 Bookman Old Style, 7 MS Sans Serif.
  int16_t PrinterFont = 0;
  int16_t PrinterFontSize = 0;        // 10: 0 default, 1..6 for 9, 10, 11, 12, 14, 16 points
  int16_t PrintSpacing = 0;           // 12: 0 single, 1 one and a half, 2 double
  uint8_t UseArraysWindow = 0;        // 14
  uint8_t ShowLocalVariables = 1;     // 15: set whenever defaults or preferences are read
  uint8_t ParametricSumRow = 0;       // 16
  uint8_t DisplaySubscripts = 0;      // 17: "Display subscripts and Greek symbols" in names
  uint8_t ConfirmMark = 0;            // 18: cleared when the Preferences dialog is confirmed
  uint8_t DisplayWarnings = 1;        // 19: warnings raised by equations are shown
  uint8_t WrapLines = 0;              // 20
  uint8_t LineBreakMarks = 0;         // 21
  uint8_t PrintIndent = 0;            // 22
  uint8_t Reserved23 = 1;
  uint8_t Reserved24 = 1;
  // 25. Screen font: 0 MS Sans Serif, 1 Arial, 2 Times New Roman, 3 Courier New,
  // 4 MS LineDraw, 5 Century SchoolBook, 6 Bookman Old Style, 7 System.
  int16_t ScreenFont = 0;
  int16_t ScreenFontSize = 0;         // 27: 0 default, 1..6 for 8, 10, 12, 14, 18, 24 points
  int16_t Reserved29 = 0;
  int16_t RecentFileCount = 8;        // 31: recent models in the File menu, 0 when off
  int16_t PlotWidth = 300;            // 33: a new plot's frame, pixels
  int16_t PlotHeight = 200;           // 35
  int16_t PlotLeft = 90;              // 37
  int16_t PlotTop = 30;               // 39
  std::array<int16_t, 4> PlotFontColor{0, 0, 0, 0};      // 41: plot colour numbers
  std::array<int16_t, 4> PlotFontStyle{0, 0, 0, 0};      // 49: as PackFontStyle builds them
  std::array<int16_t, 4> PlotFontFace{0, 0, 0, 0};       // 57: printer-font numbers
  std::array<int16_t, 4> PlotFontSize{10, 10, 10, 10};   // 65: points
  int16_t PlotSetting = 0;            // 73: copied into each new plot
  uint8_t PlotBorderThick = 0;        // 75
  int16_t PlotGrid = -1;              // 76: -1 none, 0 drawn
  int16_t PlotGridColor = 9;          // 78
  int16_t MajorTickSize = 5;          // 80
  int16_t MinorTickSize = 3;          // 82
  // 84..123 and 174: the stored integration settings (see TIntegrationSettingsRec).
  Extended MaxStepFraction = 0.0005L;  // 84: 1 / maximum number of steps
  Extended MinStepFraction = 0.02L;    // 94: 1 / minimum number of steps
  Extended ReduceAbove = 0.001L;       // 104
  Extended IncreaseBelow = 0.00001L;   // 114
  std::array<int16_t, 2> CommentColor{1, 2};       // 124: comments of type 1 and 2
  std::array<int16_t, 2> CommentStyle{0, 0};       // 128: 0 plain, 1 italic, 2 bold, 3 underline
  std::array<int16_t, 2> PrintCommentStyle{0, 0};  // 132: 0 plain, 1 bold, 2 italic, 3 underline
  int16_t EnteredTableColor = 0;      // 136
  int16_t CalculatedTableColor = 0;   // 138
  int16_t EnteredTableStyle = 0;      // 140: 0 plain, 1 italic, 2 bold
  int16_t CalculatedTableStyle = 0;   // 142
  // 144. Text is printed and drawn in colour; otherwise in black on printers and metafiles.
  uint8_t PrintInColor = 0;
  uint8_t SpeedbarHidden = 0;         // 145
  uint8_t ComplexMode = 0;            // 146: complex-number mode for new models
  uint8_t ImaginaryJ = 0;             // 147: the imaginary unit is written j
  uint8_t Reserved148 = 0;            // kept across every reading of a preferences file
  uint8_t PlotCopyInColor = 0;        // 149
  uint8_t PlotCopyFormat = 2;         // 150: 0 picture, 1 bitmap, 2 both
  uint8_t Reserved151 = 0;
  uint8_t CheckUnitsAutomatically = 1;  // 152
  uint8_t NoEnhancedConvergence = 0;  // 153
  int16_t PrintEnteredTableStyle = 0;     // 154: 0 plain, 1 bold, 2 italic
  int16_t PrintCalculatedTableStyle = 0;  // 156
  int16_t PlotCopyResolution = 0;     // 158
  int16_t StepInterval = 5;           // 160: integration, review the step every this many steps
  int16_t AutoSaveMinutes = 10;       // 162: 0 when off
  int16_t Reserved164 = 0;            // the single tab stop of files before version 14
  int16_t Reserved166 = 0;
  int16_t KeyVarCommentColor = 5;     // 168
  int16_t KeyVarCommentStyle = 1;     // 170
  int16_t Reserved172 = 0;            // kept across every reading of a preferences file
  Extended StepFraction = -0.004L;    // 174: 1 / number of steps, negative when the step varies
  std::array<int32_t, 5> TabStops{};  // 184: hundredths of a screen pixel, 0 none
  // 204: five extended values, reserved; kept as bytes so that any content
  // round-trips unchanged.
  std::array<std::array<uint8_t, 10>, 5> ReservedValues{};
};

constexpr size_t kPreferencesSize = 254;

extern TPreferencesRec Preferences;
extern TPreferencesRec DefaultPreferences;

// The stored bytes of the record, and the record from its stored bytes.
void PreferencesToBytes(const TPreferencesRec& prefs, uint8_t out[kPreferencesSize]);
void PreferencesFromBytes(TPreferencesRec& prefs, const uint8_t in[kPreferencesSize]);
void WritePreferencesRec(TBinaryWriter& writer, const TPreferencesRec& prefs);
// Reads the first `count` stored bytes; the fields beyond them stay as they are.
void ReadPreferencesRec(TBinaryReader& reader, TPreferencesRec& prefs,
                        size_t count = kPreferencesSize);

// 28 bytes as stored: two extended values, then two int32.
struct TStopCriteriaRec {
  Extended RelativeResidual = 1E-6L;
  Extended ChangeInVariables = 1E-9L;
  int32_t MaxIterations = 250;
  int32_t MaxElapsedSeconds = 3600;
};

constexpr size_t kStopCriteriaSize = 28;

// The criteria every solve uses, and the stored default.
extern TStopCriteriaRec StopCriteria;
extern TStopCriteriaRec DefaultStopCriteria;

void WriteStopCriteria(TBinaryWriter& writer, const TStopCriteriaRec& criteria);
void ReadStopCriteria(TBinaryReader& reader, TStopCriteriaRec& criteria);

// The step-size settings of integrals that the integral stepping reads.
struct TIntegrationSettingsRec {
  int32_t StepInterval = 5;
  Extended MaxStepFraction = 0.0005L;  // 1 / maximum number of steps
  Extended MinStepFraction = 0.02L;    // 1 / minimum number of steps
  Extended ReduceAbove = 0.001L;
  Extended IncreaseBelow = 0.00001L;
  Extended StepFraction = -0.004L;     // positive: a fixed step; negative: the step varies
  uint8_t UseRichardson = 0;
};

extern TIntegrationSettingsRec IntegrationSettings;

// IntegrationSettings into DefaultPreferences (the interval's low 16 bits), and back.
void StorePrefsSettings();
void ApplyPrefsSettings();

// Settings read from the file `fileName` that lie outside the limits in which
// the Preferences dialog keeps them, or are no finite number where it keeps
// none, take their initial value; message 814 names each such setting. (An
// angle factor of 0 made every sine 0; a residual criterion of infinity took
// any guess for a solution.)
void CheckStoredSettings(TUnitSettingsRec& units, TStopCriteriaRec& criteria, TPreferencesRec& prefs,
                         const std::string& fileName);

// The preference folders, from 0: the default folder for files, the user
// library folder, the macro folder.
extern std::vector<std::string> PreferenceFolders;

}  // namespace ombrel
