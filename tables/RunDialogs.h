// The Insert or Delete Table Runs dialog (TInsertRunsDlg), engine side: runs
// of a Parametric table or rows of a Lookup table inserted or deleted at the
// top, the bottom or after a given run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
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

// The Alter Parametric Table Values dialog (TAlterValuesDlg): one column of
// the chosen Parametric table cleared or filled over a run range.
class TAlterValuesDlg {
 public:
  int32_t TableKind = 1;
  int32_t StartTableNo = 0;
  int32_t HelpContext = 52;
  std::vector<std::string> TableNameBox;
  int32_t TableNameIndex = -1;
  int32_t SpinFirst = 1, SpinLast = 1;
  static constexpr int32_t kMaxFirst = 99999, kMaxLast = 999999;
  std::vector<std::string> ListBox;  // the column headers
  int32_t ListIndex = -1;
  bool ClearValues = false;
  bool SetValuesEnabled = true;
  bool ValueControlsEnabled = true;
  std::string FirstValue, IncorLast;
  int32_t LastIncBox = 1;  // 0 Last value, 1 Increment, 2 Multiplier
  // The control that gets the focus after a refused fill ("FirstValue", "IncorLast").
  std::string Focus;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void TableNameBoxChange(int32_t index);
  void ListBoxClick(int32_t index);
  void FillFirstValue();
  void ClearValuesClick();
  void SetValuesClick();
  // Apply and OK: the fill; false (beep, Focus) when a value does not convert
  // or no column is chosen.
  bool FillTable();
  TModalResult OKBtnClick();
  void CancelBtnClick();

 private:
  void FillList();
};

// The fills of the current Parametric table's column over RunRangeFirst..RunRangeLast.
void ClearColumnValues(int32_t column);
void SetColumnValues(int32_t column, Extended first, Extended second, int32_t mode);

// The Insert or Delete Lookup Table Columns dialog (TInsertColsDlg).
class TInsertColsDlg {
 public:
  enum TPosition : uint8_t { ipLeft = 0, ipRight = 1, ipAfter = 2 };
  bool InsertMode = true;
  uint8_t InsertPos = ipLeft;
  int32_t AfterNo = 2;
  int32_t NumCols = 1;
  static constexpr int32_t kMaxCols = 999;
  int32_t HelpContext = 61;
  std::string AtLeftCaption = "At left", AtRightCaption = "At right";
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = -1;
  bool AfterColEnabled = false;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void InsertButtonClick();
  void DeleteButtonClick();
  void SetPosition(uint8_t position);
  // mrOK when done or after message 416; mrNone keeps the dialog (message 417).
  TModalResult OKBtnClick();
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
