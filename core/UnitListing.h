// What the Unit Conversion Information dialog lists and shows: the dimensions
// of the units table, the units of one dimension, and how much one unit is in
// SI base units. The dialog's window shows this state and forwards its clicks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/UnitConversion.h"

namespace ombrel {

// The dimension chosen last; the dialog opens on it again.
extern int32_t SelectedDimensionIndex;

struct TUnitListItem {
  std::string text;
  const TUnitConversionRec* unit = nullptr;  // none for item 0, the dimension text
};

// Each dimension once, in table order.
std::vector<std::string> FillDimensionList();
// The dimension text of the dimension followed by its units, sorted as the
// list shows them (without regard to case), with the dimension text first.
std::vector<TUnitListItem> FillUnitList(const std::string& dimensionName);
// "(M/L-T^2)" becomes "kg/m-sec^2".
std::string BaseUnitText(const std::string& dimensionText);
// "1 ft = 0.3048 m": converts with the error state cleared first; a failure
// gives the failure's message text and clears the error.
std::string ConversionText(const std::string& unitName, const std::string& dimensionText);

// The state of one opening of the dialog.
class TUnitListing {
 public:
  // False when the table is empty: message 666 was shown and the dialog ends with OK.
  bool FormActivate();
  void DimensionBoxClick(int32_t index);
  void UnitsBoxClick(int32_t index);

  std::vector<std::string> dimensions;
  int32_t dimensionItemIndex = -1;
  std::vector<TUnitListItem> units;
  std::string shownDimension;
  std::string convValue;
};

// The dialog's window, registered by it; nothing registered: nothing shows.
struct TUnitListingLinks {
  std::function<void()> run;
};
extern TUnitListingLinks UnitListingLinks;

}  // namespace ombrel
