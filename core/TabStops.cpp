#include "core/TabStops.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/ShortString.h"
#include "platform/PlatformServices.h"

namespace ombrel {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kCentimetresPerInch = 2.54;

bool ReadNumber(const std::string& text, double& value) {
  Extended x = 0;
  if (!TryTextToExtended(Trim(text), x)) return false;
  value = static_cast<double>(x);
  return true;
}

std::string TwoDecimals(double value) { return Trim(NumberToText(TNumberFormat{fkFixed, 2}, static_cast<Extended>(value))); }

}  // namespace

void TSetTabs::List(const TTabStopTarget& target) {
  Items.clear();
  for (int32_t points : target.TabStops()) {
    double inches = points / kPointsPerInch;
    Items.push_back(TwoDecimals(Centimetres ? inches * kCentimetresPerInch : inches));
  }
}

void TSetTabs::SwitchUnit() {
  Centimetres = !Centimetres;
  for (std::string& item : Items) {
    double value = 0;
    if (!ReadNumber(item, value)) continue;
    item = TwoDecimals(Centimetres ? value * kCentimetresPerInch : value / kCentimetresPerInch);
  }
}

TSetTabs::TAdd TSetTabs::Add(const std::string& typed) {
  for (const std::string& item : Items)
    if (item == typed) return TAdd::AlreadyListed;
  double value = 0;
  if (!ReadNumber(typed, value)) {
    Platform().Beep();
    return TAdd::NotANumber;
  }
  for (size_t i = 0; i < Items.size();) {
    double listed = 0;
    if (!ReadNumber(Items[i], listed)) {
      Platform().Beep();
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (listed > value) {
      Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(i), typed);
      return TAdd::Inserted;
    }
    ++i;
  }
  Items.push_back(typed);
  return TAdd::Inserted;
}

void TSetTabs::Remove(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(Items.size())) Items.erase(Items.begin() + index);
}

void TSetTabs::Apply(TTabStopTarget& target) const {
  std::vector<int32_t> points;
  for (const std::string& item : Items) {
    double value = 0;
    if (!ReadNumber(item, value)) continue;
    const double inches = Centimetres ? value / kCentimetresPerInch : value;
    points.push_back(static_cast<int32_t>(std::lround(inches * kPointsPerInch)));
  }
  target.SetTabStops(points);
}

}  // namespace ombrel
