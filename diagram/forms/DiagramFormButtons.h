// The faces of diagram buttons: the controls of the records in
// Diagram.Buttons, the pictures they carry (drawn here once and kept), and
// the window's own Save, Load, Help and navigation buttons.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QPushButton>

#include <cstdint>

namespace ombrel {

class TDiagramForm;
class TMdiHost;

// The picture lists of the buttons.
enum class TGlyphList { Calculate, Plot, Print, Help, Link };
// Picture `index` of a list (16 x 16); the calculate list's 0 is the tool's
// own, 1..4 the four calculations; the link list holds 28.
const QPixmap& ButtonGlyph(TGlyphList list, int32_t index);

// The control of one record of Diagram.Buttons.
class TDiagramButtonControl : public QPushButton {
 public:
  TDiagramButtonControl(TDiagramForm& form, int32_t index, QWidget* parent);
  int32_t Index;  // in Diagram.Buttons, as of the last sync

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TDiagramForm& form_;
};

// The captions' font, which also measures them.
QFont ButtonFont();

// The picture a record shows (null for none).
QPixmap GlyphOfButton(int32_t index);

// Fills the engine's button links and the dialogs' views.
void InstallDiagramButtonLinks(TMdiHost& frame);

}  // namespace ombrel
