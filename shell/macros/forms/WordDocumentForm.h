// The window that shows the WORD commands' document after WORD.SHOW: a
// top-level, read-only view; WORD.HIDE hides it, WORD.QUIT closes it.
#pragma once

#include <QTextEdit>
#include <QWidget>

namespace ombrel {

class TRichDocument;

class TWordDocumentWindow : public QWidget {
 public:
  explicit TWordDocumentWindow(QWidget* parent = nullptr);
  QTextEdit* View = nullptr;
  void ShowDocument(const TRichDocument& document);
};

// The window while it exists, for tests; null otherwise.
TWordDocumentWindow* WordDocumentWindow();
// Fills ShowWordDocument.
void InstallWordDocumentWindow();

}  // namespace ombrel
