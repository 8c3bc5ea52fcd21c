// The records of the tables: a column with its cells, the row information of a
// grid row, and one Parametric or Lookup table. The table windows keep lists of
// them (tables/TableStore.h); the model file and the lookup files store them
// (tables/TableBlock.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/ModelRecords.h"
#include "core/NumberText.h"
#include "core/TableStoreLink.h"

namespace ombrel {

// The display format of a column: kind 0 "E", 1 "F", 2 "N", 3 "A", 4 "S" (a
// string column), and the digits.
using TColumnFormat = TNumberFormat;
constexpr uint8_t kHiddenStyle = 2;

// The window kind (child-window slot) that shows each table kind.
constexpr int32_t kParametricWindow = 4;
constexpr int32_t kLookupWindow = 6;
constexpr int32_t kArraysWindow = 8;
constexpr int32_t kIntegralWindow = 10;

// A column without uncertainties carries this uncertainty index.
constexpr int32_t kNoUncertaintyIndex = -32760;
// The colour value that fills a new table's tab: the system's button face.
constexpr int32_t kButtonFaceColour = static_cast<int32_t>(0x8000000F);
// The width of a column the user has not sized.
constexpr int32_t kDefaultColumnWidth = 90;

// "Parametric Table", "Lookup Table", "Arrays Table", "Integral Table"; "?" otherwise.
std::string GetTableKindName(int32_t kind);
// The two mappings between table kinds 1..4 and window kinds 4, 6, 8, 10; 0 otherwise.
int32_t TableKindToWindowKind(int32_t kind);
int32_t WindowKindToTableKind(int32_t windowKind);

// One column of a table. Cells are numbered from 1: a table of R runs has
// columns of R + 2 cells, cell R + 1 being the Parametric sum row.
struct TColumnRec {
  int32_t Number = 0;                 // 1-based position in the table
  // Parametric and Integral: the Main variable shown; Lookup: the number; Arrays:
  // the position after sorting.
  int32_t Variable = 0;
  int32_t Width = kDefaultColumnWidth;
  int32_t PrintWidth = 0;
  std::string Header;                 // (30) name, or name, CR, "[units]"
  std::vector<Extended> Values;       // cell k at Values[k - 1]
  std::vector<uint8_t> InputFlags;    // 1: the value was entered
  TColumnFormat Format{fkAutomatic, 3};
  int32_t OldNumber = 0;
  int32_t Colour = 0;                 // background colour index 0..7
  uint8_t IsString = 0;               // cell values are StringValues indices
  int32_t WidestText = 25;
  uint8_t AlterValuesMode = 0;
  std::vector<std::vector<Extended>> PerTabValues;  // Integral table: one per run tab
  uint8_t PatternOn = 0;
  int32_t PatternKind = 0;
  int32_t PatternRows = 10;
  Extended FirstValue = 0;
  Extended SecondValue = 1.0L;
  Extended SumUncertainty = 0;
  int32_t UncertaintyIndex = kNoUncertaintyIndex;
  std::vector<Extended> UncertaintyValues;  // empty: none

  int32_t Cells() const { return static_cast<int32_t>(Values.size()); }
  bool HasCell(int32_t row) const { return row >= 1 && row <= Cells(); }
  // The cell's value; UnsetValue outside the column.
  Extended Cell(int32_t row) const { return HasCell(row) ? Values[static_cast<size_t>(row - 1)] : UnsetValue; }
  uint8_t Flag(int32_t row) const { return HasCell(row) ? InputFlags[static_cast<size_t>(row - 1)] : 0; }
};

using TColumnList = std::vector<std::unique_ptr<TColumnRec>>;

// The column numbered `number`, or nullptr.
TColumnRec* FindColumn(const TColumnList& columns, int32_t number);

// The row information of one grid row (index 0 is the header row).
struct TRowInfoRec {
  uint8_t Border = 0;    // 1 draws a line under the row
  uint8_t Second = 0;
  int16_t Colour = -1;   // -1 none, 0..7 a background colour
};

// One Parametric or Lookup table: one tab of its window.
struct TTableRec {
  int32_t Number = 0;                 // 1-based position in its kind's list
  int32_t Runs = 0;
  int32_t Columns = 0;
  int32_t GridRows = 0;               // runs + 1 + sum rows
  int32_t GridColumns = 0;            // columns + 1
  int32_t SumRows = 0;
  int32_t LeftColumn = 1;
  int32_t TopRow = 1;
  int32_t Height = 0;
  int32_t Width = 0;
  TColumnList ColumnList;
  std::string Name;                   // (255) also the tab caption
  std::string Description;            // (255)
  std::vector<TRowInfoRec> RowInfo;
  TLongRect Selection;
  int32_t EditColumn = -1;
  int32_t EditRow = -1;
  uint8_t PrintDescription = 0;
  uint8_t ShowUncertainties = 0;
  int32_t RunRangeFirst = 1;
  int32_t RunRangeLast = 1;
  double LookupFileDate = 0;
  int32_t TabColour = kButtonFaceColour;
  int16_t FirstRunVariable = 0;
  int16_t LastRunVariable = 0;
  std::string LookupFileName;         // (255) not stored in the header
  uint8_t PrintChosen = 0;            // chosen in the Print dialog; not stored
};

using TTableList = std::vector<std::unique_ptr<TTableRec>>;

// The header up to its first carriage return; "" for no column.
std::string GetColumnName(const TColumnRec* column);
// A text that begins with "[" loses its first and last characters.
std::string StripUnitBrackets(const std::string& text);
// A column of n + 1 cells, all empty; their flags 0 in the Parametric window
// (kind 4), 1 in the others. nullptr after a failed allocation, which is shown
// at once (its number stays in ErrorNumber).
std::unique_ptr<TColumnRec> NewColumn(int32_t n, int32_t windowKind);
// Every NUL character of the text deleted.
void RemoveNulCharacters(std::string& text);

}  // namespace ombrel
