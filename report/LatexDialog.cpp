/*
 * Keeps the dialog's choices in a small text file of numbered lines and turns a written .tex file
 * into a PDF. LatexSettingsLines and ApplyLatexSettingsLines are a pair: a value is found again by
 * its line and its place in the line, so a change to one needs the same change in the other.
 * CreateLatexReport drives the rest: it has the document written, calls BuildLatexPdf when a PDF
 * is wanted, and saves the settings after both have succeeded. The state passed between the steps
 * is the caller's TMakeLatexState. The path of the PDF program is handled apart from the other
 * settings and is kept in the user's own file.
 */
#include "report/LatexDialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettings.h"
#include "platform/TextCodec.h"

namespace ombrel {

namespace {

std::string TrimLine(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// The blank belongs to the flag, so flags can simply be strung together ("1 0 1 ") and Words takes
// them apart again.
std::string Flag(bool on) { return on ? "1 " : "0 "; }

// A whole number in lo..hi read from text; false leaves `value` alone.
bool ReadInt(const std::string& text, int32_t lo, int32_t hi, int32_t& value) {
  const std::string t = TrimLine(text);
  // At most six digits are taken, so v stays below 1000000 and cannot overflow; a sign fails the
  // digit test below.
  if (t.empty() || t.size() > 6) return false;
  int32_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
}

// A run of blanks counts as one separator, so no word is empty, but the list can be shorter than
// expected: callers check its size before indexing.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

bool IsUnit(const std::string& u) { return u == "in" || u == "cm"; }

// Splits at the first blank: "6.5 in" gives "6.5" and "in". Both results are set or neither;
// whether the width is a number is not checked here.
void ReadWidthLine(const std::string& line, std::string& width, std::string& unit) {
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return;
  const std::string w = line.substr(0, blank);
  const std::string u = TrimLine(line.substr(blank + 1));
  if (w.empty() || w.size() > 30 || !IsUnit(u)) return;
  width = w;
  unit = u;
}

// Text that is not a number comes back unchanged. The result is formatted anew, so switching to
// and fro need not restore the text as typed.
std::string Converted(const std::string& text, bool toCm) {
  Extended v = 0;
  if (!TryTextToExtended(TrimLine(text), v)) return text;
  return FormatValue({fkAutomatic, 2}, toCm ? v * 2.54L : v / 2.54L);
}

std::string WithExtension(const std::string& path, const std::string& ext) {
  std::filesystem::path p(path);
  p.replace_extension(ext);
  return p.string();
}

// The error_code overload does not throw for a missing or locked file, so clean-up never
// interrupts a report.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(Win1252ToUtf8(path), ec);
}

}  // namespace

std::vector<std::string> LatexSettingsLines(const TMakeLatexState& d) {
  std::vector<std::string> l;
  l.push_back("1   //Version number: do not change");
  l.push_back(d.PdfLatexPath);
  l.push_back(d.LatexFNE);
  l.push_back(d.TitleE);
  l.push_back(d.DiagramWidthE + " " + d.DiagramUnit);
  l.push_back(Flag(d.IncludeEquations) + Flag(d.LineNumbersCB) + Flag(d.NoMultipleCB) + Flag(d.CommentsSeparateCB) +
              Flag(d.LeftJB));
  l.push_back(std::to_string(d.SolutionTabsChosen) + " " + std::to_string(d.NSolnCols));
  l.push_back(Flag(d.IncludeArrays) + std::to_string(d.NArrayCols));
  l.push_back(std::to_string(d.NParTableCols));
  l.push_back(std::to_string(d.NLookupCols));
  l.push_back(Flag(d.IncludeIntegralTables) + std::to_string(d.NIntegralCols));
  l.push_back(d.PlotWidthE + " " + d.PlotUnit);
  // The font size must stay first and two digits wide, because the reader cuts off two characters
  // for it and splits the rest into words: "12 1 1 75".
  l.push_back(std::to_string(d.FontSizeV) + " " + Flag(d.ColorCB) + Flag(d.PageNoCB) + std::to_string(d.JPGQual));
  l.push_back(d.TextUnit + " " + d.TextWidthE + " " + d.TextHeightE + " " + d.LeftMarginE + " " + d.TopMarginE +
              (d.LandScapeCB ? " L" : ""));
  l.push_back(Flag(d.doPDFCB) + Flag(d.ShowPDFCB) + Flag(d.DeleteTEXCB));
  return l;
}

void ApplyLatexSettingsLines(TMakeLatexState& d, const std::vector<std::string>& linesIn, bool arraysAvailable) {
  std::vector<std::string> lines = linesIn;
  for (std::string& s : lines)
    if (!s.empty() && s.back() == '\r') s.pop_back();
  // Counts from 1 as the file's lines do, and gives null past the end, so a short file leaves the
  // remaining settings as they were.
  auto line = [&lines](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
  if (const std::string* s = line(2)) d.PdfLatexPath = TrimLine(*s);
  // The saved title is taken over when the file was saved for the same .tex path; otherwise the
  // title proposed for the present model stands. The saved path itself is not loaded.
  if (const std::string* s = line(3))
    if (*s == d.LatexFNE)
      if (const std::string* t = line(4)) d.TitleE = *t;
  if (const std::string* s = line(5)) ReadWidthLine(*s, d.DiagramWidthE, d.DiagramUnit);
  if (const std::string* s = line(6)) {
    const std::vector<std::string> w = Words(*s);
    if (w.size() >= 5) {
      // The file can switch the equations off but not on; the four flags after it are set either
      // way.
      if (w[0] == "0") d.IncludeEquations = false;
      d.LineNumbersCB = w[1] == "1";
      d.NoMultipleCB = w[2] == "1";
      d.CommentsSeparateCB = w[3] == "1";
      d.LeftJB = w[4] == "1";
    }
  }
  // The number of chosen tabs, written first, is not read back. From "1 3" the text after the
  // second character gives 3 columns.
  if (const std::string* s = line(7))
    if (s->size() > 2) ReadInt(s->substr(2), 1, 8, d.NSolnCols);
  if (const std::string* s = line(8)) {
    // The flag counts only when there are arrays to include; the column count below is read in
    // either case.
    if (arraysAvailable && !s->empty()) d.IncludeArrays = (*s)[0] == '1';
    if (s->size() > 2) ReadInt(s->substr(2), 1, 20, d.NArrayCols);
  }
  if (const std::string* s = line(9)) ReadInt(*s, 1, 20, d.NParTableCols);
  if (const std::string* s = line(10)) ReadInt(*s, 1, 20, d.NLookupCols);
  if (const std::string* s = line(11)) {
    const size_t blank = s->find(' ');
    if (blank != std::string::npos) ReadInt(s->substr(blank + 1), 1, 20, d.NIntegralCols);
  }
  if (const std::string* s = line(12)) ReadWidthLine(*s, d.PlotWidthE, d.PlotUnit);
  if (const std::string* s = line(13)) {
    ReadInt(s->substr(0, 2), 10, 12, d.FontSizeV);
    const std::vector<std::string> w = Words(s->size() > 2 ? s->substr(2) : "");
    if (w.size() >= 1) d.ColorCB = w[0] == "1";
    if (w.size() >= 2) d.PageNoCB = w[1] != "0";
    // Set before reading, so a missing or unusable quality gives 75 and not the value the dialog
    // had.
    d.JPGQual = 75;
    if (w.size() >= 3) ReadInt(w[2], 1, 99, d.JPGQual);
  }
  if (const std::string* s = line(14)) {
    const std::vector<std::string> w = Words(*s);
    if (w.size() >= 5 && IsUnit(w[0])) {
      Extended v = 0;
      bool numbers = true;
      // The four sizes are tested before one is stored, so a damaged line cannot leave a mixture
      // of old and new layout. Here v only receives the trial results.
      for (size_t k = 1; k <= 4; ++k) numbers = numbers && w[k].size() <= 30 && TryTextToExtended(w[k], v);
      if (numbers) {
        d.TextUnit = w[0];
        d.TextWidthE = w[1];
        d.TextHeightE = w[2];
        d.LeftMarginE = w[3];
        d.TopMarginE = w[4];
        // Checked without swapping: the values were saved as they stood.
        d.LandScapeCB = w.size() >= 6 && w[5] == "L";
        if (d.LandScapeCB) d.PageNoCB = false;
      }
    }
  }
  if (const std::string* s = line(15)) {
    const std::vector<std::string> w = Words(*s);
    if (w.size() >= 2) {
      d.doPDFCB = w[0] == "1";
      d.ShowPDFCB = d.doPDFCB && w[1] == "1";
      if (w.size() >= 3) d.DeleteTEXCB = w[2] == "1";
    }
  }
}

std::string LatexSettingsPath() { return SettingsFile(kLatexSettingsFileName); }

namespace {

std::optional<std::vector<std::string>> SettingsFileLines(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::optional<std::string> bytes = ReadWholeFile(Win1252ToUtf8(path));
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines = SplitTextLines(*bytes, kShortStringCapacity);
  if (lines.size() > 15) lines.resize(15);
  return lines;
}

// Lines end in a bare line feed on each platform because the stream is binary. A write that fails
// is not reported to the caller.
void WriteSettingsFile(const std::string& path, const std::vector<std::string>& lines) {
  if (!PrepareSettingsWrite(path)) return;
  std::ofstream out(Win1252ToUtf8(path), std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << '\n';
}

}  // namespace

std::string ChosenPdfLatexProgram() {
  const std::optional<std::vector<std::string>> own = SettingsFileLines(UserSettingsFile(kLatexSettingsFileName));
  return own && own->size() >= 2 ? TrimLine((*own)[1]) : std::string();
}

bool ReadLatexSettings(TMakeLatexState& d, bool arraysAvailable) {
  const std::optional<std::vector<std::string>> lines = SettingsFileLines(SettingsFileToRead(kLatexSettingsFileName));
  if (lines) {
    d.SettingsLines = *lines;
    ApplyLatexSettingsLines(d, *lines, arraysAvailable);
  }
  // A settings file beside a model, or the program folder's defaults, never
  // chooses the program that Create runs: only the user's own settings do.
  d.PdfLatexPath = ChosenPdfLatexProgram();
  // True means that a file was found, not that each of its lines could be used.
  return lines.has_value();
}

void WriteLatexSettings(const TMakeLatexState& d) {
  std::vector<std::string> lines = LatexSettingsLines(d);
  const std::string path = LatexSettingsPath();
  const std::string own = UserSettingsFile(kLatexSettingsFileName);
  if (path != own) {
    // The choice of program goes to the user's own settings, the rest to the folder's file.
    std::vector<std::string> ownLines = SettingsFileLines(own).value_or(lines);
    if (ownLines.size() < 2) ownLines.resize(2);
    ownLines[1] = d.PdfLatexPath;
    WriteSettingsFile(own, ownLines);
    // The line is emptied, not erased: removing it would shift the lines that follow to wrong
    // numbers.
    lines[1].clear();
  }
  WriteSettingsFile(path, lines);
}

void ProposeLatexNames(const std::string& modelFileName, std::string& texFile, std::string& title) {
  if (modelFileName.empty()) {
    texFile.clear();
    title.clear();
    return;
  }
  texFile = WithExtension(modelFileName, ".tex");
  title = std::filesystem::path(modelFileName).filename().string();
  const size_t dot = title.rfind('.');
  if (dot != std::string::npos) {
    // The extension is compared in capitals, so "pump.kuv" and "pump.KUV" both propose the title
    // "pump", while "pump.txt" keeps its extension.
    std::string ext = title.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".KUV") title.resize(dot);
  }
}

// With one item, chosen 1 gives "[X] Plot"; with five items, chosen 2 gives "[2] Plots" and chosen
// 0 gives "[0] Plot".
std::string GroupCaption(int32_t chosen, int32_t items, const std::string& singular) {
  if (items <= 1) return std::string(chosen > 0 ? "[X] " : "[ ] ") + singular;
  return "[" + std::to_string(chosen) + "] " + singular + (chosen > 1 ? "s" : "");
}

void SwitchLatexTextUnit(TMakeLatexState& d) {
  const bool toCm = d.TextUnit == "in";
  d.TextUnit = toCm ? "cm" : "in";
  for (std::string* v : {&d.TextWidthE, &d.TextHeightE, &d.LeftMarginE, &d.TopMarginE}) *v = Converted(*v, toCm);
}

// Width and height swap on each call, whatever the flag was before, so call it only when the box
// really changes.
void SwitchLatexLandscape(TMakeLatexState& d, bool checked) {
  d.LandScapeCB = checked;
  if (checked) d.PageNoCB = false;
  std::swap(d.TextWidthE, d.TextHeightE);
}

std::string PdfLatexProgram(const TMakeLatexState& d) {
  if (!TrimLine(d.PdfLatexPath).empty()) return TrimLine(d.PdfLatexPath);
  return ProgramOnSearchPath(kPdfLatexName);
}

bool BuildLatexPdf(TMakeLatexState& d) {
  const std::string tex = d.LatexFileName;
  const std::filesystem::path texPath(Win1252ToUtf8(tex));
  const std::string folder = texPath.parent_path().string();
  d.PdfFileName = WithExtension(tex, ".pdf");
  // Removed before the run, so that a PDF left from an earlier run cannot pass for the result of
  // one that failed.
  RemoveQuietly(d.PdfFileName);
  const std::string program = PdfLatexProgram(d);
  const std::string programPath = Win1252ToUtf8(program);
  if (!IsExecutableFile(programPath)) {
    ShowAlert(GetMessageText(659), akWarningOK, false);
    return false;
  }
  // By argument vector: no length limit, no shell; nonstopmode so that an
  // error ends the run instead of waiting on a terminal. The model may come
  // from someone else: TeX reads and writes only in the report's folder
  // (paranoid file access, whatever the installation allows), and a run
  // that never ends is stopped.
  const std::vector<std::string> args = {"-interaction=nonstopmode", "-no-shell-escape",
                                         texPath.filename().string()};
  TProgramLimits limits;
  limits.environment = {"openin_any=p", "openout_any=p"};
  limits.timeLimitSeconds = kPdfLatexTimeLimitSeconds;
  const int status = Platform().StartProgram(programPath, args, true, folder, limits);
  if (status != 0) {
    // The two parameters must be in place before the text of message 635 is fetched.
    SetMessageParam(1, std::to_string(status));
    SetMessageParam(2, program);
    ShowAlert(GetMessageText(635), akErrorOK, true);
    return false;  // the .log stays for the user to read
  }
  if (d.ShowPDFCB) Platform().OpenDocument(d.PdfFileName);
  RemoveQuietly(WithExtension(tex, ".aux"));
  RemoveQuietly(WithExtension(tex, ".log"));
  // The pictures go with the .tex file that includes them; the list is emptied so it does not name
  // deleted files.
  if (d.DeleteTEXCB) {
    RemoveQuietly(tex);
    for (const std::string& p : d.PictureFiles) RemoveQuietly(p);
    d.PictureFiles.clear();
  }
  return true;
}

bool CreateLatexReport(TMakeLatexState& d) {
  Platform().SetCursor(TCursorKind::Hourglass);
  const bool written = WriteLatexReport(d);
  Platform().SetCursor(TCursorKind::Normal);
  if (!written) {
    // WriteLatexReport has reported the failure and left ErrorNumber set; it is cleared so the
    // number does not outlast this attempt.
    ErrorNumber = 0;
    return false;
  }
  if (d.doPDFCB && !BuildLatexPdf(d)) return false;
  WriteLatexSettings(d);
  return true;
}

}  // namespace ombrel
