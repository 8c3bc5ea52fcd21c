// The Insert or Delete Table Runs dialog (TInsertRunsDlg), engine side: runs
// of a Parametric table or rows of a Lookup table inserted or deleted at the
// top, the bottom or after a given run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

class TInsertRunsDlg {
 public:
  enum TPosition : uint8_t { ipTop = 0, ipBottom = 1, ipAfter = 2 };

  int32_t TableKind = 1;  // set by the caller
  bool InsertMode = true;
  uint8_t InsertPos = ipTop;
  int32_t AfterNo = 1;
  int32_t NumRows = 1;
  static constexpr int32_t kMaxRows = 8999;

  std::string Caption, InsertCaption, DeleteCaption, AfterCaption, NumberCaption;
  std::string AtTopCaption = "At top", AtBottomCaption = "At bottom";
  int32_t HelpContext = 54;
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = -1;
  bool AfterRowEnabled = false;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void InsertButtonClick();
  void DeleteButtonClick();
  void SetPosition(uint8_t position);
  void TableIDBoxChange(int32_t index);
  // mrOK once the runs changed or the table went after message 416.
  TModalResult OKBtnClick();
  void CancelBtnClick();
};

// " Parametric ", " Lookup ", " Arrays " or " Integral ".
std::string TableKindWord(int32_t kind);

// The Delete Tables dialog (TDeleteTableDlg): the chosen tables of one kind
// deleted; the window goes with the last of them.
class TDeleteTableDlg {
 public:
  int32_t TableKind = 1;  // set by the caller
  std::string Caption;
  int32_t HelpContext = 56;
  struct TLine {
    std::string Text;  // "2. Table 2"
    bool Selected = false;
  };
  std::vector<TLine> TableListBox;
  bool DeleteEnabled = false;

  // mrCancel when the kind has no tables (the dialog closes at once).
  TModalResult FormActivate();
  void TableListBoxClick();
  TModalResult DeleteClick();
};

}  // namespace ombrel
