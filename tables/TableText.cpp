#include "tables/TableText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

bool ParseModelCellLine(const std::string& line, uint8_t& flag, Extended& value) {
  size_t a = line.find_first_not_of(" \t");
  if (a == std::string::npos) return false;
  size_t b = line.find_first_of(" \t", a);
  if (b == std::string::npos) return false;
  int64_t n = 0;
  bool ok = false;
  TextToInteger(line.substr(a, b - a), n, ok);
  if (!ok) return false;
  a = line.find_first_not_of(" \t", b);
  if (a == std::string::npos) return false;
  b = line.find_first_of(" \t", a);
  value = TextToNumber(line.substr(a, b == std::string::npos ? std::string::npos : b - a), ok);
  if (!ok) return false;
  flag = n != 0 ? 1 : 0;
  return true;
}

void ReadTable(TTableWindow& window, const std::string& text, size_t& pos, bool modelForm,
               const std::string& fileName) {
  if (!modelForm) {
    ReadTable(window, text, pos, fileName);
    return;
  }
  const int32_t runs = TableRows[static_cast<size_t>(window.Kind)];
  TColumnList& columns = window.Columns();
  std::string line;
  for (int32_t row = 1; row <= runs; ++row) {
    for (const auto& column : columns) {
      uint8_t flag = 0;
      Extended value = UnsetValue;
      if (!NextTextLine(text, pos, line) || !ParseModelCellLine(line, flag, value)) {
        RaiseError(kErrLookupRead);
        return;
      }
      if (value > 9.98E98L && value < 1E99L) value = UnsetValue;
      if (!column->HasCell(row)) continue;
      column->Values[static_cast<size_t>(row - 1)] = value;
      column->InputFlags[static_cast<size_t>(row - 1)] = window.Kind == tkLookup ? 0 : flag;
    }
  }
}

namespace {

std::string ScientificText(Extended x, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*LE", digits - 1, x);
  return text;
}

// The fewest significant digits that read back as `x`: 21 hold every 64-bit
// mantissa, and a text that reads back keeps doing so with more digits, so
// the count is found by halving.
std::string SearchShortest(Extended x) {
  int low = 1, high = 21;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (std::strtold(ScientificText(x, mid).c_str(), nullptr) == x) high = mid;
    else low = mid + 1;
  }
  return ScientificText(x, low);
}

// The markers stand in thousands of cells and bounds, and their exponents
// make them slow to print: they are worked out once.
std::string ShortestExactText(Extended x) {
  static const std::string unset = SearchShortest(UnsetValue);
  static const std::string infinity = SearchShortest(InfinityValue);
  static const std::string minusInfinity = SearchShortest(-InfinityValue);
  if (x == UnsetValue) return unset;
  if (x == InfinityValue) return infinity;
  if (x == -InfinityValue) return minusInfinity;
  return SearchShortest(x);
}

}  // namespace

std::string ExactValueField(Extended x) {
  std::string s;
  if (std::isnan(x)) x = UnsetValue;
  if (std::isinf(x)) {
    s = x < 0 ? "-INF" : "INF";
  } else {
    s = ShortestExactText(x);
  }
  if (s.size() < 20) s.insert(0, 20 - s.size(), ' ');
  return s;
}

std::string WriteTable(TTableWindow& window, bool modelForm, const std::vector<int16_t>* newNumbers) {
  const int32_t kind = window.Kind;
  const int32_t runs = std::max(TableRows[static_cast<size_t>(kind)], 0);
  TColumnList& columns = window.Columns();
  std::string out = std::to_string(runs) + " " + std::to_string(columns.size()) + "\r\n";
  if (modelForm) {
    for (const auto& column : columns) {
      if (kind == tkParametric) {
        int32_t v = column->Variable;
        if (newNumbers && v >= 1 && static_cast<size_t>(v) < newNumbers->size()) v = (*newNumbers)[static_cast<size_t>(v)];
        out += std::to_string(v) + "\r\n";
      } else if (kind == tkLookup) {
        std::string header = column->Header;
        if (const size_t cr = header.find('\r'); cr != std::string::npos) header.erase(cr, 1);
        out += header + "\r\n" + std::to_string(column->Format.kind) + "\r\n" +
               std::to_string(column->Format.digits) + "\r\n";
      }
    }
  }
  for (int32_t row = 1; row <= runs; ++row) {
    for (const auto& column : columns) {
      if (modelForm) {
        const int flag = kind == tkLookup ? 0 : column->Flag(row);
        out += std::to_string(flag) + " " + ExactValueField(column->Cell(row)) + "\r\n";
      } else {
        out += ScientificField(column->Cell(row), 12) + " ";
      }
    }
    if (!modelForm) out += "\r\n";
  }
  return out;
}

bool NextTextLine(const std::string& text, size_t& pos, std::string& line) {
  if (pos >= text.size()) return false;
  const size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string::npos) {
    line.assign(text, pos, std::string::npos);
    pos = text.size();
    return true;
  }
  line.assign(text, pos, end - pos);
  pos = end + 1;
  if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return true;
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
