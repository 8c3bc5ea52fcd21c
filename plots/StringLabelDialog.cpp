/*
 * On activation, writes the skip count over the prompt's XX and into the edit value.
 */
#include "plots/StringLabelDialog.h"

namespace ombrel {

void TSkipStrLabelDlg::FormActivate() {
  const size_t at = Label1.find("XX");
  if (at != std::string::npos) Label1.replace(at, 2, std::to_string(SkipCount));
  SkipEdit = SkipCount;
}

}  // namespace ombrel
