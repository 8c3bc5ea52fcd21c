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

}  // namespace ombrel
