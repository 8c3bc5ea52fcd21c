#include "shell/Calculator.h"

#include "compiler/CompileProgress.h"
#include "compiler/CompileStatement.h"
#include "core/DisplayFonts.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"

namespace ombrel {

int32_t CalculatorOpenings = 0;

// The trailing blanks of lines 1, 2 and 5 belong to the text.
const std::array<std::string_view, 7> CalculatorHelpLines = {
    "{This window evaluates simple one-line expressions.  The expressions can contain constants ",
    "and/or KUV variables that have been defined in the Equations window.  All  built-in functions ",
    "can be accessed.  Each line must be less than 255 characters.   New variables can be defined",
    "using an equal sign e.g.,     NewVar=x+y",
    "To evaluate an expression, enter ? as the first character,  e.g.,      ?(X+Y)/2 ",
    "Press the ENTER key after entering each line.",
    "}",
};

std::string CalculatorHelpText() {
  std::string text;
  for (std::string_view line : CalculatorHelpLines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// The display fonts' table, but face 4 stays the dialog face and an unknown
// size is none.
std::string CalculatorFontFace(int32_t fontNumber) {
  return fontNumber == 4 ? "MS Sans Serif" : ScreenFontFace(fontNumber);
}

int32_t CalculatorFontPoints(int32_t sizeNumber) {
  return sizeNumber >= 0 && sizeNumber <= 6 ? ScreenFontPoints(sizeNumber) : 0;
}

namespace {

constexpr int32_t kEnterKey = 13;

// A compile or a calculation is under way: its state is not the calculator's to touch.
bool EngineBusy() { return Compiling.Shown() || (MainWindow && MainWindow->Calculating); }

// The line "name=..." or "name[subscript]=...": the variable its code refers to
// first is then the one written left of the equal sign. Anything else (2*z=x)
// would store the right-hand side in a variable the user did not name.
bool DefinesOneName(const std::string& statement, const TEquationRec& eq, const TProgramUnitRec& main) {
  const size_t equals = statement.find('=');
  if (equals == std::string::npos) return false;
  std::string left;
  for (char c : statement.substr(0, equals)) {
    if (c != ' ' && c != '\t') left += UpCaseChar(c);
  }
  const std::vector<int32_t>& code = eq.Code;
  if (left.empty() || code.size() < 2 || code[0] != tgVariable || !main.HasVariable(code[1])) return false;
  const std::string& name = main.Var(code[1]).UpperName;
  if (name == left) return true;
  // A subscript written as an expression: X[1+1] names X[2].
  const size_t open = left.find('[');
  if (open == 0 || open == std::string::npos || left.find('[', open + 1) != std::string::npos ||
      left.find(']') != left.size() - 1)
    return false;
  for (size_t i = 0; i < open; ++i) {
    if (IsDelimiter(left[i])) return false;
  }
  return name.compare(0, open + 1, left, 0, open + 1) == 0;
}

}  // namespace

void TCalculator::FormCreate() {
  SavedVariableCount = 0;
  ++CalculatorOpenings;
  editor_.SetText(CalculatorOpenings == 1 ? CalculatorHelpText() : std::string());
}

void TCalculator::FormActivate() {
  TProgramUnitRec* main = MainProgramUnit();
  if (!EngineBusy()) {
    if (!marked_ && main) {
      SavedVariableCount = main->VariableCount();
      marked_ = true;
    }
    CurrentProgramUnit = main;
  }
  editor_.SetPlainAttributes();
  editor_.SetEditorFont(CalculatorFontFace(Preferences.ScreenFont), CalculatorFontPoints(Preferences.ScreenFontSize));
}

void TCalculator::EditorKeyDown(int32_t key) {
  if (key != kEnterKey || EngineBusy()) return;
  CurrentLine = editor_.CaretLine();
  Evaluate(editor_.LineText(CurrentLine));
}

void TCalculator::Warn(const std::string& text) {
  ErrorHelpContext = 0;
  ShowAlert(text, akWarningOK, false);
}

bool TCalculator::CompileLine(const std::string& statement) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return false;
  // A line typed before the first activation still finds the mark taken.
  if (!marked_) FormActivate();
  CurrentProgramUnit = main;
  lastEquation_ = main->LastEquation;
  currentEquation_ = CurrentEquation;
  lineOpen_ = true;
  const int32_t before = main->VariableCount();
  ClearError();
  std::string text = statement;
  CompileStatement(text, -1, -1, -1);
  SingleStatementMode = false;
  line_ = DetachedEquation;
  for (int32_t i = before + 1; i <= main->VariableCount(); ++i) added_.push_back({i, main->Var(i).UpperName});
  if (ErrorNumber != 0) {
    ShowEquationError(ErrorNumber, -1, -1, -1);
    ClearError();
    ForgetLine();
    return false;
  }
  if (!line_) ForgetLine();
  return line_ != nullptr;
}

void TCalculator::ForgetLine() {
  // Only within a line: the pointers kept are stale once the model moves on.
  if (!lineOpen_) return;
  lineOpen_ = false;
  if (line_) {
    TEquationRec* eq = line_;
    line_ = nullptr;
    DisposeEquation(eq);
  }
  if (TProgramUnitRec* main = MainProgramUnit()) main->LastEquation = lastEquation_;
  CurrentEquation = currentEquation_;
}

void TCalculator::Evaluate(const std::string& line) {
  SingleStatementMode = true;
  const std::string text = TrimLeft(line);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    SingleStatementMode = false;
    return;
  }
  if (line.size() >= kCalculatorLineLimit) {
    SingleStatementMode = false;
    SetMessageParam(1, std::to_string(line.size()));
    Warn(GetMessageText(kMsgCalculatorLineTooLong));
    return;
  }
  const bool query = text[0] == '?';
  const std::string statement = query ? text.substr(1) + "=0" : text;
  if (!CompileLine(statement)) return;
  TProgramUnitRec* main = MainProgramUnit();
  if (!query && !DefinesOneName(statement, *line_, *main)) {
    Warn(GetMessageText(kMsgCalculatorNeedsOneName));
    ForgetLine();
    return;
  }
  if (CheckCalculatorVariables(query ? 1 : 2)) {
    EvaluateCode(line_, 0);
    if (ErrorNumber > 0) {
      ShowEquationError(ErrorNumber, -1, -1, -1);
    } else if (query) {
      editor_.InsertResultLine(CurrentLine, FormatValue(TNumberFormat{}, line_->LeftSide));
    } else {
      TVariableRec& defined = main->Var(line_->Code[1]);
      defined.Value = line_->RightSide;
      defined.Status = kCalculatorStatus;
    }
    ClearError();
    Platform().SetCursor(TCursorKind::Normal);
  }
  ForgetLine();
}

bool TCalculator::CheckCalculatorVariables(int32_t mode) {
  const TProgramUnitRec* main = MainProgramUnit();
  if (!line_ || !main) return false;
  const std::vector<int32_t>& code = line_->Code;
  int32_t count = 0;
  for (size_t i = 0; i + 1 < code.size(); ++i) {
    const int32_t word = code[i];
    if (!TakesOperandWord(word)) continue;
    const int32_t operand = code[++i];
    if ((word != tgVariable && word != tgImaginaryPart) || !main->HasVariable(operand)) continue;
    const TVariableRec& v = main->Var(operand);
    if (++count < mode) {
      if (v.Status != 0 && v.Status != kCalculatorStatus) {
        Warn(v.Name + " is an existing KUV variable and its value cannot be redefined.");
        return false;
      }
    } else if (v.Status == 0) {
      Warn(v.Name + " has not been defined.");
      return false;
    }
  }
  return true;
}

void TCalculator::FormClose() {
  ForgetLine();
  if (TProgramUnitRec* main = MainProgramUnit()) {
    // Newest first, and only while each is still Main's last variable: a
    // variable the model gained meanwhile is the model's and stays.
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
      if (it->Index != main->VariableCount() || main->Var(it->Index).UpperName != it->UpperName) continue;
      const int32_t slot = FindVarHashSlot(*main, it->UpperName);
      if (slot > 0 && main->NameHash[static_cast<size_t>(slot)] == it->Index) SetVarHashEntry(*main, slot, 0);
      main->Variables.pop_back();
      if (static_cast<size_t>(it->Index) < VariableComments.size())
        VariableComments[static_cast<size_t>(it->Index)].clear();
    }
  }
  added_.clear();
  marked_ = false;
  editor_.SetText(std::string());
}

}  // namespace ombrel
