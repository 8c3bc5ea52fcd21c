/*
 * Gathers the settings of a LaTeX report in one state record and starts the report's creation from
 * it. FormActivate works out from the model which groups can be included, reads the settings and
 * fills the widgets; it has to run before the dialog is executed. ShowState and TakeState move
 * values between record and widgets, and the text unit and landscape handlers call TakeState
 * before changing the record and ShowState after. The group buttons act at once, on flags in the
 * record or on the print parts' own item choices. Table and plot choices are therefore saved at
 * activation so that Cancel can put them back.
 */
#include "report/forms/MakeLatexDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/qt/QtText.h"
#include "printing/PrintJob.h"
#include "printing/forms/PrintDlg.h"
#include "core/Preferences.h"
#include "tables/TablePrint.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// The record holds Windows-1252 bytes and the widgets hold Unicode; Q and W convert at that
// border.
QString Q(const std::string& s) { return QtFromWin1252(s); }
std::string W(const QString& s) { return Win1252FromQt(s); }

// A spin box pulls a value set outside its range to the nearest limit, and TakeState then reads
// the limit back. With the range 1 to 20, a record value of 25 shows as 20 and is stored as 20.
QSpinBox* Spin(int lo, int hi, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  return s;
}

// The button is not checkable: whether its group is included shows only in the caption's text, so
// each change of a flag or choice needs a new caption.
QToolButton* Header(QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setStyleSheet("QToolButton { font-weight: bold; }");
  return b;
}

// Asks the print part about its items one by one, so the result follows changes made by a
// selection list. A part that is absent or lacks either callback counts as 0.
int32_t ChosenCount(int32_t kind) {
  TPrintPart* part = PrintPartOf(kind);
  if (!part || !part->ItemCount || !part->ItemChosen) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < part->ItemCount(); ++i) n += part->ItemChosen(i) ? 1 : 0;
  return n;
}

// A part that is absent, cannot count, or says it does not exist yields 0; one without an Exists
// callback is taken to exist. A result above 0 thus proves that PrintPartOf gave a part, which the
// loops in FormActivate rely on when they use the pointer untested.
int32_t ItemCount(int32_t kind) {
  TPrintPart* part = PrintPartOf(kind);
  return part && part->ItemCount && (!part->Exists || part->Exists()) ? part->ItemCount() : 0;
}

}  // namespace

TMakeLatexDlg::TMakeLatexDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Create LaTeX/PDF Report");
  auto* top = new QVBoxLayout(this);
  auto* files = new QGridLayout;
  LatexFNE = new QLineEdit(this);
  TitleE = new QLineEdit(this);
  BrowseB = new QPushButton("Browse", this);
  files->addWidget(new QLabel("File", this), 0, 0);
  files->addWidget(LatexFNE, 0, 1);
  files->addWidget(BrowseB, 0, 2);
  files->addWidget(new QLabel("Title", this), 1, 0);
  files->addWidget(TitleE, 1, 1, 1, 2);
  top->addLayout(files);

  auto* grid = new QGridLayout;
  // The header is a reference to the member pointer, so the call both builds the group and stores
  // its button. The returned layout takes the group's further rows.
  auto group = [this](QToolButton*& header) {
    auto* frame = new QGroupBox(this);
    auto* l = new QVBoxLayout(frame);
    header = Header(frame);
    l->addWidget(header);
    return std::make_pair(frame, l);
  };
  // A null label leaves the label out, as in the row with the text unit and Landscape; the second
  // widget is optional too.
  auto row = [this](QVBoxLayout* l, const char* label, QWidget* a, QWidget* b = nullptr) {
    auto* h = new QHBoxLayout;
    if (label) h->addWidget(new QLabel(label, this));
    h->addWidget(a);
    if (b) h->addWidget(b);
    l->addLayout(h);
  };
  auto [diagram, dl] = group(DiagramBox);
  DiagramWidthE = new QLineEdit(this);
  inCmPDiag = new QPushButton("in", this);
  row(dl, "Width", DiagramWidthE, inCmPDiag);
  auto [equations, el] = group(EquationsBox);
  LineNumbersCB = new QCheckBox("Include line numbers", this);
  NoMultipleCB = new QCheckBox("One equation per line", this);
  CommentsSeparateCB = new QCheckBox("Comments on new line", this);
  // Both radio buttons end up in the same group box, where Qt makes them exclude each other. One
  // flag, LeftJB, is therefore enough in the record.
  LeftJB = new QRadioButton("Left ", this);
  CenterJB = new QRadioButton("Center", this);
  el->addWidget(LineNumbersCB);
  el->addWidget(NoMultipleCB);
  el->addWidget(CommentsSeparateCB);
  row(el, "Justification", LeftJB, CenterJB);
  auto [solution, sl] = group(SolutionBox);
  NSolnCols = Spin(1, 8, this);
  row(sl, "Columns", NSolnCols);
  auto [arrays, al] = group(ArraysBox);
  NArrayCols = Spin(1, 20, this);
  row(al, "Columns", NArrayCols);
  auto [par, pl] = group(ParTableBox);
  NParTableCols = Spin(1, 20, this);
  row(pl, "Columns", NParTableCols);
  auto [integral, il] = group(IntegralTableBox);
  NIntegralCols = Spin(1, 20, this);
  row(il, "Columns", NIntegralCols);
  auto [lookup, ll] = group(LookupTableBox);
  NLookupCols = Spin(1, 20, this);
  row(ll, "Columns", NLookupCols);
  auto [plots, plotl] = group(PlotsBox);
  PlotWidthE = new QLineEdit(this);
  incmPPlot = new QPushButton("in", this);
  row(plotl, "Width", PlotWidthE, incmPPlot);
  auto [report, rl] = group(ReportBox);
  (void)rl;
  grid->addWidget(diagram, 0, 0);
  grid->addWidget(equations, 0, 1, 2, 1);
  grid->addWidget(solution, 1, 0);
  grid->addWidget(arrays, 2, 0);
  grid->addWidget(par, 2, 1);
  grid->addWidget(integral, 3, 0);
  grid->addWidget(lookup, 3, 1);
  grid->addWidget(plots, 4, 0);
  grid->addWidget(report, 4, 1);

  auto* docBox = new QGroupBox("Document Settings", this);
  auto* docL = new QVBoxLayout(docBox);
  FontSizeV = Spin(10, 12, this);
  JPGQual = Spin(1, 99, this);
  PageNoCB = new QCheckBox("Number pages", this);
  ColorCB = new QCheckBox("Color", this);
  row(docL, "Font size", FontSizeV);
  row(docL, "JPG quality", JPGQual);
  docL->addWidget(PageNoCB);
  docL->addWidget(ColorCB);
  auto* marginBox = new QGroupBox("Margins", this);
  auto* ml = new QVBoxLayout(marginBox);
  TextWidthE = new QLineEdit(this);
  TextHeightE = new QLineEdit(this);
  LeftMarginE = new QLineEdit(this);
  TopMarginE = new QLineEdit(this);
  incmP = new QPushButton("in", this);
  LandScapeCB = new QCheckBox("Landscape", this);
  row(ml, "Text width", TextWidthE);
  row(ml, "Text height", TextHeightE);
  row(ml, "Left margin", LeftMarginE);
  row(ml, "Top margin", TopMarginE);
  row(ml, nullptr, incmP, LandScapeCB);
  auto* pdfBox = new QGroupBox("PDFLaTeX", this);
  auto* pdfL = new QVBoxLayout(pdfBox);
  doPDFCB = new QCheckBox("Create PDF document", this);
  ShowPDFCB = new QCheckBox("Display PDF document", this);
  DeleteTEXCB = new QCheckBox("Delete TEX and JPG files", this);
  ConfigureB = new QPushButton("Setup", this);
  pdfL->addWidget(doPDFCB);
  pdfL->addWidget(ShowPDFCB);
  pdfL->addWidget(DeleteTEXCB);
  pdfL->addWidget(ConfigureB);
  grid->addWidget(docBox, 0, 2);
  grid->addWidget(marginBox, 1, 2, 2, 1);
  grid->addWidget(pdfBox, 3, 2, 2, 1);
  top->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  CreateB = new QPushButton("Create", this);
  CancelBtn = new QPushButton("Cancel", this);
  HelpBtn = new QPushButton("Help", this);
  CreateB->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(CreateB);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  top->addLayout(buttons);

  // A false result keeps the dialog open with its entries, so the user can change them and try
  // again.
  connect(CreateB, &QPushButton::clicked, this, [this] {
    if (CreateBClick()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(BrowseB, &QPushButton::clicked, this, [this] { BrowseClick(); });
  connect(ConfigureB, &QPushButton::clicked, this, [this] { ConfigureBClick(); });
  // The clicked signal comes from the user's click and not from setChecked, so ShowState can fill
  // the check boxes without running these handlers.
  connect(doPDFCB, &QCheckBox::clicked, this, [this] { doPDFCBClick(); });
  connect(incmP, &QPushButton::clicked, this, [this] { incmPClick(); });
  connect(LandScapeCB, &QCheckBox::clicked, this, [this] { LandScapeCBClick(); });
  // For the diagram and plot widths the button's caption is itself the stored unit, which
  // TakeState reads back. A click changes the unit and leaves the number: 6 in becomes 6 cm. The
  // text unit goes through SwitchLatexTextUnit instead.
  for (QPushButton* unit : {inCmPDiag, incmPPlot})
    connect(unit, &QPushButton::clicked, this, [unit] { unit->setText(unit->text() == "in" ? "cm" : "in"); });
  // The nine group buttons share one handler, which tells them apart by pointer.
  for (QToolButton* box : {DiagramBox, EquationsBox, SolutionBox, ArraysBox, ParTableBox, IntegralTableBox,
                           LookupTableBox, PlotsBox, ReportBox})
    connect(box, &QToolButton::clicked, this, [this, box] { BoxClick(box); });
  ShowState();
  // The form's captions until FormActivate sets them for the model.
  const std::pair<QToolButton*, const char*> captions[] = {
      {DiagramBox, "Diagram"},           {EquationsBox, "Equations"},         {SolutionBox, "Solution"},
      {ArraysBox, "Arrays"},             {ParTableBox, "Parametric Tables"},  {IntegralTableBox, "Integral Tables"},
      {LookupTableBox, "Lookup Tables"}, {PlotsBox, "Plots"},                 {ReportBox, "Report"}};
  for (const auto& [box, text] : captions) Caption(box, true, text);
}

// Included groups start with "[X] ", others with "[ ] ", so Plots reads "[X] Plots" when included.
// This writes the text only; the caller keeps the flag in step.
void TMakeLatexDlg::Caption(QToolButton* box, bool included, const std::string& text) {
  box->setText(Q(std::string(included ? "[X] " : "[ ] ") + text));
}

// Changes the button only. The group's flag in the record is set separately by FormActivate, and a
// disabled button stays so until FormActivate enables it again.
void TMakeLatexDlg::Disable(QToolButton* box, const std::string& text) {
  box->setText(Q("[ ] " + text));
  box->setEnabled(false);
}

// The count of chosen runs appears only when runs have their own tabs and the group is included.
// An excluded group shows the plain unmarked caption, even if runs are still chosen.
void TMakeLatexDlg::IntegralCaption() {
  if (IntegralTablePerRun() && State.IncludeIntegralTables)
    IntegralTableBox->setText(Q(GroupCaption(ChosenCount(pkIntegral), ItemCount(pkIntegral), "Integral Table")));
  else
    Caption(IntegralTableBox, State.IncludeIntegralTables, "Integral Tables");
}

// Here kind is the dialog's own number, 1 for parametric and anything else for lookup tables, and
// is mapped to the print kind before the parts are asked.
void TMakeLatexDlg::TableCaption(int32_t kind) {
  const int32_t printKind = kind == 1 ? pkParametric : pkLookup;
  QToolButton* box = kind == 1 ? ParTableBox : LookupTableBox;
  box->setText(Q(GroupCaption(ChosenCount(printKind), ItemCount(printKind), kind == 1 ? "Parametric Table" : "Lookup Table")));
}

// Needs ModelFileName set first, since the proposed file name and title come from it. Availability
// is worked out before the settings are read, and the captions are written last, from the finished
// record.
void TMakeLatexDlg::FormActivate() {
  TMakeLatexState& s = State;
  s.Landscape = false;
  s.ColorReport = true;
  ProposeLatexNames(ModelFileName, s.LatexFNE, s.TitleE);
  // The links are optional callbacks, each tested before use. Without the text link the report
  // counts as empty; without DiagramChosen the diagram counts as chosen.
  const std::string reportText = LatexLinks.ReportPlainTextWithTags ? LatexLinks.ReportPlainTextWithTags() : "";
  // A text of a single character still counts as no report.
  s.IncludeReport = reportText.size() > 1;
  s.IncludeDiagram = LatexLinks.DiagramChosen ? LatexLinks.DiagramChosen() : true;
  // A diagram needs both something to show and a way to make its picture; otherwise it is excluded
  // here, whatever DiagramChosen said, and its button is disabled below.
  const bool diagram = LatexLinks.MakeDiagramJpg && LatexLinks.DiagramHasItems && LatexLinks.DiagramHasItems();
  if (!diagram) s.IncludeDiagram = false;
  s.IncludeEquations = true;
  const bool solved = SolutionValid;
  // The number of chosen tabs doubles as the include flag for the solution: 0 leaves it out. The 1
  // stands for a single solution without tabs and is replaced below when tabs are counted.
  s.SolutionTabsChosen = solved ? 1 : 0;
  // Arrays and integral tables need a valid solution as well as their table window; a window left
  // open after the solution became invalid is not enough.
  const bool arrays = solved && TableWindows[3] != nullptr;
  s.IncludeArrays = arrays;
  const bool integral = solved && TableWindows[4] != nullptr;
  // Runs with tabs count their chosen ones; otherwise the first run's flag decides.
  s.IncludeIntegralTables = integral && (IntegralTablePerRun() ? ChosenCount(pkIntegral) > 0 : IntegralRunChosen[0]);
  // Slot 0 keeps the parametric choices and slot 1 the lookup choices, by item index;
  // CancelBtnClick uses the same mapping. Clearing first keeps a second activation from appending
  // to the old list. A part that counts items must also offer ItemChosen, which is called
  // untested.
  for (int k = 0; k < 2; ++k) {
    const int32_t kind = k == 0 ? pkParametric : pkLookup;
    savedTables_[k].clear();
    TPrintPart* part = PrintPartOf(kind);
    for (int32_t i = 0; i < ItemCount(kind); ++i) savedTables_[k].push_back(part->ItemChosen(i));
  }
  savedPlots_.clear();
  if (TPrintPart* part = PrintPartOf(pkPlots))
    for (int32_t i = 0; i < ItemCount(pkPlots); ++i) savedPlots_.push_back(part->ItemChosen(i));
  // While loading_ is set, LandScapeCBClick returns at once, so filling the widgets cannot switch
  // the page orientation in the record.
  loading_ = true;
  ReadLatexSettings(s, arrays);
  ShowState();
  loading_ = false;
  // Enabling the buttons first undoes what Disable did in an earlier activation; the tests below
  // then disable those that have nothing to offer.
  for (QToolButton* box : {DiagramBox, EquationsBox, SolutionBox, ArraysBox, ParTableBox, IntegralTableBox,
                           LookupTableBox, PlotsBox, ReportBox})
    box->setEnabled(true);
  if (s.IncludeReport) Caption(ReportBox, true, "Report");
  else Disable(ReportBox, "Report");
  if (diagram) Caption(DiagramBox, s.IncludeDiagram, "Diagram");
  else Disable(DiagramBox, "Diagram");
  Caption(EquationsBox, s.IncludeEquations, "Equations");
  if (!solved) {
    Disable(SolutionBox, "Solution");
  } else if (Preferences.ShowLocalVariables && ItemCount(pkSolution) > 1) {
    // With several tabs the count comes from the print part and may be 0, which leaves the
    // solution out though the button stays enabled.
    s.SolutionTabsChosen = ChosenCount(pkSolution);
    SolutionBox->setText(Q(GroupCaption(s.SolutionTabsChosen, ItemCount(pkSolution), "Solution Window")));
  } else {
    Caption(SolutionBox, true, "Solution");
  }
  if (arrays) Caption(ArraysBox, s.IncludeArrays, "Arrays");
  else Disable(ArraysBox, "Arrays");
  if (ItemCount(pkParametric) > 0) TableCaption(1);
  else Disable(ParTableBox, "Parametric Tables");
  if (ItemCount(pkLookup) > 0) TableCaption(2);
  else Disable(LookupTableBox, "Lookup Table");
  if (integral) IntegralCaption();
  else Disable(IntegralTableBox, "Integral Tables");
  if (ItemCount(pkPlots) == 0) Disable(PlotsBox, "Plots");
  else PlotsBox->setText(Q(GroupCaption(ChosenCount(pkPlots), ItemCount(pkPlots), "Plot")));
  // ShowState sets the PDF box without a clicked signal, so the dependent box has to be brought in
  // line here.
  ShowPDFCB->setEnabled(doPDFCB->isChecked());
}

// Overwrites the widgets with the record, so anything typed since the last TakeState is lost. The
// group buttons are not touched; their captions are written elsewhere.
void TMakeLatexDlg::ShowState() {
  const TMakeLatexState& s = State;
  LatexFNE->setText(Q(s.LatexFNE));
  TitleE->setText(Q(s.TitleE));
  DiagramWidthE->setText(Q(s.DiagramWidthE));
  inCmPDiag->setText(Q(s.DiagramUnit));
  LineNumbersCB->setChecked(s.LineNumbersCB);
  NoMultipleCB->setChecked(s.NoMultipleCB);
  CommentsSeparateCB->setChecked(s.CommentsSeparateCB);
  LeftJB->setChecked(s.LeftJB);
  // Qt does not let the checked button of an exclusive pair be unchecked directly. When LeftJB is
  // false, it is this line, by checking Center, that clears Left.
  CenterJB->setChecked(!s.LeftJB);
  NSolnCols->setValue(s.NSolnCols);
  NArrayCols->setValue(s.NArrayCols);
  NParTableCols->setValue(s.NParTableCols);
  NIntegralCols->setValue(s.NIntegralCols);
  NLookupCols->setValue(s.NLookupCols);
  PlotWidthE->setText(Q(s.PlotWidthE));
  incmPPlot->setText(Q(s.PlotUnit));
  FontSizeV->setValue(s.FontSizeV);
  JPGQual->setValue(s.JPGQual);
  PageNoCB->setChecked(s.PageNoCB);
  ColorCB->setChecked(s.ColorCB);
  TextWidthE->setText(Q(s.TextWidthE));
  TextHeightE->setText(Q(s.TextHeightE));
  LeftMarginE->setText(Q(s.LeftMarginE));
  TopMarginE->setText(Q(s.TopMarginE));
  incmP->setText(Q(s.TextUnit));
  LandScapeCB->setChecked(s.LandScapeCB);
  doPDFCB->setChecked(s.doPDFCB);
  ShowPDFCB->setChecked(s.ShowPDFCB);
  DeleteTEXCB->setChecked(s.DeleteTEXCB);
}

// Copies the widgets into the record, texts just as typed and without checking that widths are
// numbers. The include flags and PdfLatexPath have no widget value to read and are changed in
// place by their handlers.
void TMakeLatexDlg::TakeState() {
  TMakeLatexState& s = State;
  s.LatexFNE = W(LatexFNE->text());
  s.TitleE = W(TitleE->text());
  s.DiagramWidthE = W(DiagramWidthE->text());
  s.DiagramUnit = W(inCmPDiag->text());
  s.LineNumbersCB = LineNumbersCB->isChecked();
  s.NoMultipleCB = NoMultipleCB->isChecked();
  s.CommentsSeparateCB = CommentsSeparateCB->isChecked();
  s.LeftJB = LeftJB->isChecked();
  s.NSolnCols = NSolnCols->value();
  s.NArrayCols = NArrayCols->value();
  s.NParTableCols = NParTableCols->value();
  s.NIntegralCols = NIntegralCols->value();
  s.NLookupCols = NLookupCols->value();
  s.PlotWidthE = W(PlotWidthE->text());
  s.PlotUnit = W(incmPPlot->text());
  s.FontSizeV = FontSizeV->value();
  s.JPGQual = JPGQual->value();
  s.PageNoCB = PageNoCB->isChecked();
  s.ColorCB = ColorCB->isChecked();
  s.TextWidthE = W(TextWidthE->text());
  s.TextHeightE = W(TextHeightE->text());
  s.LeftMarginE = W(LeftMarginE->text());
  s.TopMarginE = W(TopMarginE->text());
  s.TextUnit = W(incmP->text());
  s.LandScapeCB = LandScapeCB->isChecked();
  s.doPDFCB = doPDFCB->isChecked();
  s.ShowPDFCB = ShowPDFCB->isChecked();
  s.DeleteTEXCB = DeleteTEXCB->isChecked();
}

// Runs after a click on a group button, changes the flag or item choices behind it and rewrites
// the caption from the result. The changes take effect at once, without waiting for TakeState.
void TMakeLatexDlg::BoxClick(QToolButton* box) {
  TMakeLatexState& s = State;
  // The flag is taken by reference, so the record and the caption change together.
  auto toggle = [this, box](bool& flag, const char* text) {
    flag = !flag;
    Caption(box, flag, text);
  };
  if (box == EquationsBox) toggle(s.IncludeEquations, "Equations");
  if (box == ArraysBox) toggle(s.IncludeArrays, "Arrays");
  if (box == DiagramBox) toggle(s.IncludeDiagram, "Diagram");
  if (box == ReportBox) toggle(s.IncludeReport, "Report");
  // Without tabs per run the flag is copied to the first run's choice, which is where FormActivate
  // looks for it. With tabs, switching the group on opens the list of runs, while switching it off
  // leaves their choices alone.
  if (box == IntegralTableBox) {
    s.IncludeIntegralTables = !s.IncludeIntegralTables;
    if (!IntegralTablePerRun()) {
      IntegralRunChosen[0] = s.IncludeIntegralTables;
    } else if (s.IncludeIntegralTables) {
      TPrintSelectDlg list(pkIntegral, this);
      list.exec();
      // Closing the list with no run chosen switches the group off again: the count is 0, the flag
      // turns false and the caption loses its mark.
      s.IncludeIntegralTables = ChosenCount(pkIntegral) > 0;
    }
    IntegralCaption();
  }
  // One item toggles; several open the selection list the Print dialog uses.
  auto items = [this](int32_t kind) {
    // With no items nothing happens; with one, its choice is inverted without a list, provided the
    // part can be set.
    if (ItemCount(kind) < 2) {
      TPrintPart* part = PrintPartOf(kind);
      if (part && part->SetItemChosen && ItemCount(kind) == 1) part->SetItemChosen(0, !part->ItemChosen(0));
      return;
    }
    TPrintSelectDlg list(kind, this);
    // The list's result is not looked at: the callers recount the choices from the print part, so
    // the caption is right however the list was closed.
    list.exec();
  };
  if (box == SolutionBox) {
    // This test has to match the one in FormActivate; otherwise the caption and the meaning of
    // SolutionTabsChosen, count or plain 0 and 1, would change on the first click.
    if (Preferences.ShowLocalVariables && ItemCount(pkSolution) > 1) {
      items(pkSolution);
      s.SolutionTabsChosen = ChosenCount(pkSolution);
      box->setText(Q(GroupCaption(s.SolutionTabsChosen, ItemCount(pkSolution), "Solution Window")));
    } else {
      s.SolutionTabsChosen = s.SolutionTabsChosen > 0 ? 0 : 1;
      Caption(box, s.SolutionTabsChosen > 0, "Solution");
    }
  }
  if (box == ParTableBox) {
    items(pkParametric);
    TableCaption(1);
  }
  if (box == LookupTableBox) {
    items(pkLookup);
    TableCaption(2);
  }
  if (box == PlotsBox) {
    items(pkPlots);
    PlotsBox->setText(Q(GroupCaption(ChosenCount(pkPlots), ItemCount(pkPlots), "Plot")));
  }
}

// The typed sizes have to be in the record before the switch; otherwise the unit would change on
// old numbers and ShowState would wipe out the new ones.
void TMakeLatexDlg::incmPClick() {
  TakeState();
  SwitchLatexTextUnit(State);
  ShowState();
}

void TMakeLatexDlg::LandScapeCBClick() {
  if (loading_) return;
  TakeState();
  // TakeState has already copied the box to LandScapeCB but does not touch Landscape, so the
  // wanted orientation is passed separately. ShowState then displays the record as the switch left
  // it.
  SwitchLatexLandscape(State, LandScapeCB->isChecked());
  ShowState();
}

// Displaying a PDF makes sense only if one is created. Switching creation off also clears the
// display box, and switching it on again enables that box but does not check it.
void TMakeLatexDlg::doPDFCBClick() {
  ShowPDFCB->setEnabled(doPDFCB->isChecked());
  if (!doPDFCB->isChecked()) ShowPDFCB->setChecked(false);
}

// Starts from the name now in the field, typed or proposed, and changes only the field; the record
// gets the name with the next TakeState. A cancelled file dialog leaves the field as it was.
void TMakeLatexDlg::BrowseClick() {
  TFileDialogRec d;
  d.Save = true;
  d.Title = "Select a filename for the LaTeX output";
  d.DefaultExt = "TeX";
  d.Filter = "TeX files (*.tex)|*.tex|LaTeX files (*.ltx)|*.ltx|All files (*.*)|*.*";
  d.FileName = W(LatexFNE->text());
  if (FileDialogs().Run(d)) LatexFNE->setText(Q(d.FileName));
}

void TMakeLatexDlg::ConfigureBClick() {
  TFileDialogRec d;
  d.Title = "Select the PDFLaTeX application";
  d.FileName = "pdflatex";
  d.Filter = "All files (*)|*";
  const std::filesystem::path chosen(State.PdfLatexPath);
  std::error_code ec;
  // Opens in the folder of the present choice if that still exists: "/opt/tex/pdflatex" gives
  // "/opt/tex". A bare "pdflatex" has an empty parent path, which does not exist, so "/usr/bin" is
  // used. The error code keeps a failing lookup from throwing.
  d.InitialDir = !State.PdfLatexPath.empty() && std::filesystem::exists(chosen.parent_path(), ec)
                     ? chosen.parent_path().string()
                     : "/usr/bin";
  d.FileMustExist = true;
  // The path has no widget, so it goes straight into the record, where ShowState and TakeState
  // leave it alone.
  if (FileDialogs().Run(d)) State.PdfLatexPath = d.FileName;
}

// Takes in the last edits before the report is written. The result decides whether the Create
// button closes the dialog.
bool TMakeLatexDlg::CreateBClick() {
  TakeState();
  return CreateLatexReport(State);
}

// The group buttons wrote table and plot choices straight into the print parts, which the Print
// dialog's lists use as well, so leaving without a report has to put the saved ones back. The
// loops run over the saved items by index and skip a part that is gone or cannot be set.
void TMakeLatexDlg::CancelBtnClick() {
  for (int k = 0; k < 2; ++k) {
    TPrintPart* part = PrintPartOf(k == 0 ? pkParametric : pkLookup);
    for (size_t i = 0; part && part->SetItemChosen && i < savedTables_[k].size(); ++i)
      part->SetItemChosen(static_cast<int32_t>(i), savedTables_[k][i]);
  }
  TPrintPart* plots = PrintPartOf(pkPlots);
  for (size_t i = 0; plots && plots->SetItemChosen && i < savedPlots_.size(); ++i)
    plots->SetItemChosen(static_cast<int32_t>(i), savedPlots_[i]);
  reject();
}

void CreateLaTEXreport1Click(QWidget* parent) {
  // Remembered before compiling and put back before the dialog opens, so that FormActivate judges
  // the solution by its state when the command was given, whatever compiling and saving do to the
  // flag.
  const bool solved = SolutionValid;
  EnsureCompiled(false);
  // A compile error ends the command here: nothing is saved and no dialog appears.
  if (ErrorNumber == 0) {
    // The quiet copy beside a named model, as auto-save writes it; its
    // failure is no error of the report.
    if (!ModelFileName.empty()) {
      SaveModelFile(AutoSaveFileName(ModelFileName), false, false, true);
      ErrorNumber = 0;
    }
    SolutionValid = solved;
    TMakeLatexDlg dialog(parent);
    dialog.ModelFileName = ModelFileName;
    // The name has to be assigned before this call, and the call has to come before exec, or the
    // dialog would show the constructor's general captions.
    dialog.FormActivate();
    dialog.exec();
  }
  // Runs on every path, also after a compile error or a cancelled dialog, so earlier edits of the
  // equations can no longer be undone once this command has been used.
  EquationsEditor().ClearUndo();
}

}  // namespace ombrel
