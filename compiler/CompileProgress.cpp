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
  updated_ = false;
}

void TCompiling::FormHide() {
  if (registeredView && shown_) registeredView->Hide();
  shown_ = false;
  updated_ = false;
}

void TCompiling::Update(int32_t number) {
  if (HiddenStart) return;
  const uint32_t now = Platform().TickCount();
  // Pumping and repainting for every statement cost more than the compile
  // itself on a real display; every 50 ms answers the user as well.
  if (updated_ && now - LastProgressTime < kUpdateInterval) {
    CheckUserAbort();
    return;
  }
  updated_ = true;
  LastProgressTime = now;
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
