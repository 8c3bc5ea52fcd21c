#include "compiler/CompileProgress.h"

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "platform/PlatformServices.h"

namespace ombrel {

TCompiling Compiling;

namespace {
TCompileProgressView* registeredView = nullptr;
}  // namespace

void RegisterCompileProgressView(TCompileProgressView* view) { registeredView = view; }

void TCompiling::Show() {
  // A program started hidden shows no window of its own.
  if (registeredView && !HiddenStart) {
    registeredView->Show();
    registeredView->ShowLineNumber(0);
  }
  shown_ = true;
}

void TCompiling::FormHide() {
  if (registeredView && shown_) registeredView->Hide();
  shown_ = false;
}

void TCompiling::Update(int32_t number) {
  if (HiddenStart) return;
  LastProgressTime = Platform().TickCount();
  TCompileInput input = TCompileInput::None;
  if (registeredView) {
    registeredView->ShowLineNumber(number);
    input = registeredView->TakeInput();
  }
  Platform().PumpMessages();
  if (ErrorNumber == 0 && (input == TCompileInput::AbortClick || input == TCompileInput::KeyPress))
    AbortRequested = true;
  CheckUserAbort();
}

}  // namespace ombrel
