// The "Alignment" dialog (TAllignDlg), engine side: how the selected items of
// a plot or diagram are to be lined up across and down. "Space Equally" needs
// three items at least.
//
// Entry point: AskAlignment(numSelected, horz, vert) shows the dialog modally
// (the form installs ShowAllignDlg) and is true after OK, with the two choices
// (0 no change, 1 left sides or tops, 2 right sides or bottoms, 3 centres,
// 4 space equally). Without a form nothing is shown and it is false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/PlatformServices.h"

namespace ombrel {

// The choices of the last Alignment dialog (the Tag of each group's selected button).
extern int32_t HorzAlignChoice, VertAlignChoice;

class TAllignDlg {
 public:
  int32_t NumSelected = 0;  // set by the caller
  std::string Caption = "Alignment";
  int32_t HelpContext = 240;
  // The selected radio button of each group (its Tag).
  int32_t Horz = 0, Vert = 0;
  bool SpaceHEqualEnabled = true, SpaceVEqualEnabled = true;
  TModalResult ModalResult = mrNone;

  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick() { ModalResult = mrCancel; }
};

extern std::function<TModalResult(TAllignDlg&)> ShowAllignDlg;

bool AskAlignment(int32_t numSelected, int32_t& horz, int32_t& vert);

}  // namespace ombrel
