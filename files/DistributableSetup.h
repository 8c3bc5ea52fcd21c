// The Make Distributable Program dialog's engine side: its state, which the
// form shows and edits, and the files its notice lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/Distributable.h"

namespace ombrel {

// The file name after the last folder separator ("/" or "\\").
std::string FileNameOf(const std::string& path);
// The name up to ".KUV", found in any case; the whole name without it.
std::string NameBeforeKuv(const std::string& name);

// The files that must ship beside a distributable program: library files of
// the loaded routines (each once), outside functions' and procedures' files,
// lookup files loaded by name, user substances' files, in that order.
std::vector<std::string> StdAloneNoticeFiles();

// The Distributable Program Setup dialog's state. The form shows and edits it.
struct TStandAloneDlgState {
  std::string EXEName;
  bool ShowMessage = false;
  std::string StartupMessage = "Place your startup message here using up to 1024 characters.";
  std::array<std::string, 3> Splash = {"This is a special purpose version of KUV",
                                       "that has been developed to run specific problems.",
                                       "This program may be freely distributed."};
  bool ForceUS = false;
  bool ForceUSEnabled = true;
  struct TRow {
    std::string FN, FH, MN;
    std::array<bool, kStdAloneOptions> CB{true, true, true, false, false, false, false, false, false, false};
    bool AdjustEnabled = false;  // option 8 only with option 4
  };
  std::array<TRow, kStdAloneSlots> Rows;
  // The remembered Browse target: row (0-based) and field, or -1.
  int32_t BrowseRow = -1;
  bool BrowseHelpField = false;

  // Defaults for the open model (FormActivate).
  void FormActivate(const std::string& modelFileName);
  // Checks "Maximize windows" of row r: the fit box follows it.
  void SetMaximize(int32_t row, bool checked);
  void StartupMessageChange(const std::string& text);
  // Browse for the remembered field; false when nothing was chosen.
  bool BrowseClick();
  TStdAloneRequest Request() const;
  TStdAloneInfoRec SetupRecord() const;
  void LoadSetupRecord(const std::string& exeName, const TStdAloneInfoRec& info);
  // OK: message 420 for a wrong extension; `notice` shows the notice dialog
  // and says whether it ended with OK. True when the program was written.
  bool OKBtnClick(const std::function<bool()>& notice, const std::string& programFile);
  bool SaveMDIFileClick();
  bool OpenVarInfoFileClick();
};

}  // namespace ombrel
