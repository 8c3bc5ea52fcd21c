// The "String Label Setup" dialog (TSkipStrLabelDlg), engine side: how many
// labels of a string axis to skip between two shown ones.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

class TSkipStrLabelDlg {
 public:
  // In: the smallest skip that keeps the labels apart; out after OK: the one chosen.
  int32_t SkipCount = 0;
  std::string Label1 = "String labels will collide unless you skip at least XX between each one";
  std::string Label3 = "that is displayed.  Enter the number of labels to be skipped.";
  int32_t SkipEdit = 0;  // 0 to 10000

  void FormActivate();
  void BitBtn1Click() { SkipCount = SkipEdit; }
};

}  // namespace ombrel
