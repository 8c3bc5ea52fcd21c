/*
 * Shows a property plot engine dialog as a Qt form and keeps the two in step. User actions mostly
 * pass through Run, which copies the widgets into the engine with Store, calls the engine's
 * handler and copies the result back with Load. While Load fills the widgets, loading_ silences
 * the signals this sets off, so a refresh does not start another handler. The widgets stay blank
 * until the first show, when the engine is activated and loaded. LinkPropPlotDialog installs the
 * hook that creates the form, runs it modally and reports the engine's result.
 */
#include "plotsetup/forms/PropPlotForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/MainCommands.h"
#include "platform/qt/QtText.h"

namespace ombrel {
namespace {

// Engine strings hold Windows-1252 bytes, so text is converted in both directions at this
// boundary.
QString Q(const std::string& text) { return QtFromWin1252(text); }
std::string W(const QString& text) { return Win1252FromQt(text); }

// Returns a reference to a function-local static, so LinkPropPlotDialog can assign the parent and
// its captureless lambda can read it later.
QWidget*& owner() {
  static QWidget* parent = nullptr;
  return parent;
}

// Tags 1 to 6 are the first family of lines and 11 to 16 the second. They index the widget arrays
// directly; the constructor creates nothing for 7 to 10, so loops go over this list and not over a
// plain range.
constexpr std::array<int32_t, 12> kTags = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};

}  // namespace

// Builds and wires the widgets but reads only the caption and help context from the engine; the
// other values arrive with the first Load.
TPropPlotForm::TPropPlotForm(TPropPlotDlg& dialog, QWidget* parent) : TDlgForm(parent), Dlg(dialog) {
  setWindowTitle(Q(Dlg.Caption));
  HelpContext = Dlg.HelpContext;
  auto* top = new QHBoxLayout(this);

  // The substance, its reference state and help.
  auto* left = new QVBoxLayout;
  ListBox1 = new QListWidget(this);
  ListBox1->setMinimumWidth(150);
  ListBox1->setMinimumHeight(300);
  left->addWidget(ListBox1, 1);
  FluidInfo = new QPushButton(QStringLiteral("Fluid Info"), this);
  left->addWidget(FluidInfo);
  ReferenceBox = new QGroupBox(QStringLiteral("Reference"), this);
  auto* ref = new QVBoxLayout(ReferenceBox);
  ReferenceList = new QComboBox(ReferenceBox);
  ReferenceList->addItems({"DFT", "NBP", "ASH", "IIR"});
  ref->addWidget(ReferenceList);
  left->addWidget(ReferenceBox);
  top->addLayout(left);

  // The diagram, or the chart's pressure, temperatures and layout.
  auto* middle = new QVBoxLayout;
  PlotTypeGB = new QGroupBox(QStringLiteral("Type"), this);
  auto* types = new QVBoxLayout(PlotTypeGB);
  // There is no tag 5, so that slot of TypeButtons gets no button and Load has to skip it.
  const std::pair<int32_t, const char*> typeButtons[] = {{1, "T - s"}, {2, "T - v"}, {3, "P - v"},
                                                         {4, "P - h"}, {6, "h - s"}, {7, "T - h"}};
  for (const auto& [tag, caption] : typeButtons) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), PlotTypeGB);
    TypeButtons[static_cast<size_t>(tag)] = b;
    types->addWidget(b);
  }
  middle->addWidget(PlotTypeGB);
  PressureGB = new QGroupBox(QStringLiteral("Pressure"), this);
  auto* pressure = new QHBoxLayout(PressureGB);
  PressureV = new QLineEdit(PressureGB);
  PressureUnits = new QLabel(PressureGB);
  pressure->addWidget(PressureV);
  pressure->addWidget(PressureUnits);
  middle->addWidget(PressureGB);
  TemperatureGB = new QGroupBox(QStringLiteral("Temperature"), this);
  auto* temperature = new QGridLayout(TemperatureGB);
  TLowEB = new QLineEdit(TemperatureGB);
  THighEB = new QLineEdit(TemperatureGB);
  TempUnits1 = new QLabel(TemperatureGB);
  TempUnits2 = new QLabel(TemperatureGB);
  temperature->addWidget(new QLabel(QStringLiteral("from"), TemperatureGB), 0, 0);
  temperature->addWidget(TLowEB, 0, 1);
  temperature->addWidget(TempUnits1, 0, 2);
  temperature->addWidget(new QLabel(QStringLiteral("to"), TemperatureGB), 1, 0);
  temperature->addWidget(THighEB, 1, 1);
  temperature->addWidget(TempUnits2, 1, 2);
  middle->addWidget(TemperatureGB);
  MollierCB = new QCheckBox(QStringLiteral("Mollier format"), this);
  middle->addWidget(MollierCB);
  middle->addStretch(1);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  middle->addWidget(OKBtn);
  middle->addWidget(CancelBtn);
  top->addLayout(middle);

  // The two families of lines and the quality lines.
  auto* right = new QVBoxLayout;
  // Creates six rows with consecutive tags: with firstTag 11, row 3 becomes tag 14. The rows must
  // exist before Store or Load runs, as both dereference every tag in kTags.
  auto family = [this](int32_t firstTag) {
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(8, 20, 8, 6);
    for (int32_t i = 0; i < 6; ++i) {
      const auto tag = static_cast<size_t>(firstTag + i);
      CheckBoxes[tag] = new QCheckBox(box);
      Edits[tag] = new QLineEdit(box);
      Edits[tag]->setMaxLength(30);
      Edits[tag]->setFixedWidth(90);
      UnitLabels[tag] = new QLabel(box);
      g->addWidget(CheckBoxes[tag], i, 0);
      g->addWidget(Edits[tag], i, 1);
      g->addWidget(UnitLabels[tag], i, 2);
      Edits[tag]->installEventFilter(this);
    }
    // A group box that is not checkable emits no clicked signal, so its mouse events are caught in
    // eventFilter.
    box->installEventFilter(this);
    return box;
  };
  GroupBox1 = family(1);
  GroupBox2 = family(11);
  right->addWidget(GroupBox1);
  right->addWidget(GroupBox2);
  doQualityB = new QCheckBox(this);
  right->addWidget(doQualityB);
  right->addStretch(1);
  top->addLayout(right);

  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_ || row < 0) return;
    Run([this] { Dlg.ListBox1Click(); });
  });
  for (const auto& [tag, caption] : typeButtons) {
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
    const int32_t t = tag;
    // A switch of type toggles two buttons, one off and one on; only the one going on calls the
    // engine.
    connect(TypeButtons[static_cast<size_t>(t)], &QRadioButton::toggled, this, [this, t](bool on) {
      if (loading_ || !on) return;
      Run([this, t] {
        switch (t) {
          case 1: Dlg.TSBClick(); break;
          case 2: Dlg.TVBClick(); break;
          case 3: Dlg.PVBClick(); break;
          case 4: Dlg.PHBClick(); break;
          case 6: Dlg.HSBClick(); break;
          default: Dlg.THBClick(); break;
        }
      });
    });
  }
  // The check boxes of the lines and the Mollier box have no handler of their own; the next Store
  // picks up their state.
  connect(doQualityB, &QCheckBox::toggled, this, [this] {
    if (!loading_) Run([this] { Dlg.doQualityBClick(); });
  });
  // The activated signal comes only from the user, not from setCurrentIndex in Load, so loading_
  // needs no test. Store does not copy this index, hence the argument.
  connect(ReferenceList, &QComboBox::activated, this, [this](int index) {
    Run([this, index] { Dlg.ReferenceListChange(index); });
  });
  connect(FluidInfo, &QPushButton::clicked, this, [this] { Run([this] { Dlg.FluidInfoClick(); }); });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Run([this] { Dlg.OKBtnClick(); });
    if (Dlg.ModalResult == mrOK) {
      accept();
      return;
    }
    // A refused value: its box takes the focus with its text selected.
    for (int32_t tag : kTags)
      if (Dlg.Focus == Dlg.Line(tag).Edit->Name) Edits[static_cast<size_t>(tag)]->setFocus(), Edits[static_cast<size_t>(tag)]->selectAll();
    // These three boxes have no tag, so they are matched by name. Focus and selection come after
    // Run, since setText in its Load would clear a selection.
    for (auto [name, edit] : {std::pair{"PressureV", PressureV}, {"TLowEB", TLowEB}, {"THighEB", THighEB}})
      if (Dlg.Focus == name) edit->setFocus(), edit->selectAll();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    Dlg.CancelBtnClick();
    reject();
  });
  // The help hook is tested at each call, so it may be installed after this form is built; without
  // it the request is dropped.
  Dlg.openHelp = [](int32_t topic) {
    if (MainCommands.showHelp) MainCommands.showHelp(topic);
  };
}

// Store comes first so that the handler sees what is on screen; Load comes last because the
// handler may change values, captions or visibility.
void TPropPlotForm::Run(const std::function<void()>& handler) {
  Store();
  handler();
  Load();
}

// Needs an earlier Load: blank widgets would overwrite the engine's values. With no row selected,
// the list index becomes -1.
void TPropPlotForm::Store() {
  TPropPlotDlg& d = Dlg;
  d.ListBox1Index = ListBox1->currentRow();
  for (int32_t tag : kTags) {
    d.Line(tag).Checked = CheckBoxes[static_cast<size_t>(tag)]->isChecked();
    d.Line(tag).Edit->Value = W(Edits[static_cast<size_t>(tag)]->text());
  }
  d.doQualityBChecked = doQualityB->isChecked();
  d.MollierCB = MollierCB->isChecked();
  d.PressureV.Value = W(PressureV->text());
  d.TLowEB.Value = W(TLowEB->text());
  d.THighEB.Value = W(THighEB->text());
}

// Must reach its last line, which clears loading_; an early return would leave the list, type and
// quality handlers dead.
void TPropPlotForm::Load() {
  const TPropPlotDlg& d = Dlg;
  loading_ = true;
  // Only the counts are compared, so the list is filled on the first Load and an ordinary refresh
  // keeps its rows.
  if (ListBox1->count() != static_cast<int>(d.ListBox1.size())) {
    ListBox1->clear();
    for (const auto& item : d.ListBox1) ListBox1->addItem(Q(item.Name));
  }
  ListBox1->setCurrentRow(d.ListBox1Index);
  PlotTypeGB->setVisible(d.PlotTypeGBVisible);
  for (size_t tag = 1; tag < TypeButtons.size(); ++tag) {
    if (!TypeButtons[tag]) continue;
    // Qt ignores unchecking the checked button of an exclusive group. Going from tag 1 to 4, the
    // call for 1 does nothing and checking 4 then turns 1 off.
    TypeButtons[tag]->setChecked(static_cast<int32_t>(tag) == d.CheckedTypeTag);
  }
  TypeButtons[7]->setEnabled(d.THBEnabled);
  GroupBox1->setTitle(Q(d.GroupBox1Caption));
  GroupBox2->setTitle(Q(d.GroupBox2Caption));
  GroupBox2->setVisible(d.GroupBox2Visible);
  for (int32_t tag : kTags) {
    const TPropPlotDlg::TFamilyLine& line = d.Line(tag);
    CheckBoxes[static_cast<size_t>(tag)]->setText(Q(line.Caption));
    CheckBoxes[static_cast<size_t>(tag)]->setChecked(line.Checked);
    QLineEdit* edit = Edits[static_cast<size_t>(tag)];
    // Setting equal text would still move the cursor and drop the selection, which matters because
    // Load also runs while the user clicks in these boxes.
    if (edit->text() != Q(line.Edit->Value)) edit->setText(Q(line.Edit->Value));
    UnitLabels[static_cast<size_t>(tag)]->setText(Q(line.UnitLabel));
  }
  doQualityB->setText(Q(d.doQualityBCaption));
  doQualityB->setChecked(d.doQualityBChecked);
  doQualityB->setVisible(d.doQualityBVisible);
  PressureGB->setVisible(d.PressureGBVisible);
  TemperatureGB->setVisible(d.TemperatureGBVisible);
  MollierCB->setVisible(d.MollierCBVisible);
  MollierCB->setChecked(d.MollierCB);
  PressureV->setText(Q(d.PressureV.Value));
  TLowEB->setText(Q(d.TLowEB.Value));
  THighEB->setText(Q(d.THighEB.Value));
  PressureUnits->setText(Q(d.PressureUnits));
  TempUnits1->setText(Q(d.TempUnits1));
  TempUnits2->setText(Q(d.TempUnits2));
  ReferenceBox->setVisible(d.ReferenceBoxVisible);
  ReferenceList->setCurrentIndex(d.ReferenceListIndex);
  loading_ = false;
}

// Show events can recur, for example after hiding, so activated_ keeps a later one from activating
// the engine again.
void TPropPlotForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  if (activated_) return;
  activated_ = true;
  Dlg.FormActivate();
  Load();
  ListBox1->setFocus();
}

// Observes events without consuming them: unless the base class stops them, they go on to the
// widget. A press on a group box passes its height within the box straight to the engine, and the
// release then runs the click handler through Run.
bool TPropPlotForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == GroupBox1 || watched == GroupBox2) {
    const bool first = watched == GroupBox1;
    if (type == QEvent::MouseButtonPress) {
      const int32_t y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
      first ? Dlg.GroupBox1MouseDown(y) : Dlg.GroupBox2MouseDown(y);
    } else if (type == QEvent::MouseButtonRelease) {
      Run([this, first] { first ? Dlg.GroupBox1Click() : Dlg.GroupBox2Click(); });
    }
    return TDlgForm::eventFilter(watched, event);
  }
  for (int32_t tag : kTags) {
    if (watched != Edits[static_cast<size_t>(tag)]) continue;
    if (type == QEvent::MouseButtonPress) Run([this, tag] { Dlg.EditMouseDown(tag); });
    else if (type == QEvent::FocusOut) Run([this, tag] { Dlg.EditExit(tag); });
    break;
  }
  return TDlgForm::eventFilter(watched, event);
}

// The engine's ModalResult decides, not the value of exec: anything but mrOK, such as closing the
// window, counts as cancel.
void LinkPropPlotDialog(QWidget* parent) {
  owner() = parent;
  ShowPropPlotDlg = [](TPropPlotDlg& dialog) {
    TPropPlotForm form(dialog, owner());
    form.exec();
    return dialog.ModalResult == mrOK ? mrOK : mrCancel;
  };
}

}  // namespace ombrel
