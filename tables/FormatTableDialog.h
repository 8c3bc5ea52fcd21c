// The Format Table Column dialog (TFormatTableDlg), engine side: the header,
// style and digits with their example, colour, width, target position and the
// column's statistics. It changes nothing in the table: the grid's format
// command applies the fields it returns.
#pragma once

#include <cstdint>
#include <string>

#include "tables/TableGrid.h"

namespace ombrel {

// The modal result of Delete.
constexpr int32_t kFormatDeleteColumn = 6;

class TFormatTableDlg {
 public:
  TFormatTableFields Fields;  // in and out, as the caller fills and reads them
  TColumnFormat OldFormat;

  std::string Caption;
  int32_t HelpContext = 171;
  bool HiddenItemOffered = false;
  bool TitleEnabled = false;
  std::string Focus;  // "Title" or "Units"
  bool DeleteVisible = true;
  bool HeaderGroupVisible = true, PositionVisible = true, StatisticsVisible = true;
  bool ColorWidthDigitsVisible = true, MemoVisible = false;
  std::string FormatCaption, StyleCaption;
  bool StyleBoxEnabled = true, StringItemEnabled = true, DigitsEnabled = true;
  std::string TitleEdit, UnitsEdit;
  std::string ColEdit;
  int32_t TargetColumn = 1;
  int32_t SpinWidth = kDefaultColumnWidth;
  std::string SumEdit, AvgEdit, StdDevEdit;

  void FormActivate();
  void ShowExample();
  void SetStatistics(int32_t kind, int32_t column);
  // The style items: kinds 0 E, 1 F, 3 A, 4 S and 2 Hidden.
  void SetStyle(uint8_t style);
  void SetDigits(int32_t digits);
  void SpinColUpClick();
  void SpinColDownClick();
  void ColEditChange(const std::string& text);
  // 1 closes with OK; 0 keeps the dialog open (Yes to message 578).
  int32_t OKBtnClick();
  int32_t DeleteBtnClick();

 private:
  int32_t LastColumn() const;
};

// Shows the dialog for the grid's format command: the fields in, the modal result out.
using TFormatTableShow = int32_t (*)(TFormatTableDlg& dialog);
int32_t RunFormatTableDialog(TFormatTableFields& fields, TFormatTableShow show);

}  // namespace ombrel
