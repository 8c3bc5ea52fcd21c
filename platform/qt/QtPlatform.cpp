/*
 * Carries out the platform services with Qt: message boxes, clipboard, key state, waiting, cursor,
 * documents and programs. An event filter on the whole application keeps the shared key state: it
 * counts Escape presses, which TakePendingEscape uses up one by one, and swallows keys that reach
 * a message box too early. Both message box calls go through RunBox, which arms that guard with
 * box_ and boxShownAt_. Clipboard writes other than SetClipboardText meet in SetClipboardContent,
 * which replaces all formats at once.
 */
#include "platform/qt/QtPlatform.h"

#include <QEventLoop>
#include <QTimer>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "platform/TextCodec.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtSvgPicture.h"

namespace ombrel {

namespace {

QString ToQt(const std::string& win1252) { return QtFromWin1252(win1252); }

// RunBox uses this both to add the buttons and to find the clicked one again, so two results of
// one box kind must not share a button.
QMessageBox::StandardButton StandardOf(TModalResult r) {
  switch (r) {
    case mrOK: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrAll: return QMessageBox::YesToAll;
    default: return QMessageBox::NoButton;
  }
}

// A kind not listed here gets the information icon.
QMessageBox::Icon IconOfKind(int32_t kind) {
  switch (kind) {
    case akErrorOK:
    case akErrorYesNo: return QMessageBox::Critical;
    case akWarningOKCancel:
    case akWarningOK:
    case akWarningYesNo: return QMessageBox::Warning;
    case akQuestionYesNoCancel: return QMessageBox::Question;
    default: return QMessageBox::Information;
  }
}

}  // namespace

// Needs the application object to exist already. Without it no filter is installed, so Escape is
// never counted and early keys are not held back from a box.
TQtPlatform::TQtPlatform() {
  if (qApp) qApp->installEventFilter(this);
}

TQtPlatform::~TQtPlatform() {
  // The application may be gone before this object, and then there is nothing to remove the filter
  // from.
  if (qApp) qApp->removeEventFilter(this);
}

TModalResult TQtPlatform::MessageBox(int32_t kind, const std::string& text,
                                     int32_t helpContext) {
  return RunBox(kind, applicationTitle, text, helpContext);
}

TModalResult TQtPlatform::CaptionedMessageBox(int32_t kind, const std::string& caption,
                                              const std::string& text) {
  return RunBox(kind, ToQt(caption), text, 0);
}

TModalResult TQtPlatform::RunBox(int32_t kind, const QString& caption, const std::string& text,
                                 int32_t helpContext) {
  QMessageBox box(IconOfKind(kind), caption, ToQt(text));
  // The order matters: the first button is the default one, and the last is the answer when the
  // box closes without a button. The list must not be empty.
  std::vector<TModalResult> buttons = ButtonsOfKind(kind);
  for (TModalResult r : buttons) box.addButton(StandardOf(r));
  box.setDefaultButton(StandardOf(buttons.front()));
  QPushButton* help = nullptr;
  if (helpContext > 0) help = box.addButton(QMessageBox::Help);
  // Boxes nest (one shown while another waits): the outer one is guarded again after.
  struct TShownBox {
    TQtPlatform& platform;
    QWidget* box;
    uint32_t shownAt;
    // Runs on every way out of RunBox. Being declared after the box, this object is destroyed
    // before it, so box_ never points at a box that is gone.
    ~TShownBox() {
      platform.box_ = box;
      platform.boxShownAt_ = shownAt;
    }
  } outer{*this, box_, boxShownAt_};
  box_ = &box;
  for (;;) {
    // Taken anew for each showing, so a box that returns after its help topic again ignores keys
    // pressed too early.
    boxShownAt_ = MonotonicTickCount();
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (help && clicked == help) {
      if (showHelpTopic) showHelpTopic(helpContext);
      // Help is not an answer: the same box is shown again until another button or a close ends
      // it.
      continue;
    }
    for (TModalResult r : buttons) {
      if (clicked == box.button(StandardOf(r))) return r;
    }
    // Closed without a button: the box's escape answer, as the toolkit gives it.
    return buttons.size() == 1 ? buttons.front() : buttons.back();
  }
}

void TQtPlatform::Beep() { QApplication::beep(); }

bool TQtPlatform::SetClipboardText(const std::string& text) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  cb->setText(ToQt(text));
  return true;
}

std::string TQtPlatform::ClipboardText() {
  QClipboard* cb = QGuiApplication::clipboard();
  return cb ? Win1252FromQt(cb->text()) : std::string();
}

bool TQtPlatform::SetClipboardBytes(const TClipboardBytes& formats) {
  TClipboardContent content;
  content.Bytes = formats;
  return SetClipboardContent(content);
}

bool TQtPlatform::ClipboardHasBytes(int32_t format) {
  QClipboard* cb = QGuiApplication::clipboard();
  const char* mime = ClipboardFormatMime(format);
  // A format without a MIME name gives an empty string and counts as not present.
  const QMimeData* data = cb && *mime ? cb->mimeData() : nullptr;
  return data && data->hasFormat(QString::fromLatin1(mime));
}

bool TQtPlatform::ClipboardBytes(int32_t format, std::vector<uint8_t>& bytes) {
  // This check also makes sure that the clipboard and its data exist, which the next line relies
  // on.
  if (!ClipboardHasBytes(format)) return false;
  const QByteArray raw = QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(ClipboardFormatMime(format)));
  bytes.assign(reinterpret_cast<const uint8_t*>(raw.constData()),
               reinterpret_cast<const uint8_t*>(raw.constData()) + raw.size());
  return true;
}

bool TQtPlatform::SetClipboardPicture(const std::vector<uint8_t>& svg, const TRasterImage& image) {
  TClipboardContent content;
  content.Svg = svg;
  content.Image = image;
  return SetClipboardContent(content);
}

bool TQtPlatform::SetClipboardContent(const TClipboardContent& content) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  // All formats go into one object, because each setMimeData replaces what the clipboard held
  // before.
  auto* data = new QMimeData;
  for (const auto& [format, bytes] : content.Bytes) {
    const char* mime = ClipboardFormatMime(format);
    // One format without a MIME name refuses the whole content. The clipboard is left as it was,
    // and the data, not yet handed over, must be deleted here.
    if (*mime == 0) {
      delete data;
      return false;
    }
    data->setData(QString::fromLatin1(mime),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  }
  if (!content.Svg.empty())
    data->setData("image/svg+xml", QByteArray(reinterpret_cast<const char*>(content.Svg.data()), static_cast<qsizetype>(content.Svg.size())));
  if (!content.Image.Empty()) data->setImageData(QtImageOf(content.Image));
  if (!content.Text.empty()) data->setText(ToQt(content.Text));
  if (!content.Rtf.empty()) data->setData("text/rtf", QByteArray(content.Rtf.data(), static_cast<qsizetype>(content.Rtf.size())));
  cb->setMimeData(data);  // the clipboard owns it
  return true;
}

// Both results are cleared first, so a failed call leaves nothing old in them. The clipboard may
// fill either or both, and one is enough for true.
bool TQtPlatform::ClipboardPicture(std::vector<uint8_t>& svg, TRasterImage& image) {
  svg.clear();
  image = {};
  QClipboard* cb = QGuiApplication::clipboard();
  const QMimeData* data = cb ? cb->mimeData() : nullptr;
  if (!data) return false;
  if (data->hasFormat("image/svg+xml")) {
    const QByteArray bytes = data->data("image/svg+xml");
    svg.assign(bytes.begin(), bytes.end());
  }
  if (data->hasImage()) image = RasterOf(qvariant_cast<QImage>(data->imageData()));
  return !svg.empty() || !image.Empty();
}

bool TQtPlatform::ClipboardRichText(std::string& rtf) {
  rtf.clear();
  QClipboard* cb = QGuiApplication::clipboard();
  const QMimeData* data = cb ? cb->mimeData() : nullptr;
  if (!data) return false;
  // The names are tried in this order, and an empty entry does not end the search: with an empty
  // text/rtf and a filled application/rtf, the second is returned.
  for (const char* type : {"text/rtf", "application/rtf", "text/richtext"}) {
    if (!data->hasFormat(type)) continue;
    const QByteArray bytes = data->data(type);
    rtf.assign(bytes.begin(), bytes.end());
    if (!rtf.empty()) return true;
  }
  return false;
}

uint32_t TQtPlatform::TickCount() { return MonotonicTickCount(); }

bool TQtPlatform::KeyDown(TKey key) {
  // Asks for the modifiers as they are now, not as of the last event handled. Escape is no
  // modifier, so its state comes from the event filter and is only as fresh as the last events
  // processed.
  Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (key) {
    case TKey::Ctrl: return mods.testFlag(Qt::ControlModifier);
    case TKey::Shift: return mods.testFlag(Qt::ShiftModifier);
    case TKey::Escape: return escapeHeld_;
    case TKey::Alt: return mods.testFlag(Qt::AltModifier);
  }
  return false;
}

bool TQtPlatform::TakePendingEscape() {
  // Key events reach the filter only while events are processed; the windows
  // keep the user's input away from themselves while a calculation runs.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  // Each call uses up one press: after two presses two calls return true and the third returns
  // false.
  if (pendingEscapes_ <= 0) return false;
  --pendingEscapes_;
  return true;
}

bool TQtPlatform::EarlyBoxKey(QObject* watched, QEvent* event) const {
  const QEvent::Type t = event->type();
  if (!box_ || (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)) return false;
  // With a box shown at tick 1000, a key at 1249 is held back and one at 1250 goes through.
  if (ElapsedTicks(boxShownAt_, MonotonicTickCount()) >= kBoxKeyDelayMs) return false;
  // Qt delivers a key first to the native window and then to a widget inside it, so both kinds of
  // receiver have to be recognised as the box.
  if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window() == box_;
  return watched == static_cast<QObject*>(box_->windowHandle());
}

bool TQtPlatform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // Auto-repeat is skipped, so holding Escape down counts as one press and its repeated releases
    // do not clear escapeHeld_.
    if (ke->key() == Qt::Key_Escape && !ke->isAutoRepeat()) {
      bool press = event->type() == QEvent::KeyPress;
      // The same press passes this filter once for the window and again for the widget;
      // escapeHeld_, set by the first pass, keeps it from being counted twice.
      if (press && !escapeHeld_ && (!calculationRunning || calculationRunning())) ++pendingEscapes_;
      escapeHeld_ = press;
    }
  }
  // The keyboard comes to the box when it is made active, which a window
  // manager may do a while after it shows.
  if (event->type() == QEvent::WindowActivate && box_ && watched == static_cast<QObject*>(box_))
    boxShownAt_ = MonotonicTickCount();
  // Comes after the Escape bookkeeping, so that a release swallowed here still clears escapeHeld_.
  if (EarlyBoxKey(watched, event)) {
    // Claimed, so that no button's shortcut takes it either.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void TQtPlatform::PumpMessages() { QCoreApplication::processEvents(); }

void TQtPlatform::WaitForMessages(int32_t timeoutMs) {
  // The timer's event ends the blocking wait when nothing else arrives.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(timeoutMs);
  // Returns after the first events handled, which may be well before the timeout, so a caller that
  // waits for a condition must test it again.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TQtPlatform::SetCursor(TCursorKind kind) {
  // Qt keeps override cursors on a stack. Taking off the previous one first leaves at most one
  // from here: Hourglass to AppStarting is one restore and one set, and Normal only restores.
  if (cursor_ != TCursorKind::Normal) QGuiApplication::restoreOverrideCursor();
  cursor_ = kind;
  switch (kind) {
    case TCursorKind::Normal: break;
    case TCursorKind::Hourglass: QGuiApplication::setOverrideCursor(Qt::WaitCursor); break;
    case TCursorKind::AppStarting: QGuiApplication::setOverrideCursor(Qt::BusyCursor); break;
    case TCursorKind::Program5: QGuiApplication::setOverrideCursor(Qt::BusyCursor); break;
  }
}

bool TQtPlatform::OpenDocument(const std::string& pathOrUrl) {
  QString s = ToQt(pathOrUrl);
  // A name that exists as a file is opened as a file, even if it contains characters with a
  // meaning in a URL; anything else is read as a URL.
  QUrl url = QFileInfo::exists(s) ? QUrl::fromLocalFile(s) : QUrl(s);
  return QDesktopServices::openUrl(url);
}

bool TQtPlatform::ShowHelpFile(const std::string& path) {
  // The path's bytes as the file system holds them, always as a file URL (a
  // name with "#" or "?" is no address).
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

int TQtPlatform::StartProgram(const std::string& program, const std::vector<std::string>& args,
                              bool wait, const std::string& workingFolder, const TProgramLimits& limits) {
  return SpawnProgram(program, args, wait, workingFolder, limits);
}

bool TQtPlatform::ChooseFolder(const std::string& title, std::string& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQt(title));
  // An empty result means the user cancelled, and the caller's folder is left unchanged.
  if (chosen.isEmpty()) return false;
  folder = chosen.toStdString();  // a Linux path, as the path resolver takes it
  return true;
}

}  // namespace ombrel
