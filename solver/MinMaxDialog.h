// The "Find Minimum or Maximum" dialog (TMinMaxDlg), engine side: the
// objective, the independent variables, minimise or maximise, the method and
// its controls, the log file and, for Min/Max Table, the run range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

// The dialog is open (FormCreate to FormDestroy).
extern bool MinMaxDialogOpen;

class TMinMaxDlg {
 public:
  struct TItem {
    int16_t Variable;
    std::string Text;
  };

  bool TableMode = false;
  int32_t HelpContext = 46;
  std::string Caption = "Find Minimum or Maximum";
  bool TableGroupVisible = false;
  std::string TableIDText;
  int32_t SpinFirst = 1, SpinLast = 1;
  bool Update = false;

  bool Maximize = false;
  int32_t Method = 2;  // the checked radio button, 1..3
  std::string Algorithm1Text, Algorithm2Text, Algorithm3Text;
  bool Algorithm3Visible = false;
  bool TrackBarsVisible = false;
  int32_t IndividualsTB = 4, GenerationsTB = 3;
  std::string MaxItV = "200", TolV = "1.000E-04";
  std::string MaxItLabel = "Max. function calls", RelConvLabel = "Rel. conv. tolerance";
  std::string SelectText, Label2Text = "independent variables";
  bool StoponErrorCB = false;
  int32_t LogState = 0;
  std::string LogCaption = "Log results to:", LogFileNameEdit;
  bool ShowArrays1 = true, ShowArrays2 = true;

  // The lists as shown, with the selection.
  std::vector<TItem> List1, List2;
  int32_t List1Index = -1;
  std::vector<bool> List2Selected;
  // The control that gets the focus after a refused entry ("MaxItV", "TolV").
  std::string Focus;

  // The Variable Information dialog for the chosen independent variables;
  // with nothing set their bounds stand as they are.
  std::function<void()> openVariableInformation;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  // The candidates: unknowns not fixed by their own square block, by name.
  const std::vector<int16_t>& Candidates() const { return candidates_; }
  void ListBox1Click(int32_t index);
  void ListBox2Click(int32_t index);
  void Algorithm1Click();
  void Algorithm3Click();
  void LogFileCBClick(int32_t state);
  void ShowArrays1CBClick(bool checked);
  void ShowArrays2CBClick(bool checked);
  void BoundsBClick();
  // mrOK: MinMaxMode accepted; mrNone: the dialog stays open; mrCancel: closed
  // without an optimisation (also after No to the bounds question).
  TModalResult OKBtnClick();
  void CancelBtnClick();

 private:
  void BuildCandidates();
  void FillList(std::vector<TItem>& list, bool showArrays) const;
  void StoreSelection();
  bool CheckBounds();
  std::vector<int16_t> candidates_;
};

}  // namespace ombrel
