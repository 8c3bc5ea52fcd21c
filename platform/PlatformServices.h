// The operating-system and desktop services the engine uses. The engine calls
// them only through Platform(); a headless implementation is installed until
// the program installs the Qt one, so tests and unattended runs never draw or wait.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/RasterImage.h"

namespace ombrel {

// Message box kinds, in the numbering every caller uses.
enum TAlertKind : int32_t {
  akErrorOK = 0,
  akInfoOK = 1,
  akWarningOKCancel = 2,
  akErrorYesNo = 3,
  akWarningOK = 4,
  akInfoYesNo = 5,
  akWarningYesNo = 6,
  akInfoYesNoAll = 7,
  akInfoYesNoCancel = 8,
  akQuestionYesNoCancel = 9,
};

// Modal results, with the values callers and stored macros compare against.
enum TModalResult : int32_t {
  mrNone = 0,
  mrOK = 1,
  mrCancel = 2,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
};

enum class TKey { Ctrl, Shift, Escape, Alt };

enum class TCursorKind { Normal, Hourglass, AppStarting, Program5 };

// The buttons of a box kind, first button first; the first is the default.
std::vector<TModalResult> ButtonsOfKind(int32_t kind);

// The system's monotonic clock in milliseconds, at a few milliseconds'
// resolution, wrapping like a 32-bit tick count: what both platforms' tick
// counts read. It never reads 0, which stands for a reading not taken.
uint32_t MonotonicTickCount();

// The time from `start` to `end`, two tick counts, in milliseconds: right
// across a wrap of the count. A start not taken (0), or an end that comes
// before the start (an end left from an earlier run), measures 0.
uint32_t ElapsedTicks(uint32_t start, uint32_t end);

// The program's private clipboard formats, by the numbers its windows use;
// each travels as a MIME type of its own, its bytes exactly as made.
constexpr int32_t kClipDrawObjects = 768;  // drawn objects (Plot and Diagram windows)
constexpr int32_t kClipDiagramItems = 769;  // diagram text items, inputs and outputs
constexpr int32_t kClipPlotTexts = 770;    // plot text items
// The MIME type of a private format; "" for a number the program does not know.
const char* ClipboardFormatMime(int32_t format);
// Private formats by number, with their bytes.
using TClipboardBytes = std::map<int32_t, std::vector<uint8_t>>;
// Several forms of one content at once; empty parts are left out.
struct TClipboardContent {
  TClipboardBytes Bytes;
  std::vector<uint8_t> Svg;
  TRasterImage Image;
  std::string Text;
  std::string Rtf;
};

// What a started program runs under beyond its arguments.
struct TProgramLimits {
  std::vector<std::string> environment;  // "NAME=value", over the inherited ones
  int32_t timeLimitSeconds = 0;          // 0: none
};

class TPlatformServices {
 public:
  virtual ~TPlatformServices() = default;

  // A modal message box; text is Windows-1252. Returns the button pressed.
  virtual TModalResult MessageBox(int32_t kind, const std::string& text, int32_t helpContext) = 0;
  // The same under a caption of its own in place of the program's title.
  virtual TModalResult CaptionedMessageBox(int32_t kind, const std::string& caption, const std::string& text) {
    return MessageBox(kind, text, 0);
  }
  virtual void Beep() = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  // Replaces the clipboard's content by these private formats (none: empties
  // it). False when the clipboard could not be had or a format is unknown.
  virtual bool SetClipboardBytes(const TClipboardBytes& formats) { return false; }
  virtual bool ClipboardHasBytes(int32_t format) { return false; }
  // The bytes of a private format on the clipboard; false when it is absent.
  virtual bool ClipboardBytes(int32_t format, std::vector<uint8_t>& bytes) { return false; }
  // Puts a picture on the clipboard in place of what it held: a vector
  // document (SVG) and an image, either of which may be empty.
  virtual bool SetClipboardPicture(const std::vector<uint8_t>& svg, const TRasterImage& image) { return false; }
  // The clipboard's picture; false when it holds neither form.
  virtual bool ClipboardPicture(std::vector<uint8_t>& svg, TRasterImage& image) { return false; }
  // The clipboard's rich text as RTF bytes; false when it holds none.
  virtual bool ClipboardRichText(std::string& rtf) { return false; }
  // Replaces the clipboard's content by all these forms together.
  virtual bool SetClipboardContent(const TClipboardContent& content) { return false; }
  // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
  virtual uint32_t TickCount() = 0;
  virtual bool KeyDown(TKey key) = 0;
  // Removes one pending key message; true when it was an Escape key-down.
  virtual bool TakePendingEscape() = 0;
  virtual void PumpMessages() = 0;
  // Processes messages, sleeping until one arrives or `timeoutMs` pass, so a
  // wait on the user costs no busy core.
  virtual void WaitForMessages(int32_t timeoutMs) { PumpMessages(); }
  virtual void SetCursor(TCursorKind kind) = 0;
  virtual TCursorKind Cursor() = 0;
  // Opens a document or an address with the desktop's opener.
  virtual bool OpenDocument(const std::string& pathOrUrl) = 0;
  // Starts a program with an argument vector (never a shell). With wait set,
  // returns its exit status; otherwise 0 once it started. -1: it did not start.
  // A working folder given is the program's current folder; ours is untouched.
  // `settings` ("NAME=value") are added to the program's environment; with a
  // time limit a waited-for program still running then is killed (-1).
  virtual int StartProgram(const std::string& program, const std::vector<std::string>& args,
                           bool wait, const std::string& workingFolder = "",
                           const TProgramLimits& limits = {}) = 0;
  // A folder chosen in a folder selection dialog titled `title`; false when
  // cancelled, and always without a desktop.
  virtual bool ChooseFolder(const std::string& title, std::string& folder) { return false; }
  // Shows a help file (an existing local file) in the desktop's viewer; false
  // when nothing took it.
  virtual bool ShowHelpFile(const std::string& path) { return OpenDocument(path); }
};

TPlatformServices& Platform();
// Installs the services (not owned); nullptr restores the headless default.
void InstallPlatform(TPlatformServices* services);

// The default services: no windows, answers scripted or default, everything recorded.
class THeadlessPlatform : public TPlatformServices {
 public:
  struct TShownBox {
    int32_t kind;
    std::string text;
    int32_t helpContext;
    TModalResult answer;
    std::string caption;  // "" for the program's title
  };
  struct TStartRequest {
    std::string program;
    std::vector<std::string> args;
    bool wait;
    std::string workingFolder;
    TProgramLimits limits;
  };

  TModalResult MessageBox(int32_t kind, const std::string& text, int32_t helpContext) override;
  TModalResult CaptionedMessageBox(int32_t kind, const std::string& caption, const std::string& text) override;
  void Beep() override { ++beeps; }
  // Text replaces the private formats, as on a real clipboard, and they it.
  // Each kind of content replaces the others, as a desktop clipboard does.
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    clipboardRtf.clear();
    clipboardBytes.clear();
    clipboardSvg.clear();
    clipboardImage = TRasterImage{};
    return true;
  }
  std::string ClipboardText() override { return clipboard; }
  bool SetClipboardBytes(const TClipboardBytes& formats) override;
  bool ClipboardHasBytes(int32_t format) override { return clipboardBytes.count(format) != 0; }
  bool ClipboardBytes(int32_t format, std::vector<uint8_t>& bytes) override;
  bool SetClipboardPicture(const std::vector<uint8_t>& svg, const TRasterImage& image) override {
    clipboard.clear();
    clipboardRtf.clear();
    clipboardBytes.clear();
    clipboardSvg = svg;
    clipboardImage = image;
    ++picturesSet;
    return true;
  }
  bool ClipboardPicture(std::vector<uint8_t>& svg, TRasterImage& image) override {
    svg = clipboardSvg;
    image = clipboardImage;
    return !svg.empty() || !image.Empty();
  }
  bool ClipboardRichText(std::string& rtf) override {
    rtf = clipboardRtf;
    return !rtf.empty();
  }
  bool SetClipboardContent(const TClipboardContent& content) override;
  std::vector<uint8_t> clipboardSvg;
  TRasterImage clipboardImage;
  // The clipboard's rich text (tests set it after the text to stand for another program's).
  std::string clipboardRtf;
  int picturesSet = 0;
  uint32_t TickCount() override;
  bool KeyDown(TKey key) override;
  bool TakePendingEscape() override;
  void PumpMessages() override { ++pumps; }
  void SetCursor(TCursorKind kind) override { cursor = kind; }
  TCursorKind Cursor() override { return cursor; }
  bool OpenDocument(const std::string& pathOrUrl) override;
  int StartProgram(const std::string& program, const std::vector<std::string>& args,
                   bool wait, const std::string& workingFolder = "",
                   const TProgramLimits& limits = {}) override;
  // Takes the next scripted folder; none left: cancelled.
  bool ChooseFolder(const std::string& title, std::string& folder) override {
    folderTitles.push_back(title);
    if (chosenFolders.empty()) return false;
    folder = chosenFolders.front();
    chosenFolders.pop_front();
    return true;
  }
  std::deque<std::string> chosenFolders;
  std::vector<std::string> folderTitles;
  // Recorded; shown only when outside programs are allowed.
  bool ShowHelpFile(const std::string& path) override;
  std::vector<std::string> helpFiles;

  // Scripted answers, taken in order; with none left a box answers its default button.
  std::deque<TModalResult> answers;
  std::vector<TShownBox> shown;
  int beeps = 0;
  int pumps = 0;
  std::string clipboard;
  TClipboardBytes clipboardBytes;
  TCursorKind cursor = TCursorKind::Normal;
  // Injected clock: when set, TickCount returns *clock.
  const uint32_t* clock = nullptr;
  bool ctrlDown = false, shiftDown = false, escapeDown = false, altDown = false;
  int pendingEscapes = 0;
  // Off for tests: requests are recorded and nothing outside the process starts.
  bool allowOutsidePrograms = false;
  std::vector<std::string> openedDocuments;
  std::vector<TStartRequest> startRequests;
};

// The headless services installed by default (for tests to script and inspect).
THeadlessPlatform& HeadlessPlatform();

// Starts a program by argument vector through posix_spawn; see StartProgram.
int SpawnProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                 const std::string& workingFolder = "", const TProgramLimits& limits = {});

}  // namespace ombrel
