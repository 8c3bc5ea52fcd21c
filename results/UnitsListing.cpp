// The Debug window's Check Units mode: every equation whose units disagree,
// grouped by the routine or program unit it belongs to.
// Declared in results/DebugWindow.h.
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "results/DebugWindow.h"
#include "results/SolutionText.h"
#include "units/UnitsCheck.h"

namespace ombrel {

// Handed to CheckEquationUnits as 1 or 0; FixUnitsBClick raises it for a single paint.
bool FixUnitsFlag = false;

namespace {

constexpr int32_t kHelpDebugUnits = 259;
constexpr int32_t kTableMissing = 354;
constexpr unsigned char kComparisonMark = 199;
constexpr int32_t kFirstColumn = 1;

std::string WithoutTilde(std::string text) {
  while (!text.empty() && text[0] == '~') text.erase(0, 1);
  return text;
}

}  // namespace

// Rewrites comparison calls as operators. With # for the mark byte and a comma as separator,
// "#(7,#(3,a,b),#(4,c,d))=0" becomes "((a>b) and (c<d))=0"; the tail from the last '=' is cut and
// one outer pair of parentheses goes, leaving "(a>b) and (c<d)".
std::string TranslateComparisonMarks(std::string text) {
  static const char* const kOperators[] = {">=", "<=", ">", "<", "<>", "=", " and ", " or "};
  bool translated = false;
  for (size_t mark = text.find(static_cast<char>(kComparisonMark)); mark != std::string::npos;
       mark = text.find(static_cast<char>(kComparisonMark))) {
    // Too little text follows to hold an operator digit, so the mark alone is removed. Every pass
    // deletes its mark, which is what ends the loop.
    if (mark + 2 >= text.size()) {
      text.erase(mark, 1);
      continue;
    }
    const char d = text[mark + 2];
    text.erase(mark + 2, std::min<size_t>(2, text.size() - mark - 2));
    text.erase(mark, 1);
    const std::string op = d >= '1' && d <= '8' ? kOperators[d - '1'] : " ";
    int depth = 0;
    for (size_t i = mark; i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')') --depth;
      // Depth 1 is this call's own argument list; separators inside nested calls lie deeper and
      // are left for their own marks.
      if (text[i] == ArgumentSeparator && depth == 1) {
        text.replace(i, 1, op);
        break;
      }
    }
    translated = true;
  }
  // Text without a mark keeps its '=', since cutting there would lose the right side of an
  // ordinary assignment.
  if (translated) {
    const size_t last = text.rfind('=');
    if (last != std::string::npos) text.erase(last);
  }
  while (text.size() >= 4 && text.compare(0, 2, "((") == 0 && text.compare(text.size() - 2, 2, "))") == 0)
    text = text.substr(1, text.size() - 2);
  return text;
}

bool TDebugWindow::ListUnitProblems(TEquationRec* first, int32_t routine, const std::string& heading,
                                    bool skipModuleText) {
  bool listed = false;
  for (TEquationRec* e = first; e; e = e->Next) {
    ErrorNumber = 0;
    // The check reports through these globals, so both are cleared first or an earlier equation's
    // message could show up under this one.
    ErrorText.clear();
    CheckEquationUnits(e, kHelpDebugUnits, routine, FixUnitsFlag ? 1 : 0);
    const int32_t status = ErrorNumber;
    ErrorNumber = 0;
    if (status == 0 || (routine == 0 && status == kTableMissing)) continue;
    if (skipModuleText && e->Text.find('@') != std::string::npos) continue;
    // The heading waits for the first problem, so a group without any adds no lines. The main
    // program goes without it when nothing stands above.
    if (!listed && !(heading == "Main Program" && line_ == 0)) {
      ++line_;
      if (DrawCanvas) {
        const int32_t y = line_ * lineHeight_ - 3;
        DrawCanvas->MoveTo(5, y);
        DrawCanvas->LineTo(500, y);
      }
      WriteWideStr(kFirstColumn, line_, 6, heading);
    }
    listed = true;
    std::string text = WithUnitNames(WithoutTilde(e->Text));
    if (routine > 0) text = TranslateComparisonMarks(text);
    ++line_;
    WriteWideStr(kFirstColumn, line_, 1, text);
    unitLines_.push_back({line_, e, routine});
    ++line_;
    const std::string message = status == 100 || !ErrorText.empty() ? ErrorText : GetMessageText(status);
    WriteWideStr(kFirstColumn, line_, 3, WithUnitNames(message));
    ++line_;
  }
  return listed;
}

void TDebugWindow::UnitsListing() {
  unitLines_.clear();
  DebugUnit = MainProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  const bool locals = Preferences.ShowLocalVariables != 0;
  bool any = false;
  if (locals) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      TFuncProcRec* r = FuncProcAt(k);
      if (!r || r->IsLibrary || !r->WasCalled || r->Locals.empty()) continue;
      // The |= form calls ListUnitProblems whatever any already holds; a short-circuiting || would
      // stop listing after the first group with problems.
      any |= ListUnitProblems(r->FirstStatement, k, (r->IsProcedure() ? "Procedure " : "Function ") + r->Name, false);
    }
    for (size_t u = 1; u < ProgramUnits.size(); ++u) {
      TProgramUnitRec* unit = ProgramUnits[u].get();
      if (!unit || !unit->IsSubprogram || unit->IsLibrary) continue;
      CurrentProgramUnit = unit;
      any |= ListUnitProblems(unit->FirstEquation, 0, "Subprogram " + unit->Name, false);
    }
    CurrentProgramUnit = MainProgramUnit();
  }
  // With locals switched off, equations containing '@' are left out of the main listing.
  if (TProgramUnitRec* main = MainProgramUnit()) any |= ListUnitProblems(main->FirstEquation, 0, "Main Program", !locals);
  ErrorNumber = 0;
  ++line_;
  WriteWideStr(kFirstColumn, line_, 4, GetMessageText(any ? 462 : 461));
}

// Paints once with the flag up and once with it down, so the listing left on screen comes from a
// pass with the flag off.
void TDebugWindow::FixUnitsBClick() {
  FixUnitsFlag = true;
  FormPaint();
  FixUnitsFlag = false;
  FormPaint();
}

void TDebugWindow::DontCheckThisEquation() {
  if (CheckedEquation) CheckedEquation->CheckUnitsFlag = 0;
  FormPaint();
}

}  // namespace ombrel
