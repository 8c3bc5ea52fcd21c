// The macro commands for windows and the clipboard, and the printer choice:
// they call the main window's window commands and the windows' copy and
// paste, so a line does what the menu item does.
#include "shell/macros/MacroWindowCommands.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWords.h"
#include "tables/TableClipboard.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"

namespace ombrel {

TMacroWindowLinks MacroWindowLinks;

namespace {

// Without the link there are no plots, so the callers' range checks also cover an unset plotCount.
int32_t PlotCount() { return MacroWindowLinks.plotCount ? MacroWindowLinks.plotCount() : 0; }

std::string UnquotedWord(std::string& rest) {
  std::string word = NextWord(rest);
  StripQuotes(word);
  return word;
}

// The tab named `name` becomes current when the window has it.
void SelectNamedTab(TTableWindow& window, const std::string& name) {
  // ExistingName numbers the tabs from 1 and SelectTab from 0. An unknown name leaves the current
  // tab as it is.
  if (int32_t number = 0; window.ExistingName(name, number)) window.SelectTab(number - 1);
}

// The grid of the window of `kind`: the one shown, or one made for this
// command when the window is not on screen.
class TGridForCommand {
 public:
  // grid_ points either to the grid on screen or to the one held by own_, which lives until the
  // command ends. Sync runs in both cases before a selection is set.
  explicit TGridForCommand(int32_t kind) : grid_(TableGridOf(kind)) {
    if (!grid_) {
      own_ = std::make_unique<TTableGrid>(kind);
      grid_ = own_.get();
    }
    grid_->Sync();
  }
  TTableGrid& operator*() { return *grid_; }
  TTableGrid* operator->() { return grid_; }

 private:
  std::unique_ptr<TTableGrid> own_;
  TTableGrid* grid_;
};

void ShowTableWindow(int32_t kind, std::string& rest) {
  TTableWindow* window = TableWindow(kind);
  if (!window) return;
  const std::string name = UnquotedWord(rest);
  // With a single table the name is read but not looked up.
  if (window->TableCount() > 1) SelectNamedTab(*window, name);
  window->Shown = true;
  if (TableStoreLinks.shown) TableStoreLinks.shown(kind);
}

// A table target of COPY by its whole word; 0 for none.
int32_t CopyTableKind(const std::string& word) {
  if (word == "PARAMETRICTABLE") return tkParametric;
  if (word == "LOOKUPTABLE") return tkLookup;
  if (word == "ARRAYSTABLE") return tkArrays;
  if (word == "INTEGRALTABLE") return tkIntegral;
  return 0;
}

void CopyTable(int32_t kind, std::string& rest, const TMacroLine& line) {
  TTableWindow* window = TableWindow(kind);
  if (!window) return;
  // The first word is taken as the tab name whether or not such a tab exists, so a range has to
  // follow it. Arrays takes no name, and its range starts at once.
  if (kind != tkArrays) SelectNamedTab(*window, UnquotedWord(rest));
  std::optional<int32_t> rows[2], columns[2];
  int32_t rowsRead = 0, columnsRead = 0;
  std::string pending;
  // Reads words such as R2 C1:R5 C3. The colon splits C1:R5 into C1, handled now, and R5, kept in
  // pending for the next round, giving rows 2 to 5 and columns 1 to 3. The loop also tests
  // pending, because the part after a colon may be the last of the line.
  while (!rest.empty() || !pending.empty()) {
    std::string word = pending.empty() ? NextWord(rest) : pending;
    pending.clear();
    if (const size_t colon = word.find(':'); colon != std::string::npos) {
      pending = word.substr(colon + 1);
      word = word.substr(0, colon);
    }
    if (word.size() < 1 || (word[0] != 'R' && word[0] != 'C')) continue;
    const std::optional<int32_t> n = WholeNumber(word.substr(1), line);
    // WholeNumber has already stopped the macro with its message, so nothing is copied.
    if (!n) return;
    if (word[0] == 'R' && rowsRead < 2) rows[rowsRead++] = n;
    if (word[0] == 'C' && columnsRead < 2) columns[columnsRead++] = n;
  }
  const int32_t runs = TableRows[static_cast<size_t>(kind)], cols = TableCols[static_cast<size_t>(kind)];
  // A missing bound takes the table's edge and one outside is pulled in: in a table of 10 rows, R3
  // alone means rows 3 to 10, and R0:R99 means 1 to 10. The upper limit is at least 1, since
  // std::clamp needs its limits in order even for an empty table.
  auto clip = [](std::optional<int32_t> v, int32_t fallback, int32_t count) {
    return std::clamp(v.value_or(fallback), 1, std::max(count, 1));
  };
  TGridRect r;
  r.Top = clip(rows[0], 1, runs);
  r.Bottom = clip(rows[1], runs, runs);
  r.Left = clip(columns[0], 1, cols);
  r.Right = clip(columns[1], cols, cols);
  TGridForCommand grid(kind);
  grid->SetSelection(r);
  CopytoClip(*grid, false);
}

// A position of COPY Equations: L<line>C<column> or a character number, both
// from 1; the result counts from 0.
std::optional<int32_t> EquationPosition(const std::string& text, const TMacroLine& line) {
  const TEquationsEditor& editor = EquationsEditor();
  if (!text.empty() && text[0] == 'L') {
    const size_t c = text.find('C');
    // In L12C5 the C stands at index 3, so c - 1 = 2 characters are read as the line, 12. Without
    // a C the rest is the line number and the column stays 1.
    const std::optional<int32_t> l = WholeNumber(text.substr(1, c == std::string::npos ? c : c - 1), line);
    if (!l) return std::nullopt;
    int32_t column = 1;
    if (c != std::string::npos) {
      const std::optional<int32_t> n = WholeNumber(text.substr(c + 1), line);
      if (!n) return std::nullopt;
      column = *n;
    }
    const int32_t start = editor.LineStart(*l - 1);
    // When LineStart finds no such line, the position counts from the end of the text. The result
    // may lie outside the text, and CopyEquations brings it into range.
    return (start < 0 ? static_cast<int32_t>(editor.Text().size()) : start) + column - 1;
  }
  const std::optional<int32_t> n = WholeNumber(text, line);
  if (!n) return std::nullopt;
  return *n - 1;
}

void CopyEquations(std::string rest, const TMacroLine& line) {
  std::string joined;
  // Blanks are dropped so that L1 C1 : L2 C5 reads the same as L1C1:L2C5.
  for (char c : rest)
    if (c != ' ' && c != '\t') joined += c;
  TEquationsEditor& editor = EquationsEditor();
  const std::string text = editor.Text();
  const int32_t size = static_cast<int32_t>(text.size());
  // Without a range the whole text is copied.
  int32_t start = 0, length = size;
  if (!joined.empty()) {
    const size_t colon = joined.find(':');
    const std::optional<int32_t> from = EquationPosition(joined.substr(0, colon), line);
    if (!from) return;
    start = std::clamp(*from, 0, size);
    length = size - start;
    if (colon != std::string::npos) {
      const std::optional<int32_t> to = EquationPosition(joined.substr(colon + 1), line);
      if (!to) return;
      // The end position is included: 3:7 gives start 2 and end 6 counted from 0, so 5 characters.
      // An end beyond the text, or more than one place before the start, is ignored, and the copy
      // runs to the end of the text.
      const int32_t wanted = *to - start + 1;
      if (wanted >= 0 && wanted <= size - start) length = wanted;
    }
  }
  editor.SetSelection(start, length);
  Platform().SetClipboardText(text.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

}  // namespace

// Picks the window by how the word begins, so both EQUATION and EQUATIONS work. The line is logged
// at the end even when its window could not be shown or the word matched nothing.
void MacroShow(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  const std::string word = NextWord(rest);
  auto starts = [&word](const char* prefix) { return word.starts_with(prefix); };
  // The Windows menu's own rule at this moment, not an item state left from
  // when the menu last opened.
  const bool results = SolutionValid || ResidualsAvailable;
  TKUV_D* main = MainWindow;
  if (starts("EQUATION")) {
    if (main) main->Equations1Click();
  } else if (starts("FORMAT")) {
    if (main) main->FormattedEquations1Click();
  } else if (starts("SOLUTION")) {
    if (main && results) main->Solution1Click();
  } else if (starts("RESID")) {
    // Residuals may also be shown when only the blocks are known, unlike the Solution window.
    if (main && (results || BlocksKnown)) main->Residuals1Click();
  } else if (starts("PARAM")) {
    ShowTableWindow(tkParametric, rest);
  } else if (starts("LOOK")) {
    ShowTableWindow(tkLookup, rest);
  } else if (starts("ARRAY")) {
    if (main && TableWindow(tkArrays)) main->Arrays1Click();
  } else if (starts("INTEG")) {
    if (main && TableWindow(tkIntegral)) main->IntegralTable1Click();
  } else if (starts("DIAG")) {
    if (main) main->ShowDiagramWindow(0);
  } else if (starts("PLOT")) {
    const std::string name = UnquotedWord(rest);
    const int32_t plots = PlotCount();
    int32_t shown = -1;
    // Captions are compared without regard to case and the last match wins. With a single plot, or
    // no match, shown stays -1 and the plot already shown comes to the front.
    for (int32_t i = 0; plots > 1 && MacroWindowLinks.plotCaption && i < plots; ++i)
      if (UpperCase(MacroWindowLinks.plotCaption(i)) == UpperCase(name)) shown = i;
    if (plots > 0 && MacroWindowLinks.showPlot) MacroWindowLinks.showPlot(shown);
  }
  MacroLog(line, Trim(line.text));
}

void MacroPrintSetup(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  const TMacroWindowLinks& links = MacroWindowLinks;
  // Settings may come in any order, and unknown words are skipped.
  while (!rest.empty()) {
    const std::string word = NextWord(rest);
    if (word == "PRINTER") {
      // The name is cut out by hand because it may hold blanks. From 'OFFICE ON LPT1' COPIES 2 the
      // first character is dropped, the text up to the next quote becomes the name, and COPIES 2
      // stays in rest for the next round. The port after ON is then removed, leaving OFFICE.
      const std::string after = rest.empty() ? rest : rest.substr(1);
      const size_t quote = after.find('\'');
      std::string name = after.substr(0, quote);
      rest = quote == std::string::npos ? std::string() : TrimLeft(after.substr(quote + 1));
      if (const size_t on = name.find(" ON "); on != std::string::npos) name = name.substr(0, on);
      // A name that matches no printer leaves -1, which selects the default printer.
      int32_t chosen = -1;
      const std::vector<std::string> printers = links.printers ? links.printers() : std::vector<std::string>();
      for (size_t i = 0; i < printers.size(); ++i)
        if (AnsiUpperCase(printers[i]) == AnsiUpperCase(name)) chosen = static_cast<int32_t>(i);
      if (links.selectPrinter) links.selectPrinter(chosen);
    } else if (word == "ORIENTATION") {
      // Any word but PORTRAIT, or none at all, means landscape.
      const bool portrait = NextWord(rest) == "PORTRAIT";
      if (links.setLandscape) links.setLandscape(!portrait);
    } else if (word == "COPIES") {
      // PRINTSETUP never fails: a count that is not a whole number is passed over.
      const std::optional<int32_t> copies = ReadWhole(NextWord(rest));
      if (copies && *copies >= 1 && links.setCopies) links.setCopies(*copies);
    }
  }
}

// Tables are matched by their whole word, the other targets by how they begin. An unknown target
// does nothing and reports nothing here.
void MacroCopy(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  const std::string target = NextWord(rest);
  if (const int32_t kind = CopyTableKind(target)) {
    CopyTable(kind, rest, line);
  } else if (target.starts_with("EQUATION")) {
    CopyEquations(rest, line);
  } else if (target.starts_with("SOLUTION")) {
    if (TResultWindowsLink* results = ResultWindows()) results->CopyToClipboard(cwSolution);
  } else if (target.starts_with("PLOT")) {
    const std::optional<int32_t> n = WholeNumber(NextWord(rest), line);
    // Plots are numbered from 1 in the macro and from 0 in the link; a number out of range copies
    // nothing.
    if (n && *n >= 1 && *n <= PlotCount() && MacroWindowLinks.copyPlot) MacroWindowLinks.copyPlot(*n - 1);
  }
}

// Reads the table word, an optional tab name and an R and C position, then pastes from that cell,
// by default row 1, column 1. The table word must come before the tab name, since the name is
// looked up in that table's window.
void MacroPaste(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  int32_t row = 1, column = 1, kind = 0;
  while (!rest.empty()) {
    std::string word = NextWord(rest);
    const auto quotes = std::count(word.begin(), word.end(), '\'');
    // No quotes or one pair is accepted; a single quote or more than two in a word is an error.
    if (quotes == 1 || quotes > 2) {
      RaiseError(kErrUnmatchedQuote, "");
      return;
    }
    StripQuotes(word);
    if (word == "PARAMETRIC" && TableWindow(tkParametric)) {
      kind = tkParametric;
    } else if (word == "LOOKUP" && TableWindow(tkLookup)) {
      kind = tkLookup;
    } else if (int32_t number = 0; kind != 0 && TableWindow(kind)->ExistingName(word, number)) {
      // kind is set only when its window exists, so the pointer can be used here. Tab names are
      // tried before positions: a tab called R2 is selected, not read as row 2.
      TableWindow(kind)->SelectTab(number - 1);
    } else if (word.size() > 1 && (word[0] == 'R' || word[0] == 'C') &&
               ((word[1] >= '0' && word[1] <= '9') || word[1] == DecimalSeparator)) {
      const std::optional<int32_t> n = WholeNumber(word.substr(1), line);
      // Leaves before anything is pasted, though a tab named earlier in the line stays selected.
      if (!n) return;
      (word[0] == 'R' ? row : column) = *n;
    }
  }
  // Without a table word there is nowhere to paste, and the line is passed over.
  if (kind == 0) return;
  TGridForCommand grid(kind);
  TGridRect cell;
  cell.Left = cell.Right = column;
  cell.Top = cell.Bottom = row;
  grid->SetSelection(cell);
  PasteTable(*grid);
}

}  // namespace ombrel
