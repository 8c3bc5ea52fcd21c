// The Calculator window: one editor in which Enter evaluates the caret's line,
// and the link through which the frame's Edit and calculation commands reach it.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <memory>

#include "core/WindowLinks.h"
#include "shell/Calculator.h"

namespace ombrel {

class TCalculatorEditorWidget : public QPlainTextEdit, public TCalculatorEditor {
 public:
  explicit TCalculatorEditorWidget(QWidget* parent);

  void SetText(const std::string& text) override;
  std::string LineText(int32_t line) const override;
  int32_t CaretLine() const override;
  void InsertResultLine(int32_t line, const std::string& text) override;
  void SetPlainAttributes() override;
  void SetEditorFont(const std::string& face, int32_t points) override;

  // Told of Enter before the editor breaks the line.
  TCalculator* Engine = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TCalculatorForm : public QWidget {
 public:
  static constexpr int kTag = 98;
  static constexpr int kHelpContext = 419;

  explicit TCalculatorForm(QWidget* frame);
  ~TCalculatorForm() override;

  TCalculatorEditorWidget* Editor = nullptr;
  TCalculator& Engine() { return *engine_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<TCalculator> engine_;
};

// Registered at start as the program's calculator: makes the window on the
// first Show after none exists, and forgets it when it is closed.
class TCalculatorWindowLink : public TCalculatorLink {
 public:
  explicit TCalculatorWindowLink(QWidget* frame) : frame_(frame) {}
  ~TCalculatorWindowLink() override;

  bool Visible() const override;
  bool CanUndo() const override;
  void Show() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void Undo() override;
  void ClearSelection() override;
  void SelectAll() override;
  void Close() override;

  TCalculatorForm* Form() const { return form_; }

 private:
  QWidget* frame_;
  TCalculatorForm* form_ = nullptr;
};

}  // namespace ombrel
