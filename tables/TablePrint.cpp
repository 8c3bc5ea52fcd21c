/*
 * Prints the table of a table window, whole or just its selection, onto the shared print canvas.
 * PrintTable gathers the counts, rows and texts from the live window or from a stored record, and
 * the printer class measures the columns, splits them into blocks that fit the page width and
 * prints each block's rows under a header. Position, page number and stop state are globals of the
 * print job, so a job must be under way and line advances decide where text lands. Registration
 * offers every table kind as a part of the general print command, while printing a selection runs
 * a job of its own.
 */
#include "tables/TablePrint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ColorTable.h"
#include "core/ErrorState.h"
#include "core/ModelRecords.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "tables/TableHeaders.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Applied in CellText, so the measured and the printed text are cut at the same length.
constexpr size_t kPrintedCellLimit = 60;

// Null when there is no main program unit or it lacks the variable; the column then keeps the name
// from its header.
const TVariableRec* MainVariableOf(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? &main->Var(v) : nullptr;
}

// What one printed column shows in its header.
struct TPrintColumn {
  // The column's number in the table, which differs from its index in the printer's list when a
  // selection starts further right or a number has no column.
  int32_t Number = 0;
  std::string Name;
  std::string Units;  // as printed, brackets included
  int32_t Width = 0;
};

// The table being printed: the current one from the window, another from its record.
struct TPrintSource {
  TTableWindow& Window;
  int32_t Number;  // as GetMyCell takes it
  int32_t Runs = 0;
  int32_t Columns = 0;
  int32_t SumRows = 0;
  // Borrowed from the record or the window, which must outlive the printout. It is indexed by the
  // row number itself, not by row minus one.
  const std::vector<TRowInfoRec>* RowInfo = nullptr;
  std::string Caption{};
  std::string Description{};
  bool PrintDescription = false;
};

// Meant for one Run per object, since Run appends to the column list without clearing it.
class TTablePrinter {
 public:
  TTablePrinter(TPrintSource& source, bool selectionOnly) : s_(source), selection_(selectionOnly) {}
  void Run();

 private:
  TFontDescription Font(bool bold, bool italic = false, bool underline = false) const;
  void Use(bool bold, bool italic = false, TColorValue color = kBlack, bool underline = false);
  int32_t MeasureName(const std::string& name);
  std::string CellText(int32_t row, int32_t column, uint8_t& inputFlag);
  std::string RowLabel(int32_t row) const;
  // The sum row follows the last run: with 10 runs it is row 11. Parametric tables alone have it.
  bool SumRow(int32_t row) const { return s_.Window.Kind == tkParametric && s_.SumRows > 0 && row == s_.Runs + 1; }
  void BlockHeader(size_t first, size_t last, bool repeated);
  void Description();
  void VerticalRule(int32_t fromLine, int32_t toLine);
  int32_t Y() const { return PrintLineHeight * PrintLine; }
  // The same limit as in PrintTable: a state above 1 ends the printout.
  bool Stopped() const { return PrintStopState > 1; }

  TPrintSource& s_;
  bool selection_;
  std::vector<TPrintColumn> columns_;
  // An empty row range until Run sets it.
  int32_t firstRow_ = 1, lastRow_ = 0;
  int32_t spacing_ = 0, labelWidth_ = 0, penScale_ = 1;
  // Face and height for the whole table; Font changes just weight, slant and underline on a copy.
  TFontDescription base_;
};

TFontDescription TTablePrinter::Font(bool bold, bool italic, bool underline) const {
  TFontDescription f = base_;
  f.Weight = bold ? kBoldWeight : kNormalWeight;
  f.Italic = italic;
  f.Underline = underline;
  return f;
}

void TTablePrinter::Use(bool bold, bool italic, TColorValue color, bool underline) {
  PrintCanvas->SetFont(Font(bold, italic, underline), color);
}

// Formatted names take no width for "_" and "^" and 0.8 for what follows them.
int32_t TTablePrinter::MeasureName(const std::string& name) {
  if (Preferences.DisplaySubscripts == 0) return PrintCanvas->TextWidth(name);
  double width = 0;
  // Once set, it holds to the end of the name: with widths 10 for "T" and 12 for "in" together,
  // "T_in" measures 10 + 9.6, rounded to 20. Widths come from the font in use, so the bold header
  // font has to be selected before the call.
  bool lowered = false;
  for (char c : name) {
    if (c == '_' || c == '^') {
      lowered = true;
      continue;
    }
    const int32_t w = PrintCanvas->TextWidth(std::string(1, c));
    width += lowered ? 0.8 * w : w;
  }
  return static_cast<int32_t>(std::lround(width));
}

std::string TTablePrinter::CellText(int32_t row, int32_t column, uint8_t& inputFlag) {
  std::string text;
  inputFlag = 0;
  // Reading a cell may raise an error, which must not halt or mark the printout. It is cleared if
  // the number changed, while an error pending from before is left alone.
  const int32_t saved = ErrorNumber;
  s_.Window.GetMyCell(s_.Number, row, column, text, inputFlag, wcEither);
  if (ErrorNumber != saved) ClearError();
  return text.substr(0, kPrintedCellLimit);
}

std::string TTablePrinter::RowLabel(int32_t row) const {
  switch (s_.Window.Kind) {
    case tkParametric: return SumRow(row) ? "Sum" : "Run " + std::to_string(row);
    // Arrays are labelled by element index: with a first index of 0, row 1 reads " 0".
    case tkArrays: return " " + std::to_string(row + ArraysFirstIndex - 1);
    default: return "Row " + std::to_string(row);
  }
}

void TTablePrinter::VerticalRule(int32_t fromLine, int32_t toLine) {
  // The label area ends in two spacings, and the rule stands between them. It runs from the top of
  // the first line to the top of the second, so toLine itself is not covered.
  const int32_t x = PrintLeftMargin + labelWidth_ - spacing_;
  PrintCanvas->SetPen(kBlack, penScale_);
  PrintCanvas->MoveTo(x, PrintLineHeight * fromLine);
  PrintCanvas->LineTo(x, PrintLineHeight * toLine);
}

// A long description breaks after the blank, "+", "-" or "^" that first
// carries a line past the limit, into at most three lines.
void TTablePrinter::Description() {
  const std::string& text = s_.Description;
  const int32_t limit = PrintPageWidth - 3 * PrintLeftMargin;
  Use(false);
  if (PrintCanvas->TextWidth(text) < limit) {
    PrintCanvas->TextOut(PrintLeftMargin, Y(), text);
    AdvancePrintLines(1);
  } else {
    // Starts looking for a break at index 51 and moves from one break character to the next until
    // the text exceeds the limit. The line taken is therefore the first one wider than the limit,
    // and the break character stays at the head of the rest. A rest of 50 characters or fewer is
    // taken whole.
    auto take = [&](std::string& rest) {
      size_t end = std::min<size_t>(50, rest.size());
      for (;;) {
        const size_t next = rest.find_first_of(" +-^", end + (end < rest.size() ? 1 : 0));
        if (next == std::string::npos) {
          end = rest.size();
          break;
        }
        end = next;
        if (PrintCanvas->TextWidth(rest.substr(0, end)) > limit) break;
      }
      std::string line = rest.substr(0, end);
      rest.erase(0, end);
      return line;
    };
    std::string rest = text;
    for (int line = 0; line < 3 && !rest.empty(); ++line) {
      std::string piece;
      if (line < 2) {
        piece = take(rest);
      } else {
        // The third line takes everything that is left, without its leading blanks. If there were
        // only blanks the piece is empty and uses no line.
        piece = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
        rest.clear();
      }
      if (piece.empty()) continue;
      PrintCanvas->TextOut(PrintLeftMargin, Y(), piece);
      AdvancePrintLines(1);
    }
  }
  AdvancePrintLines(1);
}

// Prints title, description, names, units and rules for columns first to last. With `repeated` it
// continues a block on a new page: the blank line above is omitted, and so is a parametric table's
// description.
void TTablePrinter::BlockHeader(size_t first, size_t last, bool repeated) {
  if (!repeated) AdvancePrintLines(1);
  const int32_t kind = s_.Window.Kind;
  std::string title = GetTableKindName(kind);
  // Number 0 stands for the window's current table and prints neither caption nor description.
  if ((kind == tkParametric || kind == tkLookup) && s_.Number != 0) title += ": " + s_.Caption;
  Use(true, false, kBlack, true);
  PrintCanvas->TextOut(PrintLeftMargin, Y(), title);
  AdvancePrintLines(1);
  const bool describe = (kind == tkLookup || (kind == tkParametric && !repeated)) && s_.Number != 0 &&
                        !s_.Description.empty() && s_.PrintDescription;
  if (describe) Description();
  // Remembered so that the vertical rule can start beside the names, whether or not a units line
  // follows.
  const int32_t headerLine = PrintLine;
  Use(true);
  // The names are typeset in the bold print font at the printer's resolution.
  const int32_t ppi = std::max(PrintPixelsPerInch, 1);
  int32_t points = TablePrintPoints(Preferences.PrinterFontSize);
  // Without a size setting the points are worked back from the font's pixel height: 50 pixels at
  // 300 per inch are 12 points.
  if (points <= 0) points = static_cast<int32_t>(std::lround(std::abs(base_.Height) * 72.0 / ppi));
  THeaderTypesetter type(*PrintCanvas, base_.Face, std::max(points, 1));
  type.Formatted = Preferences.DisplaySubscripts != 0;
  type.CharHeight = PrintLineHeight;
  type.PixelsPerInch = ppi;
  type.Bold = true;
  type.Scale = ppi / 96.0;
  int32_t x = PrintLeftMargin + labelWidth_;
  for (size_t j = first; j <= last; ++j) {
    const TPrintColumn& c = columns_[j];
    // The right edge that names, units and cells share. The same sum is used for the rows in Run,
    // and the two must stay equal for headers to line up with their numbers.
    const int32_t right = x + c.Width + 10;
    const int32_t width = MeasureName(c.Name);
    if (type.Formatted) {
      type.DrawFormattedName(true, right - width, Y(), c.Name);
    } else {
      PrintCanvas->TextOut(right - width, Y(), c.Name);
    }
    x += c.Width + spacing_;
  }
  AdvancePrintLines(1);
  Use(false);
  bool anyUnits = false;
  x = PrintLeftMargin + labelWidth_;
  for (size_t j = first; j <= last; ++j) {
    const TPrintColumn& c = columns_[j];
    if (!c.Units.empty()) {
      PrintCanvas->TextOut(x + c.Width + 10 - PrintCanvas->TextWidth(c.Units), Y(), c.Units);
      anyUnits = true;
    }
    x += c.Width + spacing_;
  }
  // The units line is given up when no column of this block has units.
  if (anyUnits) AdvancePrintLines(1);
  // The rule half a line below the header, to the block's right edge.
  const int32_t ruleY = Y() + PrintLineHeight / 2;
  PrintCanvas->SetPen(kBlack, penScale_);
  PrintCanvas->MoveTo(PrintLeftMargin, ruleY);
  // After the loop x is past the last column's spacing; taking that off and adding 10 gives its
  // right edge.
  PrintCanvas->LineTo(x - spacing_ + 10, ruleY);
  // Ends at the bottom of the rule's line, where the first row's own piece of the rule takes over.
  VerticalRule(headerLine, PrintLine + 1);
  // On a new page the row loop has already advanced for its row, so the header must move on to
  // that row's line itself. In the first header of a block, the loop's advance does this.
  if (repeated) AdvancePrintLines(1);
}

// Sets the font, picks rows and columns, measures every column over all its printed rows, then
// prints block by block. Widths must be complete before the first block, since they decide how
// many columns fit.
void TTablePrinter::Run() {
  TTableWindow& w = s_.Window;
  const int32_t kind = w.Kind;
  const int32_t points = TablePrintPoints(Preferences.PrinterFontSize);
  // The canvas's present font is the fallback: face and height are replaced just where the
  // preferences name one.
  base_ = PrintCanvas->Font();
  const std::string face = TablePrintFace(Preferences.PrinterFont);
  if (!face.empty()) base_.Face = face;
  // For example, 10 points at 600 pixels per inch give -83; the minus sign asks for character
  // height.
  if (points > 0) base_.Height = -static_cast<int32_t>(std::lround(static_cast<double>(PrintPixelsPerInch) * points / 72));
  base_.Escapement = base_.Orientation = 0;
  // Keeps rules about as thick as one screen pixel: at 600 pixels per inch the pen is 6 wide.
  penScale_ = std::max(1, static_cast<int32_t>(std::lround(PrintPixelsPerInch / 96.0)));
  PrintCanvas->SetSolidBrush(kWhite);
  PrintCanvas->SetTextBackground(false, kWhite);
  Use(true);

  int32_t firstColumn = 1, lastColumn = s_.Columns;
  firstRow_ = 1;
  // One extra row for the sum, set before the selection is clamped so that a selection may include
  // it.
  lastRow_ = s_.Runs + (kind == tkParametric && s_.SumRows > 0 ? 1 : 0);
  if (selection_) {
    // The grid's column 0 and row 0 hold labels and headers, so a selection is clamped to start at
    // 1.
    firstColumn = std::max(w.Selection.Left, 1);
    lastColumn = std::min(w.Selection.Right, s_.Columns);
    firstRow_ = std::max(w.Selection.Top, 1);
    lastRow_ = std::min(w.Selection.Bottom, lastRow_);
  }
  // The live column list serves the current table and number 0. For another number the record
  // exists, because PrintTable returns early when it is not found.
  const TColumnList& list = s_.Number == 0 || s_.Number == w.CurrentTable
                                ? w.Columns()
                                : w.TableNumber(s_.Number)->ColumnList;
  for (int32_t n = firstColumn; n <= lastColumn; ++n) {
    const TColumnRec* rec = FindColumn(list, n);
    if (!rec) continue;
    TPrintColumn c;
    c.Number = n;
    // A header holds the name, a carriage return and the units. Without the return, all of it is
    // the name.
    const size_t cr = rec->Header.find('\r');
    c.Name = rec->Header.substr(0, cr);
    const std::string unitsPart = cr == std::string::npos ? std::string() : rec->Header.substr(cr + 1);
    std::string varUnits;
    // In these kinds a column stands for a variable of the main program, whose name replaces the
    // one in the header.
    if (kind == tkParametric || kind == tkIntegral) {
      const TVariableRec* var = MainVariableOf(rec->Variable);
      if (var) c.Name = var->Name;
      if (var && !var->Units.empty()) {
        varUnits = var->Units;
        // Units ending in "$" name a string variable, so its text is printed in their place.
        if (varUnits.back() == '$') StringVarText(var->Units, 0, varUnits);
        varUnits = "[" + varUnits + "]";
      }
    }
    c.Units = kind == tkParametric ? varUnits : unitsPart;
    Use(true);
    c.Width = std::max({MeasureName(c.Name), PrintCanvas->TextWidth(unitsPart), PrintCanvas->TextWidth(varUnits)});
    for (int32_t r = firstRow_; r <= lastRow_; ++r) {
      uint8_t flag = 0;
      const std::string text = CellText(r, n, flag);
      // The sum row is measured in bold, as it is printed.
      Use(SumRow(r));
      c.Width = std::max(c.Width, PrintCanvas->TextWidth(text));
    }
    columns_.push_back(std::move(c));
  }
  Use(false);
  spacing_ = 4 * PrintCharWidth;
  // Digits of the highest run number, with four as the most reserved: 25 runs need 2.
  const int32_t digits = s_.Runs < 10 ? 1 : s_.Runs < 100 ? 2 : s_.Runs < 1000 ? 3 : 4;
  labelWidth_ = PrintCanvas->TextWidth("Run ") + digits * PrintCanvas->TextWidth("9") + 2 * spacing_;
  const int32_t available = PrintPageWidth - PrintLeftMargin - PrintRightMargin - labelWidth_;

  size_t first = 0;
  while (first < columns_.size()) {
    size_t last = first;
    // The first column is accepted whatever its width, so each pass makes progress even if one
    // column is wider than the page. With 1000 available, widths of 400 and a spacing of 40, two
    // columns take 880 and the third starts a new block.
    int32_t used = columns_[first].Width + spacing_;
    while (last + 1 < columns_.size() && used + columns_[last + 1].Width + spacing_ <= available) {
      ++last;
      used += columns_[last].Width + spacing_;
    }
    BlockHeader(first, last, false);
    for (int32_t r = firstRow_; r <= lastRow_ && !Stopped(); ++r) {
      // A changed page number after the advance shows that the row fell onto a new page, where the
      // header has to come before it.
      const int32_t page = PrintPageNumber;
      AdvancePrintLines(1);
      if (PrintPageNumber != page) BlockHeader(first, last, true);
      const bool sum = SumRow(r);
      Use(sum);
      PrintCanvas->TextOut(PrintLeftMargin, Y(), RowLabel(r));
      int32_t x = PrintLeftMargin + labelWidth_;
      for (size_t j = first; j <= last; ++j) {
        const TPrintColumn& c = columns_[j];
        uint8_t input = 0;
        const std::string text = CellText(r, c.Number, input);
        // An empty cell draws nothing, but x still moves on so that later columns keep their
        // place.
        if (!text.empty()) {
          bool bold = kind == tkParametric && sum, italic = false;
          TColorValue color = kBlack;
          if (kind == tkParametric && !sum) {
            // The input flag set by GetMyCell tells entered values from calculated ones. Style 1
            // is bold, 2 is italic, and other values print plain.
            const int16_t style = input ? Preferences.PrintEnteredTableStyle : Preferences.PrintCalculatedTableStyle;
            bold = style == 1;
            italic = style == 2;
          }
          if ((kind == tkParametric) && !sum && Preferences.PrintInColor != 0)
            color = PlotColor(input ? Preferences.EnteredTableColor : Preferences.CalculatedTableColor);
          Use(bold, italic, color);
          PrintCanvas->TextOut(x + c.Width + 10 - PrintCanvas->TextWidth(text), Y(), text);
        }
        x += c.Width + spacing_;
      }
      const std::vector<TRowInfoRec>* info = s_.RowInfo;
      // A row beyond the end of the list has no border. The line is drawn nine tenths down the
      // row, from the left margin to the right edge of the block.
      if (info && static_cast<size_t>(r) < info->size() && (*info)[static_cast<size_t>(r)].Border) {
        const int32_t y = Y() + PrintLineHeight * 9 / 10;
        PrintCanvas->SetPen(kBlack, std::max(1, penScale_ / 2));
        PrintCanvas->MoveTo(PrintLeftMargin, y);
        PrintCanvas->LineTo(x - spacing_ + 10, y);
      }
      // One line's length per row; together the pieces form an unbroken rule down the page.
      VerticalRule(PrintLine, PrintLine + 1);
    }
    Use(false);
    AdvancePrintLines(1);
    first = last + 1;
    if (Stopped()) break;
  }
  // Leaves the canvas on the table's plain black font, whatever style the last cell used.
  PrintCanvas->SetFont(Font(false), kBlack);
}

}  // namespace

// Zero for an unlisted setting tells the callers to keep the height the canvas font has.
int32_t TablePrintPoints(int32_t sizeSetting) {
  switch (sizeSetting) {
    case 0:
    case 2: return 8;
    case 1: return 7;
    case 3: return 9;
    case 4: return 10;
    case 5: return 12;
    case 6: return 14;
    default: return 0;
  }
}

// An empty result tells Run to keep the canvas font's face.
std::string TablePrintFace(int32_t faceSetting) {
  switch (faceSetting) {
    case 1: return "Arial";
    case 2: return "Times New Roman";
    case 3: return "Courier New";
    case 4: return "Symbol";
    case 5: return "MS Sans Serif";
    case 6: return "Century SchoolBook";
    case 7: return "Bookman Old Style";
    default: return "";
  }
}

// Number 0 or the current table's number prints the window's live state; another number prints
// from its record, and an unknown one prints nothing. It also returns at once without a canvas or
// after a stop.
void PrintTable(TTableWindow& window, int32_t number, bool selectionOnly) {
  if (!PrintCanvas || PrintStopState > 1) return;
  const TTableRec* record = number != 0 && number != window.CurrentTable ? window.TableNumber(number) : nullptr;
  if (number != 0 && number != window.CurrentTable && !record) return;
  TPrintSource source{window, number};
  if (record) {
    source.Runs = record->Runs;
    source.Columns = record->Columns;
    source.SumRows = record->SumRows;
    source.RowInfo = &record->RowInfo;
    source.Caption = record->Name;
    source.Description = record->Description;
    source.PrintDescription = record->PrintDescription != 0;
  } else {
    source.Runs = TableRows[static_cast<size_t>(window.Kind)];
    source.Columns = TableCols[static_cast<size_t>(window.Kind)];
    source.SumRows = window.SumRows;
    source.RowInfo = &window.RowInfo();
    source.Caption = window.Name;
    // Description and its print flag exist just in the record, so without a current record they
    // stay empty and off.
    if (const TTableRec* current = window.CurrentRecord()) {
      source.Description = current->Description;
      source.PrintDescription = current->PrintDescription != 0;
    }
  }
  // The column widths measured for printing are the printout's own.
  TTablePrinter(source, selectionOnly).Run();
}

// Null until it is set, so it must be tested before a call.
void (*TablePrintSelectionLink)(TTableWindow& window) = nullptr;

// Filled explicitly because the braces alone would leave every run unchosen.
std::array<bool, kMaxIntegralRunFlags> IntegralRunChosen = [] {
  std::array<bool, kMaxIntegralRunFlags> all{};
  all.fill(true);
  return all;
}();

// A true result also means that the window exists, which the item count below relies on when it
// reads the tabs.
bool IntegralTablePerRun() {
  const TTableWindow* w = TableWindow(tkIntegral);
  return w && w->RunTabs.size() >= 2;
}

void RegisterTablePrintParts() {
  // The callbacks capture at most the kind and look the window up at each call, because a window
  // may be opened or freed after registration.
  for (int32_t kind : {tkParametric, tkLookup, tkArrays, tkIntegral}) {
    TPrintPart part;
    part.Exists = [kind] { return TableWindow(kind) != nullptr; };
    // The Integral box is checked whenever its window exists.
    part.Showing = [kind] {
      const TTableWindow* w = TableWindow(kind);
      const TChildWindowLink* frame = ChildWindows();
      return w && (w->Shown || kind == tkIntegral || (frame && frame->Shown(TableKindToWindowKind(kind))));
    };
    part.Print = [kind](int32_t item) {
      // Print items count from 0 and tables from 1, hence item + 1. Arrays and Integral tables
      // pass 0 for what their window holds.
      if (TTableWindow* w = TableWindow(kind)) PrintTable(*w, kind == tkParametric || kind == tkLookup ? item + 1 : 0);
    };
    if (kind == tkIntegral) {
      part.ItemCount = [] {
        const TTableWindow* w = TableWindow(tkIntegral);
        // Capped at the size of the flag array, so each item offered has a flag of its own.
        return IntegralTablePerRun() ? std::min<int32_t>(static_cast<int32_t>(w->RunTabs.size()), kMaxIntegralRunFlags) : 1;
      };
      part.ItemChosen = [](int32_t i) { return i >= 0 && i < kMaxIntegralRunFlags && IntegralRunChosen[static_cast<size_t>(i)]; };
      part.SetItemChosen = [](int32_t i, bool on) {
        if (i >= 0 && i < kMaxIntegralRunFlags) IntegralRunChosen[static_cast<size_t>(i)] = on;
      };
      part.ItemName = [](int32_t i) {
        const TTableWindow* w = TableWindow(tkIntegral);
        return w && i >= 0 && static_cast<size_t>(i) < w->RunTabs.size() ? w->RunTabs[static_cast<size_t>(i)]
                                                                          : std::string("Integral Table");
      };
      part.Caption = [] {
        const TTableWindow* w = TableWindow(tkIntegral);
        if (!w || w->RunTabs.empty()) return std::string("Integral Table");
        // With FirstRunOfTabs 3 and tab index 2 this reads "Run 5"; a negative index counts as the
        // first tab.
        return "Integral Table (Run " + std::to_string(std::max(w->TabIndex, 0) + w->FirstRunOfTabs) + ")";
      };
    }
    if (kind == tkParametric || kind == tkLookup) {
      part.ItemCount = [kind] {
        const TTableWindow* w = TableWindow(kind);
        return w ? w->TableCount() : 0;
      };
      part.ItemChosen = [kind](int32_t i) {
        // The choice is kept in the table's record rather than in a shared array; a missing table
        // counts as not chosen.
        const TTableWindow* w = TableWindow(kind);
        const TTableRec* t = w ? w->TableNumber(i + 1) : nullptr;
        return t && t->PrintChosen != 0;
      };
      part.SetItemChosen = [kind](int32_t i, bool on) {
        const TTableWindow* w = TableWindow(kind);
        if (TTableRec* t = w ? w->TableNumber(i + 1) : nullptr) t->PrintChosen = on ? 1 : 0;
      };
      part.ItemName = [kind](int32_t i) {
        TTableWindow* w = TableWindow(kind);
        return w ? w->TableCaption(i + 1) : std::string();
      };
      part.ShownItem = [kind] {
        const TTableWindow* w = TableWindow(kind);
        return w ? std::max(w->CurrentTable - 1, 0) : 0;
      };
    }
    RegisterPrintPart(TableKindToWindowKind(kind), std::move(part));
  }
}

// Prints the selection of the current table as a job of its own. False means the job could not
// begin; true means it began, even if it was stopped later.
bool PrintTableSelection(TTableWindow& window, const std::string& modelFileName) {
  PrintPreviewing = false;
  // Must be cleared first: a stop state left from an earlier job would make PrintTable return at
  // once.
  PrintStopState = 0;
  Printing = true;
  PrintCopies = 1;
  if (!BeginPrintJob(PrintTitleOf(modelFileName), 1)) {
    Printing = false;
    // A job that failed to begin is still closed, with true here where the normal end passes
    // false.
    EndPrintJob(true);
    return false;
  }
  AdvancePrintLines(1);
  PrintTable(window, 0, true);
  EndPrintJob(false);
  Printing = false;
  return true;
}

}  // namespace ombrel
