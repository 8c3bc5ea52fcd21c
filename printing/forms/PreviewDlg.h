// The Print Preview window: each page is recorded as a vector picture at the
// printer's page size and played scaled into the shown image. While it waits
// for Next, Back or Cancel it runs a local event loop and is modal to the
// whole program, so nothing can free what the job prints.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

#include "platform/qt/QtCanvas.h"
#include "printing/PrintServices.h"

namespace ombrel {

class TPreviewDlg : public QDialog, public TPrintPreview {
 public:
  // `screen` is the client area the window covers.
  explicit TPreviewDlg(QSize screen, QWidget* parent = nullptr);
  ~TPreviewDlg() override;

  TCanvas* Canvas() override { return canvas_.get(); }
  void SetSize() override;
  void Draw() override;
  void WaitEvent() override;
  void ClearPage() override;
  bool Zoomed() const override { return zoomed_; }
  void ZoomBtnClick() override;
  void SetLastPage() override;

  void NextBtnClick();
  void BackBtnClick();
  void CancelBtnClick();
  void FormKeyDown(int key);

  QPushButton* NextBtn;
  QPushButton* BackBtn;
  QPushButton* CancelBtn;
  QPushButton* ZoomBtn;
  QScrollArea* ScrollBox;
  QLabel* PageImage;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BeginPicture();
  void EndPicture();
  void ShowPicture();
  QSize screen_;
  bool zoomed_ = false;
  QPicture page_, shown_;
  QPainter painter_;
  // What the painter of the page ended last had set, for the next page.
  struct TPainterState {
    QFont Font;
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    bool Clipped = false;
    QRegion Clip;
  } carried_;
  // The job's canvas, the same object from the first page to the last: the
  // printing routines hold it across a page break.
  std::unique_ptr<TQtCanvas> canvas_;
};

// Makes the preview for BeginPrintJob; the screen size is the primary screen's.
void RegisterQtPrintPreview();

}  // namespace ombrel
