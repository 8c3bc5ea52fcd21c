#include "plots/AlignDialog.h"

namespace ombrel {

int32_t HorzAlignChoice = 0, VertAlignChoice = 0;
std::function<TModalResult(TAllignDlg&)> ShowAllignDlg;

void TAllignDlg::FormActivate() {
  HorzAlignChoice = VertAlignChoice = 0;
  Horz = Vert = 0;
  SpaceHEqualEnabled = SpaceVEqualEnabled = NumSelected > 2;
}

void TAllignDlg::OKBtnClick() {
  // A disabled button cannot be the chosen one.
  auto take = [](int32_t tag, bool spaceEnabled) { return tag < 0 || tag > 4 || (tag == 4 && !spaceEnabled) ? 0 : tag; };
  HorzAlignChoice = take(Horz, SpaceHEqualEnabled);
  VertAlignChoice = take(Vert, SpaceVEqualEnabled);
  ModalResult = mrOK;
}

bool AskAlignment(int32_t numSelected, int32_t& horz, int32_t& vert) {
  horz = vert = 0;
  if (!ShowAllignDlg) return false;
  TAllignDlg dialog;
  dialog.NumSelected = numSelected;
  if (ShowAllignDlg(dialog) != mrOK) return false;
  horz = HorzAlignChoice;
  vert = VertAlignChoice;
  return true;
}

}  // namespace ombrel
