#include "fuzz/DiagramStringsHarness.h"

#include <cstdlib>
#include <string>

#include "core/StringValues.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramTextDialog.h"
#include "fuzz/FuzzFiles.h"

namespace ombrel::fuzz {

void RunDiagramStringsFromBytes(const uint8_t* data, size_t size) {
  static const std::string folder = MakeFuzzFolder("ombrel-diagram-strings-fuzz");
  const std::string path = folder + "/strings.txt";
  WriteFuzzBytes(path, data, size);
  ResetDiagramState();
  TDiagramTextRec item;
  item.Kind = dkInput;
  item.DropDown.emplace();
  item.DropDown->Items = {"kept"};
  item.StringsFile = static_cast<int16_t>(StoreStringValue(path));
  Diagram.TextItems.push_back(item);
  const auto kept = ShowDiagramStringsDlg;
  // The user takes the file's lines as the dialog shows them.
  ShowDiagramStringsDlg = [](TGetDiagramStrings&) { return mrOK; };
  TDiagTextHost host;
  TDiagTextDlg dialog(host, 0, 0);
  dialog.EditStrings();
  ShowDiagramStringsDlg = kept;
  const TDiagramTextRec& read = Diagram.TextItems.at(0);
  if (!read.DropDown || read.StringsFile <= 0) std::abort();
  const auto& items = read.DropDown->Items;
  for (const std::string& s : items)
    if (s.empty() || s.size() > 255 || s.find_first_of("\r\n") != std::string::npos) std::abort();
  if (read.SelectedString < 0 || (!items.empty() && read.SelectedString >= static_cast<int32_t>(items.size())))
    std::abort();
  ResetDiagramState();
}

}  // namespace ombrel::fuzz
