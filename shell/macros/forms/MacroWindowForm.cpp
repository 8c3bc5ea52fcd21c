/*
 * Shows the Macro window as a Qt MDI child with a memo and the Play and Help buttons.
 * InstallMacroWindowForm must run first: it keeps the frame and fills the links through which the
 * File command creates and closes the window. theWindow holds the current window; its constructor
 * registers it with the engine, and Unregister takes all of that back. Recorded lines arrive
 * through the line sink and AppendLine, and on closing the memo's text goes to
 * MacroWindowMayClose, which can refuse the close.
 */
#include "shell/macros/forms/MacroWindowForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "core/ProgramState.h"
#include "platform/qt/QtText.h"
#include "shell/MainWindow.h"
#include "platform/qt/GForm.h"
#include "shell/forms/MainForm.h"
#include "shell/macros/MacroMessages.h"
#include "shell/macros/MacroWindow.h"

namespace ombrel {

namespace {

TMacroWindow* theWindow = nullptr;
TKUV_DForm* theFrame = nullptr;

constexpr int kClientHeight = 86;

// The client area: its resizing places the controls.
class TMacroClient : public QWidget {
 public:
  // The owner is also the parent widget, so it outlives this client and the plain pointer stays
  // valid.
  explicit TMacroClient(TMacroWindow* owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent*) override { owner_->FormResize(); }

 private:
  TMacroWindow* owner_;
};

void AppendRecorded(const std::string& line) {
  // Lines that arrive while no window is open are dropped.
  if (theWindow) theWindow->AppendLine(line);
}

void CreateMacroWindow(const std::string& caption, const std::vector<std::string>& lines) {
  if (!theFrame) return;
  // Closing the old window offers its changed text for saving before the new one is made.
  if (theWindow) theWindow->close();
  QMdiArea* area = theFrame->MdiArea();
  auto* window = new TMacroWindow(area);
  area->addSubWindow(window);
  window->setWindowTitle(QtFromWin1252(caption));
  window->SetLines(lines);
  window->show();
  // The frame around the client area, as this style draws it.
  const QWidget* viewport = area->viewport();
  // This height is only for measuring. If the window is 186 high and its client 156, the frame
  // takes 30, and the docked window becomes 86 + 30 = 116 high.
  window->resize(viewport->width(), kClientHeight + 100);
  const int frameExtra = window->height() - window->widget()->height();
  const int frameHeight = kClientHeight + frameExtra;
  TGForm* equations = theFrame->ChildWindow(cwEquations);
  const TMacroDock dock = DockMacroWindow(viewport->width(), viewport->height(), frameHeight,
                                         equations ? equations->y() : 0, equations ? equations->height() : 0);
  window->setGeometry(dock.left, dock.top, dock.width, frameHeight);
  // -1 means that Equations ends above the dock and keeps its height.
  if (equations && dock.equationsHeight >= 0) equations->resize(equations->width(), dock.equationsHeight);
  window->raise();
  area->setActiveSubWindow(window);
  window->MacroMemo->setFocus();
}

void CloseMacroWindow() {
  if (theWindow) theWindow->close();
}

}  // namespace

TMacroWindow* MacroWindow() { return theWindow; }

TMacroWindow::TMacroWindow(QWidget* parent) : QMdiSubWindow(parent) {
  // Qt deletes the window after it closes, so other code should ask MacroWindow() each time and
  // not keep the pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  // Docked at the bottom, it stays in view over a child window maximised while recording.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  auto* client = new TMacroClient(this);
  MacroMemo = new QPlainTextEdit(client);
  MacroMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  MacroMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MacroMemo->setGeometry(0, 0, 687, 91);
  PlayB = new QPushButton("Play", client);
  PlayB->setGeometry(700, 14, kMacroButtonWidth, kMacroButtonHeight);
  HelpB = new QPushButton("Help", client);
  HelpB->setGeometry(700, 52, kMacroButtonWidth, kMacroButtonHeight);
  connect(PlayB, &QPushButton::clicked, this, [this] { PlayBClick(); });
  connect(HelpB, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
  setWidget(client);
  resize(780, 121);
  // In front, the window is the one the Edit commands and the menu rules mean.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [](Qt::WindowStates, Qt::WindowStates now) {
    if (now & Qt::WindowActive) ActiveChildWindow = kTag;
  });
  // The older window goes before this one registers, because its Unregister clears the same
  // registrations that are made below.
  if (theWindow && theWindow != this) theWindow->close();
  theWindow = this;
  RegisterMacroWindow(this);
  RegisterMacroEditor(this);
  RegisterMacroLineSink(AppendRecorded);
}

TMacroWindow::~TMacroWindow() {
  // Going with the frame, the window was never closed: its text is offered all the same.
  if (theWindow == this && MacroMemo->document()->isModified()) MacroWindowMayClose(true, Lines());
  Unregister();
}

void TMacroWindow::Unregister() {
  // Runs from both closeEvent and the destructor. The test makes the second call harmless and
  // keeps a late destructor from clearing the registrations of a newer window.
  if (theWindow != this) return;
  theWindow = nullptr;
  RegisterMacroWindow(nullptr);
  RegisterMacroEditor(nullptr);
  RegisterMacroLineSink(nullptr);
  MacroWindowClosed();
}

void TMacroWindow::PlayBClick() {
  PlayMacroWindow();
}

void TMacroWindow::HelpButtonClick() {
  if (!MainWindow) return;
  MainWindow->SetHelpFile();
  MainWindow->ShowHelp(kHelpMacroWindow);
}

void TMacroWindow::FormResize() {
  QWidget* client = widget();
  // The client can be resized before setWidget has made it this window's widget.
  if (!client) return;
  const TMacroWindowLayout l = MacroWindowLayout(client->width(), client->height());
  PlayB->move(l.playLeft, l.playTop);
  HelpB->move(l.helpLeft, l.helpTop);
  MacroMemo->setGeometry(0, 0, l.memoWidth, l.memoHeight);
}

void TMacroWindow::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QtFromWin1252(line);
  MacroMemo->setPlainText(text.join('\n'));
  // Text loaded from the file is no change, so closing it untouched asks nothing.
  MacroMemo->document()->setModified(false);
}

void TMacroWindow::AppendLine(const std::string& line) {
  // An empty memo holds one empty block: the first line takes its place.
  if (MacroMemo->document()->isEmpty()) {
    MacroMemo->setPlainText(QtFromWin1252(line));
    // setPlainText leaves the document unmodified, so the flag is set by hand; otherwise a macro
    // of one recorded line would close without an offer to save. appendPlainText marks the change
    // itself.
    MacroMemo->document()->setModified(true);
  } else {
    MacroMemo->appendPlainText(QtFromWin1252(line));
  }
}

std::vector<std::string> TMacroWindow::Lines() const {
  std::vector<std::string> lines;
  // An empty document still has one block, which would otherwise be saved as one blank line.
  // LineCount follows the same rule.
  if (MacroMemo->document()->isEmpty()) return lines;
  for (QTextBlock b = MacroMemo->document()->begin(); b.isValid(); b = b.next())
    lines.push_back(Win1252FromQt(b.text()));
  return lines;
}

int32_t TMacroWindow::LineCount() const {
  return MacroMemo->document()->isEmpty() ? 0 : MacroMemo->document()->blockCount();
}

// Lines count from 0, and an index outside the memo gives an empty string.
std::string TMacroWindow::Line(int32_t index) const {
  const QTextBlock b = MacroMemo->document()->findBlockByNumber(index);
  return b.isValid() ? Win1252FromQt(b.text()) : std::string();
}

void TMacroWindow::SelectLine(int32_t index) {
  const QTextBlock b = MacroMemo->document()->findBlockByNumber(index);
  if (!b.isValid()) return;
  QTextCursor c(b);
  // The selection covers the line's text without its line break.
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  MacroMemo->setTextCursor(c);
  MacroMemo->ensureCursorVisible();
}

bool TMacroWindow::Active() const {
  const QMdiArea* area = mdiArea();
  return area && area->activeSubWindow() == this;
}

bool TMacroWindow::CanUndo() const { return MacroMemo->document()->isUndoAvailable(); }
void TMacroWindow::Cut() { MacroMemo->cut(); }
void TMacroWindow::Copy() { MacroMemo->copy(); }
void TMacroWindow::Paste() { MacroMemo->paste(); }
// Deletes the selected text without touching the clipboard, unlike Cut.
void TMacroWindow::ClearSelection() { MacroMemo->textCursor().removeSelectedText(); }

void TMacroWindow::closeEvent(QCloseEvent* event) {
  // A failed save keeps the window and its text.
  if (!MacroWindowMayClose(MacroMemo->document()->isModified(), Lines())) {
    event->ignore();
    return;
  }
  // The text has been saved or given up by now, so it no longer counts as changed.
  MacroMemo->document()->setModified(false);
  // Gone for the program at once; the widget itself goes at the next pass of the loop.
  Unregister();
  QMdiSubWindow::closeEvent(event);
}

// Only the address of the frame is kept, so the frame must exist for as long as the links can be
// called.
void InstallMacroWindowForm(TKUV_DForm& frame) {
  theFrame = &frame;
  MacroWindowFormLinks.create = CreateMacroWindow;
  MacroWindowFormLinks.close = CloseMacroWindow;
}

}  // namespace ombrel
