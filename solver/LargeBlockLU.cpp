#include "solver/LargeBlockLU.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <klu.h>
}

#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverMemory.h"
#include "solver/SparseLU.h"

namespace ombrel {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// One block's analysis: its pattern in matched column order (column i of the
// matrix handed to KLU is the block's column matched[i], whose entry in row i
// is the largest of that column where the matching could give it), KLU's
// symbolic analysis of it and the last factorisation.
struct TBlockFactors {
  const TProgramUnitRec* unit = nullptr;
  int32_t first = 0, last = 0;
  std::vector<int32_t> Cp, Ci;
  std::vector<int32_t> matched;   // by local row: the local column on its diagonal
  std::vector<int32_t> placeOf;   // by local column: the row it is matched to
  // Each entry the last gather in matched order met, in the order of the row
  // lists, and its place among the values handed to KLU (or kOutside, or with
  // kSummed where it adds to the entry before it); where each row's end.
  // While the lists stay as they were, the values are gathered by this alone.
  struct TGathered {
    int32_t entry, column, slot;
  };
  std::vector<TGathered> gathered;
  std::vector<int32_t> rowEnds;
  bool gatheredValid = false;
  klu_symbolic* symbolic = nullptr;
  klu_numeric* numeric = nullptr;
};

struct TLargeBlockState {
  klu_common common{};
  bool started = false;
  std::vector<std::unique_ptr<TBlockFactors>> blocks;
  // Work areas of the factorisation in hand.
  std::vector<int32_t> Cp, Ci, lastRow, lastSlot;
  std::vector<double> Cx, b;
  std::vector<int32_t> Lp, Li;
  std::vector<double> Lx;
  std::vector<int32_t> stamp, stackColumn, stackRow, stackNext;
  TLargeBlockCounts counts;

  // At the program's end, whatever the last reset left.
  ~TLargeBlockState() {
    for (auto& b : blocks) {
      if (b->numeric) klu_free_numeric(&b->numeric, &common);
      if (b->symbolic) klu_free_symbolic(&b->symbolic, &common);
    }
  }
};

TLargeBlockState state;

klu_common& Common() {
  if (!state.started) {
    klu_defaults(&state.common);
    // The matching has put the large entries on the diagonal already; the
    // blocking has split the system, so BTF would find one block anyway.
    state.common.btf = 0;
    state.started = true;
  }
  return state.common;
}

void FreeFactors(TBlockFactors& f) {
  if (f.numeric) klu_free_numeric(&f.numeric, &Common());
  if (f.symbolic) klu_free_symbolic(&f.symbolic, &Common());
}

constexpr int32_t kOutside = -1;
constexpr int32_t kSummed = 1 << 30;

// The block's entries in compressed columns, column c of the block going to
// column place[c] (all local), rows ascending; an entry of a column outside
// the block is left out and two entries of one row and column are summed.
// False when a value is not finite as a double. With `record`, what it met
// and where each value went, for RegatherValues.
bool GatherColumns(const TStructuralArrays& s, int32_t f, int32_t n, const std::vector<int32_t>* place,
                   TBlockFactors* record = nullptr) {
  auto newColumn = [&](int32_t column) { return place ? (*place)[At(column - f)] : column - f; };
  state.Cp.assign(At(n) + 1, 0);
  state.lastRow.assign(At(n), -1);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t e = s.RowLists[At(f + i)]; e != 0; e = s.Entries[At(e)].NextInRow) {
      const int32_t c = s.Entries[At(e)].Column;
      if (c < f || c >= f + n) continue;
      const int32_t k = newColumn(c);
      if (state.lastRow[At(k)] == i) continue;
      state.lastRow[At(k)] = i;
      ++state.Cp[At(k) + 1];
    }
  }
  for (int32_t k = 0; k < n; ++k) state.Cp[At(k) + 1] += state.Cp[At(k)];
  const size_t nz = At(state.Cp[At(n)]);
  state.Ci.resize(nz);
  state.Cx.resize(nz);
  state.lastRow.assign(At(n), -1);
  state.lastSlot.assign(state.Cp.begin(), state.Cp.end() - 1);
  if (record) {
    record->gatheredValid = false;
    record->gathered.clear();
    record->rowEnds.resize(At(n));
  }
  const auto met = [&](int32_t e, int32_t column, int32_t slot) {
    if (record) record->gathered.push_back({e, column, slot});
  };
  bool finite = true;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t e = s.RowLists[At(f + i)]; e != 0; e = s.Entries[At(e)].NextInRow) {
      const TSparseEntry& entry = s.Entries[At(e)];
      if (entry.Column < f || entry.Column >= f + n) {
        met(e, entry.Column, kOutside);
        continue;
      }
      const int32_t k = newColumn(entry.Column);
      const double value = static_cast<double>(entry.Value);
      finite = finite && std::isfinite(value);
      if (state.lastRow[At(k)] == i) {
        state.Cx[At(state.lastSlot[At(k)] - 1)] += value;
        met(e, entry.Column, (state.lastSlot[At(k)] - 1) | kSummed);
        continue;
      }
      state.lastRow[At(k)] = i;
      state.Ci[At(state.lastSlot[At(k)])] = i;
      state.Cx[At(state.lastSlot[At(k)])] = value;
      met(e, entry.Column, state.lastSlot[At(k)]);
      ++state.lastSlot[At(k)];
    }
    if (record) record->rowEnds[At(i)] = static_cast<int32_t>(record->gathered.size());
  }
  return finite;
}

// The values of the block's entries into Cx, each where the last recording
// gather put it, in its order: one walk over the lists, which also checks
// that they hold the entries they held then. False at the first entry that
// is not where it was: the values are to be gathered afresh.
bool RegatherValues(const TStructuralArrays& s, int32_t f, int32_t n, const TBlockFactors& b, bool& finite) {
  if (!b.gatheredValid || b.rowEnds.size() != At(n)) return false;
  state.Cx.resize(At(b.Cp[At(n)]));
  double* const cx = state.Cx.data();
  const TBlockFactors::TGathered* const gathered = b.gathered.data();
  const size_t count = b.gathered.size();
  size_t k = 0;
  finite = true;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t e = s.RowLists[At(f + i)]; e != 0; e = s.Entries[At(e)].NextInRow) {
      const TSparseEntry& entry = s.Entries[At(e)];
      if (k == count || gathered[k].entry != e || gathered[k].column != entry.Column) return false;
      const int32_t slot = gathered[k++].slot;
      if (slot == kOutside) continue;
      const double value = static_cast<double>(entry.Value);
      finite = finite && std::isfinite(value);
      if (slot & kSummed) {
        cx[At(slot & ~kSummed)] += value;
      } else {
        cx[At(slot)] = value;
      }
    }
    if (k != At(b.rowEnds[At(i)])) return false;
  }
  return true;
}

// A perfect matching of rows to columns in the compressed columns just
// gathered (in block order) that gives each column its largest entry where it
// can: first every column takes the row of its largest magnitude when that
// row is free, then the columns left get a row by augmenting paths, each
// preferring a free row of larger magnitude. False when the block is
// structurally singular.
bool MatchColumns(int32_t n, TBlockFactors& f) {
  const std::vector<int32_t>& Cp = state.Cp;
  const std::vector<int32_t>& Ci = state.Ci;
  const std::vector<double>& Cx = state.Cx;
  std::vector<int32_t>& rowColumn = f.matched;  // by row: its column, -1 free
  std::vector<int32_t>& columnRow = f.placeOf;  // by column: its row, -1 none
  rowColumn.assign(At(n), -1);
  columnRow.assign(At(n), -1);
  for (int32_t c = 0; c < n; ++c) {
    int32_t best = -1;
    for (int32_t p = Cp[At(c)]; p < Cp[At(c) + 1]; ++p) {
      if (best < 0 || std::fabs(Cx[At(p)]) > std::fabs(Cx[At(best)])) best = p;
    }
    if (best >= 0 && Cx[At(best)] != 0 && rowColumn[At(Ci[At(best)])] < 0) {
      rowColumn[At(Ci[At(best)])] = c;
      columnRow[At(c)] = Ci[At(best)];
    }
  }
  state.stamp.assign(At(n), 0);
  state.stackColumn.resize(At(n));
  state.stackRow.resize(At(n));
  state.stackNext.resize(At(n));
  int32_t search = 0;
  for (int32_t start = 0; start < n; ++start) {
    if (columnRow[At(start)] >= 0) continue;
    ++search;
    // A depth-first search from the column; stackRow[d] is the row through
    // which level d was reached, to be handed to level d - 1's column.
    int32_t depth = 0;
    state.stackColumn[0] = start;
    state.stackNext[0] = -1;
    int32_t freeRow = -1;
    while (depth >= 0 && freeRow < 0) {
      const int32_t c = state.stackColumn[At(depth)];
      if (state.stackNext[At(depth)] < 0) {
        // First visit: a free row of the largest magnitude ends the search.
        for (int32_t p = Cp[At(c)]; p < Cp[At(c) + 1]; ++p) {
          const int32_t r = Ci[At(p)];
          if (rowColumn[At(r)] < 0 && (freeRow < 0 || std::fabs(Cx[At(p)]) > std::fabs(Cx[At(freeRow)])))
            freeRow = p;
        }
        if (freeRow >= 0) break;
        state.stackNext[At(depth)] = Cp[At(c)];
      }
      bool deeper = false;
      while (state.stackNext[At(depth)] < Cp[At(c) + 1]) {
        const int32_t r = Ci[At(state.stackNext[At(depth)]++)];
        if (state.stamp[At(r)] == search) continue;
        state.stamp[At(r)] = search;
        ++depth;
        state.stackColumn[At(depth)] = rowColumn[At(r)];
        state.stackRow[At(depth)] = r;
        state.stackNext[At(depth)] = -1;
        deeper = true;
        break;
      }
      if (!deeper) --depth;
    }
    if (freeRow < 0) return false;
    // Each column on the path takes the row that led to the next.
    int32_t row = Ci[At(freeRow)];
    for (int32_t d = depth; d >= 0; --d) {
      const int32_t c = state.stackColumn[At(d)];
      rowColumn[At(row)] = c;
      columnRow[At(c)] = row;
      row = state.stackRow[At(d)];
    }
  }
  return true;
}

TBlockFactors* FindBlock(const TProgramUnitRec& unit, int32_t first, int32_t last) {
  for (auto& b : state.blocks) {
    if (b->unit == &unit && b->first == first && b->last == last) return b.get();
  }
  return nullptr;
}

// KLU's statuses: out of memory is error 75, anything else not usable.
bool OutOfMemory(int status) { return status == KLU_OUT_OF_MEMORY || status == KLU_TOO_LARGE; }

// Every multiplier within KLU's tolerance: a refactorisation with the old
// pivot order whose pivot fell below it is done afresh.
bool PivotsWithinTolerance(TBlockFactors& f, int32_t n) {
  const int32_t lnz = f.numeric->lnz;
  if (!GrowReported([&] {
        state.Lp.resize(At(n) + 1);
        state.Li.resize(At(lnz));
        state.Lx.resize(At(lnz));
      }))
    return false;
  if (!klu_extract(f.numeric, f.symbolic, state.Lp.data(), state.Li.data(), state.Lx.data(),
                   // U, the off-diagonal part, P, Q, the scale and the blocks: not wanted.
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, &Common()))
    return false;
  const double most = 1.0 / Common().tol;
  return std::all_of(state.Lx.begin(), state.Lx.end(), [&](double v) { return std::fabs(v) <= most; });
}

// The magnitude of each pivot as the unscaled matrix has it; the last one's.
bool PivotsAboveTiny(const TBlockFactors& f, int32_t n, Extended& lastPivot) {
  const double* diagonal = static_cast<const double*>(f.numeric->Udiag);
  const double* scale = f.numeric->Rs;
  for (int32_t k = 0; k < n; ++k) {
    const double pivot = diagonal[k] * (scale ? scale[f.numeric->Pnum[k]] : 1.0);
    if (!std::isfinite(pivot) || std::fabs(static_cast<Extended>(pivot)) <= kTinyPivot) return false;
    lastPivot = std::fabs(static_cast<Extended>(pivot));
  }
  return true;
}

}  // namespace

TLargeBlockOutcome SolveLargeBlock(TProgramUnitRec& unit, std::vector<Extended>& rhs) {
  using enum TLargeBlockOutcome;
  const TStructuralArrays& s = *unit.Structure;
  const int32_t first = unit.RangeFirst, n = unit.RangeLast - unit.RangeFirst + 1;
  klu_common& common = Common();
  TBlockFactors* f = FindBlock(unit, first, unit.RangeLast);
  bool finite = true, regathered = false, inBlockOrder = false;
  if (!GrowReported([&] {
        if (!f) {
          state.blocks.push_back(std::make_unique<TBlockFactors>());
          f = state.blocks.back().get();
          f->unit = &unit;
          f->first = first;
          f->last = unit.RangeLast;
        }
        regathered = f->symbolic && RegatherValues(s, first, n, *f, finite);
        inBlockOrder = !regathered && f->placeOf.empty();
        if (!regathered) finite = GatherColumns(s, first, n, inBlockOrder ? nullptr : &f->placeOf, f);
      }))
    return Failed;
  if (!finite) return UseOwnLU;
  if (!regathered && (!f->symbolic || state.Cp != f->Cp || state.Ci != f->Ci)) {
    // A new pattern: match it and analyse it.
    FreeFactors(*f);
    f->placeOf.clear();
    f->gatheredValid = false;
    // The matching reads the block in its own order, which a first gather has.
    if (!inBlockOrder && !GrowReported([&] { GatherColumns(s, first, n, nullptr); })) return Failed;
    bool matched = false;
    if (!GrowReported([&] { matched = MatchColumns(n, *f); })) return Failed;
    if (!matched) {
      f->placeOf.clear();
      return UseOwnLU;
    }
    if (!GrowReported([&] {
          GatherColumns(s, first, n, &f->placeOf, f);
          f->Cp = state.Cp;
          f->Ci = state.Ci;
        }))
      return Failed;
    f->symbolic = klu_analyze(n, f->Cp.data(), f->Ci.data(), &common);
    ++state.counts.Analyses;
    if (!f->symbolic) {
      if (OutOfMemory(common.status)) {
        ReportOutOfMemory();
        return Failed;
      }
      return UseOwnLU;
    }
  }
  // The last gather was of the pattern analysed.
  f->gatheredValid = true;
  PollUserBreak();
  if (ErrorNumber > 0) return Failed;
  ProgressDraw();

  Extended lastPivot = 0;
  bool usable = false;
  if (f->numeric) {
    ++state.counts.Refactorisations;
    usable = klu_refactor(f->Cp.data(), f->Ci.data(), state.Cx.data(), f->symbolic, f->numeric, &common) &&
             common.status == KLU_OK && PivotsWithinTolerance(*f, n) && PivotsAboveTiny(*f, n, lastPivot);
    if (ErrorNumber > 0) return Failed;
    if (!usable) klu_free_numeric(&f->numeric, &common);
  }
  if (!f->numeric) {
    ++state.counts.Factorisations;
    f->numeric = klu_factor(f->Cp.data(), f->Ci.data(), state.Cx.data(), f->symbolic, &common);
    if (!f->numeric) {
      if (OutOfMemory(common.status)) {
        ReportOutOfMemory();
        return Failed;
      }
      return UseOwnLU;
    }
    usable = common.status == KLU_OK && PivotsAboveTiny(*f, n, lastPivot);
  }
  if (!usable) {
    // A pivot order that met a zero is no base for the next refactorisation.
    klu_free_numeric(&f->numeric, &common);
    return UseOwnLU;
  }
  PollUserBreak();
  if (ErrorNumber > 0) return Failed;

  if (!GrowReported([&] { state.b.resize(At(n)); })) return Failed;
  for (int32_t i = 0; i < n; ++i) state.b[At(i)] = static_cast<double>(rhs[At(first + i)]);
  if (!klu_solve(f->symbolic, f->numeric, n, 1, state.b.data(), &common)) {
    if (OutOfMemory(common.status)) {
      ReportOutOfMemory();
      return Failed;
    }
    return UseOwnLU;
  }
  if (!std::all_of(state.b.begin(), state.b.end(), [](double v) { return std::isfinite(v); })) return UseOwnLU;
  // Column i of the matrix solved is the block's column matched[i].
  for (int32_t i = 0; i < n; ++i) rhs[At(first + f->matched[At(i)])] = state.b[At(i)];
  LastPivotMagnitude = lastPivot;
  LastPivotBlock = unit.SolverState.CurrentBlock;
  return Solved;
}

void FreeLargeBlockFactors() {
  for (auto& b : state.blocks) FreeFactors(*b);
  state.blocks.clear();
}

TLargeBlockCounts LargeBlockCounts() {
  TLargeBlockCounts c = state.counts;
  c.Kept = static_cast<int32_t>(state.blocks.size());
  return c;
}

}  // namespace ombrel
