// The small dialogs of the table window: Sort and Paste Special into Lookup Table.
#pragma once

#include <cstdint>
#include <string>

#include "tables/TableEditing.h"

class QWidget;

namespace ombrel {

// Modal; true on OK with the fields as the user left them.
bool RunSortDialog(QWidget* parent, const std::string& caption, TSortFields& fields);
// Modal; true on OK with the option (0..2) and the start column.
bool RunLookupPasteDialog(QWidget* parent, int32_t& option, int32_t& startColumn);

}  // namespace ombrel
