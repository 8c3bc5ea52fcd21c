/*
 * Builds the start window and runs its wait. The constructor lays out the labels and both buttons
 * but keeps the buttons hidden; ShowLoading paints the window while the program is busy, and
 * WaitEvent then swaps the loading line for the buttons and blocks in a local event loop. Clicks,
 * keys and a window manager's close all lead to EndWait, which leaves that loop through quit_.
 */
#include "shell/forms/AboutBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "platform/UserFolders.h"
#include "platform/qt/QtText.h"
#include "shell/MainWindow.h"
#include "shell/Splash.h"

namespace ombrel {

namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 259;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;

// Each label spans the window less 10 pixels on either side, 450 of 470, so its centred text is
// centred in the window as well.
QLabel* Line(QWidget* parent, const char* name, const QString& text, int top, int height = 18) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  label->setGeometry(10, top, kWidth - 20, height);
  return label;
}

}  // namespace

TAboutBoxForm::TAboutBoxForm(TKUV_D& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName("AboutBox");
  setWindowTitle(" ");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setCursor(Qt::ArrowCursor);

  QLabel* name = Line(this, "KUVLbl", "Ombrel", 18, 44);
  QFont big("Liberation Serif", 26);
  big.setBold(true);
  big.setItalic(true);
  name->setFont(big);
  QPalette red = name->palette();
  red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  name->setPalette(red);
  Line(this, "Subtitle", "Engineering equations, solved", 64);
  VersionStr = Line(this, "VersionStr", QtFromWin1252(SplashVersionLine(DistributableMode)), 92);
  std::array<std::string, 3> ids{};
  if (DistributableMode && SplashLinks.distributableAboutLines) ids = SplashLinks.distributableAboutLines();
  // The three labels are made even when their texts are empty; their tops are 116, 134 and 152.
  for (int i = 0; i < 3; ++i)
    Line(this, ("ID" + std::to_string(i + 1)).c_str(), QtFromWin1252(ids[static_cast<size_t>(i)]), 116 + 18 * i);
  OS = Line(this, "OS", QString::fromStdString(SplashSystemLine()), 172);
  Loading = Line(this, "Loading", "Loading user library... ", 210, 22);

  SETUPPRFButton = new QPushButton("  &Preferences", this);
  SETUPPRFButton->setObjectName("SETUPPRFButton");
  SETUPPRFButton->setDefault(true);
  // The pair sits around the middle at 235: Preferences from 115 to 225, Continue from 245, a gap
  // of 20.
  SETUPPRFButton->setGeometry(kWidth / 2 - kButtonWidth - 10, 212, kButtonWidth, kButtonHeight);
  OKButton = new QPushButton("&Continue", this);
  OKButton->setObjectName("OKButton");
  OKButton->setToolTip("Start KUV with default settings");
  OKButton->setGeometry(kWidth / 2 + 10, 212, kButtonWidth, kButtonHeight);
  OKButton->hide();
  // The folder the settings are written to is tested, never the program folder.
  const std::string settings = SettingsFolder();
  // Made before SplashButtons is asked, since that call is given this folder to decide whether
  // Preferences is offered.
  if (!DistributableMode) MakeUserFolder(settings);
  const TSplashButtonsRec buttons =
      SplashButtons(DistributableMode, settings, PreferencesFileName, kWidth, kButtonWidth);
  if (!buttons.PreferencesVisible) {
    SETUPPRFButton->hide();
    OKButton->move(buttons.ContinueLeft, OKButton->y());
  }
  SETUPPRFButton->setVisible(false);  // shown with Continue when the wait begins
  // Visibility cannot hold the decision while the button is hidden for loading, so it is kept as a
  // property that WaitEvent reads back.
  SETUPPRFButton->setProperty("offered", buttons.PreferencesVisible);
  // Only a click on the two buttons counts.
  connect(OKButton, &QPushButton::clicked, this, [this] { EndWait(); });
  connect(SETUPPRFButton, &QPushButton::clicked, this, [this] { Preferences(); });
  Centre();
}

// On a 1920 x 1080 screen at the origin the centre is (959, 539) and the window's own is (234,
// 129), so it moves to (725, 410). With no screen it stays where it is.
void TAboutBoxForm::Centre() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void TAboutBoxForm::ShowLoading() {
  Loading->show();
  show();
  raise();
  repaint();
  // Paints at once, as no event loop runs during the loading; clicks and keys are held back until
  // later, not lost.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAboutBoxForm::WaitEvent() {
  Loading->hide();
  OKButton->show();
  SETUPPRFButton->setVisible(SETUPPRFButton->property("offered").toBool());
  if (!isVisible()) {
    Centre();
    show();
  }
  raise();
  activateWindow();
  OKButton->setFocus();
  QEventLoop loop;
  quit_ = [&loop] { loop.quit(); };
  waiting_ = true;
  loop.exec();
  waiting_ = false;
  // The function refers to the local loop, so it must be cleared before the loop goes; EndWait
  // then does nothing outside a wait.
  quit_ = nullptr;
}

void TAboutBoxForm::EndWait() {
  if (quit_) quit_();
}

void TAboutBoxForm::Preferences() {
  // Hidden first because this window stays on top and could cover the dialog.
  hide();
  SplashPreferences(main_);
  EndWait();
}

// Gets the keys that the focused button did not take. Accepting every one keeps QDialog's own
// handling out, where Escape would reject the dialog without passing through SplashKey.
void TAboutBoxForm::keyPressEvent(QKeyEvent* event) {
  int code = 0;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: code = 13; break;
    case Qt::Key_Escape: code = 27; break;
    case Qt::Key_C: code = 'C'; break;
    case Qt::Key_P: code = 'P'; break;
    default: break;
  }
  switch (SplashKey(code, event->modifiers().testFlag(Qt::ControlModifier))) {
    case TSplashAction::Continue: EndWait(); break;
    case TSplashAction::Preferences: Preferences(); break;
    case TSplashAction::None: break;
  }
  event->accept();
}

void TAboutBoxForm::closeEvent(QCloseEvent* event) {
  // Closed only by the program; the window manager's close ends the wait.
  if (waiting_) {
    EndWait();
    event->ignore();
  }
}

}  // namespace ombrel
