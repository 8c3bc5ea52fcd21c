/*
 * Turns the units table into the lists of dimensions and units that a dialog shows, and into the
 * text for one chosen unit. FormActivate must succeed first, because the two click handlers index
 * the lists it fills. Item 0 of the units list is a dimension text, which UnitsBoxClick hands to
 * ConversionText to build the base unit. SelectedDimensionIndex outlives one opening, while
 * convValue is cleared whenever an opening succeeds or a list is clicked.
 */
#include "core/UnitListing.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/ShortString.h"

namespace ombrel {

TUnitListingLinks UnitListingLinks;

int32_t SelectedDimensionIndex = 0;

namespace {

// The list box's order: bytes compared without regard to case, so "$" and "%"
// come before "(" and letters after it.
bool ListOrder(const TUnitListItem& a, const TUnitListItem& b) {
  size_t n = std::min(a.text.size(), b.text.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned bytes put characters above 127 after the ASCII letters; as signed values they could
    // compare as negative and come first.
    auto x = static_cast<unsigned char>(AnsiUpCaseChar(a.text[i]));
    auto y = static_cast<unsigned char>(AnsiUpCaseChar(b.text[i]));
    if (x != y) return x < y;
  }
  // When one text begins the other, the shorter comes first. Names that differ only in case count
  // as equal, and the stable sort leaves them in table order.
  return a.text.size() < b.text.size();
}

const char* BaseUnitOfLetter(char c) {
  switch (c) {
    case 'L': return "m";
    case 'M': return "kg";
    case 'T': return "sec";
    case 'D': return "K";
    case 'A': return "radian";
    case 'C': return "coulomb";
    case 'N': return "kmol";
    case '$': return "$";
    default: return nullptr;
  }
}

}  // namespace

std::vector<std::string> FillDimensionList() {
  std::vector<std::string> list;
  const TUnitConversionRec* previous = nullptr;
  for (const TUnitConversionRec* r = UnitsTableFirst; r; r = r->next) {
    // Only neighbours are compared, so the units of a dimension must stand together in the table:
    // A, A, B lists A, B, but A, B, A lists all three.
    if (!previous || r->dimensionName != previous->dimensionName) list.push_back(r->dimensionName);
    previous = r;
  }
  return list;
}

std::vector<TUnitListItem> FillUnitList(const std::string& dimensionName) {
  std::vector<TUnitListItem> items;
  for (const TUnitConversionRec* r = UnitsTableFirst; r; r = r->next) {
    if (r->dimensionName != dimensionName) continue;
    if (items.empty()) items.push_back({DimensionText(r->exponents), nullptr});
    items.push_back({r->name, r});
  }
  std::stable_sort(items.begin(), items.end(), ListOrder);
  // "$" and "%" sort before "(", so the swap returns the dimension text to item 0: "$", "($)"
  // becomes "($)", "$".
  if (items.size() >= 2 && (items[0].text == "%" || items[0].text == "$")) std::swap(items[0], items[1]);
  return items;
}

std::string BaseUnitText(const std::string& dimensionText) {
  std::string inner = dimensionText;
  if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')')
    inner = inner.substr(1, inner.size() - 2);
  std::string text;
  for (char c : inner) {
    const char* base = BaseUnitOfLetter(c);
    if (base) text += base;
    else text += c;
  }
  return text;
}

std::string ConversionText(const std::string& unitName, const std::string& dimensionText) {
  std::string base = BaseUnitText(dimensionText);
  Extended factor = 1;
  std::string factorText;
  // ConvertUnits does nothing while ErrorNumber is set, so an older error would be taken for a
  // failure of this conversion.
  ClearError();
  ConvertUnits(unitName, base, factor, factorText);
  // A failed conversion must not read as "1 unit = 1 base", nor leave its
  // error to the next command.
  if (ErrorNumber != 0) {
    const std::string failure = GetMessageText(ErrorNumber);
    ClearError();
    return failure;
  }
  return "1 " + unitName + " = " + factorText + " " + base;
}

bool TUnitListing::FormActivate() {
  if (!UnitsTableFirst) {
    ShowAlert(GetMessageText(kMsgNoUnitsFile), akErrorOK, true);
    return false;
  }
  dimensions = FillDimensionList();
  // A table read again since the last opening may have fewer dimensions.
  if (SelectedDimensionIndex < 0 || SelectedDimensionIndex >= static_cast<int32_t>(dimensions.size()))
    SelectedDimensionIndex = 0;
  // A table with units gives at least one dimension, so index 0 is valid here.
  dimensionItemIndex = SelectedDimensionIndex;
  shownDimension = CutTo(dimensions[static_cast<size_t>(dimensionItemIndex)], kShortStringCapacity);
  units = FillUnitList(shownDimension);
  convValue.clear();
  return true;
}

void TUnitListing::DimensionBoxClick(int32_t index) {
  convValue.clear();
  if (index < 0 || index >= static_cast<int32_t>(dimensions.size())) return;
  dimensionItemIndex = index;
  // FormActivate or an earlier click has already filled units for this index.
  if (index == SelectedDimensionIndex) return;
  SelectedDimensionIndex = index;
  shownDimension = CutTo(dimensions[static_cast<size_t>(index)], kShortStringCapacity);
  units = FillUnitList(shownDimension);
}

void TUnitListing::UnitsBoxClick(int32_t index) {
  convValue.clear();
  // Item 0 is no unit, so clicking it only empties convValue.
  if (index <= 0 || index >= static_cast<int32_t>(units.size())) return;
  convValue = ConversionText(units[static_cast<size_t>(index)].text, units[0].text);
}

}  // namespace ombrel
