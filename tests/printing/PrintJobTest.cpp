/*
 * Runs print jobs against a recording device and a scripted preview, checking what prints, in
 * which order, the macro line recorded and the paging. Register adds a part whose Print callback
 * notes a code in printed and draws lines on PrintCanvas. In a preview, WaitEvent answers with the
 * next press from the PreviewScript. These pieces meet through globals, so SetUp must run before a
 * job and TearDown detaches the fixture's objects before they are destroyed.
 */
#include "printing/PrintJob.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "printing/PrintServices.h"
#include "support/FakePrintDevice.h"

namespace ombrel {
namespace {

using testing::FakePrintDevice;
using testing::RecordingCanvas;

// The preview as a script of button presses; it notes the page shown at each wait.
struct PreviewScript {
  // Taken from the front; once empty, each further wait answers Cancel, so a script that is too
  // short still ends.
  std::deque<int32_t> presses;
  std::vector<int32_t> shownPages;
  // Gains an entry at each wait, even one that notes no page, so it can grow longer than
  // shownPages.
  std::vector<bool> backEnabled;
  // The user zoomed the first window in; a later window zoomed by the job.
  bool zoomed = false;
  bool replayZoomed = false;
};
// The factory lambda captures nothing, so a new preview finds its script here; it must not be null
// when one is constructed.
PreviewScript* script = nullptr;

class ScriptedPreview : public TPrintPreview {
 public:
  // The flag is used up by the first window. Later ones open unzoomed, so a zoomed replay can only
  // come from ZoomBtnClick.
  ScriptedPreview() : zoomed_(script->zoomed) { script->zoomed = false; }
  TCanvas* Canvas() override { return &page_; }
  void SetSize() override {}
  void Draw() override {}
  void WaitEvent() override {
    script->backEnabled.push_back(PrintPageNumber > 1);
    // A stop already in force must neither be overwritten nor use up another press.
    if (PrintStopState > 1) return;
    script->shownPages.push_back(PrintPageNumber);
    PrintStopState = script->presses.empty() ? kPrintStopCancel : script->presses.front();
    if (!script->presses.empty()) script->presses.pop_front();
    page_ = RecordingCanvas();
    PrintLine = 1;
    AdvancePrintLines(1);
  }
  void ClearPage() override { page_ = RecordingCanvas(); }
  bool Zoomed() const override { return zoomed_; }
  void ZoomBtnClick() override { script->replayZoomed = zoomed_ = !zoomed_; }
  void SetLastPage() override {}

 private:
  RecordingCanvas page_;
  bool zoomed_;
};

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences.PrintSpacing = 2;
    device.fontHeight = 13;
    SetPrintDevice(&device);
    RegisterPrintPreview([]() -> TPrintPreview* { return new ScriptedPreview; });
    ResetPrintState();
    PrintPreviewing = false;
    PreviewTargetPage = 0;
    MacroRecording = true;
    RecordedMacroLines().clear();
    script = &preview;
  }
  void TearDown() override {
    MacroRecording = false;
    // The registered Print callbacks capture this fixture, so they must not outlive it.
    ClearPrintParts();
    SetPrintDevice(nullptr);
    RegisterPrintPreview(nullptr);
    script = nullptr;
  }
  // A part of `items` items, those in `chosen` picked; each prints `lines` lines.
  void Register(int32_t kind, int32_t items, std::vector<bool> chosen, int32_t lines = 1) {
    // Copies of the part's callback share this one vector. It needs at least `items` entries, as
    // the index is not checked.
    auto flags = std::make_shared<std::vector<bool>>(std::move(chosen));
    TPrintPart part;
    part.ItemCount = [items] { return items; };
    part.ItemChosen = [flags](int32_t i) { return (*flags)[static_cast<size_t>(i)]; };
    part.Print = [this, kind, lines](int32_t item) {
      // Kind and item share one number: item 2 of kind 4 gives 42. Items must stay below 10 to be
      // told apart.
      printed.push_back(kind * 10 + item);
      // A stop state above 1 ends a long part early instead of printing its remaining lines.
      for (int32_t i = 0; i < lines && PrintStopState <= 1; ++i) {
        PrintCanvas->TextOut(PrintLeftMargin, PrintLineHeight * PrintLine, "x");
        AdvancePrintLines(1);
      }
    };
    RegisterPrintPart(kind, part);
  }
  FakePrintDevice device;
  PreviewScript preview;
  std::vector<int32_t> printed;
};

TEST_F(PrintJobTest, RecordsTheWordsOfWhatPrinted) {
  Register(pkEquations, 1, {true});
  Register(pkSolution, 2, {true, true});
  Register(pkParametric, 3, {true, false, true});
  Register(pkResiduals, 1, {true});  // registered, but its box is not chosen
  TPrintRequest request;
  request.Chosen[pkEquations] = request.Chosen[pkSolution] = request.Chosen[pkParametric] = true;
  ASSERT_TRUE(RunPrintJob("m", request));
  // Items count from 0 but the words from 1, so parametric items 0 and 2 become PAR1 and PAR3,
  // while Sol repeats without a number.
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  Equ Sol Sol PAR1 PAR3");
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "PRINT  Equ Sol Sol PAR1 PAR3");
  EXPECT_EQ(printed, (std::vector<int32_t>{10, 20, 21, 40, 42}));
  EXPECT_EQ(PrintSelection[pkEquations], 1);
  EXPECT_EQ(PrintSelection[pkResiduals], 0);
  EXPECT_FALSE(Printing);
  EXPECT_FALSE(PrintJobActive);

  // Registering a kind again replaces its part; the old flags would have given PAR1 and PAR3.
  Register(pkParametric, 2, {false, true});
  request.Chosen[pkEquations] = request.Chosen[pkSolution] = false;
  RunPrintJob("m", request);
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  PAR2");
}

TEST_F(PrintJobTest, AbortStopsAfterThePartPrinting) {
  Register(pkEquations, 1, {true});
  Register(pkResiduals, 1, {true});
  TPrintRequest request;
  request.Chosen[pkEquations] = request.Chosen[pkResiduals] = true;
  // Turns true once the first part has printed, so the second never starts, yet the first keeps
  // its word in the macro line.
  request.Aborted = [this] { return !printed.empty(); };
  RunPrintJob("m", request);
  EXPECT_EQ(printed, (std::vector<int32_t>{10}));
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  Equ");
}

TEST_F(PrintJobTest, PageBreaksBetweenParts) {
  Register(pkEquations, 1, {true});
  Register(pkResiduals, 1, {true});
  TPrintRequest request;
  request.Chosen[pkEquations] = request.Chosen[pkResiduals] = true;
  request.PageBreaks = true;
  RunPrintJob("m", request);
  // Each part prints a single line, so the second page can come only from the break.
  EXPECT_EQ(device.pages.size(), 2u);
}

TEST_F(PrintJobTest, Titles) {
  EXPECT_EQ(PrintTitleOf(""), "(Untitled)");
  EXPECT_EQ(PrintTitleOf("/home/a/pump.kuv"), "/home/a/pump.kuv");
  // This path has 80 characters and is cut to its file name, while the short one above stays
  // whole.
  const std::string deep = "/" + std::string(70, 'd') + "/pump.kuv";
  EXPECT_EQ(PrintTitleOf(deep), "pump.kuv");
}

TEST_F(PrintJobTest, BackReplaysToThePageBefore) {
  Register(pkEquations, 1, {true}, 150);  // five pages
  TPrintRequest request;
  request.Chosen[pkEquations] = true;
  // Next, Next, Back on page 3, Back on page 2, then Cancel on page 1.
  preview.presses = {kPrintStopNext, kPrintStopNext, kPrintStopBack, kPrintStopBack, kPrintStopCancel};
  PrintPreviewing = true;
  ASSERT_TRUE(RunPrintJob("m", request));
  // Back on page 3 shows page 2 again, and Back on page 2 shows page 1, where Cancel ends the job.
  EXPECT_EQ(preview.shownPages, (std::vector<int32_t>{1, 2, 3, 2, 1}));
  EXPECT_FALSE(preview.backEnabled.front());
  EXPECT_TRUE(preview.backEnabled[1]);
  EXPECT_FALSE(PrintPreviewing);
  EXPECT_TRUE(device.pages.empty());  // a preview sends nothing to the printer

  // Zoomed when Back is pressed, the replay starts zoomed.
  preview = PreviewScript();
  // Assigning a fresh script keeps the object's address, so the global pointer still holds. Back
  // on page 2 opens a second window, which starts unzoomed until the job clicks its zoom button.
  preview.zoomed = true;
  preview.presses = {kPrintStopNext, kPrintStopBack, kPrintStopCancel};
  // Has to be set again, because the finished job above left it false.
  PrintPreviewing = true;
  RunPrintJob("m", request);
  EXPECT_EQ(preview.shownPages, (std::vector<int32_t>{1, 2, 1}));
  EXPECT_TRUE(preview.replayZoomed);
}

}  // namespace
}  // namespace ombrel
