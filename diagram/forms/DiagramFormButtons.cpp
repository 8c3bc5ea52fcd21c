/*
 * Paints the small pictures of diagram buttons, builds a push button for each visible record of a
 * window, and connects the window's own buttons and tool bar to their actions. The records are the
 * source of truth: SyncButtonControls throws away the record controls and builds them again, while
 * the window's own buttons are made once and only placed anew. Presses are therefore queued on the
 * form and end in a sync, so that no control is deleted inside its own event handler.
 * InstallDiagramButtonLinks fills the callbacks through which the button engine reaches windows
 * and main commands, and empties its link tables again when the frame is destroyed.
 */
#include "diagram/forms/DiagramFormButtons.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <array>
#include <vector>

#include "compiler/CompileDriver.h"
#include "core/FileNames.h"
#include "core/MainCommands.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramButtonDialogs.h"
#include "diagram/DiagramEdit.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramVarFile.h"
#include "diagram/HotAreaDialog.h"
#include "diagram/forms/DiagramButtonDlgs.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/HotAreaDlg.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"
#include "platform/qt/MdiHost.h"
#include "plots/PlotWindow.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// The painters below use fixed coordinates made for a 16 by 16 square. Changing this number alone
// would crop the drawings or leave a margin, not scale them.
constexpr int kGlyph = 16;

// A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
QPixmap Blank() {
  QPixmap p(kGlyph, kGlyph);
  p.fill(Qt::transparent);
  return p;
}

// The shape points right around the origin, which is first moved to the middle of the picture.
// Since y grows downward, positive angles turn clockwise: 90 points down, -90 up and 180 left. The
// save and restore keep the turned axes from reaching whatever is painted next.
void Arrow(QPainter& g, double angle, QColor c) {
  g.save();
  g.translate(8, 8);
  g.rotate(angle);
  QPainterPath path;
  path.moveTo(-6, -2);
  path.lineTo(1, -2);
  path.lineTo(1, -6);
  path.lineTo(7, 0);
  path.lineTo(1, 6);
  path.lineTo(1, 2);
  path.lineTo(-6, 2);
  path.closeSubpath();
  g.setPen(QPen(c.darker(160), 1));
  g.setBrush(c);
  g.drawPath(path);
  g.restore();
}

void Letter(QPainter& g, const QString& text, QColor fill, QColor ink) {
  g.setPen(QPen(fill.darker(150), 1));
  g.setBrush(fill);
  g.drawEllipse(QRectF(1, 1, 14, 14));
  QFont f("Sans");
  // A pixel size, unlike a point size, does not grow with the screen's resolution, so the letter
  // keeps fitting the 14 pixel circle.
  f.setPixelSize(11);
  f.setBold(true);
  g.setFont(f);
  g.setPen(ink);
  g.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, text);
}

void PocketCalculator(QPainter& g) {
  g.setPen(QPen(QColor(40, 40, 40), 1));
  g.setBrush(QColor(200, 200, 210));
  g.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
  g.setBrush(QColor(170, 220, 170));
  g.drawRect(QRectF(4.5, 2.5, 7, 3));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(60, 60, 60));
  // The last key, with r and c both 2, covers x 9.5 to 11.1 and y 12.5 to 14.1, which stays within
  // the body drawn above.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.drawRect(QRectF(4.5 + c * 2.5, 7.5 + r * 2.5, 1.6, 1.6));
}

void Grid(QPainter& g, QColor header) {
  g.setPen(QPen(QColor(60, 60, 60), 1));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(0.5, 1.5, 15, 13));
  g.fillRect(QRectF(1, 2, 14, 3), header);
  // Gives rules at 5.5, 8.5 and 11.5, the first of them just under the header band.
  for (int y = 5; y <= 11; y += 3) g.drawLine(QPointF(0.5, y + 0.5), QPointF(15.5, y + 0.5));
  g.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 14.5));
  g.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 14.5));
}

void Parabola(QPainter& g) {
  g.setPen(QPen(QColor(0, 0, 160), 1.5));
  g.setBrush(Qt::NoBrush);
  QPainterPath p;
  p.moveTo(1, 2);
  // The control point lies outside the picture, but the curve only goes halfway to it: at its
  // middle y is 0.25*2 + 0.5*22 + 0.25*2 = 12 and x is 8. The red dot sits on that lowest point.
  p.quadTo(8, 22, 15, 2);
  g.drawPath(p);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(220, 0, 0));
  g.drawEllipse(QPointF(8, 11.5), 2.2, 2.2);
}

void Chart(QPainter& g) {
  g.setPen(QPen(Qt::black, 1));
  g.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
  g.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
  g.setPen(QPen(QColor(200, 0, 0), 1.5));
  g.drawPolyline(QPolygonF({QPointF(2, 12), QPointF(6, 7), QPointF(9, 9), QPointF(14, 3)}));
  g.setPen(QPen(QColor(0, 110, 0), 1.2));
  g.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(6, 11), QPointF(10, 6), QPointF(14, 8)}));
}

// Painted from back to front: the body covers the lower edge of the upper sheet, and the lower
// sheet covers the body.
void Printer(QPainter& g) {
  g.setPen(QPen(QColor(40, 40, 40), 1));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(4.5, 0.5, 7, 6));
  g.setBrush(QColor(170, 170, 180));
  g.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5);
  g.setBrush(Qt::white);
  g.drawRect(QRectF(3.5, 10.5, 9, 5));
  g.setPen(QPen(QColor(120, 120, 120), 1));
  g.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0, 170, 0));
  g.drawEllipse(QPointF(13, 8), 1, 1);
}

void Page(QPainter& g, QColor fold) {
  g.setPen(QPen(QColor(60, 60, 60), 1));
  g.setBrush(Qt::white);
  // The outline leaves out the upper right corner, and the fold's triangle fills part of that gap.
  g.drawPolygon(QPolygonF({QPointF(2.5, 0.5), QPointF(10.5, 0.5), QPointF(13.5, 3.5), QPointF(13.5, 15.5), QPointF(2.5, 15.5)}));
  g.setBrush(fold);
  g.drawPolygon(QPolygonF({QPointF(10.5, 0.5), QPointF(10.5, 3.5), QPointF(13.5, 3.5)}));
  g.setPen(QPen(QColor(140, 140, 160), 1));
  for (int y = 6; y <= 12; y += 2) g.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
}

void Folder(QPainter& g) {
  g.setPen(QPen(QColor(130, 100, 0), 1));
  g.setBrush(QColor(250, 210, 80));
  g.drawPolygon(QPolygonF({QPointF(0.5, 3.5), QPointF(5.5, 3.5), QPointF(7.5, 5.5), QPointF(15.5, 5.5), QPointF(15.5, 14.5),
                           QPointF(0.5, 14.5)}));
}

void House(QPainter& g) {
  g.setPen(QPen(QColor(90, 40, 20), 1));
  g.setBrush(QColor(200, 60, 40));
  g.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(15.5, 7.5), QPointF(0.5, 7.5)}));
  g.setBrush(QColor(240, 230, 200));
  g.drawRect(QRectF(2.5, 7.5, 11, 8));
  g.setBrush(QColor(120, 70, 30));
  g.drawRect(QRectF(6.5, 10.5, 3, 5));
}

void Gear(QPainter& g) {
  g.save();
  g.translate(8, 8);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(110, 110, 130));
  // The turns add up, so each tooth is drawn at the same coordinates on axes turned 45 degrees
  // further; eight of them make a full circle. The disc that follows has radius 5 and hides the
  // teeth's inner ends, which reach in to 3.5.
  for (int k = 0; k < 8; ++k) {
    g.drawRect(QRectF(-1.5, -7.5, 3, 4));
    g.rotate(45);
  }
  g.drawEllipse(QPointF(0, 0), 5, 5);
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(0, 0), 2, 2);
  g.restore();
}

void Star(QPainter& g) {
  QPolygonF star;
  for (int k = 0; k < 10; ++k) {
    // Ten points, 36 degrees apart, alternate between the outer radius 7.5 and the inner 3.2.
    // Subtracting 90 puts the first one at the top: k = 0 gives (8, 1).
    const double r = k % 2 ? 3.2 : 7.5, a = (k * 36 - 90) * 3.14159265 / 180;
    star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
  }
  g.setPen(QPen(QColor(160, 110, 0), 1));
  g.setBrush(QColor(255, 210, 0));
  g.drawPolygon(star);
}

void Mark(QPainter& g, bool check) {
  g.setPen(QPen(check ? QColor(0, 150, 0) : QColor(210, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (check) {
    g.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 12), QPointF(14, 3)}));
  } else {
    g.drawLine(QPointF(3, 3), QPointF(13, 13));
    g.drawLine(QPointF(13, 3), QPointF(3, 13));
  }
}

void Sign(QPainter& g, bool plus) {
  g.setPen(Qt::NoPen);
  g.setBrush(plus ? QColor(0, 120, 200) : QColor(200, 90, 0));
  g.drawRect(QRectF(2, 6.5, 12, 3));
  if (plus) g.drawRect(QRectF(6.5, 2, 3, 12));
}

void Play(QPainter& g, bool stop) {
  g.setPen(QPen(QColor(0, 70, 0), 1));
  g.setBrush(stop ? QColor(200, 30, 30) : QColor(40, 170, 40));
  if (stop) g.drawRect(QRectF(3.5, 3.5, 9, 9));
  else g.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)}));
}

void Dot(QPainter& g, QColor c) {
  QRadialGradient grad(QPointF(6, 6), 8);
  grad.setColorAt(0, c.lighter(170));
  grad.setColorAt(1, c);
  g.setPen(QPen(c.darker(160), 1));
  g.setBrush(grad);
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void Lightning(QPainter& g) {
  g.setPen(QPen(QColor(150, 100, 0), 1));
  g.setBrush(QColor(255, 220, 0));
  g.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(3, 9), QPointF(7.5, 9), QPointF(5.5, 15.5), QPointF(13, 6), QPointF(8.5, 6),
                           QPointF(11, 0.5)}));
}

void Thermometer(QPainter& g) {
  g.setPen(QPen(QColor(80, 80, 80), 1));
  g.setBrush(Qt::white);
  g.drawRoundedRect(QRectF(6, 0.5, 4, 11), 2, 2);
  g.setBrush(QColor(220, 0, 0));
  g.drawEllipse(QRectF(4.5, 9.5, 7, 6));
  g.setPen(Qt::NoPen);
  // Drawn last and without a pen, so that the red column covers the bulb's outline where tube and
  // bulb meet.
  g.drawRect(QRectF(7, 4, 2, 7));
}

void Pump(QPainter& g) {
  g.setPen(QPen(QColor(0, 60, 120), 1.2));
  g.setBrush(QColor(200, 230, 255));
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  g.setBrush(QColor(0, 90, 180));
  g.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(12.5, 8), QPointF(5, 12)}));
}

void Chain(QPainter& g) {
  g.setPen(QPen(QColor(60, 60, 140), 2));
  g.setBrush(Qt::NoBrush);
  g.save();
  g.translate(8, 8);
  g.rotate(-45);
  g.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
  g.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
  g.restore();
}

void Speaker(QPainter& g) {
  g.setPen(QPen(Qt::black, 1));
  g.setBrush(QColor(90, 90, 90));
  g.drawPolygon(QPolygonF({QPointF(1, 5.5), QPointF(4.5, 5.5), QPointF(8.5, 1.5), QPointF(8.5, 14.5), QPointF(4.5, 10.5),
                           QPointF(1, 10.5)}));
  g.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, from three o'clock and counterclockwise.
  // Starting at -60 and spanning 120 gives a bow open to the left, like a wave leaving the cone.
  g.drawArc(QRectF(6, 4, 6, 8), -60 * 16, 120 * 16);
  g.drawArc(QRectF(5, 1, 10, 14), -60 * 16, 120 * 16);
}

// Paints one picture from scratch; ButtonGlyph calls it once for each picture of a list. Numbers
// without a case of their own fall to the default of their list, so there is a result for every
// index.
QPixmap Draw(TGlyphList list, int32_t index) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (list) {
    case TGlyphList::Calculate:
      switch (index) {
        case 2: Grid(g, QColor(120, 160, 230)); break;
        case 3: Parabola(g); break;
        case 4:
          Grid(g, QColor(230, 150, 120));
          g.setPen(Qt::NoPen);
          g.setBrush(QColor(220, 0, 0));
          g.drawEllipse(QPointF(12.5, 11.5), 2.2, 2.2);
          break;
        // Takes 0 and 1 alike: the tool's own picture and the first calculation look the same.
        default: PocketCalculator(g); break;
      }
      break;
    case TGlyphList::Plot: Chart(g); break;
    case TGlyphList::Print: Printer(g); break;
    case TGlyphList::Help: Letter(g, "?", QColor(255, 240, 120), QColor(0, 0, 140)); break;
    case TGlyphList::Link:
      switch (index) {
        // Stays transparent. GlyphOfButton treats link numbers below 1 as no picture, so this
        // entry keeps the numbering starting at 1.
        case 0: break;
        case 1: Arrow(g, 0, QColor(0, 150, 0)); break;
        case 2: Chain(g); break;
        case 3: Arrow(g, 180, QColor(0, 150, 0)); break;
        case 4: Arrow(g, -90, QColor(0, 110, 200)); break;
        case 5: Arrow(g, 90, QColor(0, 110, 200)); break;
        case 6: Folder(g); break;
        case 7: Page(g, QColor(210, 210, 230)); break;
        case 8: House(g); break;
        case 9: Gear(g); break;
        case 10: Letter(g, "?", QColor(255, 240, 120), QColor(0, 0, 140)); break;
        case 11: Letter(g, "i", QColor(60, 120, 230), Qt::white); break;
        case 12: Letter(g, "!", QColor(255, 180, 0), Qt::black); break;
        case 13: Mark(g, true); break;
        case 14: Mark(g, false); break;
        case 15: Star(g); break;
        case 16: Sign(g, true); break;
        case 17: Sign(g, false); break;
        case 18: Play(g, false); break;
        case 19: Play(g, true); break;
        case 20: Dot(g, QColor(200, 0, 0)); break;
        case 21: Dot(g, QColor(0, 160, 0)); break;
        case 22: PocketCalculator(g); break;
        case 23: Chart(g); break;
        case 24: Grid(g, QColor(120, 160, 230)); break;
        case 25: Lightning(g); break;
        case 26: Thermometer(g); break;
        case 27: Pump(g); break;
        default: Speaker(g); break;
      }
      break;
  }
  return p;
}

constexpr int32_t kCalcGlyphs = 5;

}  // namespace

// Returns a reference into a cache that lives as long as the program. A list is filled completely
// on its first use and not changed afterwards, so references handed out earlier stay valid.
// Pixmaps need the application object, so the first call must come after it exists.
const QPixmap& ButtonGlyph(TGlyphList list, int32_t index) {
  // Drawn once; every face afterwards shares the pixmap.
  static std::array<std::vector<QPixmap>, 5> cache;
  // The enumerator's value is the position in the array. A list added to TGlyphList needs a larger
  // array, or this reads past its end.
  std::vector<QPixmap>& pictures = cache[static_cast<size_t>(list)];
  if (pictures.empty()) {
    // The link list has one entry more than its picture count because entry 0 is the blank one.
    const int32_t count = list == TGlyphList::Link ? TDiagLinkButtonDlg::kPictureCount + 1
                          : list == TGlyphList::Calculate ? kCalcGlyphs
                                                          : 1;
    for (int32_t k = 0; k < count; ++k) pictures.push_back(Draw(list, k));
  }
  // A number out of range shows the list's picture 0 and does not fail, which for links means a
  // blank picture.
  if (index < 0 || index >= static_cast<int32_t>(pictures.size())) index = 0;
  return pictures[static_cast<size_t>(index)];
}

// Chooses the picture from the record's kind. An index outside Diagram.Buttons, a kind without a
// picture or a record that wants none gives a null pixmap, which SyncButtonControls takes as the
// sign to set no icon.
QPixmap GlyphOfButton(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.Buttons.size())) return {};
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(index)];
  // A link with a picture number of 1 or more shows it even when HasGlyph is off; for the other
  // kinds HasGlyph decides.
  if (!b.HasGlyph && !(b.Kind == bkLink && b.GlyphNumber >= 1)) return {};
  switch (b.Kind) {
    case bkPlot: return ButtonGlyph(TGlyphList::Plot, 0);
    case bkLink: return b.GlyphNumber >= 1 ? ButtonGlyph(TGlyphList::Link, b.GlyphNumber) : QPixmap();
    case bkPrint: return ButtonGlyph(TGlyphList::Print, 0);
    // Shifted by one because entry 0 belongs to the tool: tag 0 shows picture 1 and tag 3 shows
    // picture 4. A tag outside that range ends at picture 0 through ButtonGlyph's check.
    case bkCalculate: return ButtonGlyph(TGlyphList::Calculate, b.Tag + 1);
    default: return {};
  }
}

TDiagramButtonControl::TDiagramButtonControl(TDiagramForm& form, int32_t index, QWidget* parent)
    : QPushButton(parent), Index(index), form_(form) {}

// A right press sets the button up, but only in edit mode. Every other press goes to QPushButton,
// which draws the button as held down.
void TDiagramButtonControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && !form_.RunMode()) {
    // Copied out because the control may be gone by the time the queued call runs. The form is the
    // call's context object, so Qt drops the call if the form is destroyed first.
    const int32_t index = Index;
    TDiagramForm* form = &form_;
    // The dialog may remove this control; it runs once the press is done.
    QMetaObject::invokeMethod(form, [form, index] {
      EditButton(index);
      form->SyncControls();
    }, Qt::QueuedConnection);
    return;
  }
  QPushButton::mousePressEvent(event);
}

// Runs the record's action in both modes when the left button is let go over the control; dragging
// off it before letting go cancels.
void TDiagramButtonControl::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  // The base class goes first, so that the button is drawn as released before a possibly long
  // action begins.
  QPushButton::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !inside) return;
  const int32_t index = Index;
  TDiagramForm* form = &form_;
  // Queued because the action, or the sync after it, may delete this control while Qt is still
  // delivering the event to it.
  QMetaObject::invokeMethod(form, [form, index] {
    ButtonReleased(index, false);
    // The action may have hidden the window, as the closeWindow link does; a hidden form is not
    // synced here.
    if (form->isVisible()) form->SyncControls();
  }, Qt::QueuedConnection);
}

QFont ButtonFont() {
  QFont f("MS Sans Serif");
  f.setPointSize(8);
  f.setBold(true);
  return f;
}

namespace {

// The window's own buttons: made once, placed from their records at each sync.
QPushButton* OwnButton(QPushButton*& slot, QWidget* parent, const char* hint) {
  // The slot is a reference to the form's pointer, so a later sync finds the same button again.
  // This matters because InstallButtonTools connects the clicks only once, and a button made anew
  // would have no connections.
  if (!slot) {
    slot = new QPushButton(parent);
    slot->setFont(ButtonFont());
    slot->setFocusPolicy(Qt::TabFocus);
    if (hint) slot->setToolTip(hint);
    // With this policy a right press emits customContextMenuRequested, which InstallButtonTools
    // uses to open the button's settings.
    slot->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  return slot;
}

// Moves a button to its record's place but never makes it smaller than 40 by 22. A record whose
// rectangle is still empty, say Left = Right = 10, thus gets a button 40 wide that can be seen and
// pressed.
void Place(QPushButton* b, const TWindowButton& rec, bool visible, const QString& fallback = QString()) {
  b->setText(rec.Caption.empty() ? fallback : QtFromWin1252(rec.Caption));
  const int w = std::max<int>(rec.Bounds.Right - rec.Bounds.Left, 40), h = std::max<int>(rec.Bounds.Bottom - rec.Bounds.Top, 22);
  b->setGeometry(rec.Bounds.Left, rec.Bounds.Top, w, h);
  b->setVisible(visible);
}

// Keeps the Save button's enabled state and the navigation buttons' places current.
class TButtonWatcher : public QObject {
 public:
  // Being a child of the form, the watcher is deleted along with it, so the reference it keeps
  // does not outlive the form.
  explicit TButtonWatcher(TDiagramForm& form) : QObject(&form), form_(form) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) form_.FormResize();
    // Checked at each repaint, so a change of ResultsCurrent shows as soon as something is painted
    // again. Edit mode leaves Save enabled; run mode needs current results.
    if (event->type() == QEvent::Paint && form_.SaveButton)
      form_.SaveButton->setEnabled(!form_.RunMode() || ResultsCurrent);
    // The filter only watches; returning true would keep the viewport from handling its own resize
    // and paint events.
    return false;
  }

 private:
  TDiagramForm& form_;
};

}  // namespace

// Deletes and rebuilds the controls of this window's records, so that each control's Index matches
// the record's present position. Call it after anything that adds, removes or reorders records,
// and not from inside a control's event handler.
void TDiagramForm::SyncButtonControls() {
  for (auto& b : buttons_) delete b.data();
  buttons_.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.Buttons.size()); ++i) {
    const TPlotButtonRec& rec = Diagram.Buttons[static_cast<size_t>(i)];
    if (rec.Window != number_ || !rec.Visible || rec.Kind == bkMovie) continue;
    // The control gets the record's position in the whole list, not its count within the window.
    // If records 0 and 2 belong here and 1 to another window, the two controls carry 0 and 2.
    auto* b = new TDiagramButtonControl(*this, i, Area);
    b->setText(QtFromWin1252(rec.Caption));
    b->setFont(ButtonFont());
    const QPixmap glyph = GlyphOfButton(i);
    if (!glyph.isNull()) {
      b->setIcon(QIcon(glyph));
      b->setIconSize(glyph.size());
    }
    if (!rec.Caption.empty()) b->setToolTip(QString());
    b->setGeometry(rec.Bounds.Left, rec.Bounds.Top, rec.Bounds.Right - rec.Bounds.Left, rec.Bounds.Bottom - rec.Bounds.Top);
    b->show();
    buttons_.push_back(b);
  }
  TDiagramWindowRec& rec = Record();
  // Only window 0 has Save and Load buttons. In the others both pointers stay null, so later code
  // has to test them.
  if (number_ == 0) {
    Place(OwnButton(SaveButton, Area, "Save Current Inputs"), rec.SaveButton, rec.SaveButton.Visible);
    Place(OwnButton(LoadButton, Area, "Read Input File"), rec.LoadButton, rec.LoadButton.Visible);
    SaveButton->setEnabled(!RunMode() || ResultsCurrent);
  }
  QPushButton* help = OwnButton(HelpButton, Area, nullptr);
  Place(help, rec.HelpButton, rec.HelpButton.Visible);
  help->setIcon(rec.HelpNoGlyph ? QIcon() : QIcon(ButtonGlyph(TGlyphList::Help, 0)));
  if (number_ != 0) {
    OwnButton(GotoDBtn, Area, nullptr);
    OwnButton(UpaLevelBtn, Area, nullptr);
    PlaceNavigationButtons();
  }
  // The record controls were just created and so lie above the older buttons. Raising these keeps
  // them on top and within reach where they overlap.
  for (QPushButton* b : {SaveButton, LoadButton, HelpButton, GotoDBtn, UpaLevelBtn})
    if (b) b->raise();
}

// Places the two buttons that child windows use to move between windows. It leaves at once in
// window 0, or when called before both buttons exist.
void TDiagramForm::PlaceNavigationButtons() {
  if (number_ == 0 || !GotoDBtn || !UpaLevelBtn) return;
  TDiagramWindowRec& rec = Record();
  GotoDBtn->setText(rec.GotoButton.Caption.empty() ? QStringLiteral("Diagram") : QtFromWin1252(rec.GotoButton.Caption));
  UpaLevelBtn->setText(rec.UpLevelButton.Caption.empty() ? QStringLiteral("Up") : QtFromWin1252(rec.UpLevelButton.Caption));
  const QSize client = Scroller->viewport()->size();
  // Measured after the captions are set, since the width follows the text. A caption that needs 45
  // pixels still gets a button 60 wide.
  const int gw = std::max(60, SizeButtonCaption(Win1252FromQt(GotoDBtn->text()), true)), uw = std::max(60, SizeButtonCaption(Win1252FromQt(UpaLevelBtn->text()), true));
  TShortRect home, up;
  // Client size plus scroll offset is the lower right corner of the visible part in Area's
  // coordinates: a viewport 400 wide scrolled by 100 gives 500. The namespace must be named,
  // because the plain name would find this method.
  ombrel::PlaceNavigationButtons(client.width() + ScrollX(), client.height() + ScrollY(), rec.GotoButton, rec.UpLevelButton,
                                 gw, 25, uw, 25, home, up);
  GotoDBtn->setGeometry(home.Left, home.Top, home.Right - home.Left, home.Bottom - home.Top);
  UpaLevelBtn->setGeometry(up.Left, up.Top, up.Right - up.Left, up.Bottom - up.Top);
  GotoDBtn->show();
  // Up appears only in a nested window, one whose parent is not window 0.
  UpaLevelBtn->setVisible(rec.ParentNumber != 0);
}

// Connects the tool bar and the window's own buttons. Call it once per form, after ToolButtons,
// Scroller and Area exist: a second call would connect each click twice, and ToolButtons is
// indexed up to 14 without a check.
void TDiagramForm::InstallButtonTools() {
  auto* watcher = new TButtonWatcher(*this);
  Scroller->viewport()->installEventFilter(watcher);
  Area->installEventFilter(watcher);
  // Indexes of the tool bar's buttons, in the order of their hints.
  enum { kLink = 7, kCalc = 8, kPlot = 9, kPrint = 10, kHelp = 11, kLoad = 13, kSave = 14 };
  auto tool = [this](int k, void (*action)(int32_t), bool mainOnly) {
    QPushButton* b = ToolButtons[static_cast<size_t>(k)];
    // A disabled button emits no clicks, so connecting the main window's tools in child windows
    // too has no effect there.
    b->setEnabled(!mainOnly || number_ == 0);
    // The window's number is read when the click comes, not when the connection is made, so it
    // stays right after windows are renumbered.
    connect(b, &QPushButton::clicked, this, [this, action] {
      action(number_);
      SyncControls();
    });
  };
  tool(kLink, &KUVLinkClick, false);
  tool(kCalc, &MakeCalcButtonClick, false);
  tool(kPlot, &PlotButtonClick, false);
  tool(kPrint, &MakePrintButtonClick, false);
  tool(kHelp, &AddHelpBtnClick, false);
  tool(kLoad, &MakeLoadButtonClick, true);
  tool(kSave, &MakeSaveButtonClick, true);
  // The window's own buttons: they act in run mode; a right press in edit mode sets them up.
  SyncButtonControls();
  // Connects one button to a run action and an edit action; the mode at the moment of the press
  // decides which applies. The buttons are passed by value, so the sync above must already have
  // created them.
  auto act = [this](QPushButton* b, std::function<void()> run, std::function<void()> edit) {
    // Save and Load are missing in child windows, the navigation buttons in window 0.
    if (!b) return;
    connect(b, &QPushButton::clicked, this, [this, run] {
      // Queued so that the click is finished before the action opens a dialog, hides the window or
      // starts a sync.
      if (RunMode()) QMetaObject::invokeMethod(this, [this, run] {
        run();
        SyncControls();
      }, Qt::QueuedConnection);
    });
    connect(b, &QPushButton::customContextMenuRequested, this, [this, edit] {
      if (!RunMode()) QMetaObject::invokeMethod(this, [this, edit] {
        edit();
        SyncControls();
      }, Qt::QueuedConnection);
    });
  };
  act(SaveButton, [] { SaveDiagramInputs(); }, [] { SaveButtonCaption(); });
  act(LoadButton, [] { LoadDiagramInputs(); }, [] { LoadButtonCaption(); });
  act(HelpButton, [this] { HelpButtonClick(number_); }, [this] { HelpButtonRightPress(number_); });
  act(GotoDBtn, [this] { GotoDBtnClick(number_); }, [this] { NavigationButtonCaption(number_, false); });
  act(UpaLevelBtn, [this] { UpaLevelBtnClick(number_); }, [this] { NavigationButtonCaption(number_, true); });
}

// Called with the frame once the application's main parts exist. Windows are looked up by number
// at each call and not captured, so a link does nothing when its window has no form.
void InstallDiagramButtonLinks(TMdiHost& frame) {
  // A press on a hot area in edit mode opens its dialog.
  DiagramEditorLinks.modifyHotArea = [](int32_t, int32_t area) { ModifyHotAreaClick(area); };
  TDiagramButtonLinks& l = DiagramButtonLinks;
  // The command is tested when the link is used, not now, so MainCommands may be filled later or
  // lack an entry. The links below follow the same pattern.
  l.solve = [] {
    if (MainCommands.solve) MainCommands.solve();
  };
  l.solveTable = [] {
    if (MainCommands.solveTable) MainCommands.solveTable();
  };
  l.minMax = [] {
    if (MainCommands.minMax) MainCommands.minMax();
  };
  l.minMaxTable = [] {
    if (MainCommands.minMaxTable) MainCommands.minMaxTable();
  };
  // Without a handler to ask, clearing is allowed.
  l.canClear = [] { return !MainCommands.canClear || MainCommands.canClear(); };
  l.openModel = [](const std::string& path) {
    if (MainCommands.openFile) MainCommands.openFile(path);
  };
  l.openDistributedModel = [](int32_t n) {
    // Buttons count these models from 1 and the recent-file command from 0, so number 1 opens
    // entry 0.
    if (MainCommands.openRecentFile) MainCommands.openRecentFile(n - 1);
  };
  l.playMacro = [](const std::string& file, const std::vector<std::string>& args) {
    // Resolves the name as written in the record, which may be a Windows path, against the current
    // folder.
    const std::string path = WindowsPathForReading(file, CurrentFolder());
    if (MainCommands.playMacro) MainCommands.playMacro(path, args);
  };
  l.modelFileName = [] { return ModelFileName; };
  l.printWindow = [](int32_t window) {
    if (TDiagramForm* f = DiagramFormOf(window)) f->Print(true);
  };
  l.showWindow = [](int32_t window) {
    if (TDiagramForm* f = DiagramFormOf(window)) {
      f->BringToFront();
      f->FormActivate();
    }
  };
  l.closeWindow = [](int32_t window) {
    // Window 0 is left open whatever the caller asks. The others are hidden, not destroyed.
    if (TDiagramForm* f = DiagramFormOf(window); f && window != 0) f->hide();
  };
  l.repaint = [](int32_t window) {
    if (TDiagramForm* f = DiagramFormOf(window)) f->Area->update();
  };
  l.syncButtons = [](int32_t window) {
    if (TDiagramForm* f = DiagramFormOf(window)) f->SyncControls();
  };
  l.captionWidth = [](const std::string& caption, bool noGlyph) {
    TDiagramForm* f = MainDiagramForm();
    // Before the main form exists the width is estimated at 7 pixels a character with 4 characters
    // of margin: "Solve" gives 7 * 9 = 63.
    return f ? f->SizeButtonCaption(caption, noGlyph) : 7 * static_cast<int32_t>(caption.size() + 4);
  };
  // Width and height are left untouched when the window has no form, so the caller must give them
  // values beforehand.
  l.clientSize = [](int32_t window, int32_t& width, int32_t& height) {
    if (TDiagramForm* f = DiagramFormOf(window)) {
      width = f->Scroller->viewport()->width();
      height = f->Scroller->viewport()->height();
    }
  };
  l.showPlotWindow = [] {
    if (TChildWindowLink* frameLink = ChildWindows()) frameLink->ShowAndFocus(cwPlot);
  };
  InstallPlotButtonLinks();
  DiagramWindowsRenumbered = [](const std::vector<int32_t>& oldToNew) { RenumberDiagramForms(oldToNew); };
  LinkButtonDialogs(&frame);
  LinkHotAreaDialog(&frame);
  // Once the frame is gone its forms are too, so the engine should find empty links and not
  // callbacks that reach for them. A link table added above should be emptied here as well.
  QObject::connect(&frame, &QObject::destroyed, [] {
    DiagramButtonLinks = {};
    ButtonDialogViews = {};
    ShowHotAreaDialog = nullptr;
    DiagramWindowsRenumbered = nullptr;
    PlotDiagramLink = {};
  });
}

}  // namespace ombrel
