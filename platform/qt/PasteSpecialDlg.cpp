/*
 * Offers the clipboard formats the program knows and reports the chosen one. FormActivate fills
 * formats_ and the list box in the same order, so a row number indexes both; BitBtn1Click turns
 * the row into FormatIndex and FormatMime.
 */
#include "platform/qt/PasteSpecialDlg.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace ombrel {

// Keeps the clipboard's order and lists each name once, under the first type that has it. For
// text/html, text/rtf, application/rtf the result is HTML Format with index 0 and Rich Text Format
// with index 1. Index counts unknown and skipped types too.
std::vector<TPasteFormat> KnownPasteFormats(const std::vector<std::string>& mimeTypes, bool allowMetafile) {
  struct TKnown {
    const char* mime;
    const char* name;
    bool metafile;
  };
  static const TKnown kKnown[] = {
      {"text/plain", "Text", false},
      {"text/rtf", "Rich Text Format", false},
      {"application/rtf", "Rich Text Format", false},
      {"text/html", "HTML Format", false},
      {"image/png", "Bitmap", false},
      {"image/bmp", "Device Independent Bitmap", false},
      {"image/x-emf", "Enhanced metafile", true},
      {"image/emf", "Enhanced metafile", true},
  };
  std::vector<TPasteFormat> out;
  for (size_t i = 0; i < mimeTypes.size(); ++i) {
    for (const TKnown& k : kKnown) {
      if (mimeTypes[i] != k.mime || (k.metafile && !allowMetafile)) continue;
      const bool listed = std::any_of(out.begin(), out.end(), [&](const TPasteFormat& f) { return f.Name == k.name; });
      if (!listed) out.push_back({k.name, static_cast<int32_t>(i), k.mime});
    }
  }
  return out;
}

TPasteSpecialDlg::TPasteSpecialDlg(QWidget* parent) : TDlgForm(parent) {
  setWindowTitle("Select clipboard format to paste");
  auto* layout = new QVBoxLayout(this);
  ListBox = new QListWidget(this);
  layout->addWidget(ListBox);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* paste = buttons->addButton("Paste", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  paste->setDefault(true);
  layout->addWidget(buttons);
  // The box's accepted signal is not connected, so button and double click both pass through
  // BitBtn1Click, which can refuse.
  connect(paste, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
}

// AllowMetafile must be set before this call, as the list is filtered here.
void TPasteSpecialDlg::FormActivate(const QMimeData* data) {
  if (!data) data = QApplication::clipboard()->mimeData();
  std::vector<std::string> mimes;
  if (data)
    for (const QString& f : data->formats()) mimes.push_back(f.toStdString());
  formats_ = KnownPasteFormats(mimes, AllowMetafile);
  ListBox->clear();
  for (const TPasteFormat& f : formats_) ListBox->addItem(QString::fromStdString(f.Name));
  if (!formats_.empty()) ListBox->setCurrentRow(0);
}

void TPasteSpecialDlg::BitBtn1Click() {
  const int row = ListBox->currentRow();
  // With an empty list the row is -1, and the dialog stays open with its result unchanged.
  if (row < 0 || row >= static_cast<int>(formats_.size())) return;
  FormatIndex = formats_[static_cast<size_t>(row)].Index;
  FormatMime = formats_[static_cast<size_t>(row)].Mime;
  accept();
}

}  // namespace ombrel
