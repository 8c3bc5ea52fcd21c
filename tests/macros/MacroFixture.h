// The macro tests' fixture: the engine started as the program starts it, a
// headless main window, the log in a temporary default folder (also the
// working folder) and a fixed clock for the log's dates.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

// 2 January 2026, 03:04:05 UTC.
constexpr std::time_t kFixedTime = 1767323045;

// Counts requests to close the main window instead of acting on them, so a test can see whether
// QUIT got that far while the test program runs on.
class CountingView : public TMainFrameView {
 public:
  void RunFindDialog() override {}
  void RunReplaceDialog() override {}
  void CloseMainWindow() override { ++closes; }
  int closes = 0;
};

// The Macro window's memo as the interpreter sees it.
class FakeMacroWindow : public TMacroWindowLink {
 public:
  int32_t LineCount() const override { return static_cast<int32_t>(lines.size()); }
  std::string Line(int32_t i) const override { return lines[static_cast<size_t>(i)]; }
  // Keeps the zero-based index: a failure in the third line is recorded as 2.
  void SelectLine(int32_t i) override { selected.push_back(i); }
  std::vector<std::string> lines;
  std::vector<int32_t> selected;
};

// A test usually sets the equations with Type, runs lines with Play, then reads Log and Value. The
// interpreter's switches and links are globals, so SetUp gives them known values and TearDown puts
// them back before the next test.
class MacroTest : public StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    // kFixedTime reads as 03:04:05 in UTC alone; tzset makes the C library take up the new zone.
    setenv("TZ", "UTC", 1);
    tzset();
    char buf[4096];
    oldFolder_ = getcwd(buf, sizeof buf) ? buf : "/";
    // Macro lines name files relatively, and these must resolve inside the temporary folder.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    RegisterResultWindows(&results);
    RecordedMacroLines().clear();
    MacroRecording = MacroWindowRunning = false;
    main.AttachView(&view);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    DefaultFolder = folder.path();
    frame.exists = {cwEquations, cwSolution, cwResiduals};
    // The reset comes before the clock is set, since it would wipe it.
    MacroLinks = TMacroLinks();
    MacroLinks.clock = [] { return kFixedTime; };
    ModelFileName.clear();
  }
  void TearDown() override {
    // The registered windows belong to this fixture or to a test body that has already ended, so
    // the links to them must not outlive the test.
    MacroLinks = TMacroLinks();
    RegisterMacroWindow(nullptr);
    RegisterChildWindows(nullptr);
    RegisterResultWindows(nullptr);
    MacroRecording = MacroWindowRunning = BatchMode = false;
    MemoryEditor().SetText("");
    // The working folder belongs to the whole process and would carry over into later tests.
    if (chdir(oldFolder_.c_str()) != 0) ADD_FAILURE() << "working folder";
    unsetenv("TZ");
    tzset();
    StartedEngineTest::TearDown();
  }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // A macro file of `lines` (CR LF ends) played from the file.
  TMacroOutcome Play(const std::vector<std::string>& lines, const std::vector<std::string>* parameters = nullptr,
                     bool fromButton = false) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    Write(folder / "m.emf", text);
    return PlayMacro(folder / "m.emf", false, parameters, fromButton);
  }
  // The log's lines.
  std::vector<std::string> Log() const {
    std::ifstream in(folder / "KUVMacro.log", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SplitTextLines(all);
  }
  void Type(const std::string& text) {
    MemoryEditor().SetText(text);
    // The new text makes any earlier compilation out of date.
    CompiledCurrent = false;
    ActiveChildWindow = cwEquations;
  }
  // Looks the variable up in the main program unit, which stays the current unit afterwards. The
  // result -12345 means that the variable does not exist, so a test should not use it as a real
  // value.
  static Extended Value(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = CurrentProgramUnit ? FindVariable(name) : 0;
    return v > 0 ? MainProgramUnit()->Var(v).Value : -12345;
  }

  // Matches the file that Play writes; a macro played from elsewhere has another name in this
  // line. The date is month first.
  std::string StartLine() const { return "Starting execution of " + (folder / "m.emf") + " at: 01/02/26 03:04:05"; }
  static constexpr const char* kStopLine = "Stopping at: 01/02/26 03:04:05";

  TempFolder folder;
  FakeFrame frame;
  FakeResults results;
  CountingView view;
  TKUV_D main;

 private:
  std::string oldFolder_;
};

}  // namespace ombrel::testing
