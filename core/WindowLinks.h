// What the engine needs of the Equations window and of the program's frame, as
// engine-side interfaces. The windows implement them and register themselves;
// with nothing registered the engine works as in an unattended run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrel {

// The most characters an Equations editor holds; longer text is refused whole.
constexpr int32_t kEditorCapacity = 327680;

// The Equations window's editor: its text (Windows-1252, lines ended by CR LF),
// selection and line positions, and the error display.
class TEquationsEditor {
 public:
  virtual ~TEquationsEditor() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void ClearText() = 0;
  virtual int32_t SelStart() const = 0;
  virtual int32_t SelLength() const = 0;
  virtual void SetSelection(int32_t start, int32_t length) = 0;
  // Replaces the selection by `text`.
  virtual void SetSelText(const std::string& text) = 0;
  // The 0-based line that holds character `index`.
  virtual int32_t LineFromChar(int32_t index) const = 0;
  virtual int32_t LineCount() const = 0;
  // The index of the first character of 0-based `line`.
  virtual int32_t LineStart(int32_t line) const = 0;
  virtual std::string LineText(int32_t line) const = 0;
  virtual void ReplaceLine(int32_t line, const std::string& text) = 0;
  // Scrolls so that `line` is the first visible line and selects start..stop.
  virtual void ShowRange(int32_t start, int32_t stop, int32_t line) = 0;
  // Colours characters first..last (kinds 0 and 1: comment styles; 9: inactive lines).
  virtual void ColorRange(int32_t first, int32_t last, int32_t kind) = 0;
  // Resets characters to black and normal style (all when last < 0).
  virtual void UnhiliteRange(int32_t first, int32_t last) = 0;
  virtual void SetHideSelection(bool hide) = 0;
  // Brings the window forward inside the frame, releases any update lock and
  // gives the editor the focus.
  virtual void BringForward() = 0;

  // What a compile puts back when it is done: the first visible line, the
  // selection and both scroll positions.
  struct TView {
    int32_t FirstVisibleLine = 0;
    int32_t SelStart = 0;
    int32_t SelLength = 0;
    int32_t HorzScroll = 0;
    int32_t VertScroll = 0;
  };
  virtual TView SaveView() const { return {0, SelStart(), SelLength(), 0, 0}; }
  virtual void RestoreView(const TView& view) { SetSelection(view.SelStart, view.SelLength); }
  // Held while the model text is read: no repaint and the editor hidden, so that
  // the colouring of thousands of ranges is drawn once. Releasing it also
  // refreshes the split view.
  virtual void SetReadingLock(bool locked) {}

  // The length of the text, line ends counted as two characters, without
  // copying it.
  virtual int32_t TextLength() const { return static_cast<int32_t>(Text().size()); }
  virtual std::string SelText() const;
  // Takes back the last edit; ClearUndo forgets every edit Undo could take back.
  virtual void Undo() {}
  virtual bool CanUndo() const { return false; }
  virtual void ClearUndo() {}
  virtual void Repaint() {}
  // The modified mark: set by edits, cleared when a text is put in whole.
  virtual bool Modified() const { return true; }
  virtual void SetModified(bool modified) {}

  // Text shown on a coloured background, as model files keep it: characters
  // Start..Start+Length-1 on the colour 0xRRGGBB.
  struct THighlight {
    int32_t Start = 0;
    int32_t Length = 0;
    uint32_t Colour = 0xFFFF00;
    bool operator==(const THighlight&) const = default;
  };
  virtual std::vector<THighlight> Highlights() const { return {}; }
  virtual void SetHighlights(const std::vector<THighlight>& ranges) {}
  // The width in pixels the text is shown in; text written by the program
  // wraps its lines to it.
  virtual int32_t ClientWidth() const { return 600; }
};

// An editor that keeps its text in memory: the one used when no window exists.
class TTextEditor : public TEquationsEditor {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override;
  void ClearText() override { SetText(std::string()); }
  int32_t SelStart() const override { return selStart_; }
  int32_t SelLength() const override { return selLength_; }
  void SetSelection(int32_t start, int32_t length) override;
  void SetSelText(const std::string& text) override;
  int32_t LineFromChar(int32_t index) const override;
  int32_t LineCount() const override { return static_cast<int32_t>(lineStarts_.size()); }
  int32_t LineStart(int32_t line) const override;
  std::string LineText(int32_t line) const override;
  void ReplaceLine(int32_t line, const std::string& text) override;
  void ShowRange(int32_t start, int32_t stop, int32_t line) override;
  void ColorRange(int32_t first, int32_t last, int32_t kind) override {}
  void UnhiliteRange(int32_t first, int32_t last) override {}
  void SetHideSelection(bool hide) override { hideSelection = hide; }
  void BringForward() override { ++broughtForward; }
  TView SaveView() const override;
  void RestoreView(const TView& view) override;
  void SetReadingLock(bool locked) override { readingLocked = locked; }
  void Undo() override { ++undone; }
  void ClearUndo() override { ++undoCleared; }
  bool Modified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  std::vector<THighlight> Highlights() const override { return highlights_; }
  void SetHighlights(const std::vector<THighlight>& ranges) override { highlights_ = ranges; }
  int32_t ClientWidth() const override { return clientWidth; }

  bool hideSelection = true;
  int32_t clientWidth = 600;
  int undone = 0;
  int undoCleared = 0;
  bool readingLocked = false;
  int broughtForward = 0;
  int32_t firstVisibleLine = 0;

 private:
  void IndexLines();
  std::string text_;
  std::vector<THighlight> highlights_;
  std::vector<int32_t> lineStarts_{0};
  int32_t selStart_ = 0, selLength_ = 0;
  bool modified_ = false;
};

// The Equations window's editor: the registered window, or the in-memory one.
TEquationsEditor& EquationsEditor();
void RegisterEquationsEditor(TEquationsEditor* editor);
// The in-memory editor, for tests and unattended runs.
TTextEditor& MemoryEditor();

// The frame's child windows, by slot (see TChildWindowSlot).
class TChildWindowLink {
 public:
  virtual ~TChildWindowLink() = default;
  virtual bool Exists(int32_t slot) const = 0;
  // Shows the window inside the frame (restoring it when minimised) and focuses it.
  virtual void ShowAndFocus(int32_t slot) = 0;
  // The window has been shown and not hidden since.
  virtual bool Shown(int32_t slot) const { return Exists(slot); }
  // Closing a child window hides it; the window and its contents stay.
  virtual void Close(int32_t slot) {}
  // Frees the window once the current event is done and clears its slot.
  virtual void Release(int32_t slot) {}
  // The frame's child window in front: its slot, 99 for the Macro window, 0 for none.
  virtual int32_t ActiveSlot() const { return 0; }
  // The window's caption as shown, "" when it does not exist.
  virtual std::string Caption(int32_t slot) const { return std::string(); }
  // Where a child window lies in the frame's client area, its frame included.
  struct TPlace {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  };
  // False when the window does not exist.
  virtual bool Place(int32_t slot, TPlace& place) const { return false; }
  virtual void SetPlace(int32_t slot, const TPlace& place) {}
  // 1-based position among the shown child windows from the front; 0 when hidden or missing.
  virtual int32_t StackPosition(int32_t slot) const { return 0; }
  virtual bool Maximized(int32_t slot) const { return false; }
};

// The registered frame, or nullptr while none exists (no window then exists).
TChildWindowLink* ChildWindows();
void RegisterChildWindows(TChildWindowLink* link);

// What the calculation and edit commands need of the Solution (slot 2) and
// Residuals (slot 3) windows themselves.
class TResultWindowsLink {
 public:
  virtual ~TResultWindowsLink() = default;
  virtual void SetSolutionCaption(const std::string& caption) = 0;
  // The Solution window has something to show.
  virtual bool VarinSolution() const = 0;
  // Copies the window of `slot` (2 or 3) to the clipboard.
  virtual void CopyToClipboard(int32_t slot) {}
  // Takes back (or, the second time, redoes) the last format change of the Solution window.
  virtual void UndoFormat() {}
  // Selects the whole display of the Solution window.
  virtual void SelectAll() {}
  // Searches the Residuals window's lines and shows the line found; notFound is
  // set (after a beep) when there is none.
  virtual void FindInResiduals(const std::string& text, bool fromCursor, bool& notFound,
                               bool wholeWord, bool matchCase) {}
  // Opens the Debug window (slot 11) in front with the Check Units listing of Main.
  virtual void ShowUnitsCheck() {}
  // While held, the Solution and Residuals windows keep showing what they
  // showed (a compile in between rebuilds the lists they draw from); the
  // release draws them anew.
  virtual void HoldDrawing(bool hold) {}
};

// The registered Solution window, or nullptr while none exists.
TResultWindowsLink* ResultWindows();
void RegisterResultWindows(TResultWindowsLink* link);

// The calculator window (Tag 98): when it is visible it takes the Edit
// commands, whatever window is in front.
class TCalculatorLink {
 public:
  virtual ~TCalculatorLink() = default;
  virtual bool Visible() const = 0;
  virtual bool CanUndo() const = 0;
  // Made on the first call, then shown (not modal).
  virtual void Show() = 0;
  // The commands on its editor; Cut, Undo and SelectAll also give it the focus.
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void Undo() = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectAll() = 0;
  // Closes the window when it exists: its variables leave the model.
  virtual void Close() {}
};

// The registered calculator, or nullptr while the program has none.
TCalculatorLink* Calculator();
void RegisterCalculator(TCalculatorLink* link);

// The Macro window's editor (Tag 99).
class TMacroEditorLink {
 public:
  virtual ~TMacroEditorLink() = default;
  // The Macro window is the active form.
  virtual bool Active() const = 0;
  virtual bool CanUndo() const = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void ClearSelection() = 0;
};

// The registered Macro window, or nullptr while none exists.
TMacroEditorLink* MacroEditor();
void RegisterMacroEditor(TMacroEditorLink* link);

// The Report window's editor (kind 12), for the Edit menu and the Windows menu.
class TReportWindowLink {
 public:
  virtual ~TReportWindowLink() = default;
  virtual void Show() = 0;
  virtual void Undo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectAll() = 0;
  virtual bool HasSelection() const = 0;
  virtual bool CanUndo() const = 0;
  virtual bool HasText() const = 0;
};

// The registered Report window, or nullptr while none exists.
TReportWindowLink* ReportWindow();
void RegisterReportWindow(TReportWindowLink* link);

// Where the macro lines that commands record go: the Macro window once it
// registers its sink; until then they are kept in order in RecordedMacroLines.
using TMacroLineSink = void (*)(const std::string& line);
void RegisterMacroLineSink(TMacroLineSink sink);
void AppendMacroLine(const std::string& line);

// Ends a running plot animation, every item it hid shown again, before a
// command acts on the model (the plot animation installs it).
extern void (*EndPlotAnimationHook)();
inline void EndPlotAnimation() {
  if (EndPlotAnimationHook) EndPlotAnimationHook();
}

// The save-or-append dialog (TSaveAppendDlg) with its caption: false on Cancel,
// else the name typed and whether "Append to existing file" is checked. The
// form installs it; without it nothing is asked.
using TSaveAppendAsk = bool (*)(const std::string& caption, std::string& file, bool& append);
extern TSaveAppendAsk AskSaveAppend;
std::vector<std::string>& RecordedMacroLines();

// A hot area of the diagram: it lies on diagram window `Window` (0 the main
// diagram) and opens the child diagram numbered `ChildWindow`.
struct THotAreaInfo {
  std::string Name;
  int32_t Window = 0;
  int32_t ChildWindow = 0;
};

// What the windows add to the main menu's state when a top menu opens; the
// shell's menu snapshot holds it with the rest of the program's state.
struct TWindowMenuState {
  int32_t FrontTag = 0;  // ActiveChildWindow: its Tag, 99 the Macro window, 0 none

  // The Plot window.
  int32_t PlotCount = 0;
  std::vector<std::string> PlotCaptions;  // the tab captions, in tab order
  bool PlotHasUndo = false;
  int32_t SelectedPlotTexts = 0;
  int32_t SelectedPlotObjects = 0;
  int32_t CopiedPlotTexts = 0;    // CopiedPlotTexts held for pasting
  int32_t CopiedPlotObjects = 0;  // CopiedPlotObjects
  int32_t FirstCurveType = 0;     // of the plot shown; 6 is a 3-D plot
  bool PlotToolBarShown = false;

  // The Diagram window.
  int32_t SelectedDiagramTexts = 0;
  int32_t SelectedDiagramObjects = 0;
  bool SelectedObjectIsTextBox = false;  // the one selected object is a formatted-text box
  bool TextBoxHasSelection = false;
  bool DiagramHasContent = false;        // any item or drawn object
  bool DiagramToolBarShown = false;      // edit mode
  std::vector<THotAreaInfo> HotAreas;

  // The table window in front: whether its grid has the focus.
  bool TableGridFocused = true;
};

// What the menus read of the Plot, Diagram and table windows and ask of them;
// each window sets its part when it is made.
struct TMenuWindowLinks {
  std::function<void(TWindowMenuState&)> addPlotState;
  std::function<void(TWindowMenuState&)> addDiagramState;
  // Whether the grid of the table window in front has the focus.
  std::function<void(TWindowMenuState&)> addTableState;
  // Selects plot tab `index` (0-based), loads that plot and shows the Plot
  // window at the front.
  std::function<void(int32_t index)> showPlot;
  // `tag`: 0 the main diagram, n the child diagram of the n-th hot area.
  std::function<bool(int32_t tag)> diagramInFront;
  std::function<void(int32_t tag)> showDiagram;
  // Switches that diagram between edit mode (tool bar) and run mode.
  std::function<void(int32_t tag)> toggleDiagramToolBar;
};
extern TMenuWindowLinks MenuWindowLinks;

}  // namespace ombrel
