// Copy, Cut and Paste of a diagram window, and the drawing of its
// formatted-text boxes on the screen, in print jobs and in pictures.
// Declared in diagram/forms/DiagramForm.h and diagram/forms/RichEdit.h.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include "core/ProgramState.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/RichEdit.h"
#include "platform/EmfPicture.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichTextRenderer.h"
#include "platform/qt/PasteSpecialDlg.h"

namespace ombrel {

namespace {

// The box's text as the drawing state asks; a box shown live in edit mode is its editor.
void DrawBoxText(TDiagramObject& o, TCanvas& canvas, const TRect& r, const TDiagramDrawState& state) {
  const bool screen = !state.Printing && !state.ToPicture;
  // The editor widget on top already shows this text, so painting it here too would show it twice.
  // Print jobs and pictures contain no widgets, so there the box is drawn even while selected.
  if (screen && !state.RunMode && o.Rec.Selected) return;
  DrawRichBox(o, canvas, r, state.RunMode, static_cast<double>(state.Scale), !state.Printing);
}

}  // namespace

// Writes the text of visible editors back into their boxes. Copy and Cut call it first, because
// they work from the stored boxes and would otherwise miss what was just typed.
void StoreLiveEditors(int32_t window) {
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == window)
      if (TRichEditWidget* w = ExistingRichEditWidget(o); w && w->isVisible()) w->Store();
}

// Collects what the clipboard engine needs to know about this window. It is built anew for each
// command, so mode, client size and the state of the Ctrl key are those of that moment.
TDiagramClipWindow TDiagramForm::ClipWindow() {
  TDiagramClipWindow w;
  w.Number = number_;
  w.State = DrawState;
  w.State.RunMode = RunMode();
  w.State.drawRichText = DrawBoxText;
  w.ClientWidth = Scroller->viewport()->width();
  w.ClientHeight = Scroller->viewport()->height();
  w.Ctrl = Platform().KeyDown(TKey::Ctrl);
  return w;
}

void TDiagramForm::CopytoClip(int32_t mode) {
  StoreLiveEditors(number_);
  // The namespace is needed: the plain name would find this method and not the engine's function.
  ombrel::CopytoClip(ClipWindow(), mode);
  Area->update();
}

void TDiagramForm::CuttoClip() {
  StoreLiveEditors(number_);
  // Nothing was cut, so controls, tool bar and screen stay as they are.
  if (!ombrel::CuttoClip(ClipWindow())) return;
  SyncControls();
  if (DiagramEditLinks.updateToolbarButtons) DiagramEditLinks.updateToolbarButtons(number_);
  Area->update();
}

// Tries three ways in turn: the program's own formats, then text into a selected text box, then a
// new object in a format the user picks. Each way returns on its own, so a later one runs only
// when the earlier ones do not apply.
void TDiagramForm::Paste() {
  const int32_t clientWidth = Scroller->viewport()->width(), clientHeight = Scroller->viewport()->height();
  if (Platform().ClipboardHasBytes(kClipDrawObjects) || Platform().ClipboardHasBytes(kClipDiagramItems)) {
    // A damaged stream pastes nothing and goes no further.
    if (PastePrivateFormats(number_)) {
      SyncControls();
      if (DiagramEditLinks.updateToolbarButtons) DiagramEditLinks.updateToolbarButtons(number_);
    }
    Area->update();
    return;
  }
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const bool text = data && data->hasText() && !data->text().isEmpty();
  if (text) {
    if (TDiagramObject* box = SelectedTextBox(number_)) {
      // Taken before the box changes, so that Undo can bring the old text back.
      MakeBackup();
      // A visible editor pastes by itself and is stored at once. Otherwise the text goes straight
      // into the box's document in the format of its selection.
      if (TRichEditWidget* w = RichEditWidgetOf(*this, *box); w && w->isVisible()) {
        w->paste();
        w->Store();
      } else if (TmyRichEdit* e = RichEditOf(*box)) {
        e->InsertDocument(RichDocumentFromText(Win1252FromQt(data->text()), e->SelectionFormat()));
      }
      ModelSaved = false;
      Area->update();
      return;
    }
  }
  const bool picture = data && (data->hasImage() || data->hasFormat("image/svg+xml") || data->hasFormat("image/x-emf") ||
                                data->hasFormat("image/emf"));
  if (!picture && !text) return;
  std::string mime;
  // When set, this hook answers in place of the dialog; returning false cancels the paste.
  if (choosePasteFormat) {
    if (!choosePasteFormat(mime)) return;
  } else {
    TPasteSpecialDlg dialog(this);
    dialog.AllowMetafile = true;
    dialog.FormActivate(data);
    if (dialog.exec() != QDialog::Accepted) return;
    mime = dialog.FormatMime;
    // The dialog ran its own event loop, in which the clipboard may have changed and the earlier
    // data been deleted, so the pointer is fetched again.
    data = QApplication::clipboard()->mimeData();
    if (!data) return;
  }
  const bool ctrl = Platform().KeyDown(TKey::Ctrl);
  if (mime == "image/png" || mime == "image/bmp" || mime == "image/svg+xml") {
    std::vector<uint8_t> svg;
    TRasterImage image;
    if (!Platform().ClipboardPicture(svg, image) ||
        !PastePictureObject(number_, svg, image, clientWidth, clientHeight, ctrl)) {
      Platform().Beep();
      return;
    }
  } else if (mime == "image/x-emf" || mime == "image/emf") {
    // The metafile is stored as it came when it reads as one.
    const QByteArray bytes = data->data(QString::fromStdString(mime));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    int32_t w = 0, h = 0;
    if (!EmfPictureSize(p, static_cast<size_t>(bytes.size()), w, h) || w <= 0 || h <= 0) {
      Platform().Beep();
      return;
    }
    // A blank image of the metafile's size passes through the ordinary paste, which gives the
    // object its place and size. Its picture bytes are then replaced by the metafile's own.
    TRasterImage sized;
    MakeRasterImage(w, h, sized);
    if (!PastePictureObject(number_, {}, sized, clientWidth, clientHeight, ctrl)) return;
    Diagram.DrawObjects.back().Rec.Picture = std::vector<uint8_t>(p, p + bytes.size());
    Diagram.DrawObjects.back().Rec.PictureSize = static_cast<int32_t>(bytes.size());
  } else {
    MakeBackup();
    TDiagramObject& box = NewPasteBox(number_, clientWidth, clientHeight);
    TmyRichEdit* e = RichEditOf(box);
    if (mime == "text/rtf" || mime == "application/rtf") {
      const QByteArray bytes = data->data(QString::fromStdString(mime));
      const TRtfReadResult read = ReadRtf(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
      if (read.Ok()) e->InsertDocument(read.Document);
    } else if (mime == "text/html") {
      TRichEditWidget* w = RichEditWidgetOf(*this, box);
      // The editor widget does the HTML conversion, and Store then brings the result into the box.
      w->insertHtml(data->html());
      w->Store();
    } else {
      e->InsertDocument(RichDocumentFromText(Win1252FromQt(data->text()), e->DefaultFormat));
    }
    if (mime != "text/plain" && !e->Lines.Empty()) {
      // Goes to the end first, or the added blank and line break would land wherever the insertion
      // point was.
      e->SelStart = e->Lines.Length();
      e->InsertText(" \n");
    }
    CopyfromLines(box);
    // Clears the window's selection so that the new box, last in the list, is the only thing
    // selected in it.
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.OwnerWindow == number_) o.Rec.Selected = 0;
    for (TDiagramTextRec& t : Diagram.TextItems)
      if (t.Window == number_) t.Selected = 0;
    Diagram.DrawObjects.back().Rec.Selected = 1;
    if (PlaceRichEditors(*this, !RunMode()))
      if (TRichEditWidget* w = RichEditWidgetOf(*this, Diagram.DrawObjects.back())) w->setFocus();
  }
  ModelSaved = false;
  if (DiagramEditLinks.updateToolbarButtons) DiagramEditLinks.updateToolbarButtons(number_);
  Area->update();
}

// What the form's own code calls; kept here with the boxes' drawing.
void InstallRichBoxDrawing(TDiagramForm& form) {
  // Sets the same drawer as ClipWindow does, here for the form's own painting.
  form.DrawState.drawRichText = DrawBoxText;
  InstallRichTextDrawer();
}

}  // namespace ombrel
