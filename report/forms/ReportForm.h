// The Report window: a small word processor over the report's rich text with
// live variable fields. The text lives in ReportEditor() (printing/ReportFields.h);
// the Qt editor shows it with the fields' tags kept invisible and converts
// back exactly whenever the engine works on the text.
#pragma once

#include <QTextEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/TabStops.h"
#include "platform/qt/GForm.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMimeData;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace ombrel {

class TMdiHost;
class TReportForm;

// The editor control: right presses open the pop-up menu, dropped files are
// imported, Insert and Caps Lock report their state.
class TReportEditWidget : public QTextEdit {
 public:
  explicit TReportEditWidget(TReportForm& form, QWidget* parent);
  bool CapsLock = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  TReportForm& form_;
};

// The ruler: ticks and the four markers, drawn by us, dragged with the mouse.
class TReportRuler : public QWidget {
 public:
  explicit TReportRuler(TReportForm& form, QWidget* parent);
  // Marker centres in pixels; tab -1 when the paragraph has no stop.
  int32_t FirstX = 2, LeftX = 2, RightX = 0, TabX = -1;
  QSize sizeHint() const override { return {600, 28}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TReportForm& form_;
  int32_t dragging_ = 0;  // 1 first, 2 left, 3 right, 4 tab
};

class TReportForm : public TGForm, public TTabStopTarget {
 public:
  explicit TReportForm(QWidget* parent = nullptr);

  TReportEditWidget* Editor = nullptr;
  TReportRuler* Ruler = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolBar* FormatBar = nullptr;
  QComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QComboBox* ColorBox = nullptr;
  QToolButton* BoldButton = nullptr;
  QToolButton* ItalicButton = nullptr;
  QToolButton* UnderlineButton = nullptr;
  QToolButton* HiliteButton = nullptr;
  QToolButton* SubScriptBtn = nullptr;
  QToolButton* SuperscriptBtn = nullptr;
  QToolButton* AlignLeftBtn = nullptr;
  QToolButton* AlignCenterBtn = nullptr;
  QToolButton* AlignRightBtn = nullptr;
  QToolButton* BulletsBtn = nullptr;
  QToolButton* InsertKUVVarBtn = nullptr;
  QToolButton* ShowHideHiddenBtn = nullptr;
  QAction* CutAction = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PasteAction = nullptr;
  QAction* UndoAction = nullptr;
  QMenu* PopupMenu = nullptr;
  std::array<QLabel*, 4> StatusPanels{};

  // Into the open print job, below what it printed.
  void Print();
  void EditUndo();
  void EditCut();
  void EditCopy();
  void EditPaste();
  // Pastes the clipboard's format `mime`.
  void PasteFormat(const std::string& mime, const QMimeData& data);
  void FileNew();
  void FileOpen();
  void FileExport();
  void FilePrint();
  void SelectFont();
  void InsertKUVVarBtnClick();
  void ShowHideHiddenBtnClick();
  void Tabs1Click();
  void SelectAllBClick();
  void SubScriptBtnClick();
  void SuperscriptBtnClick();
  void HiliteClick();
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void AlignButtonClick(int32_t tag);
  void BulletsButtonClick();
  void FontNameChange();
  void FontSizeChange();
  void ColorBoxChange();
  void SelectionChange();
  void ActionList2Update();
  void FormActivate() override;
  void myKeyDown();
  void PopupAt(const QPoint& global);
  // The ruler's markers released at these centres.
  void RulerDropped(int32_t marker, int32_t x);

  // Inserts a file at the caret (RTF as rich text); 374 when missing, 368 when unreadable.
  bool ImportFile(const std::string& path);
  // Writes the report; RTF when the extension is ".RTF".
  bool ExportFile(const std::string& path);
  // Inserts a field of variable `number` followed by two blanks.
  void InsertField(int32_t type, int32_t number);
  // The insertion dialog's choice; replaced by tests.
  std::function<bool(int32_t& type, int32_t& number)> ChooseVariable;
  // The text the status bar's field panel shows.
  std::string FieldPanelText() const;

  // The engine's text from the editor, and the editor's from the engine.
  void SyncToEngine();
  void SyncFromEngine();
  // Editor (visible) positions and engine positions.
  int32_t EnginePosition(int32_t visible, bool start) const;
  int32_t EditorPosition(int32_t position) const;

  std::vector<int32_t> TabStops() const override;
  void SetTabStops(const std::vector<int32_t>& points) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool settingControls_ = false;
  bool loading_ = false;
  bool dirty_ = false;
  uint32_t lastLineBeep_ = 0;
  std::string currentFace_;
  void MergeFormat(const std::function<void(QTextCharFormat&)>& change);
  void UseEngine(const std::function<void()>& work);
};

// The Report window, made hidden at start; printing part, Edit routing and the
// Windows menu's command registered.
TReportForm* CreateReportWindow(TMdiHost& frame);
TReportForm* ReportForm();
// Windows > Report Window (and the main tool bar's Report button).
void ReportWindow1Click();

}  // namespace ombrel
