/*
 * Edits the table of per-letter variable defaults in place and, on acceptance, carries what
 * changed onto the variables of the current unit. FormActivate copies DefaultVarInfoTable into
 * saved_; after that each edit goes straight into the shared table, so Cancel puts the copy back
 * and Apply finds the changes by comparing the two. Number text that cannot be read stays out of
 * the table and is remembered in BadCellRow and BadCellCol, which hold up presses and Apply.
 * FormActivate has to run before Apply or Cancel; DefaultInfoCommand calls only FormCreate and
 * FormDestroy around the run link, so activation falls to that link.
 */
#include "units/DefaultInfoDialog.h"

#include <cerrno>
#include <filesystem>

#include "core/BinaryIO.h"
#include "core/DviFile.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "platform/FileDialogs.h"

namespace ombrel {

std::string DviFileName;
TDefaultInfoLinks DefaultInfoLinks;

namespace {

constexpr size_t kUnitsCapacity = 30;
constexpr size_t kDviFileNameCapacity = 128;

bool SameFormat(const TNumberFormat& a, const TNumberFormat& b) { return a.kind == b.kind && a.digits == b.digits; }

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

// Compares the tables letter by letter and puts all changed fields of one letter on one line; a
// letter without changes gives none. If only the units of row 2 became m, the result is the single
// line "DEFVARINFO C  UNITS='m'".
std::vector<std::string> DefVarInfoMacroLines(const TDefaultVarInfoTable& now, const TDefaultVarInfoTable& before) {
  std::vector<std::string> lines;
  const TNumberFormat value{fkAutomatic, 3};
  for (size_t k = 0; k < now.size(); ++k) {
    const TDefaultVarInfoRec& n = now[k];
    const TDefaultVarInfoRec& o = before[k];
    std::string t;
    if (n.Guess != o.Guess) t += "  GUESS=" + FormatValue(value, n.Guess);
    if (n.Lower != o.Lower) t += "  LOWER=" + FormatValue(value, n.Lower);
    if (n.Upper != o.Upper) t += "  UPPER=" + FormatValue(value, n.Upper);
    if (!SameFormat(n.DisplayFormat, o.DisplayFormat)) {
      const std::string digits = std::to_string(n.DisplayFormat.digits);
      switch (n.DisplayFormat.kind) {
        case 0: t += "   DISPLAY=E" + digits; break;
        case 1: t += "   DISPLAY=F" + digits; break;
        // Hidden is written as H0 whatever its digits are, yet SameFormat compares digits too, so
        // a change of digits alone on a hidden row still yields a line.
        case 2: t += "   DISPLAY=H0"; break;
        default: t += "   DISPLAY=A" + digits; break;
      }
    }
    if (n.Units != o.Units) t += "  UNITS='" + n.Units + "'";
    if (!t.empty()) lines.push_back("DEFVARINFO " + std::string(1, static_cast<char>('A' + k)) + t);
  }
  return lines;
}

void TDVarInfoDlg::FormCreate() {
  // The main window's shortcuts would act on the model behind the dialog.
  DialogShowing = true;
  LimitFormat = {fkExponential, 4};
  // Column 0 shows the letter and takes no edits, so the first current cell is the guess of A.
  Col = dcGuess;
  Row = 0;
}

// The copy taken here is the reference for both Cancel and Apply, so it must be made before the
// first edit.
void TDVarInfoDlg::FormActivate() {
  saved_ = DefaultVarInfoTable;
  haveSaved_ = true;
  BadCellRow = BadCellCol = -1;
}

void TDVarInfoDlg::FormDestroy() {
  haveSaved_ = false;
  DialogShowing = false;
}

std::string TDVarInfoDlg::HeaderText(int32_t col) const {
  // The empty heading belongs to the digits column, which sits beside the style column under
  // "Display".
  static const char* const kHeaders[] = {"Letter", "Guess", "Lower", "Upper", "Display", "", "Units"};
  return col >= 0 && col <= dcUnits ? kHeaders[col] : "";
}

std::string TDVarInfoDlg::CellText(int32_t row, int32_t col) const {
  if (row < 0 || row >= kRows) return {};
  const TDefaultVarInfoRec& d = DefaultVarInfoTable[static_cast<size_t>(row)];
  switch (col) {
    case dcLetter: return std::string(1, static_cast<char>('A' + row));
    // The guess is shown in the row's own format, so it reads differently after a style change,
    // while the limits keep LimitFormat.
    case dcGuess: return FormatValue(d.DisplayFormat, d.Guess);
    case dcLower: return NumberToText(LimitFormat, d.Lower);
    case dcUpper: return NumberToText(LimitFormat, d.Upper);
    case dcStyle: {
      static const char kLetters[] = {'E', 'F', 'H', 'A'};
      // A kind of 4 or more shows as E instead of reading past the end of kLetters.
      return std::string(1, d.DisplayFormat.kind < 4 ? kLetters[d.DisplayFormat.kind] : 'E');
    }
    case dcDigits: return std::to_string(d.DisplayFormat.digits);
    case dcUnits: return d.Units;
    default: return {};
  }
}

bool TDVarInfoDlg::CellGrey(int32_t row, int32_t col) const {
  return col == dcDigits && row >= 0 && row < kRows &&
         DefaultVarInfoTable[static_cast<size_t>(row)].DisplayFormat.kind == fkAutomatic;
}

// Units are cut to capacity and stored at once, without touching a pending bad cell. A number is
// stored only when its text can be read; otherwise the table keeps the old value and the cell is
// marked as pending.
void TDVarInfoDlg::GridSetEditText(int32_t row, int32_t col, const std::string& text) {
  if (row < 0 || row >= kRows) return;
  TDefaultVarInfoRec& d = DefaultVarInfoTable[static_cast<size_t>(row)];
  if (col == dcUnits) {
    d.Units = text.substr(0, kUnitsCapacity);
    return;
  }
  if (col != dcGuess && col != dcLower && col != dcUpper) return;
  bool ok = false;
  const Extended x = TextToNumber(Trim(text), ok);
  // Blank text is refused as well, because each letter must keep a number for its guess and
  // limits.
  if (!ok || Trim(text).empty()) {
    BadCellRow = row;
    BadCellCol = col;
    return;
  }
  (col == dcGuess ? d.Guess : col == dcLower ? d.Lower : d.Upper) = x;
  BadCellRow = BadCellCol = -1;
}

bool TDVarInfoDlg::GridMouseDown(int32_t row, int32_t col, int32_t& menu) {
  menu = 0;
  // This test comes before the row check, so a pending bad cell refuses a press anywhere in the
  // grid, even outside the 26 rows.
  if (BadCellCol >= 0) {
    Row = BadCellRow;
    Col = BadCellCol;
    return false;
  }
  if (row < 0 || row >= kRows) return true;
  // Row is set here because SetStyle and SetDigits act on Row once a menu item is chosen. The
  // digits of an automatic row bring up no menu, in line with their grey display.
  if (col == dcStyle || col == dcDigits) {
    Row = row;
    MenuFormat = DefaultVarInfoTable[static_cast<size_t>(row)].DisplayFormat;
    if (col == dcStyle) menu = 1;
    else if (MenuFormat.kind != fkAutomatic) menu = 2;
  }
  return true;
}

void TDVarInfoDlg::SetStyle(uint8_t kind) {
  if (Row >= 0 && Row < kRows) DefaultVarInfoTable[static_cast<size_t>(Row)].DisplayFormat.kind = kind;
}

// Digits outside 0 to 9 are ignored and the row keeps its format.
void TDVarInfoDlg::SetDigits(int16_t digits) {
  if (Row >= 0 && Row < kRows && digits >= 0 && digits <= 9)
    DefaultVarInfoTable[static_cast<size_t>(Row)].DisplayFormat.digits = digits;
}

// Only the fields whose default differs from saved_ are copied. If the guess for T changed but its
// units did not, TEMP gets the new guess and keeps its own units. Without a current unit, only the
// macro lines are produced.
bool TDVarInfoDlg::Apply() {
  if (BadCellCol >= 0) {
    ThrottledBeep();
    Row = BadCellRow;
    Col = BadCellCol;
    return false;
  }
  if (TProgramUnitRec* unit = CurrentProgramUnit) {
    // The ordered list is read from index 1 through OrderedCount, and entries whose variable no
    // longer exists are passed over.
    for (int32_t i = 1; i <= unit->OrderedCount; ++i) {
      const int32_t index = unit->OrderedVariables[static_cast<size_t>(i)];
      if (!unit->HasVariable(index)) continue;
      TVariableRec& v = unit->Var(index);
      if (v.Name.empty()) continue;
      // The first letter picks the row regardless of case: "temp" gives T, row 19. Names that
      // begin with anything but A to Z have no row and are skipped, which keeps the index within
      // the table.
      const char c = static_cast<char>(UpperCase(v.Name.substr(0, 1))[0]);
      if (c < 'A' || c > 'Z') continue;
      const TDefaultVarInfoRec& n = DefaultVarInfoTable[static_cast<size_t>(c - 'A')];
      const TDefaultVarInfoRec& o = saved_[static_cast<size_t>(c - 'A')];
      if (n.Guess != o.Guess) v.Guess = n.Guess;
      if (n.Lower != o.Lower) v.Lower = n.Lower;
      if (n.Upper != o.Upper) v.Upper = n.Upper;
      if (!SameFormat(n.DisplayFormat, o.DisplayFormat)) v.DisplayFormat = n.DisplayFormat;
      if (n.Units != o.Units) v.Units = n.Units;
    }
  }
  if (MacroRecording)
    for (const std::string& line : DefVarInfoMacroLines(DefaultVarInfoTable, saved_)) AppendMacroLine(line);
  return true;
}

// Clearing haveSaved_ makes the edits final: a later CancelBtnClick would leave the table as it
// is.
void TDVarInfoDlg::Finish() {
  haveSaved_ = false;
  if (redrawSolution) redrawSolution();
  ModelSaved = false;
}

TModalResult TDVarInfoDlg::OKBtnClick() {
  if (!Apply()) return mrNone;
  Finish();
  return mrOK;
}

// Loaded files are undone here too, since LoadBTNClick changes the table but not saved_.
TModalResult TDVarInfoDlg::CancelBtnClick() {
  if (haveSaved_) DefaultVarInfoTable = saved_;
  haveSaved_ = false;
  return mrCancel;
}

// Apply comes first so that a pending bad cell is caught before a file is asked for. Finish is
// reached only after a ".dvi" was written, so after the other outcomes the snapshot is still live
// and Cancel can restore the table.
TModalResult TDVarInfoDlg::StoreClick() {
  if (!Apply()) return mrNone;
  TFileDialogRec d;
  d.Save = true;
  d.DefaultExt = "DVI";
  d.Filter = "Default Var Info (*.dvi)|*.dvi|KUV Preference Files (*.prf)|*.prf";
  d.OverwritePrompt = true;
  d.FileName = DviFileName;
  if (!FileDialogs().Run(d)) return mrNone;
  // The extension alone, in either case, selects the preferences format. This path leaves
  // DviFileName as it was, so the next Store or Load still proposes the last ".dvi" file.
  if (UpperCase(std::filesystem::path(d.FileName).extension().string()) == ".PRF") {
    WritePreferences(d.FileName);
    ClearError();
    return mrNone;
  }
  DviFileName = d.FileName.substr(0, kDviFileNameCapacity);
  AddSearchFolder(FolderOf(d.FileName));
  TBinaryWriter w;
  const std::vector<uint8_t> bytes = DviFileBytes(DefaultVarInfoTable);
  w.WriteBytes(bytes.data(), bytes.size());
  if (!w.Commit(d.FileName)) {
    ClearError();
    return mrNone;
  }
  Finish();
  return mrOK;
}

// Reads into the live table and leaves saved_ alone, so loaded values count as edits: OK carries
// their differences to the variables. A failed read only clears the error, and the dialog goes on.
void TDVarInfoDlg::LoadBTNClick() {
  TFileDialogRec d;
  d.Title = "Load Default Variable Information";
  d.DefaultExt = "DVI";
  d.Filter = "Default Var Info (*.dvi)|*.dvi";
  d.FileName = DviFileName;
  if (!FileDialogs().Run(d)) return;
  DviFileName = d.FileName.substr(0, kDviFileNameCapacity);
  AddSearchFolder(FolderOf(d.FileName));
  if (!ReadDviFile(d.FileName, DefaultVarInfoTable)) ClearError();
}

// FormDestroy must follow the run, because FormCreate set DialogShowing and nothing else here
// resets it.
void DefaultInfoCommand() {
  if (!DefaultInfoLinks.run) return;
  TDVarInfoDlg dlg;
  dlg.FormCreate();
  DefaultInfoLinks.run(dlg);
  dlg.FormDestroy();
}

}  // namespace ombrel
