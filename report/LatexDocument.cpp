// The document as a whole: preamble, title, the sections in their fixed
// order and the closing lines; and the solution, table, picture and Report
// sections.
// Declared in report/LatexWriter.h.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/FuncProcs.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "platform/TextCodec.h"
#include "plots/PlotPictures.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"
#include "report/LatexCodes.h"
#include "report/LatexWriter.h"
#include "printing/PrintJob.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"
#include "results/SolutionText.h"
#include "results/SolutionWindow.h"
#include "solver/Uncertainty.h"
#include "solver/UncertaintySettings.h"
#include "tables/TablePrint.h"
#include "tables/TableStore.h"

namespace ombrel {

using namespace latex;

namespace {

// TeX reads lengths with a point whatever the user's decimal separator.
std::string PointNumber(TNumberFormat format, Extended x) {
  std::string s = FormatValue(format, x);
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// The whole text must be a number, else `inches` stays untouched. A unit other than "in" is taken
// as centimetres: 16.51 cm gives 6.5.
bool ReadLength(const std::string& text, const std::string& unit, Extended& inches) {
  Extended v = 0;
  int32_t errorPos = 0;
  TextToExtended(TrimBlanks(text), v, errorPos);
  if (errorPos != 0 || TrimBlanks(text).empty()) return false;
  inches = unit == "in" ? v : v / 2.54L;
  return true;
}

void LengthLine(LatexWriterState& s, const std::string& what, const std::string& text, Extended offset) {
  Extended v = 0;
  if (!ReadLength(text, s.Options().TextUnit, v)) return;
  s.WriteLine("\\setlength{\\" + what + "}{" + PointNumber({fkAutomatic, 2}, v + offset) + "in}");
}

// A title as plain text: every special character but "&" and "_", which the
// title markup takes.
std::string EscapedTitle(const std::string& title) {
  std::string out;
  for (char c : title) {
    if (c == '&' || c == '_') {
      out += c;
    } else {
      out += EscapeTexText(std::string(1, c));
    }
  }
  return LatexTitleMarkup(out);
}

// Cells are written without a line end, so the table's closing command could otherwise land behind
// the last cell.
void EnsureLineEnd(LatexWriterState& s) {
  if (!s.Output.empty() && s.Output.back() != '\n') s.Output += '\n';
}

// longtable centres a table by default; zero glue on both sides puts it at the left margin
// instead.
void OpenLongtable(LatexWriterState& s, const std::string& columns) {
  s.WriteLine("\\setlength\\LTleft{0pt}");
  s.WriteLine("\\setlength\\LTright{0pt}");
  s.WriteLine("\\begin{longtable}{" + columns + "}");
}

void CloseLongtable(LatexWriterState& s) {
  EnsureLineEnd(s);
  s.WriteLine("\\end{longtable}");
}

bool SplitIntoTabs() { return Preferences.ShowLocalVariables != 0; }

// Cells of a list of variables, `columns` a row; nothing after the list's last.
struct TCellRow {
  LatexWriterState& s;
  int32_t columns;
  int32_t inRow = 0;
  void After(bool last) {
    ++inRow;
    if (last) return;
    if (inRow >= columns) {
      s.WriteLine(" \\\\");
      inRow = 0;
    } else {
      s.WriteLine(" & ");
    }
  }
};

// For a string variable, Value holds the number under which GetStringValue finds the text. Numbers
// give "" because WriteVariableCell formats them itself.
std::string VariableValueText(const TVariableRec& v) {
  if (v.IsString) return GetStringValue(static_cast<int32_t>(v.Value));
  return "";
}

// Has two modes. With module 0 it lists the unit's own variables; with a module number it lists
// the variables of one call, which are stored in Main under names beginning with "@". The caller
// writes the heading.
void WriteVariablesOf(const TProgramUnitRec& unit, LatexWriterState& s, int32_t module, int32_t call) {
  const TMakeLatexState& o = s.Options();
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= unit.OrderedCount; ++i) order.push_back(unit.OrderedVariables[static_cast<size_t>(i)]);
  OpenLongtable(s, std::string(static_cast<size_t>(std::max(1, o.NSolnCols)), 'l'));
  TCellRow row{s, std::max(1, o.NSolnCols)};
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t index = order[k];
    if (!unit.HasVariable(index)) continue;
    const TVariableRec& v = unit.Var(index);
    std::string name = v.Name;
    if (module > 0) {
      int32_t u = 0, c = 0;
      // The split works on the copy that is printed afterwards, while the test for "@" looks at
      // the stored name. Variables of other modules or other calls are passed over.
      SplitModuleVarName(name, u, c);
      if (v.Name.empty() || v.Name[0] != '@' || u != module || c != call) continue;
    } else {
      // A display code of 0 hides a variable, and "@" names appear under the heading of their
      // module call instead.
      if (v.DisplayCode == 0 || (!v.Name.empty() && v.Name[0] == '@')) continue;
      // Array elements are left to the arrays table when the arrays have a window of their own.
      if (Preferences.UseArraysWindow && v.Name.find('[') != std::string::npos) continue;
    }
    // Uncertainties are looked up in Main by index. For another unit the same index would name an
    // unrelated variable, so 0 is passed, which adds none.
    WriteVariableCell(name, v.DisplayCode, v.IsString != 0, s, v.Value, v.DisplayFormat, v.Units,
                      unit.UnitIndex == 0 ? index : 0, VariableValueText(v));
    row.After(k + 1 == order.size());
  }
  CloseLongtable(s);
}

}  // namespace

// Returns the place in the measured list from 1 up, 0 for the calculated variable, -2 for any
// other variable, and -1 when no uncertainty analysis has been done.
int32_t FindMeasuredVariable(int32_t index) {
  if (!UncertaintyDone) return -1;
  if (index == UncertaintySettings.Calculated()) return 0;
  for (int32_t k = 1; k <= UncertaintySettings.MeasuredCount && k <= kMaxMeasuredVariables; ++k)
    if (UncertaintySettings.Measured(k).Variable == index) return k;
  return -2;
}

void WriteUncertaintyTable(LatexWriterState& s) {
  TProgramUnitRec* main = MainProgramUnit();
  const int32_t result = UncertaintySettings.Calculated();
  // Without a finished analysis, or when its calculated variable is missing from Main, not even
  // the heading is written.
  if (!UncertaintyDone || !main || !main->HasVariable(result)) return;
  s.WriteLine("\\subsubsection*{Uncertainty Analysis}");
  s.WriteLine("\\vspace{-0.2in}");
  OpenLongtable(s, "lll");
  s.WriteLine("Variable+Uncertainty & \\hspace{0.5in} Partial Derivative & \\hspace{0.5in} \\% of Uncertainty \\\\");
  const TVariableRec& r = main->Var(result);
  WriteVariableCell(r.Name, r.DisplayCode, false, s, r.Value, r.DisplayFormat, r.Units, result);
  s.WriteLine(" \\\\");
  const Extended total = AbsoluteUncertainty(r);
  std::string resultName = r.Name;
  LatexVariableName(resultName, s);
  for (int32_t i = 1; i <= main->OrderedCount; ++i) {
    const int32_t index = main->OrderedVariables[static_cast<size_t>(i)];
    const int32_t k = FindMeasuredVariable(index);
    // Below 1 are the calculated variable and those that were not measured. The rows follow the
    // order of Main's variables, not that of the measured list.
    if (k < 1 || !main->HasVariable(index)) continue;
    const TVariableRec& v = main->Var(index);
    WriteVariableCell(v.Name, v.DisplayCode, false, s, v.Value, v.DisplayFormat, v.Units, index);
    s.WriteLine(" & ");
    s.WriteLine("\\hspace{0.5in}");
    const Extended d = UncertaintySettings.Measured(k).Derivative;
    std::string name = v.Name;
    LatexVariableName(name, s);
    std::string derivative = FormatValue(v.DisplayFormat, d);
    LatexExponents(derivative, false);
    s.Write("${{\\partial} " + resultName + " / {\\partial }" + name + " = " + derivative + " \\rm}$");
    s.WriteLine(" & ");
    s.WriteLine("\\hspace{0.5in}");
    const Extended part = d * AbsoluteUncertainty(v);
    // The share of one variable is (derivative times its uncertainty) squared over the total
    // squared. With derivative 2, uncertainty 0.3 and total 1, part is 0.6 and the share 36 %. A
    // total of 0 gives 0 instead of a division by zero.
    const Extended share = total == 0 ? 0 : 100 * part * part / (total * total);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2Lf", share);
    s.WriteLine(std::string(buffer) + " \\% \\\\");
  }
  CloseLongtable(s);
}

// Gives "" when there is nothing to show, so the caller can append the result without a test: no
// analysis, no such variable, a string, or an uncertainty that was not set.
std::string UncertaintyText(int32_t index) {
  const TProgramUnitRec* main = MainProgramUnit();
  if (!UncertaintyDone || !main || !main->HasVariable(index)) return "";
  const TVariableRec& v = main->Var(index);
  if (v.IsString || v.Uncertainty == UnsetValue) return "";
  // A relative uncertainty is a fraction of the value: 0.05 of 200 gives 10. A negative value
  // would make the product negative, so the sign is dropped on return.
  const Extended u = v.RelativeUncertaintyFlag ? v.Uncertainty * v.Value : v.Uncertainty;
  return "\\pm " + FormatValue(v.DisplayFormat, u < 0 ? -u : u);
}

std::string LatexUnitsText(const std::string& unitsIn) {
  std::string units;
  for (char c : unitsIn) {
    // Model text: no command, no "^^" character code.
    if (c == '^' && !units.empty() && units.back() == '^') continue;
    // The backslash is parked as a code so the steps below do not take it for the start of a
    // command; it becomes \backslash near the end.
    units += c == '\\' ? kBackslash : c;
  }
  LatexSpecialChars(units, true);
  LatexSpecialChars(units, false);
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    const char c = units[i];
    // TeX raises just one character after "^", so the exponent has to be put in braces: "m^12"
    // must become "m^{12}".
    if (c == '^') {
      out += "^{";
      size_t j = i + 1;
      if (j < units.size() && units[j] == '(') {
        // An exponent in parentheses is taken whole, separators included. When the closing one is
        // missing, the rest of the text counts as exponent.
        const size_t close = units.find(')', j);
        const size_t end = close == std::string::npos ? units.size() : close + 1;
        out += units.substr(j, end - j) + "}";
        // Points at the last character used, because the loop's own ++i moves on from there.
        i = end - 1;
        continue;
      }
      // A minus directly after "^" is a sign and belongs to the exponent; a later one ends it. So
      // "m^-2-K" raises -2 and leaves "-K" on the line.
      if (j < units.size() && units[j] == '-') out += units[j++];
      while (j < units.size() && units[j] != '/' && units[j] != '-' && units[j] != ' ' && units[j] != '*') out += units[j++];
      out += "}";
      i = j - 1;
      continue;
    }
    if (c == '*') {
      out += " \\! \\cdot \\!";
      continue;
    }
    out += c;
  }
  ReplaceAllText(out, "ohm", "\\Omega");
  // In math mode a hyphen is set as a minus sign with wide spacing; the \mbox keeps it a hyphen.
  // This also reaches the minus signs inside the exponents built above.
  ReplaceAllText(out, "-", " \\mbox{-} ");
  ReplaceAllText(out, std::string(1, kBackslash), "\\backslash ");
  ReplaceAllText(out, "~", "\\sim ");
  return out;
}

// Writes one "name=value units" entry as a piece of math, with colour, frame and uncertainty where
// they apply. It ends without a line break or separator: the caller adds "&" or "\\".
void WriteVariableCell(const std::string& nameIn, int32_t displayCode, bool isString, LatexWriterState& s,
                       Extended number, TNumberFormat format, const std::string& unitsIn, int32_t uncertaintyIndex,
                       const std::string& valueTextIn) {
  const TMakeLatexState& o = s.Options();
  std::string name = nameIn;
  for (char& c : name)
    if (c == '\\') c = '/';
  LatexVariableName(name, s);
  std::string value = isString ? valueTextIn : FormatValue(format, number);
  // Added before the steps below, so that the number after the plus-minus sign gets the same
  // treatment of exponents as the value.
  if (uncertaintyIndex >= 1) value += UncertaintyText(uncertaintyIndex);
  // A value holding "//" takes the other branch and is marked up like a variable name. Its blanks
  // are protected first, since math mode drops plain ones.
  if (value.find("//") == std::string::npos) {
    if (isString) {
      value = EscapeTexText(value);
      value = "\\SC{" + value + "}";
    } else {
      LatexSpecialChars(value, true);
      LatexSpecialChars(value, false);
    }
  } else {
    ReplaceAllText(value, " ", "\\ ");
    LatexVariableName(value, s);
  }
  // Strings are left out because text such as "1E5" in them is no number.
  if (!isString) LatexExponents(value, false);
  int32_t fg = 0, bg = 0, hl = 0, cs = 0;
  UnpackDisplayCode(displayCode, fg, bg, hl, cs);
  // Only the size of the three codes is used here; 0 stands for no colour.
  if (fg < 0) fg = -fg;
  if (bg < 0) bg = -bg;
  if (hl < 0) hl = -hl;
  if (o.ColorReport && fg > 0) value = "{\\color{" + LatexColourName(fg) + "}" + value + "}";
  std::string units = LatexUnitsText(unitsIn);
  // Blank units must not leave an empty pair of brackets behind the value.
  if (!TrimBlanks(units).empty()) {
    units = "\\left[" + units + "\\right]";
    if (o.ColorReport) units = "\\ {\\color{blue} " + units + "}";
  }
  // Without colour the cell must take the branch that has no \colorbox.
  if (!o.ColorReport) bg = 0;
  std::string open, close;
  // \colorbox sets its content in text mode, so the math has to be opened again inside the box.
  // For each case `close` mirrors `open`; changing one without the other leaves braces or dollar
  // signs unpaired.
  if (bg > 0) {
    open = "\\colorbox{" + LatexBackgroundColourName(bg) + "}";
    switch (hl) {
      case 2: open += "{$\\underline{"; close = "}$}"; break;
      case 3: open += "{$\\bf{"; close = "}$}"; break;
      case 4: open += "{\\fbox{$"; close = "$}}"; break;
      default: open += "{${"; close = "}$}";
    }
  } else {
    switch (hl) {
      case 2: open = "$\\underline{"; close = "}$"; break;
      case 3: open = "$\\bf{"; close = "}$"; break;
      case 4: open = "\\fbox{$"; close = "$}"; break;
      default: open = "${"; close = "}$";
    }
  }
  s.Write(open + name + "=" + value + " \\rm" + units + close);
}

void WriteSolutionSection(LatexWriterState& s) {
  s.WriteLine("\\subsection*{Solution}");
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  TSolutionWindow* window = SolutionWindow();
  TPrintPart* part = PrintPartOf(pkSolution);
  // The tabs are followed when the window shows more than one and the preference for local
  // variables is on; otherwise Main's variables alone make up the section.
  const bool tabs = window && window->TabControlVisible && window->Tabs.size() > 1 && SplitIntoTabs();
  if (!tabs) {
    WriteVariablesOf(*main, s, 0, 0);
    return;
  }
  for (size_t t = 0; t < window->Tabs.size(); ++t) {
    const int32_t item = static_cast<int32_t>(t);
    // Where the print part offers no ItemChosen, no tab is filtered out here.
    if (part && part->ItemChosen && !part->ItemChosen(item)) continue;
    const int32_t object = window->Tabs[t].Object;
    // The named tabs are tested first; for the others the sign of Object decides: -3 means entry 3
    // of FuncProcs, 2 means program unit 2.
    if (object == kMainTab) {
      s.WriteLine("\\subsubsection*{Variables in Main program}");
      s.WriteLine("\\vspace{-0.18 in}");
      WriteVariablesOf(*main, s, 0, 0);
    } else if (object == kUncertaintyTab) {
      WriteUncertaintyTable(s);
    } else if (object == kKeyVariablesTab) {
      s.WriteLine("\\subsubsection*{Key Variables}");
      s.WriteLine("\\vspace{-0.18 in}");
      OpenLongtable(s, "ll");
      for (int32_t i = 1; i <= KeyVariableCount; ++i) {
        const int32_t index = KeyVariableOrder[static_cast<size_t>(i)];
        if (!main->HasVariable(index)) continue;
        const TVariableRec& v = main->Var(index);
        if (v.DisplayCode == 0 || (!v.Name.empty() && v.Name[0] == '@')) continue;
        WriteVariableCell(v.Name, v.DisplayCode, v.IsString != 0, s, v.Value, v.DisplayFormat, v.Units, index,
                          VariableValueText(v));
        s.WriteLine(" & ");
        std::string note;
        // A bar in a note starts a new table row with an empty first column. The note is escaped
        // first, since escaping afterwards would spoil the inserted "\\" and "&".
        for (char c : EscapeTexText(KeyVariableNote(index))) note += c == '|' ? std::string("\\\\ & ") : std::string(1, c);
        s.Write(note);
        s.WriteLine(" \\\\");
      }
      CloseLongtable(s);
    } else if (object < 0) {
      const int32_t n = -object;
      // Library routines are left out, and so are numbers that no longer have a routine.
      if (n > FuncProcCount || !FuncProcs[static_cast<size_t>(n)] || FuncProcs[static_cast<size_t>(n)]->IsLibrary) continue;
      const TFuncProcRec& routine = *FuncProcs[static_cast<size_t>(n)];
      s.WriteLine("\\subsubsection*{Variables in " + std::string(routine.IsProcedure() ? "Procedure " : "Function ") +
                  EscapeTexText(routine.Name) + "}");
      s.WriteLine("\\vspace{-0.2in}");
      // The column count is at least 1 here and in TCellRow; with 0 the table would have no column
      // to hold a cell.
      OpenLongtable(s, std::string(static_cast<size_t>(std::max(1, s.Options().NSolnCols)), 'l'));
      TCellRow row{s, std::max(1, s.Options().NSolnCols)};
      // A Procedure's first entry is its result slot, which it has not.
      const size_t first = routine.IsProcedure() ? 1 : 0;
      for (size_t k = first; k < routine.Locals.size(); ++k) {
        const TLocalVariableRec& l = *routine.Locals[k];
        WriteVariableCell(l.Name, l.DisplayCode, l.IsString != 0, s, l.Value, l.DisplayFormat, l.Units, 0,
                          l.IsString ? GetStringValue(static_cast<int32_t>(l.Value)) : "");
        row.After(k + 1 == routine.Locals.size());
      }
      CloseLongtable(s);
    } else if (object > 0) {
      TProgramUnitRec* unit = ProgramUnitAt(object);
      if (!unit) continue;
      if (unit->IsSubprogram) {
        s.WriteLine("\\subsubsection*{Variables in Subprogram " + EscapeTexText(unit->Name) + "}");
        s.WriteLine("\\vspace{-0.18 in}");
        WriteVariablesOf(*unit, s, 0, 0);
      } else {
        // A Module's calls live in Main as "@module\call.name".
        for (int32_t call = 1;; ++call) {
          bool any = false;
          for (int32_t v = 1; v <= main->VariableCount() && !any; ++v) {
            std::string n = main->Var(v).Name;
            int32_t u = 0, c = 0;
            if (!n.empty() && n[0] == '@') {
              SplitModuleVarName(n, u, c);
              any = u == object && c == call;
            }
          }
          if (!any) break;
          std::string title = "Variables in Module " + unit->Name + ":" + std::to_string(call);
          // The list of call texts can be shorter than the number of calls; the heading then
          // carries just the module's name and the call number.
          if (call <= static_cast<int32_t>(unit->CallTexts.size()))
            title += "  (" + unit->CallTexts[static_cast<size_t>(call - 1)] + ")";
          s.WriteLine("\\subsubsection*{" + EscapeTexText(title) + "}");
          s.WriteLine("\\vspace{-0.2in}");
          WriteVariablesOf(*main, s, object, call);
        }
      }
    }
  }
}

// ---- tables ---------------------------------------------------------------

namespace {

std::string HeaderMarkup(const std::string& header, const LatexWriterState& s) {
  // A header holds the name, then a carriage return and the units. Without a return, find gives
  // npos and the whole text is the name.
  std::string h = header.substr(0, header.find('\r'));
  // This comes before the steps that insert commands, whose backslashes must stay as they are. The
  // removal of "^^" is a loop because one pass turns "^^^^" into "^^".
  ReplaceAllText(h, "\\", "\\backslash ");
  while (h.find("^^") != std::string::npos) ReplaceAllText(h, "^^", "^");
  LatexSpecialChars(h, true);
  LatexSpecialChars(h, false);
  LatexAllAccents(h, true, " ", s);
  LatexSubscripts(h, true);
  LatexArrayIndices(h);
  LatexSuperscripts(h, true, true, s);
  LatexGreekLetters(h, true, s);
  LatexMultiLetterNames(h);
  // The parked codes are put back at the end, when no markup step can mistake a separator or the
  // infinity command for text of the header.
  for (char& c : h)
    if (c == kSubscriptSeparator) c = ArgumentSeparator;
  ReplaceAllText(h, std::string(1, kInfinity), "\\infty");
  return "$" + h + "$";
}

std::string ColumnUnits(int32_t kind, const TColumnRec& column) {
  std::string units;
  bool wrap = false;
  // Columns of kinds 1 and 4 belong to variables of Main and show those units; the other kinds
  // keep their units in the second line of the header.
  if (kind == 1 || kind == 4) {
    const TProgramUnitRec* main = MainProgramUnit();
    if (main && main->HasVariable(column.Variable)) units = main->Var(column.Variable).Units;
    wrap = !TrimBlanks(units).empty();
  } else {
    const size_t cr = column.Header.find('\r');
    if (cr != std::string::npos) {
      std::string u = column.Header.substr(cr + 1);
      if (!u.empty() && u[0] == '\n') u.erase(0, 1);
      // Cuts off the first and last character, the brackets around the units: "[kJ/kg]" gives
      // "kJ/kg". Text shorter than two characters gives none.
      units = u.size() >= 2 ? u.substr(1, u.size() - 2) : "";
      wrap = true;
    } else {
      units = " ";
    }
  }
  units = LiteralMathChars(units);
  if (wrap) units = "\\left[" + units + "\\right]";
  std::string out;
  for (char c : units) {
    if (c == '%' || c == '$' || c == '#' || c == '&') out += '\\';
    out += c;
  }
  ReplaceAllText(out, "ohm", "\\Omega");
  ReplaceAllText(out, "-", " \\mbox{-} ");
  return "$\\rm " + out + "$";
}

std::string FormatTableCell(int32_t kind, const TColumnRec& column, int32_t row, bool& entered) {
  entered = false;
  TNumberFormat format = column.Format;
  // For these kinds the display format of the variable in Main replaces the column's own, so the
  // table agrees with the solution.
  if (kind == 1 || kind == 4) {
    const TProgramUnitRec* main = MainProgramUnit();
    if (main && main->HasVariable(column.Variable)) format = main->Var(column.Variable).DisplayFormat;
  }
  const Extended v = column.Cell(row);
  // An unset cell prints as a blank, and `entered` stays false for it.
  if (v == UnsetValue) return " ";
  std::string text = column.IsString ? GetStringValue(static_cast<int32_t>(v)) : FormatValue(format, v);
  // Tells the caller that the cell of a parametric table was typed in rather than calculated,
  // which selects its style and colour.
  if (kind == 1 && column.Flag(row) == 1) entered = true;
  return text;
}

void WriteTableChunk(int32_t kind, TTableWindow& window, int32_t from, int32_t to, LatexWriterState& s) {
  const TMakeLatexState& o = s.Options();
  TColumnList& columns = window.Columns();
  // Counts the data columns; the column of row numbers comes on top. From 5 to 8 gives k = 4, and
  // the rule under the header runs over columns 1 to 5.
  const int32_t k = to - from + 1;
  OpenLongtable(s, "c|" + std::string(static_cast<size_t>(k), 'c'));
  std::string header = kind == 1 ? "Run & " : "Row & ";
  std::string units = " & ";
  for (int32_t c = from; c <= to; ++c) {
    // A column may be missing. Its cell then stays empty, but the "&" is still written, so the
    // cells after it keep their places.
    const TColumnRec* column = FindColumn(columns, c);
    header += column ? HeaderMarkup(column->Header, s) : "";
    units += column ? ColumnUnits(kind, *column) : "";
    if (c < to) {
      header += " & ";
      units += " & ";
    }
  }
  s.WriteLine(header + " \\\\");
  s.WriteLine(units + " \\\\");
  s.WriteLine("\\cline{1-" + std::to_string(k + 1) + "}");
  // The grid's header row and its sum rows are taken off; the sum row is added again below when
  // the preference asks for it.
  const int32_t runs = std::max(0, window.GridRows - 1 - window.SumRows);
  const bool sumRow = kind == 1 && Preferences.ParametricSumRow != 0;
  const int32_t rows = runs + (sumRow ? 1 : 0);
  for (int32_t r = 1; r <= rows; ++r) {
    const bool isSum = sumRow && r == rows;
    // Array rows are numbered from ArraysFirstIndex: when that is 0, the first row reads 0. The
    // other tables count from 1.
    std::string line = isSum ? "Sum & "
                             : std::to_string(kind == 3 ? r - 1 + ArraysFirstIndex : r) + " & ";
    for (int32_t c = from; c <= to; ++c) {
      const TColumnRec* column = FindColumn(columns, c);
      std::string text;
      if (column) {
        bool entered = false;
        text = EscapeTexText(FormatTableCell(kind, *column, r, entered));
        // Comes after the escaping, which would otherwise break the commands put in for the
        // exponent.
        if (!column->IsString) LatexExponents(text, true);
        // The sum row is neither entered nor calculated by a run, so it gets no style and no text
        // colour.
        if (kind == 1 && !isSum) {
          const int32_t style = entered ? Preferences.EnteredTableStyle : Preferences.CalculatedTableStyle;
          if (style == 1) text = "\\it " + text + " \\rm";
          if (style == 2) text = "\\bf " + text + " \\rm";
          if (o.ColorReport) {
            const int32_t colour = entered ? Preferences.EnteredTableColor : Preferences.CalculatedTableColor;
            text = "{\\color{" + LatexColourName(colour) + "} " + text + "}";
          }
        }
        if (o.ColorReport) {
          const std::vector<TRowInfoRec>& info = window.RowInfo();
          // The colour of the row wins over that of the column. A negative value, also used when
          // the row has no record, means that the column decides.
          int32_t colour = r < static_cast<int32_t>(info.size()) ? info[static_cast<size_t>(r)].Colour : -1;
          if (colour < 0) colour = column->Colour;
          if (colour > 0) text = "\\colorbox{" + LatexCellColourName(colour) + "}{" + text + "}";
        }
      }
      line += text;
      if (c < to) line += " & ";
    }
    // The last row gets no "\\", which would open another, empty row before the end of the table.
    if (r < rows) {
      s.WriteLine(line + " \\\\");
    } else {
      s.Write(line);
    }
  }
  s.WriteLine("");
  s.WriteLine("\\end{longtable}");
}

}  // namespace

void WriteTable(int32_t kind, int32_t columnsPerChunk, const std::string& title, const std::string& description,
                LatexWriterState& s) {
  TTableWindow* window = TableWindows[static_cast<size_t>(kind)].get();
  if (!window) return;
  s.WriteLine("\\subsection*{" + EscapedTitle(title) + "}");
  if (!TrimBlanks(description).empty()) {
    s.WriteLine(EscapeTexText(description));
    s.WriteLine("\\newline");
  }
  const int32_t last = static_cast<int32_t>(window->Columns().size());
  // At least 1, because the loop below advances by this number and would not end with 0.
  const int32_t per = std::max(1, columnsPerChunk);
  // Ten columns in chunks of four give three tables: 1 to 4, 5 to 8 and 9 to 10. Each begins with
  // its own row numbers.
  for (int32_t from = 1; from <= last; from += per) WriteTableChunk(kind, *window, from, std::min(last, from + per - 1), s);
}

void WriteTablesOfKind(int32_t kind, LatexWriterState& s) {
  const TMakeLatexState& o = s.Options();
  TTableWindow* window = TableWindows[static_cast<size_t>(kind)].get();
  if (!window) return;
  // The number of a kind is its index in TableWindows: 1 parametric, 2 lookup, 3 arrays, 4
  // integral.
  const int32_t per = kind == 1 ? o.NParTableCols : kind == 2 ? o.NLookupCols : kind == 3 ? o.NArrayCols : o.NIntegralCols;
  if (kind == 3) {
    WriteTable(kind, per, "Arrays", "", s);
    return;
  }
  if (kind == 4) {
    if (!IntegralTablePerRun()) {
      WriteTable(kind, per, "Integral Table", "", s);
      return;
    }
    // Each chosen run's tab loads its copy of the columns.
    const int32_t keptTab = window->TabIndex;
    // Runs beyond the size of IntegralRunChosen have no flag to ask, so they are not written.
    const int32_t tabs = std::min<int32_t>(static_cast<int32_t>(window->RunTabs.size()), kMaxIntegralRunFlags);
    for (int32_t t = 0; t < tabs; ++t) {
      if (!IntegralRunChosen[static_cast<size_t>(t)]) continue;
      window->SelectTab(t);
      WriteTable(kind, per, "Integral Table: " + window->RunTabs[static_cast<size_t>(t)], "", s);
    }
    // Writing a run has to select its tab, which changes what the window shows; the user's tab is
    // selected again afterwards.
    if (keptTab != window->TabIndex) window->SelectTab(keptTab);
    return;
  }
  const int32_t keptTab = window->TabIndex;
  const int32_t count = window->TableCount();
  for (int32_t n = 1; n <= count; ++n) {
    // Tables are numbered from 1 and tabs from 0, hence n - 1 below.
    TTableRec* table = window->TableNumber(n);
    if (!table || !table->PrintChosen) continue;
    window->SelectTab(n - 1);
    // The current table keeps its name in the window.
    WriteTable(kind, per, window->Name, table->Description, s);
  }
  if (keptTab >= 0 && keptTab != window->TabIndex) window->SelectTab(keptTab);
}

// ---- pictures and the Report window -----------------------------------------

std::string PictureBaseName(const std::string& texPath) {
  // Drops the last extension, turns other dots into "_" and leaves out what is not a letter, digit
  // or "_": "my.report v2.tex" gives "my_reportv2".
  std::string name = std::filesystem::path(texPath).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::string out;
  for (char c : name) {
    if (c == '.') {
      out += '_';
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      // Anything else ("-", blanks, TeX's specials) would break \includegraphics.
      out += c;
    }
  }
  return out;
}

// Checks the width as a number but returns the text with a point, as TeX needs it: "16,5" and "cm"
// give "16.5cm". Empty or unreadable text gives "6in".
std::string PictureWidth(const std::string& width, const std::string& unit) {
  Extended v = 0;
  std::string t = TrimBlanks(width);
  for (char& c : t)
    if (c == ',') c = '.';
  const char kept = DecimalSeparator;
  // TextToExtended is given the user's decimal separator, so the check runs on a copy in that form
  // while t keeps the point.
  std::string local = t;
  for (char& c : local)
    if (c == '.') c = kept;
  int32_t errorPos = 0;
  TextToExtended(local, v, errorPos);
  if (t.empty() || errorPos != 0) return "6in";
  return t + unit;
}

namespace {

std::string TexFolder(const LatexWriterState& s) {
  return std::filesystem::path(s.Options().LatexFileName).parent_path().string();
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

}  // namespace

void WritePlotsSection(LatexWriterState& s) {
  TMakeLatexState& o = *s.Dialog;
  if (PlotList.empty()) return;
  // The picture settings are shared with the rest of the program. They are changed for this
  // section and put back at its end, so an early return added in between must restore them too.
  const int16_t keptResolution = Preferences.PlotCopyResolution;
  const uint8_t keptColour = Preferences.PlotCopyInColor;
  Preferences.PlotCopyResolution = 3;
  Preferences.PlotCopyInColor = o.ColorReport ? 1 : 0;
  const int32_t keptPlot = CurrentPlotNo;
  const std::string base = PictureBaseName(o.LatexFileName);
  for (size_t i = 0; i < PlotList.size(); ++i) {
    const TPlotRec& plot = *PlotList[i];
    if (!plot.PrintChosen) continue;
    // The number is the plot's place in the list, not a count of the pictures written: if just the
    // third plot is chosen, its file ends in "_P3.jpg".
    const std::string name = base + "_P" + std::to_string(i + 1) + ".jpg";
    const std::string path = InFolder(TexFolder(s), name);
    // BuildLatexPdf deletes the files in this list when the .tex file is to be removed, so each
    // picture has to be entered.
    o.PictureFiles.push_back(path);
    // When the link is set, it draws the plot and the window is left alone. Otherwise the plot has
    // to be selected in the window before it can be copied.
    if (LatexLinks.WritePlotJpg) {
      LatexLinks.WritePlotJpg(static_cast<int32_t>(i), path, o.JPGQual, o.ColorReport);
    } else {
      TPlotWindow& window = PlotWindow();
      window.SelectTab(static_cast<int32_t>(i));
      window.CheckHotWire();
      CopyToClip(window, cmJpegFile, Win1252ToUtf8(path), o.JPGQual);
    }
    std::string caption = plot.Title.empty() ? "Plot " + std::to_string(i + 1) : plot.Title;
    s.WriteLine("\\subsection*{" + EscapedTitle(caption) + "}");
    if (!TrimBlanks(plot.Settings.Description).empty()) {
      s.WriteLine(EscapeTexText(plot.Settings.Description));
      s.WriteLine("\\newline");
    }
    // The bare file name is enough, because the pictures are written to the folder of the .tex
    // file.
    s.WriteLine("{\\centerline{\\includegraphics[width=" + PictureWidth(o.PlotWidthE, o.PlotUnit) +
                ",keepaspectratio]{" + name + "}}}");
  }
  Preferences.PlotCopyResolution = keptResolution;
  Preferences.PlotCopyInColor = keptColour;
  // Selecting tabs above has moved CurrentPlotNo, which counts from 1 while tabs count from 0.
  if (!LatexLinks.WritePlotJpg && keptPlot >= 1 && keptPlot != CurrentPlotNo) PlotWindow().SelectTab(keptPlot - 1);
}

void WriteDiagramFigure(LatexWriterState& s) {
  TMakeLatexState& o = *s.Dialog;
  if (!LatexLinks.MakeDiagramJpg) return;
  const std::string name = PictureBaseName(o.LatexFileName) + "_D.jpg";
  const std::string path = InFolder(TexFolder(s), name);
  // The picture is made now, in the folder of the .tex file, and entered in the same list as the
  // plots, so the later clean-up covers it.
  LatexLinks.MakeDiagramJpg(path, o.JPGQual, o.ColorReport);
  o.PictureFiles.push_back(path);
  s.WriteLine("\\begin{center}");
  s.WriteLine("{\\includegraphics[width=" + PictureWidth(o.DiagramWidthE, o.DiagramUnit) + ",keepaspectratio]{" + name +
              "}}");
  s.WriteLine("\\end{center}");
}

std::string LatexReportText(const std::string& textIn, const LatexWriterState& s) {
  const TProgramUnitRec* main = MainProgramUnit();
  std::string text = textIn;
  std::string walked;
  // The walk goes on over a field's rendering, but a field inside a rendering
  // (a string value holding one) stays text: it could name itself.
  size_t renderedEnd = 0;
  for (size_t i = 0; i < text.size();) {
    if (i >= renderedEnd && text[i] == '#' && i + 1 < text.size() && text[i + 1] == '#' && i + 7 <= text.size()) {
      // A field is "##", one character, the type, one character, the variable's number up to "_",
      // and later "##99". In "##03_12_##99" the type is 3 and the number 12; if that variable is T
      // with value 25 and units C, the field becomes "T=25[C]".
      const char type = text[i + 3];
      const size_t numberEnd = text.find('_', i + 5);
      const size_t close = text.find("##99", i + 2);
      if (numberEnd != std::string::npos && close != std::string::npos && numberEnd < close) {
        const std::string number = text.substr(i + 5, numberEnd - i - 5);
        int32_t index = 0;
        // Digits stop being added once the number reaches 100000, so a long row of them cannot
        // overflow; other characters are skipped.
        for (char c : number) index = IsDigit(c) && index < 100000 ? index * 10 + (c - '0') : index;
        std::string name, value, units;
        // When there is no such variable the three texts stay empty, and the field does not show
        // its codes in the report.
        if (main && main->HasVariable(index)) {
          const TVariableRec& v = main->Var(index);
          name = v.Name;
          value = v.IsString ? GetStringValue(static_cast<int32_t>(v.Value)) : FormatValue(v.DisplayFormat, v.Value);
          units = TrimBlanks(v.Units).empty() ? "" : "[" + v.Units + "]";
        }
        std::string rendering;
        switch (type) {
          case '1': rendering = value; break;
          case '2': rendering = value + units; break;
          case '3': rendering = name + "=" + value + units; break;
          case '4': rendering = units; break;
          default: rendering = name;
        }
        // The 4 is the length of "##99". Since i does not move, the rendering is walked next, and
        // its returns and backslashes are treated like those of the text.
        text.replace(i, close + 4 - i, rendering);
        renderedEnd = i + rendering.size();
        continue;
      }
    }
    if (text[i] == '\r') {
      walked += "\\newline";
    } else {
      // The text's own backslashes are shown, never read as commands.
      walked += text[i] == '\\' ? kBackslash : text[i];
    }
    ++i;
  }
  text = walked;
  // The dollar sign must be first: the replacements after it bring in dollar signs of their own,
  // which would then be escaped too.
  ReplaceAllText(text, "$", "$\\$$");
  ReplaceAllText(text, "}", "$\\}$");
  ReplaceAllText(text, "{", "$\\{$");
  ReplaceAllText(text, "&", "$\\&$");
  ReplaceAllText(text, "#", "$\\#$");
  ReplaceAllText(text, "%", "$\\%$");
  TextModeMarkup(text, s);
  for (char& c : text) {
    // These codes had to survive TextModeMarkup untouched and are turned back into plain
    // characters now.
    if (c == kSubscriptSeparator) c = ArgumentSeparator;
    if (c == kBackquote) c = '\'';
  }
  ReplaceAllText(text, std::string(1, kInfinity), "\\infty");
  return text;
}

void WriteReportSection(LatexWriterState& s) {
  if (!LatexLinks.ReportPlainTextWithTags) return;
  const std::string text = LatexLinks.ReportPlainTextWithTags();
  if (text.empty()) return;
  s.WriteLine("\\subsection*{Report}");
  s.WriteLine(LatexReportText(text, s));
  s.WriteLine("");
}

// ---- the document -------------------------------------------------------------

void WriteLatexPreamble(LatexWriterState& s) {
  const TMakeLatexState& o = s.Options();
  s.WriteLine("%LaTeX reported generated by KUV");
  const std::string size = std::to_string(o.FontSizeV);
  if (o.LeftJB) {
    s.WriteLine("\\documentclass[" + size + "pt,fleqn]{article}");
    // With fleqn the equations stand at the left; a zero indent puts them right at the margin.
    s.WriteLine("\\mathindent 0.0in");
  } else {
    s.WriteLine("\\documentclass[" + size + "pt]{article}");
  }
  if (o.Landscape) {
    s.WriteLine("\\usepackage{lscape}");
    s.WriteLine("\\landscape");
  }
  if (!o.PageNoCB) s.WriteLine("\\pagestyle{empty}");
  s.WriteLine("\\usepackage[ansinew]{inputenc}");
  s.WriteLine("\\usepackage{times}");
  s.WriteLine("\\usepackage{graphicx}");
  s.WriteLine("\\usepackage{color}");
  // The color package does not define these names itself, so they must be declared before \color
  // or \colorbox can use them.
  for (const char* c : {"{silver}{rgb}{0.75,0.75,0.75}", "{gray}{rgb}{0.5,0.5,0.5}", "{aqua}{rgb}{0.5,1,1}",
                        "{navy}{rgb}{0.0,0.0,0.5}", "{orange}{rgb}{1.0,0.5,0.0}", "{teal}{rgb}{0.25,0.5,0.5}",
                        "{olive}{rgb}{0.5,0.5,0.0}", "{purple}{rgb}{0.5,0.0,0.5}", "{brown}{rgb}{0.5,0.25,0.0}",
                        "{fuchsia}{rgb}{1.0,0.5,1.0}", "{buff}{rgb}{1.0,0.94,0.80}", "{lime}{rgb}{0.5,1.0,0.0}"})
    s.WriteLine(std::string("\\definecolor") + c);
  // The offsets turn the dialog's sizes into TeX's own lengths: a top margin of 1 in gives a
  // headsep of -0.6 in, a text width of 6.5 in gives 6.8 in.
  LengthLine(s, "headsep", o.TopMarginE, -1.6L);
  LengthLine(s, "textheight", o.TextHeightE, 0);
  if (!o.Landscape) s.WriteLine("\\setlength{\\footskip}{1.0 in}");
  LengthLine(s, "oddsidemargin", o.LeftMarginE, -1.2L);
  LengthLine(s, "evensidemargin", o.LeftMarginE, -1.2L);
  LengthLine(s, "textwidth", o.TextWidthE, 0.3L);
  s.WriteLine("\\usepackage{longtable}");
  s.WriteLine("\\newcommand{\\F}[1]{\\mbox{#1}}");
  s.WriteLine("\\newcommand{\\K}[1]{\\mbox{\\sf#1\\ \\ \\mit}}");
  s.WriteLine("\\newcommand{\\KS}[1]{\\mbox{\\sf\\ \\ #1\\ \\ \\mit}}");
  // WriteVariableCell wraps string values in \SC, which sets them in quotation marks as text
  // inside the math.
  s.WriteLine("\\newcommand{\\SC}[1]{\\mbox{`#1'}\\  }");
  s.WriteLine("\\newcommand{\\V}[1]{\\mbox{\\it #1}}");
  s.WriteLine("\\newcommand{\\I}{\\mbox{\\hspace{0.20in}}}");
  // Pairs a macro name with the symbol it prints, set upright: \enthalpy gives h, \density gives
  // the Greek rho. A name must not occur twice, because \newcommand stops at one that exists.
  static const char* const kMacros[][2] = {
      {"temperature", "T"}, {"pressure", "P"},  {"volume", "v"},   {"density", "\\rho"},
      {"intenergy", "u"},   {"enthalpy", "h"},  {"entropy", "s"},  {"molarmass", "MW"},
      {"quality", "x"},     {"viscosity", "\\mu"}, {"conductivity", "\\lambda"}, {"prandtl", "P_r"},
      {"cp", "c_p"},        {"cv", "c_v"},      {"specheat", "c_p"}, {"soundspeed", "c"},
      {"wetbulb", "wb"},    {"humrat", "\\omega"}, {"acentricfactor", "\\omega"}, {"relhum", "\\phi"},
      {"dewpoint", "DP"},   {"volexpcoef", "\\beta"}, {"surfacetension", "\\gamma"}, {"tcrit", "T_{crit}"},
      {"pcrit", "P_{crit}"}, {"vcrit", "v_{crit}"}};
  for (const auto& m : kMacros)
    s.WriteLine(std::string("\\newcommand{\\") + m[0] + "}{\\mathrm{" + m[1] + "}}");
  for (const std::string& line : MissingPropertyMacros()) s.WriteLine(line);
  s.WriteLine("\\begin{document}");
  s.WriteLine("\\newcommand{\\fugacity}{\\mathrm{fugacity}}");
  const std::string title = TrimLeft(o.TitleE);
  // A title that is empty or blank writes nothing, not even the space below it.
  if (!title.empty()) {
    std::string escaped;
    for (char c : title) {
      switch (c) {
        case '$': escaped += "$\\$$"; break;
        case '\\': escaped += "$\\backslash$"; break;
        case '_': escaped += "$\\_$"; break;
        case '&': escaped += "$\\&$"; break;
        case '%': escaped += "$\\%$"; break;
        case '#': escaped += "$\\#$"; break;
        case '{': escaped += "$\\{$"; break;
        case '}': escaped += "$\\}$"; break;
        // In text mode \^ and \~ are accents that need something to stand on; the empty braces
        // make them print as single characters.
        case '^': escaped += "\\^{}"; break;
        case '~': escaped += "\\~{}"; break;
        default: escaped += c;
      }
    }
    s.WriteLine("\\begin{center}");
    s.WriteLine("\\bf \\mbox{" + escaped + "}");
    s.WriteLine("\\vspace{0.2 in}");
    s.WriteLine("\\end{center}");
  }
}

std::string LatexReportDocument(TMakeLatexState& o) {
  // The writers read these fields, not the dialog's controls, so they are copied before the first
  // line is written; the preamble already asks for Landscape.
  o.LatexFileName = TrimBlanks(o.LatexFNE);
  o.Landscape = o.LandScapeCB;
  o.LineNumbers = o.LineNumbersCB;
  o.OneEquationPerLine = o.NoMultipleCB;
  LatexWriterState s(&o);
  WriteLatexPreamble(s);
  // Must be set before the diagram, the first part that depends on the choice of colour.
  o.ColorReport = o.ColorCB;
  // Starts empty for each report; otherwise a later clean-up would also delete the pictures of an
  // earlier one.
  o.PictureFiles.clear();
  if (o.IncludeDiagram && LatexLinks.MakeDiagramJpg) WriteDiagramFigure(s);
  if (LatexLinks.SetDiagramChosen) LatexLinks.SetDiagramChosen(o.IncludeDiagram);
  if (o.IncludeEquations) {
    s.Text = EquationsEditor().Text();
    WriteEquationsSection(s);
  }
  if (o.SolutionTabsChosen > 0) WriteSolutionSection(s);
  if (o.IncludeArrays && TableWindows[3]) WriteTablesOfKind(3, s);
  // There is no switch for the whole kind here: WriteTablesOfKind skips the tables that were not
  // chosen. The same goes for the lookup tables and the plots below.
  if (TableWindows[1] && TableWindows[1]->TableCount() >= 1) WriteTablesOfKind(1, s);
  if (o.IncludeIntegralTables && TableWindows[4]) WriteTablesOfKind(4, s);
  if (TableWindows[2] && TableWindows[2]->TableCount() >= 1) WriteTablesOfKind(2, s);
  WritePlotsSection(s);
  if (o.IncludeReport) WriteReportSection(s);
  if (o.Landscape) s.WriteLine("\\endlandscape");
  s.WriteLine("\\end{document}");
  // Whatever path model text took, TeX must never read "^^" as a character
  // code (it makes a backslash of "^^5c").
  while (s.Output.find("^^") != std::string::npos) ReplaceAllText(s.Output, "^^", "^{}^");
  return s.Output;
}

bool WriteLatexReport(TMakeLatexState& o) {
  const std::string document = LatexReportDocument(o);
  std::FILE* f = std::fopen(Win1252ToUtf8(o.LatexFileName).c_str(), "wb");
  bool ok = f != nullptr;
  // errno is read directly after fopen, before another call can change it. A path that does not
  // exist gives 3, another failure to open gives 5.
  const int code = ok ? 0 : (errno == ENOENT ? 3 : 5);
  if (ok) ok = std::fwrite(document.data(), 1, document.size(), f) == document.size();
  // Data may still be in the stream's buffer, so a full disk can show up as late as here; the
  // result of fclose counts like that of fwrite.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    // Code 0 means the file was opened but not written completely, which is reported as 101.
    ReportIOError(code ? code : 101);
    ErrorNumber = 58;
    return false;
  }
  return true;
}

}  // namespace ombrel
