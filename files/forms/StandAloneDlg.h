// The Distributable Program Setup dialog: the program's name, its start-up
// message and splash lines, and ten pages of one model each. It edits the
// engine's TStandAloneDlgState and writes the program or the set-up file.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

#include <array>
#include <functional>
#include <string>

#include "files/DistributableSetup.h"
#include "platform/qt/DlgForm.h"

namespace ombrel {

class TStandAloneDlg : public TDlgForm {
 public:
  explicit TStandAloneDlg(QWidget* parent = nullptr);

  // Fills the defaults for the open model and shows them.
  void FormActivate(const std::string& modelFileName);
  void TabSetClick(int index);
  void BrowseClick();
  void SaveMDIFileClick();
  void OpenVarInfoFileClick();
  void OKBtnClick();

  TStandAloneDlgState State;
  // The notice before writing; true when it ended with OK. Shows
  // TStdAloneMsgDlg unless replaced.
  std::function<bool()> RunNotice;
  // The program file copied (the running program unless replaced).
  std::string ProgramFile;

  QTabBar* TabSet = nullptr;
  QStackedWidget* Notebook = nullptr;
  QLineEdit* EXEName = nullptr;
  QCheckBox* ShowMessage = nullptr;
  QPlainTextEdit* StartupMessage = nullptr;
  std::array<QLineEdit*, 3> Splash{};
  QCheckBox* ForceUSCB = nullptr;
  std::array<QLineEdit*, kStdAloneSlots> FN{}, FH{}, MN{};
  std::array<std::array<QCheckBox*, kStdAloneOptions>, kStdAloneSlots> CB{};
  QPushButton* OpenVarInfoFile = nullptr;
  QPushButton* SaveMDIFile = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* Browse = nullptr;

 private:
  void FormCreate();
  void ReadControls();
  void WriteControls();
  // FN1Enter: a file-name or help-file field becomes the Browse target.
  void FocusChanged(QWidget* now);
  void CB15Click(int row);
  bool writing_ = false;
};

}  // namespace ombrel
