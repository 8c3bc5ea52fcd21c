#include "tables/UncertColumnWidths.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "tables/TableStore.h"

namespace ombrel {

TTextWidth TableCellTextWidth;

void SetUncertColWidths(TTableWindow& window, const TTextWidth& textWidth) {
  if (window.ShowUncert == 0) return;
  const int32_t rows = TableRows[static_cast<size_t>(window.Kind)] + window.SumRows;
  for (auto& column : window.Columns()) {
    if (textWidth) {
      for (int32_t row = 1; row <= rows; ++row) {
        std::string text;
        uint8_t flag = 0;
        const int32_t saved = ErrorNumber;
        window.GetMyCell(kShownTable, row, column->Number, text, flag, wcEither);
        ErrorNumber = saved;
        column->WidestText = std::max(column->WidestText, textWidth(text));
      }
    }
    if (column->Width < column->WidestText) column->Width = column->WidestText + 20;
  }
}

}  // namespace ombrel
