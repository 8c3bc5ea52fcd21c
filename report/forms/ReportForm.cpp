/*
 * Shows and edits the report as rich text in a QTextEdit, while the shared engine behind
 * ReportEditor() keeps the same report in its own document model. Typing and ordinary formatting
 * change Qt's document and mark it dirty; fields, hidden text, sub- and superscript and imported
 * files go through the engine. SyncToEngine has to run before the engine's document is read, or
 * text typed since is missed, and SyncFromEngine after the engine has changed it; UseEngine wraps
 * work in both. SelectionChange derives the toolbar, ruler and status panels from the caret. Main
 * program commands and print jobs reach the window through the file's static pointer and link.
 */
#include "report/forms/ReportForm.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/MdiHost.h"
#include "platform/qt/SetTabsDlg.h"
#include "files/SafeFileWrite.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichTextRenderer.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "report/ReportFields.h"
#include "report/forms/InsertVariableDlg.h"
#include "platform/qt/PasteSpecialDlg.h"

namespace ombrel {

namespace {

// The one report window, or null. CreateReportWindow sets it and the form's destroyed signal
// clears it, so code that can run without a window tests it first.
TReportForm* reportForm = nullptr;

constexpr const char* kColorNames[] = {"Black", "Blue",  "Red",  "Green", "Purple",  "Maroon", "Yellow", "Lime",
                                       "Olive", "Aqua",  "Gray", "Fuchsia", "Navy", "Teal",   "Silver"};
// A separator entry in the font list between the four fixed faces and the installed families. It
// can be picked like a font, so FontNameChange compares against this same string and refuses it.
const QString kFontLine = QString(48, '-');
constexpr const char* kReportFilter = "Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)";
// Qt's block margins and tab positions are held here in pixels at 96 per inch, the engine's side
// in points at 72 per inch: 72 points become 96 pixels.
constexpr qreal kPixelsPerPoint = 4.0 / 3.0;

QToolButton* ToolButton(QToolBar* bar, const QString& text, const QString& hint, bool checkable = false) {
  auto* b = new QToolButton(bar);
  b->setText(text);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setAutoRaise(true);
  bar->addWidget(b);
  return b;
}

// The parameters are set before the text is fetched, as the message is built from them. Both are
// set on each call, the second with an empty string where the caller has none.
void ShowWarning(int32_t number, const std::string& p1, const std::string& p2 = std::string()) {
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  ShowAlert(GetMessageText(number), akWarningOK, false);
}

// The extension with its dot, in capitals: "out/report.rtf" gives ".RTF". A dot that comes before
// the last slash belongs to a folder, so "a.b/report" gives an empty string, as does a name
// without a dot.
std::string UpperExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot);
  // The cast through unsigned char is needed because toupper is undefined for negative values,
  // which bytes above 127 are where char is signed.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Passes the main program's edit commands on to the report window. The object is static and
// outlives the form, so each method checks reportForm; without a window the commands do nothing
// and the queries answer false.
class TReportLink : public TReportWindowLink {
 public:
  void Show() override {
    if (!reportForm) return;
    reportForm->Show();
    reportForm->mdiArea() ? reportForm->mdiArea()->setActiveSubWindow(reportForm) : void();
    reportForm->Editor->setFocus();
  }
  void Undo() override { if (reportForm) reportForm->EditUndo(); }
  void Cut() override { if (reportForm) reportForm->EditCut(); }
  void Copy() override { if (reportForm) reportForm->EditCopy(); }
  void Paste() override { if (reportForm) reportForm->EditPaste(); }
  void ClearSelection() override {
    // textCursor() returns a copy, but removing text through the copy still edits the shared
    // document, so it need not be set back.
    if (reportForm) reportForm->Editor->textCursor().removeSelectedText();
  }
  void SelectAll() override { if (reportForm) reportForm->SelectAllBClick(); }
  bool HasSelection() const override { return reportForm && reportForm->Editor->textCursor().hasSelection(); }
  bool CanUndo() const override { return reportForm && reportForm->Editor->document()->isUndoAvailable(); }
  bool HasText() const override { return reportForm && !reportForm->Editor->document()->isEmpty(); }
};

TReportLink reportLink;

}  // namespace

// ---------------------------------------------------------------- editor

TReportEditWidget::TReportEditWidget(TReportForm& form, QWidget* parent) : QTextEdit(parent), form_(form) {
  setAcceptRichText(true);
  setTabChangesFocus(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptDrops(true);
  document()->setDocumentMargin(6);
}

// Insert without modifiers toggles overwrite mode and goes no further, while combinations such as
// Shift+Insert still reach QTextEdit. The status panels are refreshed after every key, since
// either state may just have changed.
void TReportEditWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    setOverwriteMode(!overwriteMode());
  } else if (event->key() == Qt::Key_CapsLock) {
    CapsLock = !CapsLock;
  } else {
    QTextEdit::keyPressEvent(event);
  }
  form_.myKeyDown();
}

void TReportEditWidget::contextMenuEvent(QContextMenuEvent* event) { form_.PopupAt(event->globalPos()); }

// Accepts URLs besides what QTextEdit takes, so that files dropped on the text get as far as
// insertFromMimeData.
bool TReportEditWidget::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasUrls() || QTextEdit::canInsertFromMimeData(source);
}

// Local files are imported one by one. ImportFile leaves the caret behind what it inserted, so
// several dropped files follow each other in the order of the list. Data with URLs ends here even
// when none is a local file, so a web address is not inserted as text.
void TReportEditWidget::insertFromMimeData(const QMimeData* source) {
  if (source->hasUrls()) {
    for (const QUrl& url : source->urls())
      if (url.isLocalFile()) form_.ImportFile(url.toLocalFile().toStdString());
    return;
  }
  // Text without an HTML version is inserted plainly and takes the format at the caret.
  if (source->hasText() && !source->hasHtml()) {
    insertPlainText(source->text());
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- ruler

TReportRuler::TReportRuler(TReportForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFixedHeight(28);
  setMouseTracking(false);
}

// Draws the scale and the markers. The scale starts at x = 2 and one tick is 12 pixels, so eight
// ticks make an inch of 96 pixels: the tick for i = 8 lies at x = 98 and is replaced by the number
// 1.
void TReportRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const int32_t line = height() - 9;
  p.setPen(palette().text().color());
  p.drawLine(6, line, width() - 6, line);
  // A tick every eighth of an inch, longer at the halves, numbered inches.
  QFont small = font();
  small.setPixelSize(9);
  p.setFont(small);
  for (int32_t i = 1; 2 + i * 12 < width() - 6; ++i) {
    const int32_t x = 2 + i * 12;
    const int32_t len = i % 8 == 0 ? 0 : (i % 4 == 0 ? 5 : 2);
    if (i % 8 == 0)
      p.drawText(QRect(x - 10, line - 13, 20, 12), Qt::AlignCenter, QString::number(i / 8));
    else
      p.drawLine(x, line - len, x, line);
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(80, 80, 80));
  // The first-line marker hangs from the top edge and the two margin markers stand on the bottom
  // edge. mousePressEvent relies on this split to tell markers apart that share an x.
  auto down = [&](int32_t x, int32_t y) { p.drawPolygon(QPolygon({{x - 4, y}, {x + 4, y}, {x, y + 5}})); };
  auto up = [&](int32_t x, int32_t y) { p.drawPolygon(QPolygon({{x - 4, y}, {x + 4, y}, {x, y - 5}})); };
  down(FirstX, 1);
  up(LeftX, height() - 1);
  up(RightX, height() - 1);
  // A negative TabX means that the paragraph has no tab stop, and no marker is drawn or can be
  // grabbed.
  if (TabX >= 0) {
    p.setPen(QPen(QColor(0, 0, 0), 2));
    p.drawLine(TabX, line - 6, TabX, line);
    p.drawLine(TabX, line, TabX + 5, line);
  }
}

// Picks the marker within 5 pixels of the click and stores its number in dragging_: 1 first line,
// 2 left margin, 3 right margin, 4 tab, 0 none. The tests run in order, so a margin marker wins
// over a tab marker at the same place.
void TReportRuler::mousePressEvent(QMouseEvent* event) {
  const int32_t x = static_cast<int32_t>(event->position().x());
  const int32_t y = static_cast<int32_t>(event->position().y());
  auto near = [&](int32_t mx) { return std::abs(x - mx) <= 5; };
  dragging_ = 0;
  if (y < height() / 2 && near(FirstX)) dragging_ = 1;
  else if (y >= height() / 2 && near(LeftX)) dragging_ = 2;
  else if (y >= height() / 2 && near(RightX)) dragging_ = 3;
  else if (TabX >= 0 && near(TabX)) dragging_ = 4;
  // Runs the move once, so the marker jumps to the pointer at the press and not at the first
  // movement.
  mouseMoveEvent(event);
}

void TReportRuler::mouseMoveEvent(QMouseEvent* event) {
  // Keeps the marker between x = 2 and 6 pixels from the right edge. The inner max keeps the upper
  // bound from falling below the lower one on a very narrow ruler, which std::clamp does not
  // allow.
  const int32_t x = std::clamp(static_cast<int32_t>(event->position().x()), 2, std::max(2, width() - 6));
  switch (dragging_) {
    case 1: FirstX = x; break;
    case 2: LeftX = x; break;
    case 3: RightX = x; break;
    case 4: TabX = x; break;
    default: return;
  }
  update();
}

// Up to here the drag has moved just the drawn marker; the paragraph changes when RulerDropped
// gets the final position. dragging_ is cleared first, so the marker's number is kept in a local.
void TReportRuler::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ == 0) return;
  const int32_t marker = dragging_;
  dragging_ = 0;
  form_.RulerDropped(marker, std::clamp(static_cast<int32_t>(event->position().x()), 2, std::max(2, width() - 6)));
}

// ---------------------------------------------------------------- form

TReportForm::TReportForm(QWidget* parent) : TGForm(cwReport, parent) {
  setWindowTitle("Report Window");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(body);
  ToolBar->setIconSize(QSize(16, 16));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(ToolBar);
  // Adds a text button that runs a member function. The shortcut is limited to this window and its
  // children, so Ctrl+O or Ctrl+P act here just while the focus is inside the report.
  auto action = [&](const QString& text, const QString& hint, QKeySequence key, void (TReportForm::*run)()) {
    QAction* a = ToolBar->addAction(text);
    a->setToolTip(hint);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    return a;
  };
  action("Import", "Import file", QKeySequence("Ctrl+O"), &TReportForm::FileOpen);
  action("&Save", "Export report", QKeySequence(), &TReportForm::FileExport);
  action("Print", "Print", QKeySequence("Ctrl+P"), &TReportForm::FilePrint);
  ToolBar->addSeparator();
  // These four get no shortcut of their own: QTextEdit handles the standard editing keys that
  // reach it.
  CutAction = action("Cut", "Cut", QKeySequence(), &TReportForm::EditCut);
  CopyAction = action("Copy", "Copy", QKeySequence(), &TReportForm::EditCopy);
  PasteAction = action("Paste", "Paste", QKeySequence(), &TReportForm::EditPaste);
  UndoAction = action("Undo", "Undo", QKeySequence(), &TReportForm::EditUndo);
  ToolBar->addSeparator();
  InsertKUVVarBtn = ToolButton(ToolBar, "Var", "Insert KUV variable");
  ShowHideHiddenBtn = ToolButton(ToolBar, "\u00b6", "Show hidden text", true);
  // The formatting controls on a second row, so that all fit the window.
  FormatBar = new QToolBar(body);
  FormatBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(FormatBar);
  FontName = new QComboBox(FormatBar);
  FontName->setToolTip("Font Name|Select font name");
  FontName->addItems({"Arial", "MS Sans Serif", "Symbol", "Times New Roman", kFontLine});
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  FontName->addItems(families);
  FontName->setMaxVisibleItems(20);
  FontName->setMinimumContentsLength(14);
  FormatBar->addWidget(FontName);
  FontSize = new QSpinBox(FormatBar);
  FontSize->setToolTip("Font Size|Select font size");
  FontSize->setRange(1, 1638);
  FormatBar->addWidget(FontSize);
  ColorBox = new QComboBox(FormatBar);
  ColorBox->setToolTip("Font Color|Select font color");
  // The list index is the plot colour number, so the order of kColorNames has to match
  // PlotColorRGB. ColorBoxChange and SelectionChange both depend on that.
  for (int32_t i = 0; i < 15; ++i) {
    const TRGBColor c = PlotColorRGB(i);
    QPixmap swatch(28, 12);
    swatch.fill(QColor(c.Red, c.Green, c.Blue));
    QPainter frame(&swatch);
    frame.setPen(Qt::white);
    frame.drawRect(0, 0, 27, 11);
    ColorBox->addItem(QIcon(swatch), kColorNames[i]);
  }
  FormatBar->addWidget(ColorBox);
  BoldButton = ToolButton(FormatBar, "B", "Bold", true);
  ItalicButton = ToolButton(FormatBar, "I", "Italic", true);
  UnderlineButton = ToolButton(FormatBar, "U", "Underline", true);
  HiliteButton = ToolButton(FormatBar, "Hilight", "Hilight");
  SubScriptBtn = ToolButton(FormatBar, "x\u2082", "subscript", true);
  SuperscriptBtn = ToolButton(FormatBar, "x\u00b2", "superscript", true);
  FormatBar->addSeparator();
  AlignLeftBtn = ToolButton(FormatBar, "Left", "Align Left", true);
  AlignCenterBtn = ToolButton(FormatBar, "Center", "Center", true);
  AlignRightBtn = ToolButton(FormatBar, "Right", "Align Right", true);
  BulletsBtn = ToolButton(FormatBar, "\u2022", "Bullets|Enter bullet mode", true);
  {
    QFont bold = BoldButton->font();
    bold.setBold(true);
    BoldButton->setFont(bold);
    QFont italic = ItalicButton->font();
    italic.setItalic(true);
    ItalicButton->setFont(italic);
    QFont underline = UnderlineButton->font();
    underline.setUnderline(true);
    UnderlineButton->setFont(underline);
  }
  Ruler = new TReportRuler(*this, body);
  layout->addWidget(Ruler);
  Editor = new TReportEditWidget(*this, body);
  layout->addWidget(Editor, 1);
  auto* status = new QStatusBar(body);
  status->setSizeGripEnabled(false);
  // Minimum widths of the panels for line and column, insert mode, Caps Lock and field
  // description. The last one takes the remaining width.
  const int widths[] = {120, 80, 70, 50};
  for (size_t i = 0; i < StatusPanels.size(); ++i) {
    StatusPanels[i] = new QLabel(status);
    StatusPanels[i]->setMinimumWidth(widths[i]);
    if (i == 1 || i == 2) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    status->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
  }
  layout->addWidget(status);
  setWidget(body);

  // The window's own shortcuts that have no button.
  for (auto [text, key, run] : {std::tuple{"&New", "Ctrl+N", &TReportForm::FileNew},
                                std::tuple{"&Font...", "", &TReportForm::SelectFont}}) {
    auto* a = new QAction(text, this);
    if (*key) a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, run = run] { (this->*run)(); });
    addAction(a);
  }
  PopupMenu = new QMenu(this);
  auto popup = [&](const QString& text, void (TReportForm::*run)()) {
    connect(PopupMenu->addAction(text), &QAction::triggered, this, [this, run] { (this->*run)(); });
  };
  popup("Insert Variable", &TReportForm::InsertKUVVarBtnClick);
  popup("Cut", &TReportForm::EditCut);
  popup("Copy", &TReportForm::EditCopy);
  popup("Paste", &TReportForm::EditPaste);
  popup("Undo", &TReportForm::EditUndo);
  popup("Select All", &TReportForm::SelectAllBClick);
  popup("Tabs", &TReportForm::Tabs1Click);

  connect(InsertKUVVarBtn, &QToolButton::clicked, this, [this] { InsertKUVVarBtnClick(); });
  connect(ShowHideHiddenBtn, &QToolButton::clicked, this, [this] { ShowHideHiddenBtnClick(); });
  // activated fires for the user's choice alone, but the spin box's valueChanged also fires when
  // SelectionChange sets the size. The settingControls_ test in MergeFormat keeps that from being
  // applied to the text as a new format.
  connect(FontName, &QComboBox::activated, this, [this] { FontNameChange(); });
  connect(FontSize, &QSpinBox::valueChanged, this, [this] { FontSizeChange(); });
  connect(ColorBox, &QComboBox::activated, this, [this] { ColorBoxChange(); });
  connect(BoldButton, &QToolButton::clicked, this, [this] { BoldButtonClick(); });
  connect(ItalicButton, &QToolButton::clicked, this, [this] { ItalicButtonClick(); });
  connect(UnderlineButton, &QToolButton::clicked, this, [this] { UnderlineButtonClick(); });
  connect(HiliteButton, &QToolButton::clicked, this, [this] { HiliteClick(); });
  connect(SubScriptBtn, &QToolButton::clicked, this, [this] { SubScriptBtnClick(); });
  connect(SuperscriptBtn, &QToolButton::clicked, this, [this] { SuperscriptBtnClick(); });
  connect(AlignLeftBtn, &QToolButton::clicked, this, [this] { AlignButtonClick(raLeft); });
  connect(AlignCenterBtn, &QToolButton::clicked, this, [this] { AlignButtonClick(raCenter); });
  connect(AlignRightBtn, &QToolButton::clicked, this, [this] { AlignButtonClick(raRight); });
  connect(BulletsBtn, &QToolButton::clicked, this, [this] { BulletsButtonClick(); });
  connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] {
    // What typing copies from the character before the caret must not carry hidden tags.
    if (!Editor->textCursor().hasSelection()) {
      QTextCharFormat f = Editor->currentCharFormat();
      if (StripHiddenProperties(f)) Editor->setCurrentCharFormat(f);
    }
    SelectionChange();
  });
  connect(Editor, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
  // Marks the engine's copy as out of date and the model as unsaved. While SyncFromEngine refills
  // the editor, loading_ mutes this, because that text comes from the engine and is no edit.
  connect(Editor->document(), &QTextDocument::contentsChanged, this, [this] {
    if (loading_) return;
    dirty_ = true;
    ModelSaved = false;
  });
  connect(Editor, &QTextEdit::copyAvailable, this, [this] { ActionList2Update(); });
  connect(Editor->document(), &QTextDocument::undoAvailable, this, [this] { ActionList2Update(); });

  // The default font: the display font's face and size.
  TReportEdit& engine = ReportEditor();
  QFont font = Editor->font();
  if (DisplayFonts[1]) {
    if (!DisplayFonts[1]->Face.empty()) font.setFamily(QtFromWin1252(DisplayFonts[1]->Face));
    // The display font's height is in pixels and may be negative, hence the absolute value. It is
    // turned into whole points: 13 pixels at 96 per inch are 9.75 and give 10 points.
    const int32_t pixels = std::abs(DisplayFonts[1]->Height);
    if (pixels > 0) font.setPointSizeF(std::round(pixels * 72.0 / std::max(1, ScreenPixelsPerInch())));
  }
  Editor->document()->setDefaultFont(font);
  // The engine gets the same default font, so text without a format of its own agrees on both
  // sides.
  engine.DefaultFormat = RichCharFormatOf(QTextCharFormat(), font);
  // Default tab stops at 24 and 100 points.
  {
    QTextBlockFormat block;
    block.setTabPositions({QTextOption::Tab(24 * kPixelsPerPoint, QTextOption::LeftTab),
                           QTextOption::Tab(100 * kPixelsPerPoint, QTextOption::LeftTab)});
    QTextCursor c(Editor->document());
    c.setBlockFormat(block);
  }
  // Lets the engine refresh this window after changes of its own and fetch typed text before it
  // works. Both functions capture this, so they must be removed when the form goes;
  // CreateReportWindow does that in its destroyed handler.
  engine.Links.changed = [this] { SyncFromEngine(); };
  engine.Links.takeTyped = [this] { SyncToEngine(); };
  // The engine may hold a report from before the window existed; it is shown at once. An empty one
  // leaves the editor with the defaults set above.
  if (!engine.Document.Empty()) SyncFromEngine();
  // Treats the editor's text as newer than the engine's, so the next SyncToEngine converts it,
  // default tab stops included.
  dirty_ = true;
  move(20, 40);
  resize(745, 480);
  SelectionChange();
  ActionList2Update();
}

// Converts the text only when it was edited since the last sync, but passes the selection on every
// time, since moving the caret does not set dirty_. The document goes first because EnginePosition
// looks positions up in it.
void TReportForm::SyncToEngine() {
  TReportEdit& e = ReportEditor();
  if (dirty_) {
    e.Document = RichDocumentOfQt(*Editor->document());
    dirty_ = false;
  }
  const QTextCursor c = Editor->textCursor();
  e.SelStart = EnginePosition(c.selectionStart(), true);
  // The two ends are mapped by different rules, so the difference is kept from going below zero.
  e.SelLength = std::max(0, EnginePosition(c.selectionEnd(), false) - e.SelStart);
}

// Replaces the editor's whole text with the engine's and restores selection and scroll position.
// Typed text that was not handed over by SyncToEngine before is overwritten.
void TReportForm::SyncFromEngine() {
  TReportEdit& e = ReportEditor();
  // Read before the refill, which would otherwise lose the scroll position, and set again after
  // the cursor, since setting the cursor scrolls to it.
  const int scroll = Editor->verticalScrollBar()->value();
  loading_ = true;
  FillQtDocument(*Editor->document(), e.Document, e.ShowingHidden);
  QTextCursor c(Editor->document());
  const int32_t length = e.Document.Length();
  // The engine's selection may reach past the end of a shortened text. With length 10, SelStart 8
  // and SelLength 5 the selection becomes 8 to 10.
  const int32_t start = std::clamp(e.SelStart, 0, length);
  c.setPosition(EditorPosition(start));
  c.setPosition(EditorPosition(std::clamp(start + e.SelLength, 0, length)), QTextCursor::KeepAnchor);
  Editor->setTextCursor(c);
  loading_ = false;
  dirty_ = false;
  Editor->verticalScrollBar()->setValue(scroll);
  ShowHideHiddenBtn->setChecked(e.ShowingHidden);
  SelectionChange();
}

// Turns an editor position into one in the engine's full text, which also counts hidden
// characters. While hidden text is shown the two are equal. The start of a selection gets extra
// treatment where hidden text lies just before it; the end does not.
int32_t TReportForm::EnginePosition(int32_t visible, bool start) const {
  const TReportEdit& e = ReportEditor();
  if (e.ShowingHidden) return visible;
  int32_t full = e.Document.VisibleToFull(visible);
  // stretch is the full position right after the previous visible character, so stretch to full is
  // the hidden text between the two. With stretch 10, full 18 and the last "##0" found at offset
  // 3, the result is 13.
  if (!start) return full;
  // Before a field's hidden tag rather than inside the field; after an end mark.
  const int32_t stretch = visible > 0 ? e.Document.VisibleToFull(visible - 1) + 1 : 0;
  if (stretch < full) {
    const std::string hidden = e.Document.PlainText().substr(static_cast<size_t>(stretch), static_cast<size_t>(full - stretch));
    if (const size_t at = hidden.rfind("##0"); at != std::string::npos) full = stretch + static_cast<int32_t>(at);
  }
  return full;
}

int32_t TReportForm::EditorPosition(int32_t position) const {
  const TReportEdit& e = ReportEditor();
  return e.ShowingHidden ? position : e.Document.FullToVisible(position);
}

// The round trip for work done in the engine: hand over typed text and selection, run the work,
// show the outcome. The work should address the engine's SelStart and SelLength, which are current
// at that point and become the editor's selection afterwards.
void TReportForm::UseEngine(const std::function<void()>& work) {
  SyncToEngine();
  work();
  SyncFromEngine();
}

void TReportForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  // As the window has always done: showing it counts as a change of the model.
  ModelSaved = false;
  SelectionChange();
  Editor->setFocus();
}

// The right margin marker is measured from the ruler's right edge, so a new width moves it.
void TReportForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  SelectionChange();
}

// Field contents may have changed while another window was in front. Typed text goes to the engine
// first, because the reload that follows a true result from UpdateKUVInfo would overwrite it.
void TReportForm::FormActivate() {
  TGForm::FormActivate();
  Editor->setReadOnly(DistributableMode);
  SyncToEngine();
  if (ReportEditor().UpdateKUVInfo()) SyncFromEngine();
  myKeyDown();
}

void TReportForm::myKeyDown() {
  StatusPanels[1]->setText(Editor->overwriteMode() ? "Overwrite" : "Insert");
  StatusPanels[2]->setText(Editor->CapsLock ? "Caps Lock" : "");
}

void TReportForm::PopupAt(const QPoint& global) { PopupMenu->popup(global); }

// Starts from an empty format and merges just what change sets, so a selection with mixed fonts or
// colours keeps everything else. The focus returns to the text, ready for typing.
void TReportForm::MergeFormat(const std::function<void(QTextCharFormat&)>& change) {
  if (settingControls_) return;
  QTextCharFormat f;
  change(f);
  Editor->mergeCurrentCharFormat(f);
  Editor->setFocus();
}

// Sets every control from the caret's paragraph and character format. settingControls_ is held
// throughout, so that the signals of the controls set here do not format the text and nested calls
// return at once.
void TReportForm::SelectionChange() {
  if (settingControls_ || !Editor) return;
  settingControls_ = true;
  const QTextCursor c = Editor->textCursor();
  const QTextBlockFormat block = c.blockFormat();
  const qreal leftPts = block.leftMargin() / kPixelsPerPoint;
  const qreal firstPts = leftPts + block.textIndent() / kPixelsPerPoint;
  const qreal rightPts = block.rightMargin() / kPixelsPerPoint;
  // Points become ruler pixels plus the scale's start of 2: a left margin of 24 points lands at 32
  // + 2 = 34. RulerDropped reverses these sums, so the offsets in both have to stay alike.
  Ruler->FirstX = static_cast<int32_t>(std::lround(firstPts * 4 / 3)) + 2;
  Ruler->LeftX = static_cast<int32_t>(std::lround(leftPts * 4 / 3)) + 2;
  // Measured from the right with 6 points and 6 pixels of inset: a margin of 0 gives 8 + 6, so the
  // marker stands 14 pixels from the edge.
  Ruler->RightX = Ruler->width() - static_cast<int32_t>(std::lround((rightPts + 6) * 4 / 3)) - 6;
  Ruler->TabX = -1;
  // The ruler has one tab marker, and the loop leaves it at the last stop in the list. A stop at
  // 100 points gives 133 + 7 = 140.
  for (const QTextOption::Tab& t : block.tabPositions())
    Ruler->TabX = static_cast<int32_t>(std::lround(t.position / kPixelsPerPoint * 4 / 3)) + 7;
  Ruler->update();
  const QTextCharFormat f = Editor->currentCharFormat();
  BoldButton->setChecked(f.fontWeight() >= QFont::DemiBold);
  ItalicButton->setChecked(f.fontItalic());
  UnderlineButton->setChecked(f.fontUnderline());
  const int offset = f.property(rpOffsetTwips).toInt();
  // A lowered or raised offset lights its button while text is selected, not for a bare caret.
  SubScriptBtn->setChecked(c.hasSelection() && offset < 0);
  SuperscriptBtn->setChecked(c.hasSelection() && offset > 0);
  BulletsBtn->setChecked(c.currentList() != nullptr);
  // Text without its own point size or family shows the values of the document's default font.
  const QFont font = f.font();
  const qreal points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                 : Editor->document()->defaultFont().pointSizeF();
  FontSize->setValue(static_cast<int>(std::lround(points)));
  const QStringList families = f.fontFamilies().toStringList();
  const QString face = families.isEmpty() ? Editor->document()->defaultFont().family() : families.first();
  currentFace_ = face.toStdString();
  const int index = FontName->findText(face);
  if (index >= 0)
    FontName->setCurrentIndex(index);
  else
    FontName->setEditText(face);
  const Qt::Alignment a = block.alignment() & Qt::AlignHorizontal_Mask;
  // Left means neither right nor centred, so justified text counts as left too.
  AlignLeftBtn->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
  AlignCenterBtn->setChecked(a & Qt::AlignHCenter);
  AlignRightBtn->setChecked(a & Qt::AlignRight);
  // Lines are paragraphs counted from 1, not wrapped lines on the screen, and the column is
  // counted from the paragraph's start.
  const int32_t line = c.blockNumber() + 1;
  const int32_t column = c.position() - c.block().position() + 1;
  char text[64];
  std::snprintf(text, sizeof text, " Line: %3d   Col: %3d", line, column);
  StatusPanels[0]->setText(text);
  int32_t colorIndex = 0;
  if (f.foreground().style() != Qt::NoBrush) {
    const QColor q = f.foreground().color();
    // One colour more is searched than the box lists; a match without an entry shows index 0, as
    // does a colour that is not found.
    for (int32_t i = 0; i <= 15; ++i) {
      const TRGBColor rgb = PlotColorRGB(i);
      if (rgb.Red == q.red() && rgb.Green == q.green() && rgb.Blue == q.blue()) {
        colorIndex = i < ColorBox->count() ? i : 0;
        break;
      }
    }
  }
  ColorBox->setCurrentIndex(colorIndex);
  // FieldPanelText may convert the whole document, so it is called for protected text alone.
  StatusPanels[3]->setText(QtFromWin1252(f.property(rpProtected).toBool() ? FieldPanelText() : std::string()));
  settingControls_ = false;
}

// The engine describes the field at its own SelStart, so the caret must be handed over first. That
// changes the sync state, hence the const_cast in a const method.
std::string TReportForm::FieldPanelText() const {
  auto* self = const_cast<TReportForm*>(this);
  self->SyncToEngine();
  const TReportEdit& e = ReportEditor();
  return e.FieldDescription(e.SelStart);
}

void TReportForm::ActionList2Update() {
  const bool selected = Editor->textCursor().hasSelection();
  CutAction->setEnabled(selected);
  CopyAction->setEnabled(selected);
  UndoAction->setEnabled(Editor->document()->isUndoAvailable());
  PasteAction->setEnabled(Editor->canPaste());
}

// A checkable button has already flipped when clicked fires, so its state is the wanted one, not
// the one to leave. Italic and underline work the same way.
void TReportForm::BoldButtonClick() {
  const bool on = BoldButton->isChecked();
  MergeFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void TReportForm::ItalicButtonClick() {
  const bool on = ItalicButton->isChecked();
  MergeFormat([on](QTextCharFormat& f) { f.setFontItalic(on); });
}

void TReportForm::UnderlineButtonClick() {
  const bool on = UnderlineButton->isChecked();
  MergeFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); });
}

void TReportForm::FontSizeChange() {
  const int size = FontSize->value();
  MergeFormat([size](QTextCharFormat& f) { f.setFontPointSize(size); });
}

void TReportForm::FontNameChange() {
  if (settingControls_) return;
  // The separator line was picked: beep and put the box back to the face last shown, which
  // currentFace_ keeps for this purpose.
  if (FontName->currentText() == kFontLine) {
    ThrottledBeep();
    settingControls_ = true;
    const int index = FontName->findText(QString::fromStdString(currentFace_));
    if (index >= 0) FontName->setCurrentIndex(index);
    settingControls_ = false;
    return;
  }
  const QString face = FontName->currentText();
  MergeFormat([face](QTextCharFormat& f) {
    f.setFontFamilies(QStringList{face});
    f.clearProperty(rpNoFace);
  });
  currentFace_ = face.toStdString();
}

void TReportForm::ColorBoxChange() {
  // The index is -1 when nothing is selected; that falls back to the first colour.
  const TRGBColor c = PlotColorRGB(std::max(0, ColorBox->currentIndex()));
  MergeFormat([c](QTextCharFormat& f) { f.setForeground(QColor(c.Red, c.Green, c.Blue)); });
}

// Applies to all paragraphs the selection touches. SelectionChange then sets the three buttons
// from the text, as a click on the active one has just unchecked it.
void TReportForm::AlignButtonClick(int32_t tag) {
  if (settingControls_) return;
  QTextBlockFormat block;
  block.setAlignment(tag == raRight ? Qt::AlignRight : tag == raCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  Editor->textCursor().mergeBlockFormat(block);
  SelectionChange();
}

void TReportForm::BulletsButtonClick() {
  if (settingControls_) return;
  QTextCursor c = Editor->textCursor();
  if (QTextList* list = c.currentList()) {
    list->remove(c.block());
    // Qt's remove carries the list's indent over to the paragraph, so it is set back to 0 to
    // return the text to the margin. The format is read after the removal, since it would
    // otherwise still name the list.
    QTextBlockFormat block = c.blockFormat();
    block.setIndent(0);
    c.setBlockFormat(block);
  } else {
    c.createList(QTextListFormat::ListDisc);
  }
  SelectionChange();
}

// The format at the caret decides for the whole selection: yellow turns to white, anything else to
// yellow.
void TReportForm::HiliteClick() {
  QTextCursor c = Editor->textCursor();
  const QTextCharFormat f = Editor->currentCharFormat();
  const bool yellow = f.background().style() != Qt::NoBrush && f.background().color() == QColor(255, 255, 0);
  QTextCharFormat change;
  change.setBackground(yellow ? QColor(255, 255, 255) : QColor(255, 255, 0));
  Editor->mergeCurrentCharFormat(change);
  // Dropping the selection uncovers the new background, which the selection colour would hide.
  c.clearSelection();
  Editor->setTextCursor(c);
}

void TReportForm::SubScriptBtnClick() {
  // Sub- and superscript are worked out by the engine and not by merging a Qt format.
  // SelectionChange, run at the end of the sync, reads the outcome back from rpOffsetTwips.
  UseEngine([] { ReportEditor().doSubscript(); });
}

void TReportForm::SuperscriptBtnClick() {
  UseEngine([] { ReportEditor().doSuperscript(); });
}

void TReportForm::SelectAllBClick() { Editor->selectAll(); }

void TReportForm::SelectFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, Editor->currentCharFormat().font(), this);
  if (ok) Editor->setCurrentFont(font);
  SelectionChange();
  Editor->setFocus();
}

void TReportForm::InsertKUVVarBtnClick() {
  int32_t type = 0, number = 0;
  bool chosen = false;
  // When the hook is set it supplies type and number in place of the dialog. On either way a
  // number of 0 or less inserts nothing.
  if (ChooseVariable) {
    chosen = ChooseVariable(type, number);
  } else {
    TInsertVarintoRTFDlg dialog(this);
    chosen = dialog.exec() == QDialog::Accepted;
    type = dialog.InsertionType;
    number = dialog.VariableNumber;
  }
  if (chosen && number > 0) InsertField(type, number);
}

void TReportForm::InsertField(int32_t type, int32_t number) {
  UseEngine([&] { ReportEditor().InsertVariable(type, number, true); });
  Editor->setFocus();
}

void TReportForm::ShowHideHiddenBtnClick() {
  UseEngine([] { ReportEditor().ShowHideHidden(); });
}

// The caret paragraph's tab stops in whole points, the unit SetTabStops takes back. The ruler
// shows just the last of them.
std::vector<int32_t> TReportForm::TabStops() const {
  std::vector<int32_t> points;
  for (const QTextOption::Tab& t : Editor->textCursor().blockFormat().tabPositions())
    points.push_back(static_cast<int32_t>(std::lround(t.position / kPixelsPerPoint)));
  return points;
}

void TReportForm::SetTabStops(const std::vector<int32_t>& points) {
  QList<QTextOption::Tab> tabs;
  for (int32_t p : points) tabs.append(QTextOption::Tab(p * kPixelsPerPoint, QTextOption::LeftTab));
  QTextCursor c = Editor->textCursor();
  QTextBlockFormat block = c.blockFormat();
  block.setTabPositions(tabs);
  c.setBlockFormat(block);
  SelectionChange();
}

void TReportForm::Tabs1Click() {
  TSetTabsDlg dialog(*this, this);
  dialog.exec();
}

// Writes a dropped marker into the paragraph, reversing the sums of SelectionChange. Positions are
// rounded to whole points, so the closing SelectionChange may shift the marker slightly to where
// the text now has it.
void TReportForm::RulerDropped(int32_t marker, int32_t x) {
  QTextCursor c = Editor->textCursor();
  QTextBlockFormat block = c.blockFormat();
  const qreal leftPts = block.leftMargin() / kPixelsPerPoint;
  const qreal firstPts = leftPts + block.textIndent() / kPixelsPerPoint;
  auto pointsAt = [](int32_t px, int32_t offset) { return static_cast<qreal>(std::lround((px - offset) * 3.0 / 4)); };
  switch (marker) {
    // The indent is stored relative to the left margin. With the margin at 24 points, a drop at x
    // = 50 means 36 points and gives an indent of 12.
    case 1: block.setTextIndent((pointsAt(x, 2) - leftPts) * kPixelsPerPoint); break;
    case 2:
      block.setLeftMargin(pointsAt(x, 2) * kPixelsPerPoint);
      // Moving the left margin would drag the first line along, so the indent is corrected to keep
      // it in place. With the first line at 36 points and the margin moved to 48, the indent
      // becomes -12.
      block.setTextIndent((firstPts - pointsAt(x, 2)) * kPixelsPerPoint);
      break;
    case 3:
      // The reverse of RightX: 14 pixels from the edge leave 8, which are 6 points and minus the
      // inset 0. Drops further right are held at a margin of 0.
      block.setRightMargin(std::max<qreal>(0, std::lround((Ruler->width() - 6 - x) * 3.0 / 4) - 6) * kPixelsPerPoint);
      break;
    case 4: {
      // Moves the last tab stop, the one the ruler shows, and leaves the others alone.
      QList<QTextOption::Tab> tabs = block.tabPositions();
      const qreal at = pointsAt(x, 7) * kPixelsPerPoint;
      if (tabs.isEmpty())
        tabs.append(QTextOption::Tab(at, QTextOption::LeftTab));
      else
        tabs.last().position = at;
      block.setTabPositions(tabs);
      break;
    }
    default: break;
  }
  c.setBlockFormat(block);
  SelectionChange();
}

// ---------------------------------------------------------------- clipboard

void TReportForm::EditUndo() {
  if (Editor) Editor->undo();
}

void TReportForm::EditCut() { Editor->cut(); }

void TReportForm::EditCopy() { Editor->copy(); }

// Lets the user choose among the clipboard's formats; with nothing on the clipboard there is no
// choice to offer and Qt's own paste runs.
void TReportForm::EditPaste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || data->formats().isEmpty()) {
    Editor->paste();
    return;
  }
  TPasteSpecialDlg dialog(this);
  dialog.FormActivate(data);
  if (dialog.exec() != QDialog::Accepted) return;
  // The clipboard is asked again because it can change while the dialog is open, which may leave
  // the earlier data pointer invalid.
  PasteFormat(dialog.FormatMime, *QApplication::clipboard()->mimeData());
}

// Plain text and HTML go straight into Qt's document, whose change handler marks it dirty. RTF is
// read into the engine's own model and replaces the selection there; if it cannot be read, the
// report stays as it was.
void TReportForm::PasteFormat(const std::string& mime, const QMimeData& data) {
  if (mime == "text/plain") {
    Editor->insertPlainText(data.text());
  } else if (mime == "text/rtf" || mime == "application/rtf") {
    const QByteArray bytes = data.data(QString::fromStdString(mime));
    const TRtfReadResult read = ReadRtf(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!read.Ok()) {
      Platform().Beep();
      return;
    }
    UseEngine([&] {
      TReportEdit& e = ReportEditor();
      e.Document.DeleteRange(e.SelStart, e.SelLength);
      const int32_t before = e.Document.Length();
      e.Document.InsertDocument(e.SelStart, read.Document);
      // The caret moves behind the insertion by the amount the document grew: from 100 to 140
      // characters with SelStart 20 puts it at 60.
      e.SelStart += e.Document.Length() - before;
      e.SelLength = 0;
    });
    // Set by hand, because the change handler that normally does it is muted while SyncFromEngine
    // refills the editor.
    ModelSaved = false;
  } else if (mime == "text/html") {
    Editor->insertHtml(data.html());
  } else {
    // The report's text holds no pictures: they would be lost at the next save.
    Platform().Beep();
  }
}

// ---------------------------------------------------------------- files

void TReportForm::FileNew() {
  ReportEditor().Clear();
  SyncFromEngine();
  Editor->document()->setModified(false);
}

void TReportForm::FileOpen() {
  const QString path = QFileDialog::getOpenFileName(this, "Import file into Report Window", QString(), kReportFilter);
  if (!path.isEmpty()) ImportFile(path.toStdString());
}

// Replaces the selection with the file's contents. All checks and the parsing come before the
// engine is touched, so a failure shows a warning, returns false and leaves the report unchanged.
bool TReportForm::ImportFile(const std::string& path) {
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    ShowWarning(kErrFileNotFound, path);
    return false;
  }
  QFile file(QString::fromStdString(path));
  // The size is checked before anything is read, so an oversized file is never loaded into memory.
  const bool large = QFileInfo(file).size() > static_cast<qint64>(kRtfMaxBytes);
  if (QFileInfo(file).isDir() || large || !file.open(QIODevice::ReadOnly)) {
    ShowWarning(kErrUnexpectedRead, "", path);
    return false;
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ShowWarning(kErrUnexpectedRead, "", path);
    return false;
  }
  const std::string bytes(content.constData(), static_cast<size_t>(content.size()));
  TRichDocument doc;
  if (LooksLikeRtf(bytes)) {
    TRtfReadResult read = ReadRtf(bytes);
    if (!read.Ok()) {
      ShowWarning(kErrUnexpectedRead, "", path);
      return false;
    }
    doc = std::move(read.Document);
  } else {
    // Plain text takes the format of the character before the selection. The sync is needed here,
    // ahead of the one in UseEngine, for SelStart and the formats to be current.
    SyncToEngine();
    TReportEdit& e = ReportEditor();
    doc = RichDocumentFromText(bytes, e.Document.FormatAt(std::max(0, e.SelStart - 1), e.DefaultFormat));
  }
  UseEngine([&] {
    TReportEdit& e = ReportEditor();
    e.Document.DeleteRange(e.SelStart, e.SelLength);
    const int32_t before = e.Document.Length();
    e.Document.InsertDocument(e.SelStart, doc);
    e.SelStart += e.Document.Length() - before;
    e.SelLength = 0;
  });
  Editor->document()->setModified(true);
  ModelSaved = false;
  return true;
}

void TReportForm::FileExport() {
  QFileDialog dialog(this, "Export Report Window to file", QString(), kReportFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added when the name is typed without an extension, so that ExportFile then writes RTF.
  dialog.setDefaultSuffix("rtf");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportFile(dialog.selectedFiles().first().toStdString());
}

// The extension alone chooses the format: .rtf in any case asks the engine for RTF, everything
// else for the other form. The sync brings in text typed since the last one.
bool TReportForm::ExportFile(const std::string& path) {
  SyncToEngine();
  ClearError();
  return WriteWholeFile(path, ReportEditor().ExportBytes(UpperExtension(path) == ".RTF"));
}

// ---------------------------------------------------------------- printing

void TReportForm::Print() {
  auto* canvas = dynamic_cast<TQtCanvas*>(PrintCanvas);
  if (!canvas || PrintStopState > 1 || PrintPixelsPerInch <= 0) return;
  SyncToEngine();
  const qreal dpi = PrintPixelsPerInch;
  // The pager lays text out at 96 pixels per inch and the scale maps that to the printer: 6.25 at
  // 600 dpi.
  const qreal scale = dpi / 96.0;
  // Margins in twips, 1440 to the inch: half an inch left and top, a quarter right and bottom. At
  // 600 dpi that is 300 and 150 pixels.
  const qreal left = dpi * 720 / 1440, top = dpi * 720 / 1440;
  const qreal right = PrintPageWidth - dpi * 360 / 1440, bottom = PrintPageHeight - dpi * 360 / 1440;
  TRichTextPager pager(ReportEditor().Document, (right - left) / scale);
  QRectF rect(left, PrintLine * PrintLineHeight, right - left, bottom - PrintLine * PrintLineHeight);
  qreal last = rect.top();
  qreal next = pager.DrawPage(canvas->Painter(), rect, scale, 0, &last);
  // DrawPage returns where the next page starts, or a negative value when the text is finished.
  // Further pages begin at the top margin, not at the job's line.
  while (next >= 0) {
    NewPrintPage();
    // Fetched again, since a new page may come with another canvas or find the job stopped.
    canvas = dynamic_cast<TQtCanvas*>(PrintCanvas);
    if (PrintStopState > 1 || !canvas) return;
    rect = QRectF(left, top, right - left, bottom - top);
    next = pager.DrawPage(canvas->Painter(), rect, scale, next, &last);
  }
  // What the job prints next goes below the report, not over it.
  if (PrintLineHeight > 0) PrintLine = std::max(PrintLine, static_cast<int32_t>(std::ceil(last / PrintLineHeight)));
}

// Prints the report by itself through Qt's dialog, outside the print job that Print serves.
void TReportForm::FilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  SyncToEngine();
  printer.setDocName("KUV Report Window");
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const qreal dpi = printer.resolution();
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const qreal scale = dpi / 96.0;
  // Half an inch is left free at the left and top; the width and height are reduced by the same
  // amount, so the area ends at the printable page's right and bottom edges.
  const QRectF rect(dpi / 2, dpi / 2, page.width() - dpi / 2, page.height() - dpi / 2);
  TRichTextPager pager(ReportEditor().Document, rect.width() / scale);
  // newPage runs between two drawn pages, when text is left over, so no blank sheet follows the
  // last one.
  for (qreal next = pager.DrawPage(painter, rect, scale, 0); next >= 0; next = pager.DrawPage(painter, rect, scale, next))
    printer.newPage();
  painter.end();
}

// ---------------------------------------------------------------- creation

TReportForm* CreateReportWindow(TMdiHost& frame) {
  InstallReportFields();
  InstallRichTextDrawer();
  auto* form = new TReportForm(frame.MdiArea());
  frame.SetChildWindow(cwReport, form);
  reportForm = form;
  RegisterReportWindow(&reportLink);
  // Undoes what refers to the form: the pointer, the link and the engine's two callbacks, which
  // would otherwise call into a destroyed object.
  QObject::connect(form, &QObject::destroyed, [] {
    reportForm = nullptr;
    RegisterReportWindow(nullptr);
    ReportEditor().Links.changed = nullptr;
    ReportEditor().Links.takeTyped = nullptr;
  });
  TPrintPart part;
  // The print part is not withdrawn when the form is destroyed, so its functions look at
  // reportForm at the time of the call instead of capturing the form.
  part.Exists = [] { return reportForm != nullptr; };
  part.Showing = [] { return reportForm && reportForm->Shown; };
  part.Print = [](int32_t) {
    if (reportForm) reportForm->Print();
  };
  RegisterPrintPart(pkReport, part);
  return form;
}

TReportForm* ReportForm() { return reportForm; }

void ReportWindow1Click() { reportLink.Show(); }

}  // namespace ombrel
