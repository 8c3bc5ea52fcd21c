#include "core/ErrorState.h"
#include "core/ShownEquationError.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"

namespace ombrel {

int32_t ErrorNumber = 0;
int32_t ErrorHelpContext = 0;
std::array<std::string, 5> MessageParams;
std::string ErrorText;
bool AbortRequested = false;
uint32_t LastBeepTime = 0;
TErrorStateLinks ErrorStateLinks;

namespace {
TShownEquationError ShownError;
}  // namespace

const TShownEquationError& LastShownEquationError() { return ShownError; }
void ForgetShownEquationError() { ShownError = TShownEquationError(); }

std::string ShownErrorStatement() {
  if (ShownError.line <= 0) return std::string();
  const std::string model = EquationsEditor().Text();
  const int32_t size = static_cast<int32_t>(model.size());
  const size_t from = static_cast<size_t>(std::clamp<int32_t>(ShownError.fromChar, 0, size));
  const size_t to = static_cast<size_t>(std::clamp<int32_t>(ShownError.toChar, 0, size));
  std::string statement = to > from ? model.substr(from, to - from) : std::string();
  while (!statement.empty() && (statement.back() == '\r' || statement.back() == '\n')) statement.pop_back();
  return statement;
}

void SetMessageParam(int slot, const std::string& text) {
  if (slot >= 1 && slot <= 4) MessageParams[static_cast<size_t>(slot)] = CutTo(text, kMessageParamCapacity);
}

void RaiseError(int32_t number) { ErrorNumber = number; }

void RaiseError(int32_t number, const std::string& p1) {
  SetMessageParam(1, p1);
  ErrorNumber = number;
}

void RaiseError(int32_t number, const std::string& p1, const std::string& p2) {
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  ErrorNumber = number;
}

void RaiseError(int32_t number, const std::string& p1, const std::string& p2,
                const std::string& p3) {
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  SetMessageParam(3, p3);
  ErrorNumber = number;
}

void RaiseFreeTextError(int32_t number, const std::string& text) {
  ErrorText = CutTo(text, kShortStringCapacity);
  ErrorNumber = number;
}

std::string GetMessageText(int32_t number) {
  const char* raw = CatalogText(number);
  std::string text = CutTo(raw ? raw : "", kShortStringCapacity);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%' && text[i + 2] >= '1' &&
        text[i + 2] <= '4') {
      // Slot text is inserted as it stands: a "%%1" inside it is not filled again.
      out += MessageParams[static_cast<size_t>(text[i + 2] - '0')];
      i += 3;
    } else {
      out += text[i++];
    }
  }
  CutInPlace(out, kShortStringCapacity);
  return out;
}

void ThrottledBeep() {
  uint32_t now = Platform().TickCount();
  int64_t diff = static_cast<int64_t>(now) - static_cast<int64_t>(LastBeepTime);
  if (std::llabs(diff) > 1000) {
    Platform().Beep();
    LastBeepTime = Platform().TickCount();
  }
}

TModalResult ShowAlert(const std::string& text, int32_t kind, bool beepFirst) {
  if (beepFirst) ThrottledBeep();
  if (kind >= 0) Platform().PumpMessages();
  kind = std::abs(kind);
  // Kinds outside the table show an error box with OK.
  if (kind > akInfoYesNoCancel) kind = akErrorOK;

  int32_t savedActive = ActiveChildWindow;
  ActiveChildWindow = cwNone;
  char cwd[PATH_MAX];
  bool haveCwd = getcwd(cwd, sizeof cwd) != nullptr;
  if (!DefaultFolder.empty() && chdir(DefaultFolder.c_str()) != 0) haveCwd = false;

  TModalResult answer = Platform().MessageBox(kind, text, ErrorHelpContext);

  if (haveCwd && chdir(cwd) != 0) {
    // The folder we came from vanished while the box was up; stay where we are.
  }
  ActiveChildWindow = savedActive;
  ErrorHelpContext = 0;
  return answer;
}

void ReportIOError(int32_t code) {
  SetMessageParam(1, std::to_string(code));
  std::string text;
  switch (code) {
    case 0:
    case 101: text = "I/O error " + std::to_string(code) + ":  Disk full"; break;
    case 5: text = GetMessageText(kMsgAccessDenied); break;
    case 105: text = "I/O error 105:  " + GetMessageText(kMsgCannotWrite); break;
    case 991:
      text =
          "An error occurred while writing the plot information to the file.  Please try again.  "
          "If the problem persists, delete the plot and save the file with a different name.";
      break;
    default: text = GetMessageText(kErrUnexpectedIO); break;
  }
  ShowAlert(text, akErrorOK, true);
}

void ShowEquationError(int32_t number, int32_t fromChar, int32_t toChar, int32_t line) {
  TEquationsEditor& editor = EquationsEditor();
  editor.SetHideSelection(false);
  number = std::abs(number);
  int32_t kind = akErrorOK;
  if (number == kErrEvaluatorWarning) {
    if (!Preferences.DisplayWarnings) return;
    kind = akInfoOK;
    if (!ErrorStateLinks.failedEquationPosition ||
        !ErrorStateLinks.failedEquationPosition(fromChar, toChar, line))
      line = 0;
  }
  if (number == kErrCancelled) return;

  std::string text = (number == kErrFreeText || number == kErrEvaluatorWarning)
                         ? ErrorText
                         : GetMessageText(number);
  if (TableCurrentRun > 0) text = "Run " + std::to_string(TableCurrentRun) + ": " + text;
  if (DiagramInputLine && number != kErrFreeText) text = ErrorText + ".  " + text;

  if (number == kErrOutOfMemory) {
    if (!BatchMode) ShowAlert(text, akErrorOK, true);
    return;
  }
  if (LoadingLibrary || DistributableMode) line = 0;
  const bool selects = line > 0 && !LoadingLibrary && !DiagramInputLine;
  if (number != kErrEvaluatorWarning) ShownError = {number, text, fromChar, toChar, selects ? line : 0};
  if (selects) {
    editor.BringForward();
    editor.ShowRange(fromChar, toChar, line);
  }
  if (number == kErrConstrained) kind = akInfoOK;
  bool beep = number != kErrEvaluatorWarning;
  if (BatchMode) return;
  ShowAlert(text, kind, beep);
  if (line > 0 && !DiagramInputLine) {
    editor.BringForward();
  } else if (line == -4) {
    if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwParametric))
      frame->ShowAndFocus(cwParametric);
  }
}

void CheckUserAbort() {
  if (!AbortRequested) return;
  ErrorNumber = kErrCancelled;
  if (CurrentProgramUnit) CurrentProgramUnit->LastEquation = nullptr;
}

}  // namespace ombrel
