// The table store as the compiler's directives reach it
// (core/TableStoreLink.h), made by TableStoreService (tables/TableStore.h).
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

class TTableStoreService final : public TTableStoreLink {
 public:
  bool HasTableOfKind(int32_t kind) const override { return TableWindow(kind) != nullptr; }

  std::vector<std::string> TableNames(int32_t kind) const override {
    std::vector<std::string> names;
    TTableWindow* window = TableWindow(kind);
    if (!window) return names;
    for (int32_t k = 1; k <= window->TableCount(); ++k) names.push_back(window->TableCaption(k));
    return names;
  }

  std::string CurrentTableName(int32_t kind) const override {
    const TTableWindow* window = TableWindow(kind);
    return window ? window->Name : std::string();
  }

  std::string LookupSourceFile(int32_t index) const override {
    const TTableRec* table = LookupTable(index);
    return table ? table->LookupFileName : std::string();
  }

  Extended LookupSourceDate(int32_t index) const override {
    const TTableRec* table = LookupTable(index);
    return table ? table->LookupFileDate : 0;
  }

  bool OpenLookupFile(const std::string& path) override {
    const int32_t result = ombrel::OpenLookupFile(path);
    // A failure that was shown already ends the caller's work without another message.
    if (result != 0 && ErrorNumber == 0) ErrorNumber = kErrCancelled;
    return ErrorNumber == 0;
  }

  void DeleteLookupTable(int32_t index) override {
    TTableWindow* window = TableWindow(tkLookup);
    if (!window) return;
    window->DeleteSingleTable(index + 1);
    if (window->TableCount() == 0) DestroyTableWindow(tkLookup);
  }

  void ShowLookupTable(int32_t index) override {
    if (TTableWindow* window = TableWindow(tkLookup); window && index + 1 != window->CurrentTable)
      window->SelectTab(index);
  }

  void SaveLookupFile(const std::string& path) override { ombrel::SaveLookupFile(path); }

  void SetParametricSumRow(bool on) override {
    TTableWindow* window = TableWindow(tkParametric);
    if (!window) return;
    window->SumRows = on ? 1 : 0;
    window->GridRows = TableRows[tkParametric] + 1 + window->SumRows;
    if (on) {
      for (const auto& column : window->Columns()) window->FillSumAvg(column->Number);
    }
    window->Height -= 1;
    if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkParametric);
    window->MultipleTableRefresh();
  }

  void CloseArraysTable() override { DestroyTableWindow(tkArrays); }

 private:
  static const TTableRec* LookupTable(int32_t index) {
    const TTableWindow* window = TableWindow(tkLookup);
    return window ? window->TableNumber(index + 1) : nullptr;
  }
};

}  // namespace

TTableStoreLink& TableStoreService() {
  static TTableStoreService service;
  return service;
}

}  // namespace ombrel
