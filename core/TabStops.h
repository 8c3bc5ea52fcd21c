// The Set Tabs dialog without its widgets: the tab stops of the current
// paragraph of a rich-text editor listed in inches or centimetres, positions
// added in order and removed, and the list written back as the paragraph's stops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// A rich-text editor whose current paragraph's tab stops the dialog edits;
// the Report and Diagram windows implement it. Stops are in points.
class TTabStopTarget {
 public:
  virtual ~TTabStopTarget() = default;
  virtual std::vector<int32_t> TabStops() const = 0;
  virtual void SetTabStops(const std::vector<int32_t>& points) = 0;
};

class TSetTabs {
 public:
  // The positions as the list shows them.
  std::vector<std::string> Items;
  bool Centimetres = false;

  std::string UnitCaption() const { return Centimetres ? "cm" : "in"; }
  void List(const TTabStopTarget& target);
  // Switches the unit and converts every item.
  void SwitchUnit();
  enum class TAdd { AlreadyListed, NotANumber, Inserted };
  // Inserts the typed text, as typed, before the first larger item; items
  // that are no numbers are dropped on the way (a beep each).
  TAdd Add(const std::string& typed);
  void Remove(int32_t index);
  // The paragraph's stops become exactly the list's positions.
  void Apply(TTabStopTarget& target) const;
};

}  // namespace ombrel
