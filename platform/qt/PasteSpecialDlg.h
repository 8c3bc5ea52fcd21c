// The clipboard format chooser: the formats of the clipboard that the program
// knows, by name, each carrying its position among the clipboard's formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/DlgForm.h"

class QListWidget;
class QMimeData;

namespace ombrel {

struct TPasteFormat {
  std::string Name;
  int32_t Index = 0;  // position among the clipboard's formats
  std::string Mime;
};

// The entries the list shows for these formats, in their order.
std::vector<TPasteFormat> KnownPasteFormats(const std::vector<std::string>& mimeTypes, bool allowMetafile);

class TPasteSpecialDlg : public TDlgForm {
 public:
  explicit TPasteSpecialDlg(QWidget* parent = nullptr);
  bool AllowMetafile = false;
  int32_t FormatIndex = -1;
  // The chosen entry's format after Paste.
  std::string FormatMime;
  QListWidget* ListBox = nullptr;

  // Lists the formats of `data` (the clipboard's when null); the first is selected.
  void FormActivate(const QMimeData* data = nullptr);
  void BitBtn1Click();

 private:
  std::vector<TPasteFormat> formats_;
};

}  // namespace ombrel
