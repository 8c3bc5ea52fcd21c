// The LaTeX report of a model: one ".tex" file in the engine's Windows-1252
// bytes (read by inputenc's ansinew), written top to bottom from the
// equations, the solution, the tables, pictures of the plots and the diagram
// and the Report window's text. The rewriters turn the program's names and
// texts into LaTeX; the expression pipeline turns an equation line into
// mathematics. The dialog's state (TMakeLatexState) decides what is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace ombrel {

// What the "Create LaTeX/PDF Report" dialog holds: its controls' values as
// the form shows them (edits as text) and the option fields the writers read.
struct TMakeLatexState {
  std::string LatexFNE = "KUVLatex.tex";
  std::string TitleE;
  bool IncludeDiagram = true;
  std::string DiagramWidthE = "5.0";
  std::string DiagramUnit = "in";
  bool IncludeEquations = true;
  bool LineNumbersCB = true;
  bool NoMultipleCB = true;
  bool CommentsSeparateCB = false;
  bool LeftJB = true;
  int32_t SolutionTabsChosen = 0;
  int32_t NSolnCols = 2;
  bool IncludeArrays = true;
  int32_t NArrayCols = 8;
  int32_t NParTableCols = 8;
  int32_t NLookupCols = 8;
  bool IncludeIntegralTables = true;
  int32_t NIntegralCols = 8;
  std::string PlotWidthE = "5.0";
  std::string PlotUnit = "in";
  bool IncludeReport = true;
  int32_t FontSizeV = 10;
  int32_t JPGQual = 75;
  bool PageNoCB = true;
  bool ColorCB = false;
  std::string TextWidthE = "6.5";
  std::string TextHeightE = "9";
  std::string LeftMarginE = "1.0";
  std::string TopMarginE = "1.0";
  std::string TextUnit = "in";
  bool LandScapeCB = false;
  bool doPDFCB = true;
  bool ShowPDFCB = true;
  bool DeleteTEXCB = true;

  // Set at Create from the boxes above.
  bool LineNumbers = true;
  bool OneEquationPerLine = true;
  bool ColorReport = true;
  bool Landscape = false;
  std::string LatexFileName;
  std::string PdfFileName;
  std::string PdfLatexPath;
  std::vector<std::string> PictureFiles;
  std::vector<std::string> SettingsLines;
};

// What other windows give the report; an unset link leaves its part out.
struct TLatexLinks {
  // The Report window's text with its variable fields refreshed, lines joined
  // by CR LF, each field as "##0" + type + "_" + number + "_" + display + "##99".
  std::function<std::string()> ReportPlainTextWithTags;
  // Writes the main diagram as a JPEG picture (colour as asked); false on failure.
  std::function<bool(const std::string& jpgPath, int32_t quality, bool colour)> MakeDiagramJpg;
  // The main diagram has items or drawn objects.
  std::function<bool()> DiagramHasItems;
  // The diagram's print flag, shared with the Print dialog.
  std::function<bool()> DiagramChosen;
  std::function<void(bool)> SetDiagramChosen;
  // Writes plot `index` (from 0) as a JPEG picture; false on failure. Set by
  // the plot windows; the default writes through the plot pictures.
  std::function<bool(int32_t index, const std::string& jpgPath, int32_t quality, bool colour)> WritePlotJpg;
};
extern TLatexLinks LatexLinks;

// The state of one run of WriteLatexReport, reached by every section writer.
struct TEquationSectionState {
  std::vector<std::string> StringConstants;
  bool InRoutine = false;
  int32_t IfDepth = 0;
  int32_t ElseDepth = 0;
  std::array<bool, 13> ElseFlags{};
  int32_t RepeatDepth = 0;
  int32_t DuplicateDepth = 0;
  bool SpacePending = false;
  bool Continuation = false;
  bool IndentNext = false;
  bool EndOfLine = false;
};

struct LatexWriterState {
  std::string Output;  // the file's bytes, written out when the run ends
  TMakeLatexState* Dialog = nullptr;
  std::string NameDelimiters;
  std::string OperandDelimiters;
  int32_t ReadPosition = 0;
  std::string CommentBuffer;
  int32_t EquationCounter = 0;
  std::string PendingComment;
  std::string CurrentLine;
  std::string Text;  // the Equations text being read
  TEquationSectionState Eq;

  explicit LatexWriterState(TMakeLatexState* dialog = nullptr);
  void Write(const std::string& text) { Output += text; }
  void WriteLine(const std::string& text) { Output += text; Output += '\n'; }
  const TMakeLatexState& Options() const;
};

// ---- colour names
std::string LatexColourName(int32_t number);
std::string LatexBackgroundColourName(int32_t number);
std::string LatexCellColourName(int32_t number);

// ---- names and text
// Blanks cut from both ends; tabs and the parked codes stay.
std::string TrimBlanks(std::string_view text);
// The first occurrence of `word` at or after `from`, ASCII letters compared
// without case; npos when there is none.
size_t FindNoCase(const std::string& text, const std::string& word, size_t from = 0);
void LatexSpecialChars(std::string& text, bool park);
void LatexGreekLetters(std::string& text, bool math, const LatexWriterState& state);
bool IsGreekName(const std::string& name);
void LatexSuperscripts(std::string& text, bool math, bool bar, const LatexWriterState& state);
void LatexAccents(std::string& text, const std::string& suffix, const std::string& accent, bool math,
                  const LatexWriterState& state);
// The four accent suffixes with their accents ("\dot" ...), the accent texts
// followed by `trailing`.
void LatexAllAccents(std::string& text, bool math, const std::string& trailing, const LatexWriterState& state);
void LatexArrayIndices(std::string& text);
void LatexSubscripts(std::string& text, bool math);
void LatexMultiLetterNames(std::string& text);
bool IsExponentE(const std::string& text, size_t position);
void LatexExponents(std::string& text, bool keepE);
void LatexAring(std::string& text, bool math);
void TextModeMarkup(std::string& text, const LatexWriterState& state);
// The parked backslashes of model text and its "~" as printed characters.
void LiteralTextChars(std::string& text);
// Model text inside mathematics made inert: a backslash printed, braces
// literal, no "^^" character code, "~" printed.
std::string LiteralMathChars(const std::string& text);
std::string LatexTitleMarkup(const std::string& title, size_t capacity = 255);
void LatexVariableName(std::string& name, const LatexWriterState& state);
// Every TeX special character of plain text made literal: model text that
// reaches pdflatex (table cells, captions, descriptions).
std::string EscapeTexText(const std::string& text);

// ---- equation expressions
void LatexConvert(std::string& line, LatexWriterState& state);
std::string TrimUnitText(const std::string& units);
void LatexFractions(std::string& line, LatexWriterState& state);
void LatexOneFraction(std::string& line, LatexWriterState& state);
bool IsSimpleOperand(std::string& operand);
void StripOuterParens(std::string& text);
void LatexFunctionNames(std::string& line, LatexWriterState& state);
void LatexFunctionName(const std::string& name, const std::string& operatorText, std::string& line);
void LatexFactorial(std::string& line);
void LatexPropertyFunctions(std::string& line);
void LatexIntegral(std::string& line, bool& found);
void LatexSumProduct(const std::string& word, std::string& line);
bool IsCallAt(size_t before, size_t after, const std::string& line);
void LatexArgumentSeparators(std::string& line);
// The whole pipeline of one equation line.
void LatexExpression(std::string& line, LatexWriterState& state);
// The macro names of the property functions the preamble defines.
const std::vector<std::string>& PreambleMacroNames();
// The macros of the property functions the preamble does not define.
std::vector<std::string> MissingPropertyMacros();

// ---- equations section
void WriteEquationsSection(LatexWriterState& state);
void WriteLatexLine(std::string line, LatexWriterState& state);
void ReadQuotedComment(LatexWriterState& state);
bool IsUnitsBracket(const LatexWriterState& state);
void SkipBraceComment(LatexWriterState& state);
void LatexKeywords(std::string& line, LatexWriterState& state);
bool LatexKeyword(const std::string& keyword, std::string& line);
void WriteIndentation(const std::string& line, LatexWriterState& state);
void ExtractStringConstants(std::string& line, LatexWriterState& state);
void RestoreStringConstants(std::string& line, LatexWriterState& state);

// ---- solution section
void WriteSolutionSection(LatexWriterState& state);
void WriteVariableCell(const std::string& name, int32_t displayCode, bool isString, LatexWriterState& state,
                       Extended value, TNumberFormat format, const std::string& units, int32_t uncertaintyIndex,
                       const std::string& valueText = "");
std::string UncertaintyText(int32_t index);
// Where a variable stands in the last uncertainty propagation: 0 the result,
// k its k-th measured variable, -1 without results, -2 neither.
int32_t FindMeasuredVariable(int32_t index);
void WriteUncertaintyTable(LatexWriterState& state);
std::string LatexUnitsText(const std::string& units);

// ---- tables
void WriteTablesOfKind(int32_t kind, LatexWriterState& state);
void WriteTable(int32_t kind, int32_t columnsPerChunk, const std::string& title, const std::string& description,
                LatexWriterState& state);

// ---- pictures and the Report window
std::string PictureBaseName(const std::string& texPath);
std::string PictureWidth(const std::string& width, const std::string& unit);
void WritePlotsSection(LatexWriterState& state);
void WriteDiagramFigure(LatexWriterState& state);
void WriteReportSection(LatexWriterState& state);
std::string LatexReportText(const std::string& text, const LatexWriterState& state);

// ---- the document
void WriteLatexPreamble(LatexWriterState& state);
// The whole document as text (no file).
std::string LatexReportDocument(TMakeLatexState& dialog);
// Writes LatexFileName; false after reporting an I/O failure (ErrorNumber 58).
bool WriteLatexReport(TMakeLatexState& dialog);

}  // namespace ombrel
