/*
 * Plays movies and sounds inside the buttons of a diagram. A press on a face goes to the engine's
 * rules in Control, which drive the player; the player's frames and state changes come back
 * through its callbacks, which repaint the face or notify Control. Loading a file takes time, so
 * the player keeps the wanted mode and position and applies them once the media is loaded. Faces,
 * kept pictures and the player's display all go by the index in Diagram.Buttons, so a deleted
 * button means renumbering the pictures and making the faces anew.
 */
#include "diagram/forms/MediaPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

#include "core/ProgramState.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/MovieButtonDlg.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Owns the one set; null until InstallDiagramMovies is called, which is why the users below test
// what DiagramMovies returns.
std::unique_ptr<TDiagramMovies> installed;

// The row's faces, drawn: play, pause, stop, step forward, step back.
QIcon ControlIcon(TMediaPlayer::TButton which) {
  QPixmap pm(14, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  // The flat side is at x0 and the tip at x1, so x0 greater than x1 points left, as Back does with
  // 12 and 5.
  auto triangle = [&](qreal x0, qreal x1) {
    QPainterPath path;
    path.moveTo(x0, 1);
    path.lineTo(x1, 6);
    path.lineTo(x0, 11);
    path.closeSubpath();
    p.drawPath(path);
  };
  switch (which) {
    case TMediaPlayer::btPlay: p.setBrush(QColor(0, 128, 0)); triangle(3, 12); break;
    case TMediaPlayer::btPause: p.drawRect(3, 1, 3, 10); p.drawRect(8, 1, 3, 10); break;
    case TMediaPlayer::btStop: p.setBrush(QColor(160, 0, 0)); p.drawRect(3, 2, 8, 8); break;
    case TMediaPlayer::btStep: triangle(2, 9); p.drawRect(10, 1, 2, 10); break;
    case TMediaPlayer::btBack: p.drawRect(2, 1, 2, 10); triangle(12, 5); break;
  }
  return QIcon(pm);
}

}  // namespace

TMediaPlayerControls::TMediaPlayerControls(QWidget* parent) : QWidget(parent) {
  setFixedSize(kMediaPlayerWidth, kMediaPlayerHeight);
  static const char* const kHints[] = {"Play", "Pause", "Stop", "Step", "Back"};
  // Five faces of 28 pixels and one to spare, as the row is 141 wide.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QToolButton(this);
    // The loop index is the button's enum value, so the hints and the places in the row must keep
    // the enum's order.
    const auto which = static_cast<TMediaPlayer::TButton>(i);
    b->setIcon(ControlIcon(which));
    b->setIconSize(QSize(14, 12));
    b->setToolTip(kHints[i]);
    b->setAccessibleName(kHints[i]);
    b->setGeometry(i * 28, 0, i == 4 ? 29 : 28, kMediaPlayerHeight);
    // A click on the row leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, this, [this, which] {
      if (clicked) clicked(which);
    });
    buttons_[i] = b;
  }
  // Stays hidden until PlaceControls or ShowControls sets the visibility.
  hide();
}

TQtMediaPlayer::TQtMediaPlayer() = default;

// Made at the first movie: most models have none, and loading the back end costs.
void TQtMediaPlayer::Ensure() const {
  if (player_) return;
  // The multimedia library's default back end on this system does not play
  // the movies the diagrams carry; the FFmpeg one does. A back end named in
  // the environment is left as it is.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  // Available is const and may be the first to need the player, so the pointers are set through a
  // cast.
  auto* self = const_cast<TQtMediaPlayer*>(this);
  self->player_ = new QMediaPlayer;
  self->sink_ = new QVideoSink;
  self->audio_ = new QAudioOutput;
  player_->setVideoSink(sink_);
  player_->setAudioOutput(audio_);
  QObject::connect(sink_, &QVideoSink::videoFrameChanged, sink_, [self](const QVideoFrame& f) { self->FrameArrived(f); });
  QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_,
                   [self](QMediaPlayer::MediaStatus s) { self->StatusChanged(static_cast<int>(s)); });
}

// The row is a child of a diagram surface and may have gone with it; the guarded pointer is then
// null and deleting it does nothing. The player goes before the sink and the audio output it uses.
// None of these three has a parent, so they are deleted here.
TQtMediaPlayer::~TQtMediaPlayer() {
  delete controls_.data();
  delete player_;
  delete sink_;
  delete audio_;
}

bool TQtMediaPlayer::Available() const {
  Ensure();
  return player_->isAvailable();
}

// Ends in mpNotReady for an empty name or a missing file, and in mpStopped otherwise. The media
// itself loads later: loaded_ stays false until StatusChanged hears of it, and Play or SetPosition
// may be called meanwhile.
void TQtMediaPlayer::Open(const std::string& file) {
  frame_ = {};
  frameUs_ = 0;
  atEnd_ = loaded_ = false;
  wanted_ = 0;
  const QString path = QtFromWin1252(file);
  if (file.empty() || !QFileInfo(path).isFile()) {
    mode_ = mpNotReady;
    return;
  }
  Ensure();
  mode_ = mpStopped;
  player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TQtMediaPlayer::Close() {
  // The player may not exist yet, and closing is no reason to make one.
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
  mode_ = mpNotReady;
  loaded_ = atEnd_ = false;
  frame_ = {};
}

// The player acts once the file is loaded; until then the wishes are kept.
void TQtMediaPlayer::Apply() {
  if (!loaded_) return;
  // Stopped and paused both pause the player: its own stop would go back to the start and lose the
  // place shown.
  if (mode_ == mpPlaying) player_->play();
  else player_->pause();
}

void TQtMediaPlayer::Play() {
  if (mode_ == mpNotReady) return;
  // Tested before atEnd_ is cleared on the next line. Without the rewind, a movie that has ended
  // would have nothing left to play.
  if (autoRewind_ && atEnd_) SetPosition(0);
  atEnd_ = false;
  mode_ = mpPlaying;
  Apply();
}

void TQtMediaPlayer::Pause() {
  if (mode_ == mpNotReady) return;
  mode_ = mpPaused;
  Apply();
}

void TQtMediaPlayer::Stop() {
  if (mode_ == mpNotReady) return;
  mode_ = mpStopped;
  Apply();
}

void TQtMediaPlayer::Resume() {
  if (mode_ == mpNotReady) return;
  // Differs from Play in that it does not rewind.
  mode_ = mpPlaying;
  Apply();
}

int64_t TQtMediaPlayer::FrameDuration() const {
  // Frame times are in microseconds and are rounded to ms: 33367 gives 33867 / 1000 = 33. At least
  // 1, so that a step moves.
  if (frameUs_ > 0) return std::max<int64_t>(1, (frameUs_ + 500) / 1000);
  if (!player_) return 40;
  const QVariant rate = player_->metaData().value(QMediaMetaData::VideoFrameRate);
  // With no frame times yet, the file's stated rate serves: 25 frames a second gives 40 ms, 29.97
  // gives 33.
  if (rate.isValid() && rate.toDouble() > 0) return std::max<int64_t>(1, static_cast<int64_t>(1000.0 / rate.toDouble() + 0.5));
  return 40;
}

void TQtMediaPlayer::Step() {
  if (mode_ == mpNotReady) return;
  // Held at the end: from 980 of 1000 ms with 40 ms frames it goes to 1000, not 1020. A length of
  // 0 means not known yet and sets no limit.
  SetPosition(std::min(Length() > 0 ? Length() : INT64_MAX, Position() + FrameDuration()));
  Pause();
}

void TQtMediaPlayer::Back() {
  if (mode_ == mpNotReady) return;
  // From 30 ms with 40 ms frames this gives 0, not -10.
  SetPosition(std::max<int64_t>(0, Position() - FrameDuration()));
  Pause();
}

int64_t TQtMediaPlayer::Position() const {
  if (mode_ == mpNotReady) return 0;
  // At the end the full length is reported, whatever place the player itself gives. Before
  // loading, the position asked for counts as the position.
  if (atEnd_) return Length();
  return loaded_ ? player_->position() : wanted_;
}

void TQtMediaPlayer::SetPosition(int64_t ms) {
  atEnd_ = false;
  // Kept even when the player cannot seek yet; StatusChanged uses it once the media is loaded.
  wanted_ = std::max<int64_t>(0, ms);
  if (loaded_) player_->setPosition(wanted_);
}

// The player exists whenever the mode is not mpNotReady, since Open calls Ensure before it leaves
// that mode.
int64_t TQtMediaPlayer::Length() const { return mode_ == mpNotReady ? 0 : player_->duration(); }

void TQtMediaPlayer::SetSound(bool on) {
  if (audio_) audio_->setMuted(!on);
}

void TQtMediaPlayer::SetDisplay(int32_t button, int32_t, int32_t) {
  // The face scales the frame to its own rectangle.
  display_ = button;
}

void TQtMediaPlayer::PlaceControls(int32_t window, int32_t left, int32_t top) {
  QWidget* surface = surfaceOf ? surfaceOf(window) : nullptr;
  if (!surface) return;
  // The guarded pointer turns null when the surface holding the row is destroyed, so the row is
  // then made again on the new surface.
  if (!controls_) {
    controls_ = new TMediaPlayerControls(surface);
    controls_->clicked = [this](TButton which) {
      if (TDiagramMovies* movies = DiagramMovies()) movies->Control.MediaPlayer1Click(which);
    };
  } else if (controls_->parentWidget() != surface) {
    controls_->setParent(surface);
  }
  // Must follow setParent, which hides a widget.
  controls_->setVisible(controlsShown_);
  controls_->move(left, top);
  // The faces are children of the same surface and could otherwise cover the row.
  controls_->raise();
  // The surface grows to hold the row at its next painting.
  surface->update();
}

void TQtMediaPlayer::ShowControls(bool visible) {
  // The row is made where it is first placed.
  controlsShown_ = visible;
  if (controls_) controls_->setVisible(visible);
}

bool TQtMediaPlayer::ControlsVisible() const { return controlsShown_; }

void TQtMediaPlayer::FrameArrived(const QVideoFrame& f) {
  if (!f.isValid()) return;
  // Frames without usable times leave the last known duration in place.
  if (f.endTime() > f.startTime() && f.startTime() >= 0) frameUs_ = f.endTime() - f.startTime();
  frame_ = f.toImage();
  if (frameShown) frameShown(display_);
  // While playing, frames pass without a notification. When paused or stopped, a new frame means
  // that a seek or a step has arrived.
  if (mode_ != mpPlaying && notify) notify();
}

// Takes an int so that the header can do with a forward declaration of QMediaPlayer.
void TQtMediaPlayer::StatusChanged(int status) {
  switch (static_cast<QMediaPlayer::MediaStatus>(status)) {
    case QMediaPlayer::LoadedMedia:
      // The status can come again for the same media; seeking to wanted_ a second time would throw
      // the movie back.
      if (loaded_) break;
      loaded_ = true;
      // The seek comes before Apply, so that playing starts from the place asked for.
      if (wanted_ > 0) player_->setPosition(wanted_);
      Apply();
      if (notify) notify();
      break;
    case QMediaPlayer::EndOfMedia:
      // Set before notify, so that a Position call made from it already gives the full length.
      atEnd_ = true;
      if (mode_ == mpPlaying) mode_ = mpStopped;
      if (notify) notify();
      break;
    case QMediaPlayer::InvalidMedia:
      // Play, Pause, Stop, Step and Back then do nothing until another file is opened.
      mode_ = mpNotReady;
      if (notify) notify();
      break;
    default: break;
  }
}

// ---- faces ----

void DrawSoundGlyph(QPainter& p, const QRect& r) {
  // Leaves about 2 pixels on each side: a 40 x 30 face gives 30 - 4 = 26. Very small faces still
  // get 8.
  const int side = std::max(8, std::min(r.width(), r.height()) - 4);
  const QRectF box(r.center().x() - side / 2.0, r.center().y() - side / 2.0, side, side);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, side / 16.0)));
  p.setBrush(QColor(0, 0, 128));
  QPainterPath speaker;
  const qreal s = side;
  speaker.moveTo(box.left() + 0.08 * s, box.top() + 0.36 * s);
  speaker.lineTo(box.left() + 0.28 * s, box.top() + 0.36 * s);
  speaker.lineTo(box.left() + 0.52 * s, box.top() + 0.14 * s);
  speaker.lineTo(box.left() + 0.52 * s, box.top() + 0.86 * s);
  speaker.lineTo(box.left() + 0.28 * s, box.top() + 0.64 * s);
  speaker.lineTo(box.left() + 0.08 * s, box.top() + 0.64 * s);
  speaker.closeSubpath();
  p.drawPath(speaker);
  p.setBrush(Qt::NoBrush);
  for (int k = 1; k <= 2; ++k) {
    const qreal radius = 0.14 * s * k;
    const QRectF arc(box.left() + 0.56 * s - radius, box.center().y() - radius, 2 * radius, 2 * radius);
    // Angles are in sixteenths of a degree: from 50 degrees below the horizontal, 100 degrees
    // counter-clockwise, so the waves open to the right.
    p.drawArc(arc, -50 * 16, 100 * 16);
  }
  p.restore();
}

TMovieButton::TMovieButton(TDiagramForm& form, int32_t button, QWidget* parent)
    : QWidget(parent), form_(form), button_(button) {
  // Qt does not clear the background first, so paintEvent has to cover the whole rectangle; its
  // white fill comes before any early return.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMovieButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  TDiagramMovies* movies = DiagramMovies();
  // A face can outlive its record for a moment, since the faces are made anew by a queued call.
  if (button_ < 0 || button_ >= static_cast<int32_t>(Diagram.Buttons.size()) || !movies) return;
  const TPlotButtonRec& rec = Diagram.Buttons[static_cast<size_t>(button_)];
  if (ShowsSoundGlyph(rec)) {
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawSoundGlyph(p, rect());
    return;
  }
  const TQtMediaPlayer& player = movies->Player;
  // The player has one display button; the other faces draw their kept picture, or stay white
  // without one.
  if (player.DisplayButton() == button_ && !player.Frame().isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), player.Frame());
  } else if (const QPixmap* glyph = movies->GlyphOf(button_)) {
    p.drawPixmap(rect(), *glyph);
  }
  if (!form_.RunMode()) {
    // In edit mode the face shows where the button ends.
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TMovieButton::mousePressEvent(QMouseEvent* event) {
  TDiagramMovies* movies = DiagramMovies();
  if (!movies) return;
  const bool run = form_.RunMode();
  if (event->button() == Qt::RightButton) {
    // The two calls take opposite flags: this one is true in edit mode, LeftButtonDown's is true
    // in run mode.
    movies->Control.RightButtonDown(button_, !run);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  movies->Control.LeftButtonDown(button_, run);
  if (!run) {
    dragging_ = true;
    // Screen coordinates, because the face moves under the mouse and its own coordinates would
    // move with it.
    last_ = event->globalPosition().toPoint();
  }
}

void TMovieButton::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || form_.RunMode() || button_ >= static_cast<int32_t>(Diagram.Buttons.size())) return;
  const QPoint now = event->globalPosition().toPoint();
  const QPoint d = now - last_;
  last_ = now;
  if (d.isNull()) return;
  TPlotButtonRec& rec = Diagram.Buttons[static_cast<size_t>(button_)];
  // Both edges move by the same step, so the size stays: Left 100 and Right 180 with a step of 5
  // become 105 and 185.
  rec.Bounds = {static_cast<int16_t>(rec.Bounds.Left + d.x()), static_cast<int16_t>(rec.Bounds.Top + d.y()),
                static_cast<int16_t>(rec.Bounds.Right + d.x()), static_cast<int16_t>(rec.Bounds.Bottom + d.y())};
  // The face goes along at once, so Follow finds it in place at the next painting.
  move(pos() + d);
  rec.Dragging = 1;
  if (TDiagramMovies* movies = DiagramMovies()) movies->Control.PositionMediaPlayerButtons(button_);
}

void TMovieButton::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  dragging_ = false;
  ModelSaved = false;
  form_.Area->update();
}

// ---- glue ----

TDiagramMovies::TDiagramMovies() {
  Player.surfaceOf = [](int32_t window) -> QWidget* {
    TDiagramForm* f = DiagramFormOf(window);
    return f ? f->Area : nullptr;
  };
  Player.frameShown = [this](int32_t button) {
    if (TMovieButton* face = FaceOf(button)) face->update();
  };
  Player.notify = [this] { Control.MediaPlayer1Notify(); };
  TMovieWindowLinks& links = Control.Links;
  links.updateGlyph = [this](int32_t button) { UpdateGlyph(button); };
  // Later: the faces are made anew, and the one whose press asked may be among them.
  links.repaint = [](int32_t window) {
    if (TDiagramForm* f = DiagramFormOf(window))
      QMetaObject::invokeMethod(f, [f] { f->SyncControls(); }, Qt::QueuedConnection);
  };
  links.buttonDeleted = [this](int32_t button) { Deleted(button); };
  links.runMode = [](int32_t window) {
    TDiagramForm* f = DiagramFormOf(window);
    // A window that is not there counts as running, which keeps edit actions away from it.
    return !f || f->RunMode();
  };
  links.showDialog = [](TDiagAVIDlg& dlg) {
    TDiagAVIDlgForm form(dlg, DiagramFormOf(0));
    return form.Run();
  };
}

void TDiagramMovies::Sync(TDiagramForm& form) {
  auto& faces = faces_[form.Number()];
  // Faces that went with their surface are null here and are skipped by delete.
  for (auto& f : faces) delete f.data();
  faces.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.Buttons.size()); ++i) {
    const TPlotButtonRec& rec = Diagram.Buttons[static_cast<size_t>(i)];
    if (rec.Kind != bkMovie || rec.Window != form.Number() || !rec.Visible) continue;
    // The face keeps the index, not the record, so it is right only until the list changes.
    auto* face = new TMovieButton(form, i, form.Area);
    face->setGeometry(rec.Bounds.Left, rec.Bounds.Top, std::max(1, rec.Bounds.Right - rec.Bounds.Left),
                      std::max(1, rec.Bounds.Bottom - rec.Bounds.Top));
    face->show();
    faces.push_back(face);
    if (!ShowsSoundGlyph(rec) && !GlyphOf(i)) LoadFirstFrame(i);
  }
  // The faces just made lie above older children, so the row is brought to the front again.
  if (TMediaPlayerControls* row = Player.Controls(); row && row->parentWidget() == form.Area) row->raise();
}

void TDiagramMovies::Follow(TDiagramForm& form, int32_t& right, int32_t& bottom) {
  if (TMediaPlayerControls* row = Player.Controls(); row && row->parentWidget() == form.Area && Player.ControlsVisible()) {
    // QRect::right is the last pixel inside, hence the 1: a row at 10, 141 wide, has right() 150
    // and needs 151.
    right = std::max(right, row->geometry().right() + 1);
    bottom = std::max(bottom, row->geometry().bottom() + 1);
  }
  for (auto& face : faces_[form.Number()]) {
    if (!face || face->Index() >= static_cast<int32_t>(Diagram.Buttons.size())) continue;
    const TShortRect& b = Diagram.Buttons[static_cast<size_t>(face->Index())].Bounds;
    const QRect want(b.Left, b.Top, std::max(1, b.Right - b.Left), std::max(1, b.Bottom - b.Top));
    // Set only on a change, so that following the records at each painting does not ask for more
    // painting.
    if (face->geometry() != want) face->setGeometry(want);
  }
}

void TDiagramMovies::LoadFirstFrame(int32_t button) {
  const std::string& target = Diagram.Buttons[static_cast<size_t>(button)].Target;
  // Asked once for each button and file, and noted before the file is looked for, so a missing
  // file is not tried at every Sync. A new target makes a new key.
  if (!firstFrameAsked_.insert({button, target}).second) return;
  const QFileInfo file(QtFromWin1252(target));
  if (!file.isFile()) return;
  Player.Available();  // the back end chosen before a player is made
  // The sink is the loader's child and the loader belongs to loaders_, so deleting the loader
  // frees both.
  auto* loader = new QMediaPlayer(&loaders_);
  auto* sink = new QVideoSink(loader);
  loader->setVideoSink(sink);
  QObject::connect(sink, &QVideoSink::videoFrameChanged, loader, [this, loader, button](const QVideoFrame& f) {
    const QImage image = f.isValid() ? f.toImage() : QImage();
    if (image.isNull()) return;
    TMovieButton* face = FaceOf(button);
    // The player may have stored a picture while this one was loading; that one is kept.
    if (face && !GlyphOf(button)) {
      QPixmap glyph(face->size());
      QPainter p(&glyph);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(glyph.rect(), image);
      p.end();
      glyphs_[button] = glyph;
      face->update();
    }
    // One usable frame is enough. The deletion waits because this runs inside a signal of the
    // loader's own sink.
    loader->deleteLater();
  });
  QObject::connect(loader, &QMediaPlayer::mediaStatusChanged, loader, [loader](QMediaPlayer::MediaStatus s) {
    // Pausing brings the first frame without playing on. The loader has no audio output, so it is
    // silent.
    if (s == QMediaPlayer::LoadedMedia) loader->pause();
    if (s == QMediaPlayer::InvalidMedia) loader->deleteLater();
  });
  // A file that never gives a frame does not keep its player.
  QTimer::singleShot(10000, loader, [loader] { loader->deleteLater(); });
  loader->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void TDiagramMovies::Reset() {
  Control.Reset();
  glyphs_.clear();
  firstFrameAsked_.clear();
}

void TDiagramMovies::Deleted(int32_t button) {
  std::map<int32_t, QPixmap> moved;
  // Pictures above the deleted button move down by one: with 1, 3 and 5 kept, deleting 3 leaves 1
  // and 4. The asked set still has the old numbers, so it is emptied.
  for (auto& [index, glyph] : glyphs_)
    if (index != button) moved[index > button ? index - 1 : index] = std::move(glyph);
  glyphs_ = std::move(moved);
  firstFrameAsked_.clear();
}

TMovieButton* TDiagramMovies::FaceOf(int32_t button) const {
  for (const auto& [window, faces] : faces_)
    for (const auto& face : faces)
      if (face && face->Index() == button) return face.data();
  return nullptr;
}

void TDiagramMovies::UpdateGlyph(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(Diagram.Buttons.size())) return;
  const TPlotButtonRec& rec = Diagram.Buttons[static_cast<size_t>(button)];
  TMovieButton* face = FaceOf(button);
  if (!face || ShowsSoundGlyph(rec)) return;
  // What the video area shows becomes the face; the edit mode's outline is not part of it.
  if (Player.DisplayButton() != button || Player.Frame().isNull()) return;
  QPixmap glyph(face->size());
  glyph.fill(Qt::white);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(glyph.rect(), Player.Frame());
  p.end();
  glyphs_[button] = glyph;
}

const QPixmap* TDiagramMovies::GlyphOf(int32_t button) const {
  const auto at = glyphs_.find(button);
  // Points into the map: good until Reset or Deleted drops or replaces the entries.
  return at == glyphs_.end() ? nullptr : &at->second;
}

TDiagramMovies* DiagramMovies() { return installed.get(); }
void InstallDiagramMovies(std::unique_ptr<TDiagramMovies> movies) { installed = std::move(movies); }

}  // namespace ombrel
