// The calculator's engine side: one-line expressions and definitions typed in a
// small window, compiled apart from the model and evaluated against the open
// model's current values. The window implements TCalculatorEditor and drives a
// TCalculator; the variables a calculator defines live only while it is open.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

struct TEquationRec;

// Calculator windows made so far in this run of the program.
extern int32_t CalculatorOpenings;

// The text the first calculator of a run starts with, line by line.
extern const std::array<std::string_view, 7> CalculatorHelpLines;
// Those lines joined by CR LF.
std::string CalculatorHelpText();

// The editor's face for a display-font preference number; "" for a number
// outside the table (the face stays).
std::string CalculatorFontFace(int32_t fontNumber);
// The editor's size in points for a display-size preference number; 0 for a
// number outside the table (the size stays).
int32_t CalculatorFontPoints(int32_t sizeNumber);

// The calculator window's editor, as the engine uses it. Lines count from 0.
class TCalculatorEditor {
 public:
  virtual ~TCalculatorEditor() = default;
  // Text with lines ended by CR LF; the caret goes to its end.
  virtual void SetText(const std::string& text) = 0;
  virtual std::string LineText(int32_t line) const = 0;
  // The line of the selection's start.
  virtual int32_t CaretLine() const = 0;
  // Puts `text` in blue bold as a new line below `line`, leaves the caret at
  // that new line's end and what is typed next black and plain.
  virtual void InsertResultLine(int32_t line, const std::string& text) = 0;
  // What is typed next is black and plain.
  virtual void SetPlainAttributes() = 0;
  // An empty face or 0 points leaves that part of the font.
  virtual void SetEditorFont(const std::string& face, int32_t points) = 0;
};

class TCalculator {
 public:
  explicit TCalculator(TCalculatorEditor& editor) : editor_(editor) {}

  void FormCreate();
  // Main becomes the current unit and the editor takes the display font. The
  // mark of Main's variables is taken at the first activation of an opening
  // only: the window is activated again whenever it regains the focus.
  void FormActivate();
  // Only Enter (13) acts: the caret's line is evaluated.
  void EditorKeyDown(int32_t key);
  void Evaluate(const std::string& line);
  // Mode 1: every variable of the line needs a value. Mode 2: the first is the
  // variable being defined (no variable of the model) and the others need a value.
  bool CheckCalculatorVariables(int32_t mode);
  // Removes the variables this calculator added and empties the editor.
  void FormClose();

  int32_t CurrentLine = 0;
  int32_t SavedVariableCount = 0;

 private:
  // The compiled line, compiled into Main without joining the model.
  bool CompileLine(const std::string& statement);
  // Frees the compiled line and puts back what its evaluation moved.
  void ForgetLine();
  void Warn(const std::string& text);

  struct TAdded {
    int32_t Index;
    std::string UpperName;
  };
  TCalculatorEditor& editor_;
  bool marked_ = false;
  bool lineOpen_ = false;
  std::vector<TAdded> added_;
  TEquationRec* line_ = nullptr;
  TEquationRec* lastEquation_ = nullptr;
  TEquationRec* currentEquation_ = nullptr;
};

// The calculator's variable status: defined in the calculator.
constexpr int16_t kCalculatorStatus = -9;
// Lines of this length or more are refused whole.
constexpr size_t kCalculatorLineLimit = 255;

}  // namespace ombrel
