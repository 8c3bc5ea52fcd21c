#include "tables/TableText.h"

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/StringValues.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Reads entries from a text as a stream of characters.
class TEntryReader {
 public:
  TEntryReader(const std::string& text, size_t& pos) : text_(text), pos_(pos) {}

  // The next entry; false at an unclosed quote.
  bool Next(std::string& entry) {
    entry.clear();
    bool quoted = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      lastEndedLine_ = c == '\n';
      if (c == '\r' || c == '\n') c = ' ';
      if (c == '\'') {
        quoted = !quoted;
        entry += c;
        continue;
      }
      if (!quoted) {
        if (c == '\t') return true;
        if (c == ' ' || c == ArgumentSeparator) {
          if (entry.empty()) continue;
          return true;
        }
      }
      entry += c;
    }
    lastEndedLine_ = true;
    return !quoted;
  }

  // Skips what is left of the current line; nothing when the last entry ended it.
  void SkipLine() {
    if (lastEndedLine_) {
      lastEndedLine_ = false;
      return;
    }
    while (pos_ < text_.size() && text_[pos_++] != '\n') {
    }
  }

 private:
  const std::string& text_;
  size_t& pos_;
  bool lastEndedLine_ = false;
};

}  // namespace

void ReadTable(TTableWindow& window, const std::string& text, size_t& pos, const std::string& fileName) {
  TEntryReader reader(text, pos);
  const int32_t runs = TableRows[static_cast<size_t>(window.Kind)];
  TColumnList& columns = window.Columns();
  std::string entry;
  for (int32_t row = 1; row <= runs && ErrorNumber == 0; ++row) {
    for (const auto& column : columns) {
      if (!reader.Next(entry)) {
        RaiseError(kErrMissingQuoteMark);
        return;
      }
      Extended value = UnsetValue;
      if (!entry.empty() && entry[0] == '\'') {
        if (entry.size() < 2 || entry.back() != '\'') {
          RaiseError(kErrMissingQuoteMark);
          return;
        }
        value = StoreStringValue(entry.substr(1, entry.size() - 2));
        column->Format.kind = fkString;
        column->IsString = 1;
      } else if (!entry.empty()) {
        bool ok = false;
        value = TextToNumber(entry, ok);
        if (!ok) {
          RaiseError(kErrFileRead, "in row " + std::to_string(row), fileName);
          return;
        }
      }
      if (column->HasCell(row)) column->Values[static_cast<size_t>(row - 1)] = value;
    }
    reader.SkipLine();
  }
}

size_t OffsetAfterLines(const std::string& text, size_t lines) {
  size_t pos = 0;
  for (size_t n = 0; n < lines && pos < text.size(); ++n) {
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return pos;
}

}  // namespace ombrel
