// The Unit Conversion Information dialog (TConvertInfoDlg) over TUnitListing.
#pragma once

#include "core/UnitListing.h"
#include "platform/qt/DlgForm.h"

class QLabel;
class QListWidget;

namespace ombrel {

class TConvertInfoDlg : public TDlgForm {
 public:
  explicit TConvertInfoDlg(QWidget* parent = nullptr);
  TUnitListing Listing;
  QListWidget *DimensionBox, *UnitsBox;
  QLabel* ConvValue;
  // False when there is nothing to show (message 666 was shown).
  bool FormActivate();

 private:
  void FillUnits();
};

// Options > Unit Conversion Info.
void RunConvertInfoDialog(QWidget* parent);

}  // namespace ombrel
