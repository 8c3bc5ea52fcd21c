// The preference settings: the working copy that commands and directives change
// and the stored copy that the preferences file keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

struct TPreferencesRec {
  // Stored offset 8. Printer font by number: 0 default, 1 Arial, 2 Times New
  // Roman, 3 Courier New, 4 Symbol, 5 Century SchoolBk, 6 Bookman Old Style,
  // 7 MS Sans Serif.
  int16_t PrinterFont = 0;
  // Stored offset 10. Printer font size index.
  int16_t PrinterFontSize = 0;
  // Stored offset 17. "Display subscripts and Greek symbols" in variable names.
  bool DisplaySubscripts = false;
  // "Display warning messages": warnings raised by equations are shown.
  bool DisplayWarnings = true;
  // Stored offset 2. How function names are shown in the Equations window after
  // a compile: 0 as typed, 1 lower case, 2 upper case, other values the
  // catalogue's spelling.
  uint8_t FunctionNameCase = 0;
  // Stored offset 6. The same for substance names and keywords.
  uint8_t KeywordCase = 0;
  // Stored offset 3. "Display uniform case for variable names": later
  // occurrences of a variable take the spelling of its first use.
  bool UniformVariableCase = false;
  // Stored offset 25. Screen font: 0 MS Sans Serif, 1 Arial, 2 Times New Roman,
  // 3 Courier New, 4 MS LineDraw, 5 Century SchoolBook, 6 Bookman Old Style, 7 System.
  int16_t ScreenFont = 0;
  // Stored offset 27. Screen font size index.
  int16_t ScreenFontSize = 0;
  // Stored offset 144. Text is printed and drawn in colour; otherwise in black on
  // printers and metafiles.
  bool PrintInColor = false;
};

extern TPreferencesRec Preferences;
extern TPreferencesRec DefaultPreferences;

// The preference folders, from 0: the default folder for files, the user
// library folder, the macro folder.
extern std::vector<std::string> PreferenceFolders;

}  // namespace ombrel
