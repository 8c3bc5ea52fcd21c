/*
 * Shows print pages on the screen by recording the job's drawing into a QPicture and playing it
 * back scaled to the window. The job draws through one canvas on painter_; Draw closes the
 * recording, keeps it as shown_ and displays it, and WaitEvent then runs an event loop until a
 * button, a key or closing the window sets PrintStopState. That variable is the only answer the
 * job gets. Zooming changes the layout and replays shown_, so it needs no new drawing from the
 * job.
 */
#include "printing/forms/PreviewDlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

#include "core/Preferences.h"

namespace ombrel {

TPreviewDlg::TPreviewDlg(QSize screen, QWidget* parent) : QDialog(parent), screen_(screen) {
  setWindowTitle("Print Preview");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowModality(Qt::ApplicationModal);
  NextBtn = new QPushButton("Next", this);
  BackBtn = new QPushButton("Back", this);
  CancelBtn = new QPushButton("Cancel", this);
  ZoomBtn = new QPushButton(" Zoom In", this);
  for (QPushButton* b : {NextBtn, BackBtn, CancelBtn, ZoomBtn}) {
    b->setAutoDefault(false);
    // Without focus on the buttons the keys reach the dialog, where FormKeyDown handles them.
    b->setFocusPolicy(Qt::NoFocus);
  }
  ScrollBox = new QScrollArea(this);
  ScrollBox->setFocusPolicy(Qt::NoFocus);
  PageImage = new QLabel;
  PageImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area takes ownership of the label.
  ScrollBox->setWidget(PageImage);
  connect(NextBtn, &QPushButton::clicked, this, [this] { NextBtnClick(); });
  connect(BackBtn, &QPushButton::clicked, this, [this] { BackBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(ZoomBtn, &QPushButton::clicked, this, [this] { ZoomBtnClick(); });
  // The job asks for the canvas as soon as the window is made, so a recording must be open
  // already.
  BeginPicture();
}

TPreviewDlg::~TPreviewDlg() {
  // Ends the painter while the picture it records into still exists.
  if (painter_.isActive()) painter_.end();
}

// Ending a painter loses its state, so font, mode and clip are kept for the next recording. Does
// nothing when no recording is open.
void TPreviewDlg::EndPicture() {
  if (!painter_.isActive()) return;
  carried_.Font = painter_.font();
  carried_.Mode = painter_.compositionMode();
  carried_.Clipped = painter_.hasClipping();
  carried_.Clip = carried_.Clipped ? painter_.clipRegion() : QRegion();
  painter_.end();
}

void TPreviewDlg::BeginPicture() {
  EndPicture();
  page_ = QPicture();
  // The picture covers the printer's page, so that it plays back whole.
  page_.setBoundingRect(QRect(0, 0, std::max(PrintPageWidth, 1), std::max(PrintPageHeight, 1)));
  painter_.begin(&page_);
  // The job keeps drawing on one canvas across its pages, as on a printer,
  // where the painter goes on with its font, mode and clip.
  if (canvas_) {
    painter_.setFont(carried_.Font);
    painter_.setCompositionMode(carried_.Mode);
    if (carried_.Clipped) painter_.setClipRegion(carried_.Clip);
  } else {
    // Made once and tied to painter_, not to a picture, so the job's canvas pointer stays valid
    // from page to page.
    canvas_ = std::make_unique<TQtCanvas>(painter_);
  }
}

void TPreviewDlg::ClearPage() { BeginPicture(); }

// Fits the page to the screen in its own proportions, buttons at the right for a tall page and
// above for a wide one. Only the tall layout offers the zoom button.
void TPreviewDlg::SetSize() {
  const int sw = screen_.width(), sh = screen_.height();
  const int pw = std::max(PrintPageWidth, 1), ph = std::max(PrintPageHeight, 1);
  setGeometry(0, 0, sw, sh);
  const int bh = NextBtn->sizeHint().height();
  const int cancelW = CancelBtn->sizeHint().width();
  int w, h;
  if (PrintPageHeight > PrintPageWidth) {
    ZoomBtn->setVisible(true);
    h = sh - 20;
    // On a screen 800 high, a page of 5100 by 6600 gets h = 780 and w = 602; if the buttons then
    // lack room at the sides, the width is fixed first and the height follows.
    w = h * pw / ph;
    if (sw < w + 2 * cancelW + 20) {
      w = sw - 2 * cancelW - 10;
      h = w * ph / pw;
    }
    if (zoomed_) {
      ScrollBox->setGeometry(10, 5, sw - 120, h);
    } else {
      ScrollBox->setGeometry((sw - w) / 2, 5, w, h);
    }
    const int x = sw - 100;
    int top = bh + 20;
    for (QPushButton* b : {NextBtn, BackBtn, CancelBtn, ZoomBtn}) {
      b->move(x, top);
      top += bh + 20;
    }
  } else {
    ZoomBtn->setVisible(false);
    // At most ten logical inches wide, 960 pixels at 96 dpi; if too high for the screen, the
    // height decides instead.
    w = sw > 10 * logicalDpiX() ? 10 * logicalDpiX() : sw - 20;
    h = w * ph / pw;
    if (sh < h + bh + 35) {
      h = sh - bh - 35;
      w = h * pw / ph;
    }
    ScrollBox->setGeometry((sw - w) / 2, 40, w + 2 * ScrollBox->frameWidth(), h + 2 * ScrollBox->frameWidth());
    NextBtn->move(24, 5);
    ZoomBtn->move((sw - ZoomBtn->width()) / 2, 5);
    CancelBtn->move(sw - ZoomBtn->width() - 24, 5);
    BackBtn->move(24, 5 + bh + 20);
  }
  const QSize client = ScrollBox->maximumViewportSize();
  if (zoomed_) {
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Leaves room for the vertical bar, so the zoomed page fills the width and scrolls only up and
    // down: 1160 less a bar of 16 gives 1144.
    const int iw = client.width() - ScrollBox->verticalScrollBar()->sizeHint().width();
    PageImage->resize(iw, iw * ph / pw);
  } else {
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PageImage->resize(client);
  }
}

void TPreviewDlg::ShowPicture() {
  const QSize size = PageImage->size();
  // An empty size would give a null image that cannot be painted on, so one pixel is the least.
  QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is converted and shown.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The recording is in printer pixels; this maps the whole page onto the label, whatever its
    // size.
    p.scale(static_cast<double>(image.width()) / std::max(PrintPageWidth, 1),
            static_cast<double>(image.height()) / std::max(PrintPageHeight, 1));
    p.drawPicture(0, 0, shown_);
  }
  if (!Preferences.PrintInColor) image = image.convertToFormat(QImage::Format_Grayscale8);
  PageImage->setPixmap(QPixmap::fromImage(image));
}

void TPreviewDlg::Draw() {
  EndPicture();
  // Kept apart from page_, which BeginPicture empties, so that zooming can still show this page.
  shown_ = page_;
  ShowPicture();
  BeginPicture();
}

void TPreviewDlg::WaitEvent() {
  BackBtn->setEnabled(PrintPageNumber > 1);
  if (PrintStopState > 1) return;
  show();
  raise();
  activateWindow();
  QApplication::restoreOverrideCursor();
  PrintStopState = 0;
  // Holds the job inside this call while the window stays usable. Each pass handles events and
  // then looks at PrintStopState again.
  QEventLoop loop;
  while (PrintStopState == 0 && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  // The window was hidden without an answer, which counts as Cancel.
  if (PrintStopState == 0) PrintStopState = kPrintStopCancel;
  ClearPage();
  PrintLine = 1;
  AdvancePrintLines(1);
}

void TPreviewDlg::SetLastPage() {
  NextBtn->setEnabled(false);
  CancelBtn->setText("Done");
}

void TPreviewDlg::NextBtnClick() {
  PrintStopState = kPrintStopNext;
  if (zoomed_) {
    // The next page opens at its top left corner.
    ScrollBox->verticalScrollBar()->setValue(0);
    ScrollBox->horizontalScrollBar()->setValue(0);
  }
}

void TPreviewDlg::BackBtnClick() {
  PrintStopState = kPrintStopBack;
  // Blanks the page at once, as the job now starts again from the beginning.
  shown_ = QPicture();
  ShowPicture();
}

void TPreviewDlg::CancelBtnClick() {
  PrintStopState = kPrintStopCancel;
  // Only records the result; it is PrintStopState that ends the loop in WaitEvent.
  setResult(QDialog::Accepted);
}

void TPreviewDlg::ZoomBtnClick() {
  zoomed_ = !zoomed_;
  ScrollBox->verticalScrollBar()->setValue(0);
  ScrollBox->horizontalScrollBar()->setValue(0);
  ZoomBtn->setText(zoomed_ ? "Zoom Out" : "Zoom In");
  // Must come before ShowPicture, which draws at the label size set here.
  SetSize();
  ShowPicture();
}

void TPreviewDlg::FormKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // On the last page Next is disabled, so Enter means Done.
    if (NextBtn->isEnabled()) NextBtnClick(); else CancelBtnClick();
    return;
  }
  if (key == Qt::Key_Escape) {
    CancelBtnClick();
    return;
  }
  // Unzoomed, the page fits the window and the scrolling keys have nothing to do.
  if (!zoomed_) return;
  QScrollBar* v = ScrollBox->verticalScrollBar();
  QScrollBar* h = ScrollBox->horizontalScrollBar();
  // Keeps 24 pixels of the old view in sight: a viewport of 700 scrolls by 676.
  const int page = ScrollBox->viewport()->height() - 24;
  switch (key) {
    case Qt::Key_PageUp: v->setValue(v->value() - page); break;
    case Qt::Key_PageDown: v->setValue(v->value() + page); break;
    // The scroll bar limits the value to its own maximum, so this reaches the end of any page.
    case Qt::Key_End: v->setValue(32767); h->setValue(32767); break;
    case Qt::Key_Home: v->setValue(0); h->setValue(0); break;
    case Qt::Key_Up: if (v->isVisible()) v->setValue(v->value() - 8); break;
    case Qt::Key_Down: if (v->isVisible()) v->setValue(v->value() + 8); break;
    case Qt::Key_Left: if (h->isVisible()) h->setValue(h->value() - 8); break;
    case Qt::Key_Right: if (h->isVisible()) h->setValue(h->value() + 8); break;
    default: break;
  }
}

void TPreviewDlg::keyPressEvent(QKeyEvent* event) { FormKeyDown(event->key()); }

void TPreviewDlg::closeEvent(QCloseEvent* event) {
  // Closing must answer the waiting job just as the Cancel button does.
  CancelBtnClick();
  QDialog::closeEvent(event);
}

void RegisterQtPrintPreview() {
  RegisterPrintPreview([]() -> TPrintPreview* {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The job deletes the window it gets here. Without a screen a size of 1280 by 800 is assumed.
    return new TPreviewDlg(screen ? screen->availableGeometry().size() : QSize(1280, 800));
  });
}

}  // namespace ombrel
