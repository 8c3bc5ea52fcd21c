// The reader of the model text: the Equations window's text (with the Diagram
// window's inputs and the files of $INCLUDE) becomes statements, each offered
// to the statement stages and compiled into the current program unit. Lines
// end in CR LF; a line ending in "&" continues on the next; several
// statements on a line are split at the equation separator; comments in braces
// (which nest) and in double quotes are removed, and the editor is told where
// they stand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/ConditionalDirectives.h"

namespace ombrel {

// The line of the statement being read: 0-based for the line just taken from
// the text, 1-based once its first statement is processed (shown by the
// compile progress window and kept with the equations).
extern int32_t CurrentLineNumber;
// The statement comes from an $INCLUDE file or a library.
extern bool ReadingIncludedFile;
// Entry n + 1 is where line n + 1 of the text starts, as the reader met it.
extern std::vector<int32_t> LineStartTable;

// "$Include " and the file name of each $INCLUDE read, with its line.
struct TEquationRec;

struct TIncludeRec {
  std::string Text;
  int32_t Line = 0;
};
extern std::vector<TIncludeRec> IncludeList;
// The main-program lines skipped by a false conditional directive.
extern std::vector<std::string> SkippedLines;


// One comment of the Equations text, in order of position.
struct TCommentRec {
  int32_t First = 0;               // the opening delimiter
  int32_t Last = 0;                // the closing delimiter
  bool QuoteComment = false;
  int32_t Checksum = 0;            // quote comments: the sum of their character codes
  // The display offset (x, y) dragged in the Formatted Equations window, in
  // screen pixels; a recompiled comment gets it back by its checksum.
  std::array<int32_t, 2> Attributes{};
  bool Bang = false;               // the comment text begins with "!"
  // Where the Formatted Equations window drew it last (left, top, right,
  // bottom, without the offset), and its selected mark there.
  std::array<int32_t, 4> Rectangle{};
  uint8_t Selected = 0;
};
extern std::vector<TCommentRec> CommentRecords;
// The records with attributes of the read before, which the next read gives
// back to quote comments of the same checksum and length.
extern std::vector<TCommentRec> SavedCommentAttributes;

// What $INCLUDE of files that are no text files hands to the subsystems that
// read them; with nothing installed such a file is passed over. The reader
// keeps its own state around the call.
struct TIncludeLinks {
  void (*loadVarInfoFile)(const std::string& path) = nullptr;      // ".VAR"
  void (*loadUnitList)(const std::string& path) = nullptr;         // ".UNT"
  void (*loadExternalRoutines)(const std::string& path) = nullptr; // ".DLF", ".DLP", ".FDL"
  void (*loadLibrary)(const std::string& path) = nullptr;          // ".LIB", compiled
  // The file dialog offered for a missing file: `name` as written, the filter
  // and the 1-based filter index. False when cancelled.
  bool (*browseForFile)(const std::string& name, const std::string& filter, int32_t filterIndex,
                        std::string& chosen) = nullptr;
};
extern TIncludeLinks IncludeLinks;

// One reading pass over the model (called by CompileEquations). Errors are
// shown where they stand and left in ErrorNumber; a clean read leaves
// CompiledCurrent set and, outside CompileOnlyMode, has handed the main
// program to SolveAfterCompile.
void ReadEquationSource(bool showCheckSummary, bool setupIntegralTable);

// The text of a library file, compiled by the reading in progress in library
// mode: its Functions, Procedures and Modules join the tables, its other
// statements are passed over. A routine it leaves open is error 30.
void CompileLibraryText(const std::string& text);

// One line after continuation and $INCLUDE handling; `fromDiagram`: the line
// came from the Diagram input queue.
void ProcessSourceLine(std::string line, bool fromDiagram);
// One statement: split off what follows a separator, comments removed, offered
// to the stages and compiled.
void ProcessStatement(std::string statement, bool fromDiagram);
// The 1-based position of the equation separator that ends the first statement
// of `statement`, 0 for none. Separators inside single quotes or comments do
// not count. With the decimal comma, a ":" that is the last character is
// deleted.
int32_t FindStatementSeparator(std::string& statement);
// Cuts `statement` at its first separator; what follows is read next, at its
// place. False when there is no separator.
bool KeepRestAfterSeparator(std::string& statement, bool fromDiagram);
// What follows the compile of a statement without error: a main-program
// equation that may be is solved at once, and in complex mode the equation
// of imaginary parts is compiled from `text`. `before` is CurrentEquation as
// it was before the compile (nothing is done when no record was made).
void SettleCompiledStatement(const std::string& text, TEquationRec* before, int32_t fromChar, int32_t toChar,
                             bool fromDiagram);
// The first line feed, the first character 26, every tab and every NUL become blanks.
void CleanControlCharacters(std::string& text);
// Removes the comments of a statement of the Equations text whose first
// character stands at CurrentFromChar; comments carry over between statements.
void StripComments(std::string& text);

// Disposes the equations of ReuseChain marked for recompiling ("~").
void DropMarkedFromReuseChain();
// Disposes what is left of ReuseChain after a read.
void DisposeReuseChainRest();
// Error 30 for a routine or Module still open, 41 for a parameter named like
// a routine, then the GOTO labels of every routine.
void CheckRoutineParameters();
void ResolveGotoLabels(int32_t routine);
// Shows ErrorNumber at the statement (251 offers the Debug window instead).
void ReportReadError();

// The folder of `path` becomes a search folder.
void AddSearchFolderOf(const std::string& path);
// Changes of the Equations text while it is read (a file chosen for a name that
// was not found): the first `name` from CurrentFromChar on, or a 0-based line,
// is replaced, and the reader goes on at its place in the changed text.
bool ReplaceInEquationsText(const std::string& name, const std::string& replacement);
void ReplaceEquationsLine(int32_t line, const std::string& text);

// Installs the reader's part of the model reset (the comment records).
void InstallReaderResetHooks();

}  // namespace ombrel
