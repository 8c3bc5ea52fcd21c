/*
 * Builds the tool bar from the table that SpeedbarButtons() returns and keeps its buttons in step
 * with state_. The constructor makes one action or separator for each table entry, taking its icon
 * from Picture (desktop theme first, then a drawing) or from OwnPicture (drawn in a normal and a
 * gray version). A click goes to state_ by table index, through runClick when that is set. Buttons
 * start disabled, so ShowAll or Show has to run before they can be used; both go through
 * ShowButton, which copies the state into one action.
 */
#include "shell/forms/Speedbar.h"

#include <QAction>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <QToolButton>

#include <cmath>
#include <map>

namespace ombrel {

namespace {

// The bar is two pixels higher than its buttons, which keep a fixed size whatever the widget style
// would choose.
constexpr int kBarHeight = 24;
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
// The drawings below use literal coordinates for a 16 by 16 square. A larger value here adds empty
// room around them; it does not scale them.
constexpr int kPictureSize = 16;

// Draws the bar's own pictures; `gray` gives the disabled picture of the
// speed buttons that carry two.
class TPicturePainter {
 public:
  // The painter is only referenced, so it must outlive this object. With antialiasing on, a line
  // of width 1 at a half coordinate such as 2.5 fills exactly one pixel row, which is why most
  // shapes sit on halves.
  TPicturePainter(QPainter& p, bool gray) : p_(p), gray_(gray) {
    p_.setRenderHint(QPainter::Antialiasing, true);
  }

  // In gray mode the weighted brightness (weights 11, 16 and 5 out of 32) is cut to a third and
  // lifted by 128, so results run from 128 to 213. Black gives 128, white gives 128 + 255 / 3 =
  // 213, and the red (200, 30, 30) gives 128 + 88 / 3 = 157. A color that skips this function
  // would stay colored in the disabled picture.
  QColor C(int r, int g, int b) const {
    if (!gray_) return QColor(r, g, b);
    const int v = 128 + (r * 11 + g * 16 + b * 5) / 32 / 3;
    return QColor(v, v, v);
  }
  // Pen and brush stay set on the painter until the next call, so a shape that follows another
  // inherits whatever it does not set itself.
  void Pen(const QColor& c, double width = 1.0) { p_.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); }
  void Fill(const QColor& c) { p_.setBrush(c); }
  void NoFill() { p_.setBrush(Qt::NoBrush); }

  // A sheet with its corner folded, the base of the window pictures.
  void Page() {
    Pen(C(70, 70, 70));
    Fill(C(255, 255, 255));
    QPainterPath path;
    path.moveTo(2.5, 0.5);
    path.lineTo(10.5, 0.5);
    path.lineTo(13.5, 3.5);
    path.lineTo(13.5, 15.5);
    path.lineTo(2.5, 15.5);
    path.closeSubpath();
    p_.drawPath(path);
    p_.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p_.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
  }
  void Text(const QRectF& r, const QString& text, const QColor& c, int pixels, bool bold = true, bool italic = false) {
    QFont f("Liberation Sans");
    // A size in pixels keeps the letters fitted to the picture whatever the screen's resolution; a
    // size in points would vary with it.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    p_.setFont(f);
    Pen(c);
    p_.drawText(r, Qt::AlignCenter, text);
  }
  // Expects `header` to have gone through C already. Inner lines divide the frame evenly: with x
  // 1.5, w 10 and 2 columns the one vertical line is at 6.5, and with y 1.5, h 12 and 4 rows the
  // horizontal ones are at 4.5, 7.5 and 10.5.
  void Grid(double x, double y, double w, double h, int cols, int rows, const QColor& header) {
    Pen(C(60, 60, 60));
    Fill(C(255, 255, 255));
    p_.drawRect(QRectF(x, y, w, h));
    // Filled half a pixel inside the frame and before the inner lines, so that it covers neither.
    p_.fillRect(QRectF(x + 0.5, y + 0.5, w - 1, h / rows - 0.5), header);
    for (int c = 1; c < cols; ++c) p_.drawLine(QPointF(x + w * c / cols, y), QPointF(x + w * c / cols, y + h));
    for (int r = 1; r < rows; ++r) p_.drawLine(QPointF(x, y + h * r / rows), QPointF(x + w, y + h * r / rows));
  }
  void Axes() {
    Pen(C(0, 0, 0));
    p_.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 13.5));
    p_.drawLine(QPointF(2.5, 13.5), QPointF(14.5, 13.5));
  }
  // `lift` raises the left end in full and the right end by half. Lift 2.5 runs from y 9.5 to
  // 1.25, while -1.5 runs from 13.5 to 3.25, so overlaid curves start apart and draw closer.
  void Curve(const QColor& c, double lift) {
    Pen(c, 1.5);
    // Without this, drawPath would fill the open path with the brush left by an earlier shape, as
    // if its ends were joined.
    NoFill();
    QPainterPath path;
    path.moveTo(3.5, 12 - lift);
    path.cubicTo(7, 11 - lift, 9, 3 - lift, 14, 2.5 - lift / 2);
    p_.drawPath(path);
  }
  // The yellow burst of the pictures of a new item.
  void Star(double x, double y) {
    Pen(C(200, 140, 0));
    Fill(C(255, 220, 0));
    QPolygonF star;
    // Ten points 36 degrees apart, with radius 3.6 for even k and 1.6 for odd k, give five spikes.
    // The first points straight up, because y grows downward and the cosine is subtracted.
    for (int k = 0; k < 10; ++k) {
      const double r = k % 2 ? 1.6 : 3.6;
      const double a = k * 3.14159265 / 5;
      star << QPointF(x + r * std::sin(a), y - r * std::cos(a));
    }
    p_.drawPolygon(star);
  }
  // The spacing is (to - from) / count, so `to` itself is never reached: from 5 to 14 with 4 lines
  // gives 5, 7.25, 9.5 and 11.75.
  void Lines(double from, double to, int count) {
    Pen(C(120, 120, 120));
    for (int i = 0; i < count; ++i) p_.drawLine(QPointF(4.5, from + i * (to - from) / count), QPointF(11.5, from + i * (to - from) / count));
  }

  void Draw(int32_t image);
  void DrawOwn(const std::string& name);

 private:
  QPainter& p_;
  bool gray_;
};

// Later shapes paint over earlier ones, so the order within a case matters. A number without a
// case draws nothing and leaves the picture transparent.
void TPicturePainter::Draw(int32_t image) {
  const QRectF all(0, 0, kPictureSize, kPictureSize);
  switch (image) {
    case 0:  // open: a folder
      Pen(C(150, 110, 20));
      Fill(C(240, 200, 80));
      p_.drawRect(QRectF(1.5, 4.5, 13, 9));
      p_.drawRect(QRectF(1.5, 2.5, 5, 2));
      break;
    case 1:  // save: a disk
      Pen(C(20, 40, 110));
      Fill(C(60, 100, 190));
      p_.drawRect(QRectF(1.5, 1.5, 13, 13));
      Fill(C(255, 255, 255));
      p_.drawRect(QRectF(4.5, 1.5, 7, 5));
      Fill(C(200, 200, 200));
      p_.drawRect(QRectF(4.5, 9.5, 7, 5));
      break;
    case 2:  // print: a printer with its sheet
      Pen(C(60, 60, 60));
      Fill(C(255, 255, 255));
      p_.drawRect(QRectF(4.5, 1.5, 7, 5));
      Fill(C(170, 170, 170));
      p_.drawRect(QRectF(1.5, 6.5, 13, 6));
      Fill(C(255, 255, 255));
      p_.drawRect(QRectF(4.5, 10.5, 7, 4));
      break;
    case 3:  // cut: scissors
      Pen(C(60, 60, 60), 1.2);
      p_.drawLine(QPointF(5, 1.5), QPointF(10, 10));
      p_.drawLine(QPointF(11, 1.5), QPointF(6, 10));
      NoFill();
      Pen(C(200, 30, 30), 1.5);
      p_.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
      p_.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
      break;
    case 4:  // copy: two sheets
      Pen(C(70, 70, 70));
      Fill(C(255, 255, 255));
      p_.drawRect(QRectF(1.5, 1.5, 8, 10));
      // Drawn second so that it hides the corner of the first sheet, from (6.5, 4.5) to (9.5,
      // 11.5).
      p_.drawRect(QRectF(6.5, 4.5, 8, 10));
      break;
    case 5:  // paste: a clipboard with a sheet
      Pen(C(110, 70, 20));
      Fill(C(190, 140, 70));
      p_.drawRect(QRectF(1.5, 2.5, 10, 12));
      Fill(C(255, 255, 255));
      Pen(C(70, 70, 70));
      p_.drawRect(QRectF(6.5, 6.5, 8, 9));
      Fill(C(120, 120, 120));
      p_.drawRect(QRectF(4.5, 1.5, 4, 2));
      break;
    case 7:  // variable info
      Page();
      Text(QRectF(2, 3, 12, 12), "V", C(0, 0, 160), 11);
      break;
    case 8:  // function info
      Text(all, "f(x)", C(0, 0, 160), 9, true, true);
      break;
    case kSIImage:
      Pen(C(0, 90, 0));
      Fill(C(220, 245, 220));
      p_.drawRect(QRectF(0.5, 2.5, 15, 11));
      Text(QRectF(0, 2, 16, 12), "SI", C(0, 100, 0), 10);
      break;
    case kEnglishImage:
      Pen(C(140, 0, 0));
      Fill(C(250, 225, 225));
      p_.drawRect(QRectF(0.5, 2.5, 15, 11));
      Text(QRectF(0, 2, 16, 12), "EN", C(150, 0, 0), 9);
      break;
    case 11:  // check: a tick
      Pen(C(0, 140, 0), 2.5);
      p_.drawLine(QPointF(2.5, 8.5), QPointF(6, 12.5));
      p_.drawLine(QPointF(6, 12.5), QPointF(13.5, 3));
      break;
    case 12:  // solve
      Text(all, "x=", C(180, 0, 0), 12);
      break;
    case 13:  // solve table
      Grid(1.5, 1.5, 10, 12, 2, 4, C(200, 210, 240));
      Text(QRectF(8, 4, 8, 12), "=", C(180, 0, 0), 12);
      break;
    case 14:  // min/max: a curve and its lowest point
      Pen(C(0, 0, 150), 1.5);
      NoFill();
      {
        QPainterPath path;
        path.moveTo(1.5, 2.5);
        // The control point lies below the picture, but the curve only reaches the average of its
        // height and that of the ends: (2.5 + 22) / 2 = 12.25 at x 8, where the dot is then
        // placed.
        path.quadTo(8, 22, 14.5, 2.5);
        p_.drawPath(path);
      }
      Pen(C(200, 0, 0));
      Fill(C(230, 0, 0));
      p_.drawEllipse(QPointF(8, 12), 1.8, 1.8);
      break;
    case 15:  // update guesses
      Text(all, "G", C(0, 110, 110), 13);
      Pen(C(200, 0, 0), 1.5);
      p_.drawLine(QPointF(11, 14.5), QPointF(15, 10.5));
      p_.drawLine(QPointF(15, 10.5), QPointF(12, 10.5));
      break;
    case 16:  // new parametric table
      Grid(1.5, 3.5, 11, 11, 2, 3, C(200, 210, 240));
      Star(12, 4);
      break;
    case 17:  // new plot
      Axes();
      Curve(C(0, 0, 200), 0);
      Star(12, 4);
      break;
    case 18:  // overlay plot
      Axes();
      Curve(C(0, 0, 200), 0);
      Curve(C(0, 150, 0), -1.5);
      Curve(C(200, 0, 0), 2.5);
      break;
    case 19:  // the plot's tool bar
      Pen(C(60, 60, 60));
      Fill(C(230, 230, 230));
      p_.drawRect(QRectF(1.5, 4.5, 13, 7));
      Text(QRectF(1, 4, 7, 8), "A", C(0, 0, 160), 8);
      Pen(C(0, 0, 160));
      p_.drawLine(QPointF(9.5, 6.5), QPointF(12.5, 9.5));
      break;
    case 20:  // property plot: the saturation dome
      Axes();
      Pen(C(0, 0, 200), 1.5);
      NoFill();
      {
        QPainterPath dome;
        dome.moveTo(3.5, 13);
        // Both control points are at y 0, yet the top comes only to about y 3, so the dome stays
        // inside the picture.
        dome.cubicTo(5, 0, 11, 0, 14, 12);
        p_.drawPath(dome);
      }
      break;
    case 21:  // equations window
      Page();
      Pen(C(0, 0, 160), 1.2);
      for (double y : {5.5, 8.5, 11.5}) {
        p_.drawLine(QPointF(4.5, y), QPointF(6.5, y));
        p_.drawLine(QPointF(8.5, y - 0.8), QPointF(11.5, y - 0.8));
        p_.drawLine(QPointF(8.5, y + 0.8), QPointF(11.5, y + 0.8));
      }
      break;
    case 22:  // formatted equations: a fraction
      Page();
      Pen(C(0, 0, 160), 1.2);
      p_.drawLine(QPointF(5, 8), QPointF(11, 8));
      Text(QRectF(3, 1, 10, 7), "x", C(0, 0, 160), 7, false, true);
      Text(QRectF(3, 8, 10, 7), "y", C(0, 0, 160), 7, false, true);
      break;
    case 23:  // solution window
      Page();
      Text(QRectF(2, 3, 12, 12), "S", C(180, 0, 0), 11);
      break;
    case 24:  // parametric table
      Grid(1.5, 1.5, 13, 13, 3, 4, C(200, 210, 240));
      break;
    case 25:  // diagram: drawn shapes
      Pen(C(0, 0, 150));
      Fill(C(200, 220, 255));
      p_.drawRect(QRectF(1.5, 1.5, 7, 6));
      Fill(C(255, 220, 180));
      p_.drawEllipse(QPointF(11, 11), 3.5, 3.5);
      Pen(C(0, 0, 0));
      p_.drawLine(QPointF(5, 7.5), QPointF(8.5, 11));
      break;
    case 26:  // help
      Pen(C(0, 60, 160));
      Fill(C(40, 100, 210));
      p_.drawEllipse(QPointF(8, 8), 7, 7);
      Text(all, "?", C(255, 255, 255), 12);
      break;
    case 27:  // residuals window
      Page();
      Text(QRectF(2, 3, 12, 12), "r", C(180, 0, 0), 12, true, true);
      break;
    case 28:  // report window
      Page();
      Lines(5, 14, 4);
      Pen(C(0, 0, 160), 1.2);
      p_.drawLine(QPointF(4.5, 3.5), QPointF(9.5, 3.5));
      break;
    default:
      break;
  }
}

// Chosen by the button's name, since these entries share the one image number kOwnPicture. A name
// not listed here gives a blank picture, so renaming such a button in the table means changing it
// here too.
void TPicturePainter::DrawOwn(const std::string& name) {
  const QRectF all(0, 0, kPictureSize, kPictureSize);
  if (name == "ArraysButton") {
    Text(all, "[ ]", C(0, 0, 160), 12);
    Pen(C(180, 0, 0));
    Fill(C(180, 0, 0));
    p_.drawEllipse(QPointF(8, 8.5), 1.3, 1.3);
  } else if (name == "IntegralButton") {
    Text(all, QString(QChar(0x222B)), C(0, 0, 160), 15, false);
  } else if (name == "PlotWindowButton") {
    Axes();
    Curve(C(0, 0, 200), 0);
  } else if (name == "LookupButton") {
    Grid(0.5, 0.5, 11, 12, 2, 4, C(210, 240, 210));
    Pen(C(120, 60, 0), 1.5);
    NoFill();
    p_.drawEllipse(QPointF(11, 10), 3, 3);
    p_.drawLine(QPointF(13, 12.5), QPointF(15.5, 15.5));
  }
}

// Without a desktop no theme is named and none is searched for: Adwaita is
// then the theme, so that the bar looks the same on every display.
void UseFallbackTheme() {
  // The theme settings belong to the whole application, so they are made once, on the first
  // request for a themed icon.
  static bool done = false;
  if (done) return;
  done = true;
  if (QIcon::themeName().isEmpty()) {
    // The standard icon folders are added to the search paths already there, skipping duplicates,
    // so that the theme named below can be found.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons", QStandardPaths::LocateDirectory))
      if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName("Adwaita");
  }
  // Set even when the desktop names a theme: icons which that theme lacks are then looked up here.
  QIcon::setFallbackThemeName("Adwaita");
}

QPixmap Painted(const std::function<void(TPicturePainter&)>& draw, bool gray = false) {
  QPixmap picture(kPictureSize, kPictureSize);
  // A new pixmap has undefined content, so it is cleared before anything is drawn.
  picture.fill(Qt::transparent);
  {
    // The inner block destroys the painter before the pixmap is returned, as painting must have
    // ended by then.
    QPainter p(&picture);
    TPicturePainter painter(p, gray);
    draw(painter);
  }
  return picture;
}

}  // namespace

// Returns an empty string, not null, for pictures without a theme icon; Picture tests the first
// character.
const char* TSpeedbarForm::ThemeName(int32_t image) {
  switch (image) {
    case 0: return "document-open";
    case 1: return "document-save";
    case 2: return "document-print";
    case 3: return "edit-cut";
    case 4: return "edit-copy";
    case 5: return "edit-paste";
    case 26: return "help-contents";
    default: return "";
  }
}

QIcon TSpeedbarForm::Picture(int32_t image, bool themed) {
  // Drawn once: the idle pass may ask for the unit pictures often.
  static std::map<int32_t, QIcon> drawn;
  const char* theme = ThemeName(image);
  if (themed && *theme) {
    UseFallbackTheme();
    const QIcon icon = QIcon::fromTheme(theme);
    // A theme icon can be non-null and still have no image to show, so its sizes are checked as
    // well; if there are none, the drawing is used.
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
  }
  auto it = drawn.find(image);
  // Stored under the image number alone, which suffices because the drawing depends on nothing
  // else. Theme icons return earlier and are not kept here.
  if (it == drawn.end()) it = drawn.emplace(image, QIcon(Painted([image](TPicturePainter& p) { p.Draw(image); }))).first;
  return it->second;
}

// Draws both versions anew at each call. The gray one is given explicitly, so Qt does not derive a
// disabled look from the colored one.
QIcon TSpeedbarForm::OwnPicture(const std::string& name) {
  QIcon icon;
  icon.addPixmap(Painted([&name](TPicturePainter& p) { p.DrawOwn(name); }), QIcon::Normal);
  icon.addPixmap(Painted([&name](TPicturePainter& p) { p.DrawOwn(name); }, true), QIcon::Disabled);
  return icon;
}

TSpeedbarForm::TSpeedbarForm(QWidget* parent) : QToolBar(parent) {
  setObjectName("Speedbar");
  setMovable(false);
  setFloatable(false);
  setAllowedAreas(Qt::TopToolBarArea);
  setIconSize(QSize(kPictureSize, kPictureSize));
  setFixedHeight(kBarHeight);
  setContentsMargins(0, 0, 0, 0);
  layout()->setContentsMargins(1, 0, 1, 0);
  layout()->setSpacing(0);
  // The bar's own cursor: a busy cursor of a window below never shows over it.
  setCursor(Qt::ArrowCursor);
  // Together with the context menu policy below, this keeps the main window's tool bar menu from
  // offering to hide the bar.
  toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::PreventContextMenu);
  const std::vector<TSpeedButtonRec>& buttons = SpeedbarButtons();
  // One slot for each table entry, separators included, so that a table index is also an index
  // into actions_. Separator slots stay null.
  actions_.assign(buttons.size(), nullptr);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TSpeedButtonRec& b = buttons[i];
    if (!*b.Name) {
      addSeparator();
      continue;
    }
    const QIcon icon = b.Image == kOwnPicture ? OwnPicture(b.Name) : Picture(b.Image);
    QAction* action = addAction(icon, QString());
    action->setObjectName(b.Name);
    action->setToolTip(b.Hint);
    // Disabled until ShowButton copies the real state.
    action->setEnabled(false);
    // Remembers which picture is on show, for ShowButton to compare with the wanted one.
    action->setData(b.Image);
    if (QWidget* button = widgetForAction(action)) {
      button->setFixedSize(kButtonWidth, kButtonHeight);
      button->setObjectName(b.Name);
    }
    const int32_t index = static_cast<int32_t>(i);
    connect(action, &QAction::triggered, this, [this, index] {
      // Captures the index by value, so runClick may keep the call and make it later, as long as
      // the bar still exists. If runClick never calls it, the click does not reach state_.
      auto click = [this, index] { state_.Click(index); };
      if (runClick) {
        runClick(click);
      } else {
        click();
      }
    });
    actions_[i] = action;
  }
}

QAction* TSpeedbarForm::Button(const std::string& name) const { return Button(SpeedButtonIndex(name)); }

// Gives null for a negative index, one past the end, or a separator; callers must check.
QAction* TSpeedbarForm::Button(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < actions_.size() ? actions_[static_cast<size_t>(index)] : nullptr;
}

// Separators and bad indexes end here, before state_ or the table is asked about them. Each
// property is set only when it differs, so repeated calls cause no needless repainting.
void TSpeedbarForm::ShowButton(int32_t index) {
  QAction* action = Button(index);
  if (!action) return;
  const TSpeedbarState::TButtonState& b = state_.Button(index);
  if (action->isEnabled() != b.Enabled()) action->setEnabled(b.Enabled());
  if (action->isVisible() != b.Visible) action->setVisible(b.Visible);
  // The unit system button is recognized by its picture in the table, which stays kSIImage even
  // while the button shows another one. The picture on show is therefore read from the action's
  // data.
  if (SpeedbarButtons()[static_cast<size_t>(index)].Image == kSIImage) {
    const int32_t image = state_.UnitSystemImage();
    if (action->data().toInt() != image) {
      action->setIcon(Picture(image));
      // Must follow each icon change; otherwise the next call would see a difference again, set
      // the icon anew and count another change.
      action->setData(image);
      ++pictureChanges_;
    }
  }
}

void TSpeedbarForm::Show(const std::vector<int32_t>& changed) {
  for (int32_t index : changed) ShowButton(index);
}

// Goes by table position and includes separators, which ShowButton skips.
void TSpeedbarForm::ShowAll() {
  for (size_t i = 0; i < actions_.size(); ++i) ShowButton(static_cast<int32_t>(i));
}

}  // namespace ombrel
