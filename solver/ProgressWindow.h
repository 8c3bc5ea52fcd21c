// The engine side of the "Calculation Progress" window: what it shows, how often
// it is drawn, the end-of-calculation wait and its Abort button. The window
// itself implements TProgressView and registers a maker; with none registered no
// progress window exists and nothing is drawn or waited for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ombrel {

// The texts of the window's labels as Draw leaves them.
struct TProgressSnapshot {
  std::string Caption;
  std::string SubProgram;       // the current unit's name; empty with one unit
  std::string Block;            // BlockV: the block followed by three blanks
  std::string Iteration;        // LabelRight
  std::string Residual;         // residualV
  std::string Change;           // VarChangeV
  std::string Elapsed;          // seconds: "12.3 sec"
  // The integration grid: variable name and value per slot (an empty row for a
  // slot that is not shown).
  std::vector<std::pair<std::string, std::string>> IntegrationRows;
  bool ContinueShown = false;   // Continue in place of Abort, the summary shown
  std::string Summary;
  // A min/max run: the objective line, the function calls, and per
  // independent variable its name, value and best value (the genetic method
  // adds "Generation Number", the generation and the generations).
  bool MinMax = false;
  std::string Objective;
  std::string FunctionCalls;
  std::vector<std::vector<std::string>> MinMaxRows;
};

class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void Show() = 0;
  virtual void Paint(const TProgressSnapshot& snapshot) = 0;
  virtual void BringToFront() = 0;
};

using TProgressViewMaker = std::function<std::unique_ptr<TProgressView>()>;
// The window registers how it is made; an empty maker unregisters it.
void RegisterProgressView(TProgressViewMaker maker);

class TProgressDlg {
 public:
  explicit TProgressDlg(std::unique_ptr<TProgressView> view);

  void FormCreate();
  // Shows the window, which then activates.
  void Show();
  void FormActivate();
  void FormDeactivate() { broughtToFront_ = false; }
  // Refreshes the window, at most every 500 ms unless forced, and processes
  // the message queue so that Abort is seen.
  void Draw();
  // The drawing at the start of a solve of the blocks, which every run of a
  // table begins with: forced, unless the last was drawn less than
  // kBlocksStartInterval ms ago.
  void DrawAtBlocksStart();
  static constexpr uint32_t kBlocksStartInterval = 50;
  // After a plain solve: shows the summary and waits up to 10 s for Continue.
  void WaitEvent();
  void AbortClick();
  void ContinueClick() { continuePressed_ = true; }

  bool ForceDraw = false;
  bool Completed = false;
  bool IntegralMode = false;     // integration variables are being stepped
  // "Minimization of " or "Maximization of " and the objective's name while
  // an optimisation runs; empty otherwise.
  std::string MinMaxTitle;

  const TProgressSnapshot& Snapshot() const { return snapshot_; }
  TProgressView* View() const { return view_.get(); }

 private:
  void BuildSnapshot(uint32_t now);
  void BuildMinMaxRows(TProgressSnapshot& s) const;

  std::unique_ptr<TProgressView> view_;
  TProgressSnapshot snapshot_;
  uint32_t lastDrawTick_ = 0;
  uint32_t waitTick_ = 0;
  bool broughtToFront_ = false;
  bool firstLayout_ = false;
  bool continuePressed_ = false;
  bool shown_ = false;
};

// The progress window, while one exists.
extern std::unique_ptr<TProgressDlg> ProgressDlg;

// Makes the progress window when a window is registered and none exists, and
// shows it unless BatchMode or a hidden start is in force.
void CreateProgressDlg();
void ReleaseProgressDlg();
// Draw, when a progress window exists.
void ProgressDraw();

// "5 equations in 1 block ": the equations of the current unit and its blocks,
// one more when any equation was solved alone.
std::string SolveSummaryText();
// Milliseconds as tenths of a second: 12,345 ms give "12.3 sec".
std::string ElapsedTimeText(uint32_t milliseconds);

}  // namespace ombrel
