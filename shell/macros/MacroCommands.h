// The macro commands' dispatch table: the only place their order lives. Each
// line is tried in this order until one row recognises it; a row whose handler
// is nullptr belongs to a command family not built yet and answers 359, so its
// lines never fall through to a later row ("PRINT EQU RUN x" must not reach RUN).
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// One macro line as the handlers get it.
struct TMacroLine {
  std::string text;   // in the row's form
  std::string typed;  // left-trimmed, case kept
  std::string upper;  // upper-case copy of the line as read, leading blanks kept
  bool logging = false;
};
using TMacroHandler = void (*)(const TMacroLine& line);

// How a row recognises its line; "|" separates alternative keywords.
enum class TMacroTest : uint8_t {
  Begins,            // the upper-case copy starts with the keyword at its first character
  FirstWordStarts,   // the first word, upper case, starts with it
  FirstWordIs,
  FirstWordContains,
  TrimmedStarts,     // the left-trimmed upper-case line starts with it
  WholeLineIs,       // the trimmed upper-case line is the keyword
  Contains,          // anywhere in the upper-case copy
  TrimmedContains,
};
enum class TMacroForm : uint8_t { Typed, Upper };

struct TMacroRow {
  int32_t order;
  TMacroTest test;
  const char* keyword;
  TMacroForm form;
  TMacroHandler handler;
};

void MacroOpen(const TMacroLine& line);
void MacroUnits(const TMacroLine& line);
void MacroQuit(const TMacroLine& line);
void MacroSolveTable(const TMacroLine& line);
void MacroSolve(const TMacroLine& line);
void MacroSaveSol(const TMacroLine& line);
void MacroLoadLib(const TMacroLine& line);
void MacroSave(const TMacroLine& line);
void MacroMerge(const TMacroLine& line);
void MacroNew(const TMacroLine& line);
void MacroUpdateGuess(const TMacroLine& line);
void MacroResetGuess(const TMacroLine& line);
void MacroStopCrit(const TMacroLine& line);
void MacroMinMax(const TMacroLine& line);
void MacroCheck(const TMacroLine& line);
void MacroRun(const TMacroLine& line);
void MacroPrint(const TMacroLine& line);
void MacroSaveTable(const TMacroLine& line);
void MacroSaveLook(const TMacroLine& line);
void MacroSaveArr(const TMacroLine& line);
void MacroNewTable(const TMacroLine& line);
void MacroAlterVal(const TMacroLine& line);
void MacroVarInfo(const TMacroLine& line);
void MacroDefVarInfo(const TMacroLine& line);
void MacroNewLook(const TMacroLine& line);
void MacroOpenLook(const TMacroLine& line);
void MacroCellAssignment(const TMacroLine& line);
void MacroPaste(const TMacroLine& line);
void MacroPrintSetup(const TMacroLine& line);
void MacroCopy(const TMacroLine& line);
void MacroShow(const TMacroLine& line);
void MacroNewPlot(const TMacroLine& line);
void MacroModifyAxis(const TMacroLine& line);
void MacroModifyPlot(const TMacroLine& line);
void MacroPropPlot(const TMacroLine& line);
void MacroDeletePlot(const TMacroLine& line);
void MacroWord(const TMacroLine& line);

using enum TMacroTest;
inline constexpr TMacroForm kTyped = TMacroForm::Typed;
inline constexpr TMacroForm kUpper = TMacroForm::Upper;

inline constexpr TMacroRow kMacroRows[] = {
    {1, Begins, "OPEN ", kTyped, MacroOpen},
    {2, Begins, "UNITS", kTyped, MacroUnits},
    {3, Begins, "QUIT", kTyped, MacroQuit},
    {4, FirstWordStarts, "SOLVETABLE", kUpper, MacroSolveTable},
    {5, Begins, "SOLVE", kTyped, MacroSolve},
    {6, FirstWordStarts, "SAVESOL", kTyped, MacroSaveSol},
    {7, FirstWordStarts, "SAVETABLE", kTyped, MacroSaveTable},
    {8, FirstWordStarts, "SAVELOOK", kTyped, MacroSaveLook},
    {9, FirstWordStarts, "SAVEARR", kTyped, MacroSaveArr},
    {10, TrimmedStarts, "NEWTABLE", kTyped, MacroNewTable},
    {11, FirstWordStarts, "ALTERVAL", kTyped, MacroAlterVal},
    {12, TrimmedStarts, "VAR", kTyped, MacroVarInfo},
    {13, TrimmedStarts, "DEFVARINFO", kTyped, MacroDefVarInfo},
    {14, FirstWordContains, "LOADLIB", kTyped, MacroLoadLib},
    {15, FirstWordIs, "PRINT", kUpper, MacroPrint},
    {16, FirstWordIs, "SAVE", kUpper, MacroSave},
    {17, FirstWordIs, "MERGE", kUpper, MacroMerge},
    {18, FirstWordIs, "PASTE", kUpper, MacroPaste},
    {19, WholeLineIs, "NEW", kUpper, MacroNew},
    {20, Begins, "UPDATEGUESS", kUpper, MacroUpdateGuess},
    {21, Begins, "RESETGUESS", kUpper, MacroResetGuess},
    {22, FirstWordIs, "PRINTSETUP", kUpper, MacroPrintSetup},
    {23, FirstWordIs, "STOPCRIT", kUpper, MacroStopCrit},
    {24, FirstWordStarts, "NEWLOOK", kUpper, MacroNewLook},
    {25, FirstWordStarts, "OPENLOOK", kUpper, MacroOpenLook},
    {26, FirstWordIs, "NEWPLOT|NEWXYPLOT|OVERLAYPLOT", kUpper, MacroNewPlot},
    {27, FirstWordContains, "MODIFYAX", kUpper, MacroModifyAxis},
    {28, FirstWordIs, "MODIFYPLOT", kUpper, MacroModifyPlot},
    {29, Begins, "PROPPLOT", kUpper, MacroPropPlot},
    {30, Contains, "DELETEPLOT", kUpper, MacroDeletePlot},
    {31, FirstWordStarts, "PARAMETRIC[|LOOKUP[", kUpper, MacroCellAssignment},
    {32, Begins, "COPY ", kUpper, MacroCopy},
    {33, FirstWordIs, "SHOW", kUpper, MacroShow},
    {34, TrimmedStarts, "WORD", kTyped, MacroWord},
    {35, FirstWordIs, "MINIMIZE|MAXIMIZE", kTyped, MacroMinMax},
    {36, FirstWordIs, "CHECK", kTyped, MacroCheck},
    {37, TrimmedContains, "RUN ", kTyped, MacroRun},
};

}  // namespace ombrel

namespace ombrel {

// The save commands' shared reading of "<KEYWORD> [<table>] <file> [/APPEND]".
struct TSaveCommand {
  int32_t result = -1;  // -1 not this command, 0 recognised but nothing to do, 1 save
  std::string table;    // the table word, for the commands that name one
  std::string file;
  bool append = false;
};
TSaveCommand ParseSaveCommand(const std::string& keyword, const std::string& line);

}  // namespace ombrel
