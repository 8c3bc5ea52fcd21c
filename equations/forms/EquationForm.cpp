#include "equations/forms/EquationForm.h"

#include "equations/EquationsPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "equations/EditorRules.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "platform/qt/QtText.h"
#include "units/UnitsList.h"

namespace ombrel {

namespace {

constexpr int kGutterWidth = 10;
constexpr int kSplitterHeight = 8;
constexpr int kGripWidth = 16;

class TGutter : public QWidget {
 public:
  TGutter(QWidget* parent) : QWidget(parent) { setFixedWidth(kGutterWidth); }
  TOwnerDrawMemo* editor = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (editor) {
      editor->PaintLineBreakMarks(painter, width(), height());
    } else {
      painter.fillRect(rect(), Qt::white);
    }
  }
};

// The splitter's handle shows a red grip at its right end, where the second
// pane is pulled open.
class TSplitGrip : public QSplitterHandle {
 public:
  using QSplitterHandle::QSplitterHandle;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool open = splitter()->sizes().value(0) > 1;
    painter.fillRect(rect(), open ? palette().color(QPalette::Button) : QColor(Qt::white));
    const QRect grip(width() - kGripWidth, 1, kGripWidth - 1, height() - 3);
    painter.fillRect(grip, Qt::red);
    painter.setPen(Qt::red);
    painter.drawRect(grip);
  }
};

class TSplitter : public QSplitter {
 public:
  using QSplitter::QSplitter;

 protected:
  QSplitterHandle* createHandle() override { return new TSplitGrip(orientation(), this); }
};

QWidget* Pane(QWidget* parent) {
  auto* pane = new QWidget(parent);
  pane->setAutoFillBackground(true);
  QPalette p = pane->palette();
  p.setColor(QPalette::Window, Qt::white);
  pane->setPalette(p);
  auto* row = new QHBoxLayout(pane);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return pane;
}

}  // namespace

TEquationForm::TEquationForm(QWidget* parent) : TGForm(cwEquations, parent) {
  setWindowTitle("Equations Window");
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  document_ = new QTextDocument(this);
  document_->setDocumentLayout(new QPlainTextDocumentLayout(document_));
  Splitter = new TSplitter(Qt::Vertical, content);
  Splitter->setHandleWidth(kSplitterHeight);
  Splitter->setChildrenCollapsible(true);
  column->addWidget(Splitter);

  SplitPane = !DistributableMode;
  if (SplitPane) {
    SecondPane = Pane(Splitter);
    Editor2 = MakeEditor(2, SecondPane, Gutter2);
    Splitter->addWidget(SecondPane);
  }
  QWidget* mainPanel = Pane(Splitter);
  Editor = MakeEditor(1, mainPanel, Gutter1);
  Splitter->addWidget(mainPanel);
  Splitter->setStretchFactor(Splitter->indexOf(mainPanel), 1);
  if (SplitPane) Splitter->setSizes({0, 1000});
  connect(Splitter, &QSplitter::splitterMoved, this, [this] { UpdateSplitPane(); });
  setWidget(content);
  // The window takes the keyboard in its editor, not in the panel around it.
  content->setFocusProxy(Editor);
  resize(640, 400);

  connect(document_, &QTextDocument::contentsChange, this, [this](int, int, int) { TextChanged(); });
  PopupMenu1 = new QMenu(this);
  // A new model closes the second pane and takes the display preferences again.
  SetResetHook(TResetHook::EquationsWindow, [this] {
    if (SplitPane) Splitter->setSizes({0, Splitter->height()});
    SetFontInfo();
  });
  RegisterEquationsEditor(Editor);
  RegisterEquationWindowView(this);
  EquationWindow.LastTextLength = Editor->TextLength();
}

TEquationForm::~TEquationForm() {
  SetResetHook(TResetHook::EquationsWindow, nullptr);
  RegisterEquationWindowView(nullptr);
  if (&EquationsEditor() == static_cast<TEquationsEditor*>(Editor)) RegisterEquationsEditor(nullptr);
  // The editors go before the document they show.
  delete Editor2;
  delete Editor;
}

TOwnerDrawMemo* TEquationForm::MakeEditor(int32_t tag, QWidget* pane, QWidget*& gutter) {
  auto* g = new TGutter(pane);
  auto* editor = new TOwnerDrawMemo(tag, pane);
  editor->setDocument(document_);
  editor->ApplyTypingFormat();
  g->editor = editor;
  gutter = g;
  pane->layout()->addWidget(g);
  pane->layout()->addWidget(editor);
  editor->onBringForward = [this] {
    if (QMdiArea* area = mdiArea()) {
      Show();
      area->setActiveSubWindow(this);
    }
  };
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor, &QWidget::customContextMenuRequested, this,
          [this, editor](const QPoint& at) { ShowPopupMenu(*editor, at); });
  connect(editor, &QPlainTextEdit::selectionChanged, this, [this, editor] { SelectionChanged(*editor); });
  connect(editor, &QPlainTextEdit::updateRequest, g, [g](const QRect&, int) { g->update(); });
  return editor;
}

TOwnerDrawMemo& TEquationForm::ActiveEditor() {
  return Editor2 && Editor2->hasFocus() ? *Editor2 : *Editor;
}

TEquationsEditor& TEquationForm::ActiveMemo() { return ActiveEditor(); }

void TEquationForm::FormActivate() {
  TGForm::FormActivate();
  EquationFormActivate();
}

void TEquationForm::SetFontInfo() {
  if (LoadingLibrary) return;
  Editor->SetFontInfo();
  if (Editor2) Editor2->SetFontInfo();
  Gutter1->update();
  if (Gutter2) Gutter2->update();
}

void TEquationForm::FormResize() { Editor->viewport()->update(); }

void TEquationForm::UpdateSplitPane() {
  if (!Editor2) return;
  Editor2->viewport()->update();
  Splitter->handle(1)->update();
}

void TEquationForm::TextChanged() {
  if (!Editor->ChangeIsUsers() || (Editor2 && !Editor2->ChangeIsUsers())) return;
  EquationTextChanged(Editor->TextLength(), false);
}

void TEquationForm::SelectionChanged(TOwnerDrawMemo& editor) {
  if (editor.SelLength() == 2 && editor.SelText() == "\r\n") editor.SetSelection(editor.SelStart(), 0);
  editor.setToolTip(QString());
}

void TEquationForm::ShowHoverHint(bool on, const std::string& hint) {
  Editor->setToolTip(on ? QtFromWin1252(hint) : QString());
}

std::function<bool(int x, int y, std::string& chosen)> EquationUnitsList;
std::function<void(const std::string& selected, int32_t selStart)> EquationVariableInfo;

void TEquationForm::ShowPopupMenu(TOwnerDrawMemo& editor, const QPoint& at) {
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  const TContextMenuState m = PrepareContextMenu(editor.SelText(), clip && clip->hasText(), DistributableMode);
  if (m.SelLength != editor.SelLength()) editor.SetSelection(editor.SelStart(), m.SelLength);
  PopupMenu1->clear();
  // The comment, highlight, units, variable and print commands come with their dialogs.
  auto add = [this](const QString& caption, bool enabled, std::function<void()> run) {
    QAction* a = PopupMenu1->addAction(caption);
    a->setEnabled(enabled && run != nullptr);
    if (run) connect(a, &QAction::triggered, this, run);
  };
  add(QtFromWin1252(m.CommentBraceCaption), m.CommentItems, nullptr);
  add(QtFromWin1252(m.CommentQuoteCaption), m.CommentItems, nullptr);
  PopupMenu1->addSeparator();
  add("Highlight", m.CommentItems, nullptr);
  add("Units List", m.UnitsList, !EquationUnitsList ? std::function<void()>() : [&editor, at] {
    std::string chosen;
    const QPoint place = editor.mapToGlobal(at);
    if (!EquationUnitsList(place.x(), place.y(), chosen)) return;
    editor.SetSelText(UnitListInsertion(editor.Text(), editor.SelStart(), chosen));
  });
  PopupMenu1->addSeparator();
  add("Cut", m.CutCopyPrint, [&editor] {
    editor.setFocus();
    EquationCut();
  });
  add("Copy", m.CutCopyPrint, [&editor] {
    editor.setFocus();
    EquationCopy();
  });
  add("Paste", m.Paste, [&editor] {
    editor.setFocus();
    EquationPaste();
  });
  PopupMenu1->addSeparator();
  add("Variable Info", true, !EquationVariableInfo ? std::function<void()>() : [&editor] {
    EquationVariableInfo(editor.SelText(), editor.SelStart());
  });
  PopupMenu1->addSeparator();
  std::function<void()> printSelection;
  if (EquationPrintSelectionLink) printSelection = [&editor] { EquationPrintSelectionLink(editor.SelText()); };
  add("Print Selection", m.CutCopyPrint, printSelection);
  PopupMenu1->popup(editor.mapToGlobal(at));
}

}  // namespace ombrel
