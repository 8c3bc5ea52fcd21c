// A Main program with hand-made variables and an empty diagram, drawn on the
// recording canvas (7 x 13 pixel characters).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "support/EngineTest.h"
#include "support/ModelState.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {

// The window's controls as the engine sees them, with an edit that records.
class FakeDiagramWindow : public TDiagramWindowControls {
 public:
  int32_t Number() const override { return number; }
  bool RunMode() const override { return run; }
  std::string EditText() const override { return editText; }
  bool EditVisible() const override { return editVisible; }
  // Stores the arguments in public fields, so a test can read back the last call; each call
  // overwrites the one before.
  void ShowEdit(const TRect& r, const std::string& text, bool enabled) override {
    editRect = r;
    editText = text;
    editVisible = enabled;
  }
  // Only the flag changes: editText and editRect keep their last values, so the text can still be
  // read after the edit is hidden.
  void HideEdit() override { editVisible = false; }
  // Counts calls, so a test can tell one selection from two.
  void SelectAllInEdit() override { ++selectAll; }
  void Invalidate(const TRect& r) override { invalidated.push_back(r); }
  // Hands out the same member canvas on each call, unlike Draw, which makes a new one.
  TCanvas& MeasureCanvas() override { return canvas; }

  int32_t number = 0;
  bool run = true;
  std::string editText;
  bool editVisible = false;
  TRect editRect;
  int selectAll = 0;
  std::vector<TRect> invalidated;
  RecordingCanvas canvas;
};

class DiagramTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clearing comes before the push_back below, because ProgramUnits[0] is the new unit only if
    // the list is empty at that point.
    FreeModelState();
    ResetDiagramState();
    ResultsCurrent = false;
    DiagramEmpty = false;
    DiagramLinks = {};
    UseRecordingFonts();
    ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
    ProgramUnits[0]->Name = "Main";
    // A plain pointer to a unit that ProgramUnits owns, so it is valid only while that entry
    // lives.
    CurrentProgramUnit = ProgramUnits[0].get();
  }
  void TearDown() override {
    ResetDiagramState();
    FreeModelState();
    EngineTest::TearDown();
  }
  TProgramUnitRec& main() { return *ProgramUnits[0]; }

  // Returns the count after the push, which serves as the 1-based number of the new variable: the
  // first call gives 1, the second 2. AddString passes it straight to Var.
  int32_t AddVar(const std::string& name, Extended value, Extended lower = -1e300L, Extended upper = 1e300L,
                 const std::string& units = "") {
    TVariableRec v;
    v.Name = v.UpperName = name;
    v.Value = v.Guess = value;
    v.Lower = lower;
    v.Upper = upper;
    v.Units = units;
    v.DisplayFormat = {fkAutomatic, 3};
    v.Status = 1;
    main().Variables.push_back(v);
    return main().VariableCount();
  }
  int32_t AddString(const std::string& name, const std::string& text) {
    // The text travels as a number: StoreStringValue yields an Extended that AddVar puts in both
    // Value and Guess. The lines after it replace the automatic format and mark the variable as a
    // string.
    const int32_t v = AddVar(name, StoreStringValue(text));
    main().Var(v).IsString = 1;
    main().Var(v).DisplayFormat = {fkString, 0};
    return v;
  }
  // Use the returned reference before adding another item, since growing the list can move its
  // elements.
  TDiagramTextRec& AddItem(uint8_t kind, int16_t variable, const std::string& text, int16_t left = 10,
                           int16_t top = 20) {
    TDiagramTextRec item;
    item.Kind = kind;
    item.Variable = variable;
    item.Text = text;
    item.Name = 0;
    item.Units = 0;
    item.Background = 0;
    // Only the left and top corner is given, by default 10, 20; the other two bounds hold the
    // marker for an item not measured yet.
    item.Bounds = {left, top, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(item);
    return Diagram.TextItems.back();
  }
  // Draws one item on a fresh recording canvas.
  RecordingCanvas Draw(TDiagramTextRec& item, bool run = true) {
    RecordingCanvas canvas;
    // A new state for each call, so only the run flag differs from its defaults.
    TDiagramDrawState state;
    state.RunMode = run;
    TDiagramPainter painter(canvas, Diagram.Main, state);
    painter.DrawTextItem(item);
    return canvas;
  }
  // The texts drawn, joined.
  static std::string Joined(const RecordingCanvas& c) {
    std::string s;
    for (const auto& t : c.texts) s += t.Text;
    return s;
  }
};

}  // namespace ombrel::testing
