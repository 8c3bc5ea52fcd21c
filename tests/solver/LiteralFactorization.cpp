#include "LiteralFactorization.h"

#include <algorithm>
#include <cmath>

#include "solver/IncidenceLists.h"

namespace ombrel::testing {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

class TLiteral {
 public:
  TLiteral(TStructuralArrays& s, int32_t f, int32_t l) : s_(s), f_(f), l_(l) {
    const size_t n = At(l) + 1;
    for (auto* v : {&r_.RowStep, &r_.StepRow, &r_.ColumnStep, &r_.StepColumn, &next_, &previous_, &count_,
                    &columnCount_})
      v->assign(n, 0);
    head_.assign(n + 1, 0);
    dense_.assign(n, 0);
    marks_.assign(n, 0);
  }

  TLiteralFactorization Run();

 private:
  static constexpr int32_t kUnlisted = -1;
  TSparseEntry& E(int32_t e) { return s_.Entries[At(e)]; }
  bool Pivoted(int32_t column) const { return r_.ColumnStep[At(column)] != 0; }

  int32_t Count(int32_t row) {
    int32_t count = 0;
    for (int32_t e = s_.RowLists[At(row)]; e != 0 && count < l_; e = E(e).NextInRow)
      if (!Pivoted(E(e).Column)) ++count;
    return count;
  }
  void Insert(int32_t row, int32_t count) {
    count_[At(row)] = count;
    previous_[At(row)] = 0;
    next_[At(row)] = head_[At(count)];
    if (next_[At(row)] != 0) previous_[At(next_[At(row)])] = row;
    head_[At(count)] = row;
  }
  void Remove(int32_t row) {
    const int32_t count = count_[At(row)];
    if (count == kUnlisted) return;
    if (previous_[At(row)] != 0) {
      next_[At(previous_[At(row)])] = next_[At(row)];
    } else {
      head_[At(count)] = next_[At(row)];
    }
    if (next_[At(row)] != 0) previous_[At(next_[At(row)])] = previous_[At(row)];
    count_[At(row)] = kUnlisted;
  }
  int32_t TakeLowest() {
    for (int32_t c = 0; c <= l_; ++c) {
      if (const int32_t row = head_[At(c)]; row != 0) {
        const int32_t count = count_[At(row)];
        Remove(row);
        count_[At(row)] = count;
        return row;
      }
    }
    return 0;
  }
  int32_t ChoosePivot(int32_t row) {
    long double largest = -1;
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow)
      if (!Pivoted(E(e).Column)) largest = std::max(largest, std::fabs(E(e).Value));
    if (largest < 0) return 0;
    int32_t chosen = 0, fewest = 0;
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
      if (Pivoted(E(e).Column) || std::fabs(E(e).Value) < 0.1L * largest) continue;
      if (chosen == 0 || columnCount_[At(E(e).Column)] <= fewest) {
        chosen = e;
        fewest = columnCount_[At(E(e).Column)];
      }
    }
    return chosen;
  }
  void Eliminate(int32_t p, int32_t c, long double x) {
    for (int32_t ce = s_.ColumnLists[At(c)]; ce != 0; ce = E(ce).NextInColumn) {
      const int32_t i = E(ce).Row;
      if (r_.RowStep[At(i)] != 0) continue;
      for (int32_t e = s_.RowLists[At(i)]; e != 0; e = E(e).NextInRow) {
        dense_[At(E(e).Column)] = E(e).Value;
        marks_[At(E(e).Column)] = 1;
      }
      dense_[At(c)] /= x;
      for (int32_t pe = s_.RowLists[At(p)]; pe != 0; pe = E(pe).NextInRow) {
        const int32_t j = E(pe).Column;
        if (Pivoted(j)) continue;
        if (!marks_[At(j)]) {
          AddSparseEntry(s_, i, j, 0, nullptr);
          ++columnCount_[At(j)];
          marks_[At(j)] = 1;
          dense_[At(j)] = 0;
        }
        dense_[At(j)] -= dense_[At(c)] * E(pe).Value;
      }
      for (int32_t e = s_.RowLists[At(i)]; e != 0; e = E(e).NextInRow) {
        E(e).Value = dense_[At(E(e).Column)];
        dense_[At(E(e).Column)] = 0;
        marks_[At(E(e).Column)] = 0;
      }
    }
    for (int32_t ce = s_.ColumnLists[At(c)]; ce != 0; ce = E(ce).NextInColumn) {
      const int32_t i = E(ce).Row;
      if (r_.RowStep[At(i)] != 0 || i < f_ || i > l_) continue;
      Remove(i);
      Insert(i, Count(i));
    }
  }

  TStructuralArrays& s_;
  int32_t f_, l_;
  TLiteralFactorization r_;
  std::vector<int32_t> head_, next_, previous_, count_, columnCount_;
  std::vector<long double> dense_;
  std::vector<uint8_t> marks_;
};

TLiteralFactorization TLiteral::Run() {
  SortIncidenceLists(s_, f_, l_);
  for (int32_t p = f_; p <= l_; ++p) {
    count_[At(p)] = kUnlisted;
    for (int32_t e = s_.RowLists[At(p)]; e != 0; e = E(e).NextInRow) ++columnCount_[At(E(e).Column)];
  }
  for (int32_t p = f_; p <= l_; ++p) Insert(p, Count(p));
  for (int32_t k = f_; k <= l_; ++k) {
    int32_t row = 0, entry = 0;
    for (int32_t attempt = 0; attempt <= l_; ++attempt) {
      const int32_t taken = TakeLowest();
      if (taken == 0) break;
      row = taken;
      entry = ChoosePivot(taken);
      if (entry == 0) {
        const int32_t count = count_[At(taken)] + 3;
        count_[At(taken)] = kUnlisted;
        if (count >= f_ && count <= l_) Insert(taken, count);
        continue;
      }
      count_[At(taken)] = kUnlisted;
      if (std::fabs(E(entry).Value) > 1e-20L) break;
    }
    if (entry == 0) {
      r_.Error = f_ == l_ ? 55 : 19;
      r_.FailedStep = k;
      return r_;
    }
    r_.LastPivot = std::fabs(E(entry).Value);
    r_.RowStep[At(row)] = k;
    r_.StepRow[At(k)] = row;
    if (r_.LastPivot <= 1e-20L) {
      r_.Error = 19;
      r_.FailedStep = k;
      return r_;
    }
    r_.ColumnStep[At(E(entry).Column)] = k;
    r_.StepColumn[At(k)] = E(entry).Column;
    Eliminate(row, E(entry).Column, E(entry).Value);
  }
  for (int32_t k = f_; k <= l_; ++k) {
    const int32_t row = r_.StepRow[At(k)], column = r_.StepColumn[At(k)];
    long double reciprocal = 0;
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
      if (E(e).Column == column) {
        reciprocal = 1.0L / E(e).Value;
        E(e).Value = reciprocal;
        break;
      }
    }
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow)
      if (r_.ColumnStep[At(E(e).Column)] > k) E(e).Value *= reciprocal;
  }
  return r_;
}

}  // namespace

TLiteralFactorization LiteralFactorize(TStructuralArrays& s, int32_t first, int32_t last) {
  return TLiteral(s, first, last).Run();
}

}  // namespace ombrel::testing
