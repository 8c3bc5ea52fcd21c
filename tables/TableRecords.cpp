#include "tables/TableRecords.h"

#include <algorithm>
#include <new>

#include "core/ErrorState.h"
#include "core/Handles.h"

namespace ombrel {

std::string GetTableKindName(int32_t kind) {
  switch (kind) {
    case tkParametric: return "Parametric Table";
    case tkLookup: return "Lookup Table";
    case tkArrays: return "Arrays Table";
    case tkIntegral: return "Integral Table";
    default: return "?";
  }
}

int32_t TableKindToWindowKind(int32_t kind) {
  switch (kind) {
    case tkParametric: return kParametricWindow;
    case tkLookup: return kLookupWindow;
    case tkArrays: return kArraysWindow;
    case tkIntegral: return kIntegralWindow;
    default: return 0;
  }
}

int32_t WindowKindToTableKind(int32_t windowKind) {
  switch (windowKind) {
    case kParametricWindow: return tkParametric;
    case kLookupWindow: return tkLookup;
    case kArraysWindow: return tkArrays;
    case kIntegralWindow: return tkIntegral;
    default: return 0;
  }
}

TColumnRec* FindColumn(const TColumnList& columns, int32_t number) {
  // Columns are numbered in list order; the walk is for lists being renumbered.
  if (number >= 1 && static_cast<size_t>(number) <= columns.size() &&
      columns[static_cast<size_t>(number - 1)]->Number == number)
    return columns[static_cast<size_t>(number - 1)].get();
  for (const auto& c : columns) {
    if (c->Number == number) return c.get();
  }
  return nullptr;
}

std::string GetColumnName(const TColumnRec* column) {
  if (!column) return std::string();
  const size_t cr = column->Header.find('\r');
  return cr == std::string::npos ? column->Header : column->Header.substr(0, cr);
}

std::string StripUnitBrackets(const std::string& text) {
  if (text.empty() || text[0] != '[') return text;
  return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2);
}

std::unique_ptr<TColumnRec> NewColumn(int32_t n, int32_t windowKind) {
  ErrorNumber = 0;
  std::unique_ptr<TColumnRec> column;
  const size_t cells = n + 1 > 0 ? static_cast<size_t>(n + 1) : 0;
  try {
    if (TakeSimulatedAllocationFailure()) throw std::bad_alloc();
    column = std::make_unique<TColumnRec>();
    column->Values.assign(cells, UnsetValue);
    column->InputFlags.assign(cells, windowKind == kParametricWindow ? 0 : 1);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return nullptr;
  }
  return column;
}

void RemoveNulCharacters(std::string& text) { std::erase(text, '\0'); }

}  // namespace ombrel
