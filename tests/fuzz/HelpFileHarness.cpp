#include "fuzz/HelpFileHarness.h"

#include <cstdio>
#include <string>

#include "core/ErrorState.h"
#include "fuzz/FuzzFiles.h"
#include "core/ProgramState.h"
#include "evaluator/HelpWindow.h"
#include "platform/PlatformServices.h"

namespace ombrel::fuzz {

namespace {

const std::string& WorkFolder() {
  static const std::string folder = MakeFuzzFolder("ombrel-help-fuzz");
  return folder;
}

}  // namespace

void RunHelpRequestFromBytes(const uint8_t* data, size_t size) {
  if (size < 2) return;
  // Nothing leaves the process: the headless services record what would have.
  THeadlessPlatform headless;
  headless.allowOutsidePrograms = false;
  TPlatformServices& before = Platform();
  InstallPlatform(&headless);
  BatchMode = true;
  const int kind = data[0] % 5;
  static const char* const kSubjects[] = {"MYFUNC", "F", "", "PUMP", "A{$B", "X}", " ", "\xC9T\xC9"};
  THelpWindow w;
  w.SubjectName = kSubjects[data[1] % 8];
  w.SearchText = "MYFUNC(";
  w.ListingMode = kind == 0;
  w.HasSections = kind == 1 || kind == 2;
  w.JoinLines = kind != 2;
  const std::string body = WorkFolder() + (kind == 0 ? "/f.lib" : "/f.txt");
  if (kind == 4) {
    WriteFuzzBytes(WorkFolder() + "/f.CTX", data + 2, size - 2);
    const uint8_t hlp[] = {'?', '_', 3, 0};
    w.HelpFileName = WorkFolder() + "/f.HLP";
    WriteFuzzBytes(w.HelpFileName, hlp, sizeof hlp);
  } else {
    w.HelpFileName = body;
    WriteFuzzBytes(body, data + 2, size - 2);
  }
  w.SetupWindow();
  // What the window shows lies inside the text it was given.
  if (w.SelStart < 0 || w.SelLength < 0 || static_cast<size_t>(w.SelStart) + static_cast<size_t>(w.SelLength) > w.Text.size() ||
      w.Text.size() > static_cast<size_t>(kHelpBufferSize) * 2)
    __builtin_trap();
  ClearError();
  BatchMode = false;
  InstallPlatform(&before);
}

}  // namespace ombrel::fuzz
