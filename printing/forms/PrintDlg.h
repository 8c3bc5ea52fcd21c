// The Print dialog: which windows print, on which printer, how many copies,
// which pages; Print or Preview runs one job through the registered parts.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <array>
#include <functional>
#include <string>

#include "printing/PrintJob.h"

namespace ombrel {

class TQtPrintDevice;
class TPrintProgressDlg;

// Picks the items of a kind that has several; Result: 0 none, 1 all, 2 some.
// Kind 999 edits which user libraries load at start, in LibraryManager.txt.
class TPrintSelectDlg : public QDialog {
 public:
  static constexpr int32_t kLibraryManager = 999;
  TPrintSelectDlg(int32_t kind, QWidget* parent = nullptr);
  // Kind 999: the list kept at `path`, read from `readPath` when one is given
  // (empty when the file does not exist).
  void LoadLibraryManager(const std::string& path, const std::string& readPath = std::string());
  void OKBtnClick();
  void CancelBtnClick();
  void AllButtonClick();
  void NoneButtonClick();
  // A click on a row's text toggles its box; a second click from the same
  // press (box and text within 100 ms) is not counted again.
  void ItemClicked(int32_t row, uint32_t tick);
  int32_t Result = 0;
  QListWidget* List;

 private:
  void AddItem(const std::string& text, bool checked);
  int32_t kind_;
  std::string libraryPath_;
  std::vector<bool> saved_;
  uint32_t lastTick_ = 0;
  int32_t lastRow_ = -1;
};
// 0 none, 1 all, 2 some of a part's items chosen.
int32_t ChosenState(const TPrintPart& part);

class TPrintDlg : public QDialog {
 public:
  TPrintDlg(TQtPrintDevice& device, QWidget* parent = nullptr);
  ~TPrintDlg() override;
  void FormActivate();
  void OKBtnClick();
  void PreviewButtonClick();
  void CancelBtnClick();
  void PartClick(int32_t kind);

  QListWidget* PrinterListBox;
  // By kind (the box's tag); nullptr for kinds without a box.
  std::array<QCheckBox*, 13> Boxes{};
  QCheckBox* PageB;
  QCheckBox* PrintColorCB;
  QSpinBox* SpinCopy;
  QRadioButton* AllRB;
  QRadioButton* PagesRB;
  QLineEdit* PageRangeEdit;
  QPushButton* OKBtn;
  QPushButton* PreviewButton;
  QPushButton* CancelBtn;
  // Shown while a job prints; its Abort stops the job between parts.
  TPrintProgressDlg* Progress;

  // Where "Print to PDF file" writes; asked for when empty.
  std::string PdfPath;
  // The model's file name for the page header.
  std::function<std::string()> ModelFileName;
  // Opens the selection list of a kind; tests answer it.
  std::function<int32_t(int32_t kind)> OpenSelection;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowState(int32_t kind);
  TQtPrintDevice& device_;
  bool filling_ = false;
  bool reinitialise_ = true;
  uint32_t lastClick_ = 0;
};

}  // namespace ombrel
