// The error bar dialog (TErrorBarDlg), engine side: the uncertainties of one
// axis of one curve, the same for every point, relative to each coordinate,
// or read from a table column; one set for both sides of the point or an
// upper and a lower set. The Modify Plot dialog opens it and redraws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "plotsetup/PlotSetupDialog.h"

namespace ombrel {

struct TCurveRec;

class TErrorBarDlg {
 public:
  enum TKind { ukAbsolute = 1, ukRelative = 2, ukTable = 3 };
  struct TKindEntry {
    std::string Caption;
    int32_t Kind = 1;
  };
  struct TColumnEntry {
    std::string Name;
    bool IsString = false;
  };
  // One side's controls: the upper group (P...) or the lower group (M...).
  struct TSide {
    int32_t Checked = ukAbsolute;  // the radio button
    TDialogEdit AbsEdit, RelEdit;
    bool TableControlsEnabled = false;
    std::vector<TKindEntry> WhichTableBox;
    int32_t WhichTableIndex = 0;
    std::vector<std::string> TableIDBox;
    int32_t TableIDIndex = 0;
    bool TableIDVisible = false;
    std::vector<TColumnEntry> ListBox;
    int32_t ListIndex = -1;
    TSide(const std::string& prefix, std::string* focus)
        : AbsEdit(prefix + "AbsEdit", focus), RelEdit(prefix + "RelEdit", focus) {}
  };

  // Given by the caller before FormActivate.
  int32_t NPoints = 0;
  int32_t Axis = 2;  // 1 X, 2 Y
  TCurveRec* Curve = nullptr;

  std::string Caption = "Specify Error Bar Information for ";
  int32_t HelpContext = 425;
  std::string Focus;
  TSide Upper{"P", &Focus}, Lower{"M", &Focus};
  bool IdenticalCB = true;
  std::string UpperCaption = "Uncertainty Value";
  bool LowerGBVisible = false;
  int32_t Width = 274;
  // The Cancel button's left edge, 30 pixels from the right edge with its width of 75.
  int32_t CancelLeft = 274 - 30 - 75;
  TModalResult ModalResult = mrNone;

  void FormActivate();
  void AbsoluteClick(bool upper);
  void RelativeClick(bool upper);
  void TableClick(bool upper);
  void IdenticalCBClick();
  void WhichTableBoxChange(bool upper);
  void TableIDBoxChange(bool upper);
  // mrOK closes; a refused value keeps the dialog open (mrNone).
  TModalResult OKBtnClick();

  static constexpr int32_t kNarrowWidth = 274;
  static constexpr int32_t kCancelWidth = 75;

 private:
  TSide& SideOf(bool upper) { return upper ? Upper : Lower; }
  int32_t Kind(const TSide& side) const;
  void FillTableBox(TSide& side);
  void FillColumnList(TSide& side);
  void ShowTableBox(TSide& side, int32_t tableNumber, int32_t column);
  void EnableSide(TSide& side);
  void PlaceCancel();
  bool ApplySide(bool upper);
};

// Shows the dialog modally (the form installs it); unset, it is run hidden
// (FormActivate, OK).
extern std::function<TModalResult(TErrorBarDlg&)> ShowErrorBarDlg;

}  // namespace ombrel
