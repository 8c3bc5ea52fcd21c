// The "Modify Automatic Plot Data" dialog (THotWirePropDlg), engine side: the
// table, columns and rows a curve follows. The Modify Plot dialog fills its
// fields, shows it and copies the choice into the curves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

struct TTableRec;

class THotWirePropDlg {
 public:
  // Set by the caller; read back after OK.
  int32_t HWTableKind = 1;
  int32_t HWTableNo = 1;  // 1-based when opened; the 0-based entry after OK
  TTableRec* HWTableRec = nullptr;
  int32_t HWFirstRow = 1, HWLastRow = 1;
  bool HWAllRows = false;
  int32_t HWXColumn = 0, HWYColumn = 0;
  std::string HWXName, HWYName;
  int32_t HWCurveCount = 1;
  int32_t HWFirstValidRow = 1;

  struct TKindEntry {
    std::string Caption;
    int32_t Kind;
  };
  std::vector<TKindEntry> WhichTableBox;
  int32_t WhichTableIndex = 0;
  bool WhichTableEnabled = true;
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = 0;
  bool TableIDVisible = false;
  std::vector<std::string> ListBoxX, ListBoxY;
  int32_t XIndex = -1, YIndex = -1;
  bool GroupsEnabled = true;
  int32_t SpinFirst = 1, SpinLast = 1;
  int32_t FirstMin = 1, FirstMax = 1, LastMin = 1, LastMax = 1;
  bool AllRowsCB = false;
  bool SpinsEnabled = true;

  void FormActivate();
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void AllRowsCBClick();
  // True: the dialog closes with OK; false: it stays open.
  bool OKBtnClick();

 private:
  int32_t Rows() const;
  void TableIDFill();
  void SetRowLimits();
  void SetXList();
  void SetYList();
  // The list entry's column identifier and whether its values are there.
  bool CheckColumn(bool x, bool ask);
  std::array<int32_t, 5> remembered_{};
  int32_t kind_ = 1;
};

// Shows the dialog modally (the form installs it); true on OK.
extern std::function<bool(THotWirePropDlg&)> ShowHotWirePropDlg;

}  // namespace ombrel
