// The lines and coefficient grid that the Linear Regression and Curve Fit
// statistics dialogs share; each dialog adds its own sizes and buttons.
#pragma once

#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/qt/QtText.h"

namespace ombrel {

template <class TStatsDialog>
QTableWidget* AddStatsLinesAndGrid(const TStatsDialog& dialog, QVBoxLayout* top, QWidget* parent) {
  for (const std::string* text : {&dialog.NoPts, &dialog.Rms, &dialog.Bias, &dialog.R2})
    top->addWidget(new QLabel(QtFromWin1252(*text), parent));
  auto* grid = new QTableWidget(static_cast<int>(dialog.Grid.size()) - 1, 2, parent);
  grid->setHorizontalHeaderLabels({QtFromWin1252(dialog.Grid[0][1]), QtFromWin1252(dialog.Grid[0][2])});
  QStringList names;
  for (size_t r = 1; r < dialog.Grid.size(); ++r) {
    names << QtFromWin1252(dialog.Grid[r][0]);
    for (int c = 1; c <= 2; ++c) {
      auto* item = new QTableWidgetItem(QtFromWin1252(dialog.Grid[r][static_cast<size_t>(c)]));
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid->setItem(static_cast<int>(r) - 1, c - 1, item);
    }
  }
  grid->setVerticalHeaderLabels(names);
  grid->verticalHeader()->setDefaultSectionSize(dialog.DefaultRowHeight);
  grid->verticalHeader()->setMinimumWidth(dialog.ColWidths[0]);
  // The set widths, or wider where a value (a negative one in a wide font)
  // would be cut.
  grid->resizeColumnsToContents();
  grid->setColumnWidth(0, std::max(grid->columnWidth(0), dialog.ColWidths[1]));
  grid->setColumnWidth(1, std::max(grid->columnWidth(1), dialog.ColWidths[2]));
  return grid;
}

}  // namespace ombrel
