/*
 * Turns a dialog record into a running Qt file dialog and writes the user's answer back into the
 * same record. Run sets the mode, filters and starting file, places the record's check boxes and
 * lists below the dialog's own controls, and blocks until the dialog closes. Box and list choices
 * enter the record as they are made, so they remain there after Cancel; the file names and filter
 * index are written only on acceptance.
 */
#include "shell/forms/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "core/ProgramState.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

struct TFilterEntry {
  QString nameFilter;  // "Description (patterns)" as the toolkit shows it
  QString suffix;      // the pattern's extension, "" for "*.*"
};

// "description|pattern|..." in the toolkit's form. A description that already
// ends in its patterns in parentheses is taken as it stands.
std::vector<TFilterEntry> FilterEntries(const std::string& filter) {
  // "Text|*.txt;*.dat" gives one entry, "Text (*.txt *.dat)" with suffix "txt". The loop steps by
  // pairs, so a last part without a partner is dropped.
  const QStringList parts = QtFromWin1252(filter).split('|');
  std::vector<TFilterEntry> entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    TFilterEntry e;
    e.nameFilter = parts[i].endsWith(')') ? parts[i] : parts[i] + " (" + patterns + ")";
    const QString first = patterns.section(' ', 0, 0);
    // Only a plain "*.ext" can serve as a suffix; "*.*" or "*.t?t" leaves it empty, and suffixOf
    // then falls back to DefaultExt.
    if (first.startsWith("*.") && first.indexOf('*', 1) < 0 && !first.contains('?')) e.suffix = first.mid(2);
    entries.push_back(e);
  }
  return entries;
}

// Dialog units of the panel font: a quarter of the mean width of the 52
// letters across, an eighth of the character height down.
QRect DialogUnitsToPixels(const QFontMetrics& fm, int x, int y, int w, int h) {
  const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Rounds the mean letter width to the nearest pixel: an advance of 364 gives 14, then (14 + 1) /
  // 2 = 7.
  const int cx = (fm.horizontalAdvance(letters) / 26 + 1) / 2, cy = fm.height();
  return QRect(x * cx / 4, y * cy / 8, w * cx / 4, h * cy / 8);
}

}  // namespace

bool TQtFileDialogs::Run(TFileDialogRec& d) {
  QFileDialog dialog(nullptr, QtFromWin1252(d.Title));
  // The panel is added to the dialog's grid layout further down, which needs the toolkit's own
  // dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // MultiSelect counts only when opening files that must exist; in the other cases a single name
  // may be typed freely.
  dialog.setFileMode(d.Save || !d.FileMustExist ? QFileDialog::AnyFile
                     : d.MultiSelect            ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.OverwritePrompt);
  // Upper-case extensions on the disk and in the patterns both match.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

  const std::vector<TFilterEntry> entries = FilterEntries(d.Filter);
  QStringList nameFilters;
  for (const TFilterEntry& e : entries) nameFilters << e.nameFilter;
  if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
  // FilterIndex counts from 1, so 2 picks entries[1]; zero, a negative or a too large index picks
  // the first.
  const size_t index = d.FilterIndex >= 1 && static_cast<size_t>(d.FilterIndex) <= entries.size()
                           ? static_cast<size_t>(d.FilterIndex - 1) : 0;
  auto suffixOf = [&](size_t i) {
    return i < entries.size() && !entries[i].suffix.isEmpty() ? entries[i].suffix : QtFromWin1252(d.DefaultExt);
  };
  if (!entries.empty()) dialog.selectNameFilter(entries[index].nameFilter);
  // The suffix follows the kind chosen, so that the overwrite question asks about the real file.
  if (d.Save) dialog.setDefaultSuffix(suffixOf(index));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].nameFilter == chosen && d.Save) dialog.setDefaultSuffix(suffixOf(i));
    }
  });

  if (!d.InitialDir.empty()) dialog.setDirectory(QString::fromStdString(d.InitialDir));
  const QString proposed = QtFromWin1252(d.FileName);
  // A proposed name with "*" is a pattern, not a file, and is not preselected.
  if (!proposed.isEmpty() && !proposed.contains('*')) {
    dialog.selectFile(proposed);
  }

  if (!d.CheckBoxes.empty() || !d.Lists.empty()) {
    auto* panel = new QWidget(&dialog);
    const QFontMetrics fm(panel->font());
    QSize panelSize = DialogUnitsToPixels(fm, 0, 0, d.PanelWidth, d.PanelHeight).size();
    for (TDialogCheckBoxRec& rec : d.CheckBoxes) {
      auto* box = new QCheckBox(QtFromWin1252(rec.Caption), panel);
      box->setObjectName(QString("CheckBox%1").arg(rec.Id));
      QRect place = DialogUnitsToPixels(fm, rec.X, rec.Y, rec.Width, rec.Height);
      // A wider screen font than the template's still shows the whole caption.
      place.setWidth(std::max(place.width(), box->sizeHint().width()));
      box->setGeometry(place);
      panelSize = panelSize.expandedTo(QSize(place.right() + 1, place.bottom() + 1));
      box->setChecked(rec.Checked);
      // The handler finds its record by a copied Id and updates it before calling CheckBoxClicked,
      // which therefore sees the new state. Connecting after setChecked keeps the initial state
      // from counting as a click.
      const int32_t id = rec.Id;
      QObject::connect(box, &QCheckBox::toggled, &dialog, [&d, id](bool on) {
        for (TDialogCheckBoxRec& r : d.CheckBoxes) {
          if (r.Id == id) r.Checked = on;
        }
        if (d.CheckBoxClicked) d.CheckBoxClicked(id, on);
      });
    }
    for (TDialogListRec& rec : d.Lists) {
      auto* label = new QLabel(QtFromWin1252(rec.Label), panel);
      QRect labelPlace = DialogUnitsToPixels(fm, rec.LabelX, rec.LabelY, rec.LabelWidth, rec.LabelHeight);
      labelPlace.setWidth(std::max(labelPlace.width(), label->sizeHint().width()));
      label->setGeometry(labelPlace);
      auto* list = new QComboBox(panel);
      list->setObjectName(QString("List%1").arg(rec.Id));
      for (const std::string& item : rec.Items) list->addItem(QtFromWin1252(item));
      list->setCurrentIndex(rec.ItemIndex);
      // The template's height is that of the list dropped down; the box shows one line.
      QRect place = DialogUnitsToPixels(fm, rec.X, rec.Y, rec.Width, rec.Height);
      // Moving the left edge keeps the right one, so the box narrows when a wide label pushes it:
      // a label ending at 70 puts it at 74. The size hint then restores a usable width.
      place.setLeft(std::max(place.left(), labelPlace.right() + 4));
      place.setSize(place.size().expandedTo(list->sizeHint()));
      place.setHeight(list->sizeHint().height());
      list->setGeometry(place);
      panelSize = panelSize.expandedTo(QSize(place.right() + 1, place.bottom() + 1));
      const int32_t id = rec.Id;
      // The activated signal comes from the user's choice, not from setCurrentIndex above.
      QObject::connect(list, &QComboBox::activated, &dialog, [&d, id](int index) {
        for (TDialogListRec& r : d.Lists) {
          if (r.Id == id) r.ItemIndex = index;
        }
        if (d.ListItemChosen) d.ListItemChosen(id, index);
      });
    }
    panel->setFixedSize(panelSize);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    }
  }

  // The earlier value is put back rather than false, so a dialog run inside another leaves the
  // flag set for the outer one.
  const bool showing = DialogShowing;
  DialogShowing = true;
  const int result = dialog.exec();
  DialogShowing = showing;
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  d.FileName = Win1252FromQt(dialog.selectedFiles().front());
  d.FileNames.clear();
  for (const QString& file : dialog.selectedFiles()) d.FileNames.push_back(Win1252FromQt(file));
  const QString chosen = dialog.selectedNameFilter();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].nameFilter == chosen) d.FilterIndex = static_cast<int32_t>(i + 1);
  }
  return true;
}

}  // namespace ombrel
