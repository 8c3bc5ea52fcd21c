// Plot animation on a fake clock: the frame table, the frames shown and
// hidden, the waits, play once, loop, stop, Escape, saving frame files, and
// a save of the model while a run waits between frames.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "plots/Animation.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "analysis/AnalysisFixture.h"
#include "support/EngineTest.h"
#include "tables/TabInfoDialog.h"

namespace ombrel::testing {
namespace {

class AnimationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PlotWindow().DisposeAll();
    InstallPlotAnimationLinks();
    TPlotAnimation& a = PlotAnimation();
    a.schedule = [this](int32_t ms) { scheduled.push_back(ms); };
    a.displayPlot = [this] { shownFrames.push_back(a_().FramePosition()); };
    PlotCopyToClip = [this](int32_t mode, const std::string& file, int32_t quality) {
      written.push_back(std::to_string(mode) + " " + file + " " + std::to_string(quality));
      return true;
    };
  }
  void TearDown() override {
    PlotAnimation().EndRun();
    PlotAnimation() = TPlotAnimation{};
    PlotCopyToClip = nullptr;
    EndPlotAnimationHook = nullptr;
    PlotWindow().DisposeAll();
    EngineTest::TearDown();
  }
  static TPlotAnimation& a_() { return PlotAnimation(); }
  // A plot shown in the window: curves of the given frames, then an object and a text item of theirs.
  static TPlotRec& MakePlot(const std::vector<int16_t>& curveFrames, int16_t objectFrame = 0, int16_t textFrame = 0,
                            uint8_t mode = 1, int16_t speed = 100) {
    TPlotWindow& w = PlotWindow();
    TPlotRec& plot = *w.CreateMPRPtr();
    for (int16_t f : curveFrames) {
      auto c = std::make_unique<TCurveRec>();
      c->AnimationFrame = f;
      c->LineStyle = lsSolid;
      c->Symbol = 3;
      plot.Curves.push_back(std::move(c));
    }
    auto o = std::make_unique<TDrawObjectRec>();
    o->AnimationFrame = objectFrame;
    plot.DrawObjects.push_back(std::move(o));
    TPlotTextRec* t = w.NewText(1, "label", 0, 0, 1, 9, 0, 0, 0);
    t->AnimationFrame = textFrame;
    w.TabIndex = 0;
    w.PlotTabControlChange();
    w.Settings.AnimationMode = mode;
    w.Settings.AnimationSpeed = speed;
    return plot;
  }
  static bool CurveShown(const TPlotRec& p, size_t i) { return p.Curves[i]->LineStyle > 0 && p.Curves[i]->Symbol > 0; }
  static bool AllShown(const TPlotRec& p) {
    for (const auto& c : p.Curves)
      if (c->LineStyle <= 0 || c->Symbol <= 0) return false;
    for (const auto& o : p.DrawObjects)
      if (o->AnimationHidden) return false;
    for (const auto& t : p.TextItems)
      if (t->AnimationValue != 0) return false;
    return true;
  }
  // The wait runs out and the timer fires.
  void Wait(int32_t ms) {
    now += static_cast<uint32_t>(ms);
    a_().Tick();
  }

  std::vector<int32_t> scheduled;
  std::vector<int32_t> shownFrames;
  std::vector<std::string> written;
};

TEST_F(AnimationTest, FramesShowTheirOwnEarlierOnwardAndAlwaysShownItems) {
  // Curves of frames 0 and 2, an object of frame -3 (from 3 on), a text of frame 5.
  TPlotRec& plot = MakePlot({0, 2}, -3, 5);
  const std::vector<TAnimationFrame> frames = BuildAnimationFrames(plot);
  ASSERT_EQ(frames.size(), 4u);
  const int32_t numbers[] = {0, 2, 3, 5};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frames[i].Frame, numbers[i]);
  a_().StartAnimationBClick();
  // Frame 0: the frame-0 curve alone.
  EXPECT_TRUE(CurveShown(plot, 0));
  EXPECT_FALSE(CurveShown(plot, 1));
  EXPECT_EQ(plot.DrawObjects[0]->AnimationHidden, 1);
  EXPECT_EQ(plot.TextItems[0]->AnimationValue, -1);
  Wait(20);  // frame 2
  EXPECT_TRUE(CurveShown(plot, 1));
  EXPECT_EQ(plot.DrawObjects[0]->AnimationHidden, 1);
  Wait(20);  // frame 3: 0 and -3, no longer the frame-2 curve
  EXPECT_TRUE(CurveShown(plot, 0));
  EXPECT_FALSE(CurveShown(plot, 1));
  EXPECT_EQ(plot.DrawObjects[0]->AnimationHidden, 0);
  EXPECT_EQ(plot.TextItems[0]->AnimationValue, -1);
  Wait(20);  // frame 5: 0, -3 and 5
  EXPECT_EQ(plot.DrawObjects[0]->AnimationHidden, 0);
  EXPECT_EQ(plot.TextItems[0]->AnimationValue, 0);
  EXPECT_FALSE(CurveShown(plot, 1));
  EXPECT_EQ(shownFrames, (std::vector<int32_t>{0, 1, 2, 3}));
  // Play once: the wait after the last frame ends the run, every item shown again.
  Wait(20);
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_FALSE(PlotOutput.AnimationRunning);
  EXPECT_TRUE(AllShown(plot));
  EXPECT_EQ(a_().ButtonDown, TPlotAnimation::bStop);
}

TEST_F(AnimationTest, FrameTableOrderAndLimit) {
  TPlotRec& plot = MakePlot({10, 9, -10}, 9, 9);
  const auto frames = BuildAnimationFrames(plot);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Frame, 9);
  EXPECT_EQ(frames[1].Frame, 10);
  ASSERT_EQ(frames[1].Items.size(), 2u);  // 10 and -10; 9 is shown only in frame 9
  EXPECT_EQ(frames[1].Items[0].Index, 0u);
  EXPECT_EQ(frames[1].Items[1].Index, 2u);
  PlotWindow().DisposeAll();
  std::vector<int16_t> many;
  for (int16_t f = 250; f >= 1; --f) many.push_back(f);
  const auto limited = BuildAnimationFrames(MakePlot(many, 1, 1));
  ASSERT_EQ(limited.size(), kMaxAnimationFrames);
  EXPECT_EQ(limited.front().Frame, 1);
  EXPECT_EQ(limited.back().Frame, 200);
}

TEST_F(AnimationTest, WaitBetweenFramesBySpeed) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 5000}, {20, 1760}, {100, 20}, {0, 27410}, {-4, 27410}};
  for (const auto& [speed, ms] : cases) EXPECT_EQ(AnimationWait(speed), ms) << speed;
  MakePlot({1, 2}, 1, 1, 1, 1);
  a_().StartAnimationBClick();
  ASSERT_EQ(scheduled.back(), 5000);
  Wait(4999);  // not yet: the rest of the wait is asked for
  EXPECT_EQ(a_().FramePosition(), 0);
  EXPECT_EQ(scheduled.back(), 1);
  Wait(1);
  EXPECT_EQ(a_().FramePosition(), 1);
  // Pause: every tick starts the wait again.
  a_().PauseAnimationBClick(true);
  Wait(9000);
  EXPECT_EQ(a_().FramePosition(), 1);
  a_().PauseAnimationBClick(false);
  EXPECT_EQ(a_().ButtonDown, TPlotAnimation::bStart);
  Wait(4000);
  EXPECT_TRUE(a_().AnimationRunning);
  Wait(1000);
  EXPECT_FALSE(a_().AnimationRunning);
}

TEST_F(AnimationTest, LoopRunsUntilStopOrEscape) {
  TPlotRec& plot = MakePlot({1, 2, 3}, 1, 1, 2);
  a_().LoopBClick();  // 2 becomes 1
  EXPECT_EQ(PlotWindow().Settings.AnimationMode, 1);
  EXPECT_FALSE(a_().LoopDown);
  a_().LoopBClick();
  EXPECT_TRUE(a_().LoopDown);
  a_().StartAnimationBClick();
  for (int i = 0; i < 7; ++i) Wait(20);
  EXPECT_TRUE(a_().AnimationRunning);
  EXPECT_EQ(a_().FramePosition(), 1);  // the third pass
  // Stop: the frames left in the pass are drawn without waiting, and the run ends.
  shownFrames.clear();
  a_().StopAnimationBClick();
  EXPECT_EQ(shownFrames, (std::vector<int32_t>{2}));
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_TRUE(AllShown(plot));
  a_().StartAnimationBClick();
  Wait(20);
  a_().EscapePressed();
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_TRUE(AllShown(plot));
  // The panel's close: no animation for the plot.
  a_().StartAnimationBClick();
  a_().AnimateXClick();
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_EQ(PlotWindow().Settings.AnimationMode, 0);
  EXPECT_FALSE(PlotWindow().AnimatePanelShown);
  EXPECT_TRUE(AllShown(plot));
}

TEST_F(AnimationTest, SavingWritesOneFileForEachFrameByPosition) {
  TPlotRec& plot = MakePlot({0, 5, 9});
  a_().Animate(true, ".jpg", "/srv/models/out/plot.jpg");
  EXPECT_EQ(written, (std::vector<std::string>{"2 /srv/models/out/plot_1.jpg 99", "2 /srv/models/out/plot_2.jpg 99",
                                               "2 /srv/models/out/plot_3.jpg 99"}));
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_TRUE(AllShown(plot));
  EXPECT_TRUE(scheduled.empty());
  written.clear();
  EXPECT_TRUE(TabInfoLinks.savePicture("/srv/models/out/plot.bmp", ".bmp", true));
  EXPECT_EQ(written.front(), "1 /srv/models/out/plot_1.bmp 99");
  written.clear();
  TabInfoLinks.savePicture("/srv/models/out/plot.emf", ".emf", false);
  EXPECT_EQ(written, (std::vector<std::string>{"3 /srv/models/out/plot.emf 99"}));
  // A frame that cannot be written ends the run with every item shown.
  written.clear();
  PlotCopyToClip = [this](int32_t, const std::string& file, int32_t) {
    written.push_back(file);
    return false;
  };
  a_().Animate(true, ".jpg", "/srv/models/out/plot.jpg");
  EXPECT_EQ(written.size(), 1u);
  EXPECT_TRUE(AllShown(plot));
  EXPECT_FALSE(a_().AnimationRunning);
}

// A save while a run waits between frames: the file keeps every curve and text visible.
class AnimationSaveTest : public AnalysisTest {
 protected:
  void TearDown() override {
    PlotAnimation().EndRun();
    PlotAnimation() = TPlotAnimation{};
    EndPlotAnimationHook = nullptr;
    PlotWindow().DisposeAll();
    AnalysisTest::TearDown();
  }
};

TEST_F(AnimationSaveTest, ASaveDuringARunStoresEveryItemShown) {
  TempFolder folder;
  SetModel({"x = 1"});
  InstallPlotAnimationLinks();
  TPlotWindow& w = PlotWindow();
  w.DisposeAll();
  TPlotRec& plot = *w.CreateMPRPtr();
  for (int16_t f : {1, 2}) {
    auto c = std::make_unique<TCurveRec>();
    c->AnimationFrame = f;
    c->NPoints = 2;
    c->XValues = {0, 1};
    c->YValues = {0, 1};
    c->Symbol = 3;
    plot.Curves.push_back(std::move(c));
  }
  w.NewText(1, "label", 0, 0, 1, 9, 0, 0, 0)->AnimationFrame = 2;
  w.TabIndex = 0;
  w.PlotTabControlChange();
  w.Settings.AnimationMode = 2;
  w.Settings.AnimationSpeed = 100;
  PlotAnimation().StartAnimationBClick();
  ASSERT_LT(plot.Curves[1]->LineStyle, 0);
  ASSERT_EQ(plot.TextItems[0]->AnimationValue, -1);
  const std::string file = folder / "model.kuv";
  ASSERT_TRUE(SaveModelFile(file, false, false, true));
  EXPECT_FALSE(PlotAnimation().AnimationRunning);
  // Read back: nothing hidden.
  w.DisposeAll();
  ASSERT_TRUE(ReadModelFile(false, file));
  ASSERT_EQ(PlotList.size(), 1u);
  for (const auto& c : PlotList[0]->Curves) {
    EXPECT_EQ(c->LineStyle, lsSolid);
    EXPECT_EQ(c->Symbol, 3);
  }
  ASSERT_EQ(PlotList[0]->TextItems.size(), 1u);
  EXPECT_EQ(PlotList[0]->TextItems[0]->AnimationValue, 0);
}

TEST_F(AnimationTest, APlotDeletedDuringARunIsNotTouched) {
  MakePlot({1, 2});
  a_().StartAnimationBClick();
  PlotWindow().DeleteCurrentPlot();
  Wait(20);
  EXPECT_FALSE(a_().AnimationRunning);
  // No frames: straight to the end.
  MakePlot({});
  PlotWindow().Current()->DrawObjects.clear();
  PlotWindow().Current()->TextItems.clear();
  const size_t asked = scheduled.size();
  a_().StartAnimationBClick();
  EXPECT_FALSE(a_().AnimationRunning);
  EXPECT_EQ(scheduled.size(), asked);
}

}  // namespace
}  // namespace ombrel::testing
