/*
 * Keeps the current plot in step with the table columns its curves came from. CheckHotWire finds
 * each curve's table and columns, copies changed values into the stored points and gathers the
 * extent of each axis on the way. It then rescales the automatic axes and last rewrites the texts
 * that show a curve's integral, so that these use the refreshed points. A curve whose table,
 * columns or rows are gone keeps the points it has.
 */
#include "plots/HotWire.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/PlatformServices.h"
#include "plots/PlotPainter.h"
#include "plots/PlotScaling.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// The margin lets a marker that lost a little precision still count as unset.
bool Unset(Extended v) { return v >= UnsetValue * 0.99999L; }

// The columns and rows a bound curve reads; none when its table is gone.
struct TSource {
  TColumnList* Columns = nullptr;
  TTableWindow* Window = nullptr;
  int32_t Rows = 0;
};

TSource SourceOf(TCurveRec& c) {
  TSource s;
  const int32_t kind = c.Source;
  if (kind < 1 || kind > 4) return s;
  TTableWindow* window = TableWindow(kind);
  if (kind == tkParametric || kind == tkLookup) {
    TTableList* list = TableLists[static_cast<size_t>(kind)].get();
    if (!list || !c.TableRef) return s;
    TTableRec* record = nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
      // The pointer is matched by address and not read through until it is found in the list; the
      // number then follows the table's present position.
      if ((*list)[i].get() == c.TableRef) {
        record = c.TableRef;
        c.TableNumber = static_cast<int32_t>(i + 1);
      }
    }
    if (!record) {
      // The table was deleted: the curve keeps its points and forgets it.
      c.TableRef = nullptr;
      return s;
    }
    if (!window) return s;
    s.Columns = &record->ColumnList;
    s.Rows = window->CurrentRecord() == record ? TableRows[static_cast<size_t>(kind)] : record->Runs;
  } else {
    if (!window) return s;
    s.Columns = &window->Columns();
    s.Rows = TableRows[static_cast<size_t>(kind)];
  }
  s.Window = window;
  s.Rows = std::min(s.Rows, kMaxCurveRow);
  return s;
}

const TColumnRec* FindCurveColumn(const TColumnList& columns, const TCurveRec& c, bool x) {
  for (const auto& column : columns) {
    if (c.Source == tkArrays) {
      if (GetColumnName(column.get()) == (x ? c.XName : c.YName)) return column.get();
    } else if (column->Variable == (x ? c.XColumn : c.YColumn)) {
      return column.get();
    }
  }
  return nullptr;
}

Extended RowValue(const TColumnRec& column, uint8_t format, int32_t row) {
  return format == 4 ? static_cast<Extended>(row) : column.Cell(row);
}

// The error value the table gives a point of row `row`.
Extended TableError(const TTableWindow& window, const TColumnRec& column, int32_t row) {
  if (!window.ShowUncert || column.UncertaintyIndex < 0) return 0;
  if (row < 1 || row > static_cast<int32_t>(column.UncertaintyValues.size())) return 0;
  return column.UncertaintyValues[static_cast<size_t>(row - 1)];
}

}  // namespace

bool NeedsHotWireCheck(const TPlotSettingsRec& settings, const TPlotRec& plot) {
  // Drawing to a device leaves the stored points and scales as they are.
  if (PlotOutput.DrawingToDevice) return false;
  if (settings.AxisAutoScale[1] || settings.AxisAutoScale[2] || settings.AxisAutoScale[3]) return true;
  for (const auto& c : plot.Curves)
    if (c->AutoUpdate) return true;
  return false;
}

std::string CurveIntegralText(const TCurveRec& c) {
  const int32_t n = std::min<int32_t>(
      c.NPoints, static_cast<int32_t>(std::min(c.XValues.size(), c.YValues.size())));
  Extended sum = 0;
  if (n >= 2) {
    auto x = [&](int32_t i) { return c.XValues[static_cast<size_t>(i - 1)]; };
    auto y = [&](int32_t i) { return c.YValues[static_cast<size_t>(i - 1)]; };
    Extended h = x(2) - x(1);
    // Counts the neighbouring intervals of equal width h not yet added, from 1 to 3. When the
    // width changes or the points end, they are added by the trapezoid rule, Simpson's rule or the
    // 3/8 rule.
    int32_t run = 1;
    for (int32_t i = 2; i <= n; ++i) {
      const Extended next = i < n ? x(i + 1) - x(i) : 0;
      if (i < n && std::fabs(next - h) < std::fabs(h) * 1e-6L) {
        if (run == 3) {
          // A fourth equal interval follows, so the first two are added by Simpson's rule and two
          // remain. For y = x * x at x = 0 to 5 this adds 8 / 3, and the closing 3/8 rule over 2
          // to 5 adds 39, together 125 / 3.
          sum += 2 * h * (y(i - 3) + 4 * y(i - 2) + y(i - 1)) / 6;
          run = 2;
        } else {
          ++run;
        }
      } else {
        if (run == 1) sum += h * (y(i - 1) + y(i)) / 2;
        else if (run == 2) sum += 2 * h * (y(i - 2) + 4 * y(i - 1) + y(i)) / 6;
        else sum += 3 * h * (y(i - 3) + 3 * y(i - 2) + 3 * y(i - 1) + y(i)) / 8;
        run = 1;
      }
      h = next;
    }
  }
  // Fewer than two points give 0 and not the question mark.
  if (!std::isfinite(sum)) return "?";
  return FormatValue(TNumberFormat{fkAutomatic, 4}, sum);
}

void CopyAxisScale(TPlotRec& plot, int32_t side) {
  const TCurveRec* first = plot.FirstCurve();
  if (!first) return;
  if (side == 1) {
    for (size_t i = 1; i < plot.Curves.size(); ++i) {
      TCurveRec& c = *plot.Curves[i];
      if (c.XSide != 1) continue;
      c.XMin = first->XMin, c.XMax = first->XMax, c.XLog = first->XLog, c.XZeroLine = first->XZeroLine;
    }
  } else {
    const TCurveRec* owner = first;
    if (side == 3) {
      owner = nullptr;
      for (const auto& c : plot.Curves)
        if (c->YSide == 2) {
          owner = c.get();
          break;
        }
      if (!owner) return;
    }
    for (auto& c : plot.Curves) {
      if (c.get() == owner || c->YSide != owner->YSide) continue;
      c->YMin = owner->YMin, c->YMax = owner->YMax, c->YLog = owner->YLog;
      c->YZeroLine = owner->YZeroLine, c->YDivisions = owner->YDivisions;
    }
  }
  ModelSaved = false;
}

void TPlotWindow::CheckHotWire() {
  TPlotRec* plot = Current();
  if (!plot || !NeedsHotWireCheck(Settings, *plot)) return;
  // Entry 1 is the x axis, 2 and 3 are the y axes of YSide 1 and 2, and entry 0 is unused. Min and
  // Max start inverted so that the first value sets both.
  struct TExtent {
    Extended Min = InfinityValue, Max = -InfinityValue;
    bool Touched = false;
    TCurveRec* AxisCurve = nullptr;
  } side[4];
  for (auto& c : plot->Curves) {
    if (!side[1].AxisCurve && !c->XValues.empty()) side[1].AxisCurve = c.get();
    if (!side[2].AxisCurve && c->YSide == 1) side[2].AxisCurve = c.get();
    if (!side[3].AxisCurve && c->YSide == 2) side[3].AxisCurve = c.get();
  }
  bool changed = false;
  for (auto& curve : plot->Curves) {
    TCurveRec& c = *curve;
    if (c.XValues.empty() || c.YValues.empty() || c.Source < 1) continue;
    const TSource source = SourceOf(c);
    if (!source.Columns) continue;
    const TColumnRec* xColumn = FindCurveColumn(*source.Columns, c, true);
    const TColumnRec* yColumn = FindCurveColumn(*source.Columns, c, false);
    if (!xColumn || !yColumn) continue;
    // A row counts as a point only when both of its values are set, which keeps x and y paired.
    auto counts = [&](int32_t r, Extended& x, Extended& y) {
      x = RowValue(*xColumn, c.XFormat, r);
      y = RowValue(*yColumn, c.YFormat, r);
      return !Unset(x) && !Unset(y);
    };
    // A curve over all rows is rebuilt when the table's row count differs from LastRow, whether or
    // not AutoUpdate is set.
    if (c.AllRows && source.Rows >= 1 && c.LastRow != source.Rows) {
      std::vector<Extended> xs, ys;
      for (int32_t r = 1; r <= source.Rows; ++r) {
        Extended x, y;
        if (counts(r, x, y)) xs.push_back(x), ys.push_back(y);
      }
      // Fewer than two usable rows leave the old points in place.
      if (xs.size() >= 2) {
        const size_t k = xs.size();
        c.NPoints = static_cast<int16_t>(k);
        c.LastRow = static_cast<int16_t>(k);
        c.XValues = std::move(xs);
        c.YValues = std::move(ys);
        // Error values stay one per point.
        for (auto* e : {&c.XErrorPlus, &c.YErrorPlus, &c.XErrorMinus, &c.YErrorMinus})
          if (!e->empty()) e->resize(k, 0);
        changed = true;
      }
      continue;
    }
    if (c.LastRow > source.Rows) continue;
    // Counts filled rows, because the stored points have no gaps: with rows 3 to 6 and row 4
    // unset, rows 3, 5 and 6 match points 1, 2 and 3.
    int32_t k = 0;
    const size_t points = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(c.NPoints, 0)),
                                           std::min(c.XValues.size(), c.YValues.size()));
    for (int32_t r = std::max<int32_t>(c.FirstRow, 1); r <= c.LastRow; ++r) {
      Extended values[3];
      if (!counts(r, values[1], values[2])) continue;
      // Going on with more filled rows than stored points would write past the arrays.
      if (static_cast<size_t>(++k) > points) break;
      for (int axis = 1; axis <= 2; ++axis) {
        TExtent& e = side[axis == 1 ? 1 : (c.YSide == 2 ? 3 : 2)];
        std::vector<Extended>& stored = axis == 1 ? c.XValues : c.YValues;
        Extended& v = stored[static_cast<size_t>(k - 1)];
        // Without AutoUpdate the stored value stays, and it is the one that widens the axis.
        if (c.AutoUpdate && v != values[axis]) {
          v = values[axis];
          changed = true;
        }
        e.Min = std::min(e.Min, v);
        e.Max = std::max(e.Max, v);
        e.Touched = true;
        std::vector<Extended>& errors = axis == 1 ? c.XErrorPlus : c.YErrorPlus;
        const int16_t errorSource = axis == 1 ? c.XPlusKind : c.YPlusKind;
        if (c.AutoUpdate && c.ErrorBarOn(axis) && errorSource == 0 && static_cast<size_t>(k) <= errors.size())
          errors[static_cast<size_t>(k - 1)] = TableError(*source.Window, axis == 1 ? *xColumn : *yColumn, r);
      }
    }
  }
  static constexpr int kSideAxis[4] = {0, 1, 2, 3};
  for (int s = 1; s <= 3; ++s) {
    TExtent& e = side[s];
    if (!Settings.AxisAutoScale[static_cast<size_t>(kSideAxis[s])] || !e.Touched || !e.AxisCurve) continue;
    TCurveRec& a = *e.AxisCurve;
    const bool x = s == 1;
    Extended min = e.Min, max = e.Max;
    int32_t divisions = 5;
    const bool log = (x ? a.XLog : a.YLog) != 0;
    ChooseNiceScale(log, min, max, divisions);
    (x ? a.XMin : a.YMin) = min;
    (x ? a.XMax : a.YMax) = max;
    (x ? a.XDivisions : a.YDivisions) = static_cast<int16_t>(divisions);
    // A linear axis from 0 to 10 in 5 divisions gets an interval of 2; a logarithmic one gets
    // exponential labels with no digits and keeps its interval.
    if (!log) {
      (x ? a.XFormat : a.YFormat) = fkAutomatic;
      (x ? a.XInterval : a.YInterval) = (max - min) / divisions;
    } else {
      (x ? a.XFormat : a.YFormat) = fkExponential;
      (x ? a.XDigits : a.YDigits) = 0;
    }
    // Only the axis curve holds the new scale so far; this passes it to the curves that share its
    // side.
    CopyAxisScale(*plot, s);
    changed = true;
  }
  for (auto& t : plot->TextItems) {
    if (t->VariableRef >= 0) continue;
    // A negative reference is a curve number with its sign turned: -2 means curve 2.
    const TCurveRec* c = plot->CurveNumbered(-t->VariableRef);
    const size_t equals = t->TextString.find('=');
    if (!c || equals == std::string::npos) continue;
    // The part up to the equals sign is kept and the rest replaced: with an integral shown as
    // 12.5, "Area=3" becomes "Area= 12.5".
    const std::string text = t->TextString.substr(0, equals + 1) + " " + CurveIntegralText(*c);
    if (text != t->TextString) {
      t->TextString = text.substr(0, 255);
      t->TextRight = t->TextBottom = 999;
      changed = true;
    }
  }
  if (!changed) return;
  ClearUndo();
  // The member has to be named through this, because the local flag hides the callback of the same
  // name.
  if (this->changed) this->changed();
}

}  // namespace ombrel
