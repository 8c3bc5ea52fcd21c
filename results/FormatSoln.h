// The Format Selected Variables dialog's engine: what it shows when it opens
// on a variable (or a routine's local), which of its controls are enabled, and
// Apply, which writes the edited format, colours, highlight, complex style,
// units and key-variable state to that variable and passes what the user
// changed on to every other selected variable, recording the values it
// replaces for the Solution window's Undo.
#pragma once

#include <cstdint>
#include <string>

#include "core/ModelRecords.h"
#include "core/NumberText.h"

namespace ombrel {

class TSolutionWindow;
struct TLocalVariableRec;

class TFormatSolnState {
 public:
  // Set by the caller before the dialog opens.
  int32_t VariableNo = 0;
  int32_t RoutineNo = 0;
  TLocalVariableRec* LocalVariable = nullptr;
  bool CompactFormat = false;
  std::string FormatDlgCaption;

  // What the dialog edits.
  std::string Caption = "Format Selected Variables";
  TNumberFormat EditFormat;
  int32_t EditForeColor = 0, EditBackColor = 0, EditHighlight = 1, EditComplexStyle = 0;
  TVariableRec ActivationCopy;
  std::string Units;
  bool KeyVariableChecked = false;
  bool KeyVariableVisible = true;  // the check box is shown
  bool KeyPartShown = false;       // the description memo is shown
  std::string Note;                // the description, lines separated by CR LF
  bool ComplexStyleVisible = true;

  // Enabled controls (ShowExample).
  bool FormatEnabled = true, DigitsEnabled = true, ComplexEnabled = true;

  // `solution` tells which tab is current (nullptr: none).
  void FormActivate(const TSolutionWindow* solution);
  void ShowExample();
  // Writes the edits; the undo entries go into solution's FormatUndoList.
  void Apply(TSolutionWindow* solution);

  static std::string FormatKindName(int32_t kind);
  static std::string HighlightName(int32_t highlight);
  static std::string ComplexStyleName(int32_t style);

 private:
  void RecordFormatUndo(TSolutionWindow* solution);
};

}  // namespace ombrel
