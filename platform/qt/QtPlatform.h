// The platform services on Qt, installed by the program at start.
#pragma once

#include <QObject>

#include <functional>

#include "platform/PlatformServices.h"

namespace ombrel {

class TQtPlatform : public QObject, public TPlatformServices {
 public:
  TQtPlatform();
  ~TQtPlatform() override;

  TModalResult MessageBox(int32_t kind, const std::string& text, int32_t helpContext) override;
  TModalResult CaptionedMessageBox(int32_t kind, const std::string& caption, const std::string& text) override;
  void Beep() override;
  bool SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  bool SetClipboardBytes(const TClipboardBytes& formats) override;
  bool ClipboardHasBytes(int32_t format) override;
  bool ClipboardBytes(int32_t format, std::vector<uint8_t>& bytes) override;
  bool SetClipboardPicture(const std::vector<uint8_t>& svg, const TRasterImage& image) override;
  bool SetClipboardContent(const TClipboardContent& content) override;
  bool ClipboardPicture(std::vector<uint8_t>& svg, TRasterImage& image) override;
  bool ClipboardRichText(std::string& rtf) override;
  uint32_t TickCount() override;
  bool KeyDown(TKey key) override;
  bool TakePendingEscape() override;
  void PumpMessages() override;
  void WaitForMessages(int32_t timeoutMs) override;
  void SetCursor(TCursorKind kind) override;
  TCursorKind Cursor() override { return cursor_; }
  bool OpenDocument(const std::string& pathOrUrl) override;
  int StartProgram(const std::string& program, const std::vector<std::string>& args,
                   bool wait, const std::string& workingFolder = "",
                   const TProgramLimits& limits = {}) override;
  bool ChooseFolder(const std::string& title, std::string& folder) override;
  bool ShowHelpFile(const std::string& path) override;

  // Keys reach a message box only this long after it shows and takes the
  // keyboard: a key typed ahead, or pressed as the box opened, before anyone
  // could read it, never answers it.
  static constexpr uint32_t kBoxKeyDelayMs = 250;

  // The program's title, the message boxes' caption. Not the application's
  // display name, which the desktop would append to every window's caption.
  QString applicationTitle;
  // Opens a help topic; set by the shell once help exists.
  std::function<void(int32_t)> showHelpTopic;
  // Escape counts as a pending cancel only while this says a calculation runs
  // (unset: always), so that an Escape pressed before a calculation never
  // cancels it.
  std::function<bool()> calculationRunning;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TModalResult RunBox(int32_t kind, const QString& caption, const std::string& text, int32_t helpContext);
  // A key event on the box that shows now, too early to answer it.
  bool EarlyBoxKey(QObject* watched, QEvent* event) const;
  QWidget* box_ = nullptr;
  uint32_t boxShownAt_ = 0;
  int pendingEscapes_ = 0;
  bool escapeHeld_ = false;
  TCursorKind cursor_ = TCursorKind::Normal;
};

}  // namespace ombrel
