// The Macro window (TMacroWindow, Tag 99): a child of the main frame with the
// memo of macro lines, Play and Help. While it exists it receives the lines
// that commands record, is the source the interpreter reads for Play, and
// is the editor the Edit menu routes to when it is in front.
#pragma once

#include <QMdiSubWindow>

#include <string>
#include <vector>

#include "core/WindowLinks.h"
#include "shell/macros/MacroInterpreter.h"

class QPlainTextEdit;
class QPushButton;

namespace ombrel {

class TKUV_DForm;

class TMacroWindow : public QMdiSubWindow, public TMacroWindowLink, public TMacroEditorLink {
 public:
  static constexpr int32_t kTag = 99;
  explicit TMacroWindow(QWidget* parent = nullptr);
  ~TMacroWindow() override;

  QPlainTextEdit* MacroMemo = nullptr;
  QPushButton* PlayB = nullptr;
  QPushButton* HelpB = nullptr;

  void PlayBClick();
  void HelpButtonClick();
  // Places the controls for the client area.
  void FormResize();
  void SetLines(const std::vector<std::string>& lines);
  void AppendLine(const std::string& line);
  std::vector<std::string> Lines() const;

  // TMacroWindowLink
  int32_t LineCount() const override;
  std::string Line(int32_t index) const override;
  void SelectLine(int32_t index) override;
  // TMacroEditorLink
  bool Active() const override;
  bool CanUndo() const override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void ClearSelection() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Unregister();
};

// The one Macro window, or nullptr.
TMacroWindow* MacroWindow();
// The File command's links: the window is made in `frame`'s area, docked at its bottom.
void InstallMacroWindowForm(TKUV_DForm& frame);

}  // namespace ombrel
