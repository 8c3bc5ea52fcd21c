/*
 * Mirrors the WORD document in a single read-only window. InstallWordDocumentWindow sets the
 * ShowWordDocument hook to DocumentChanged, and calls through that hook create, refill, show, hide
 * or drop the window.
 */
#include "shell/macros/forms/WordDocumentForm.h"

#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/RichText.h"
#include "platform/qt/RichTextRenderer.h"
#include "shell/macros/MacroWordCommands.h"

namespace ombrel {

namespace {

// Closing the window deletes it (WA_DeleteOnClose); QPointer then turns null, so the next visible
// document gets a new window.
QPointer<TWordDocumentWindow> theWindow;

void DocumentChanged(const TRichDocument* document, bool visible) {
  if (!document) {
    if (theWindow) theWindow->deleteLater();
    // deleteLater only deletes once the event loop runs, so the pointer is cleared now to keep a
    // following call from reusing the dying window.
    theWindow = nullptr;
    return;
  }
  // A hidden document never creates a window, but an existing one is still refilled before hiding.
  if (!visible && !theWindow) return;
  if (!theWindow) theWindow = new TWordDocumentWindow;
  theWindow->ShowDocument(*document);
  if (visible) {
    theWindow->show();
    theWindow->raise();
  } else {
    theWindow->hide();
  }
}

}  // namespace

TWordDocumentWindow::TWordDocumentWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("WORD document"));
  View = new QTextEdit(this);
  View->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(View);
  resize(720, 640);
}

void TWordDocumentWindow::ShowDocument(const TRichDocument& document) {
  FillQtDocument(*View->document(), document, false);
  View->moveCursor(QTextCursor::Start);
}

TWordDocumentWindow* WordDocumentWindow() { return theWindow; }

void InstallWordDocumentWindow() { ShowWordDocument = DocumentChanged; }

}  // namespace ombrel
