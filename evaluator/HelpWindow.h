// The help window's engine side: what a request for help or for a listing
// shows, and where it goes when another program shows it (the desktop's
// viewers, the browser). The window (TAddHelpDlg) shows the text this gives;
// in its other role it shows the Warnings list (evaluator/WarningsList.h).
// Help files and listings come from anywhere: every length in them is checked
// against the bytes present, and nothing beyond the help buffer is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ombrel {

// The most text one help or listing request shows.
constexpr int32_t kHelpBufferSize = 327680;

class THelpWindow {
 public:
  // The request, set by the caller before SetupWindow.
  std::string HelpFileName;  // the help file, library file or document (255)
  std::string SubjectName;   // the routine or topic, upper case (255)
  std::string SearchText;    // a listing's text to select (255)
  bool HasSections = false;  // the subject's help is a "{$" section of a text file
  bool JoinLines = true;     // a section's lines are joined into paragraphs
  bool ListingMode = false;  // show the whole file and select SearchText
  // Result: another program took the request; the window is not shown.
  bool ShownOutside = false;

  // What the window shows: caption and text (Windows-1252, lines ended by
  // CR LF), the selection (in characters of Text) and its first visible line.
  std::string Caption = "Help";
  std::string Text = "Help is not available for this subject";
  int32_t SelStart = 0;
  int32_t SelLength = 0;
  int32_t FirstVisibleLine = 0;
  // The context a help engine would have been asked for (0: its contents).
  int32_t HelpContext = 0;

  // Clears the text and runs the listing or the help lookup of the request.
  void SetupWindow();

 private:
  void Listing();
  void HelpLookup();
  void SectionText();
};

// The desktop's program for files of `extension` (given without the dot): on
// this platform the one opener every extension goes through; "" when none.
std::string GetAssociatedProgram(const std::string& extension);
// Opens a file or an address in the browser; a failure is not reported.
void OpenInWebBrowser(const std::string& target);

// The window on screen, registered by the form: shows the request's text
// modally. Without it a request is only prepared.
struct THelpWindowLinks {
  std::function<void(const THelpWindow&)> show;
};
extern THelpWindowLinks HelpWindowLinks;

// SetupWindow, then the window unless another program took the request.
void ShowHelpRequest(THelpWindow& request);

}  // namespace ombrel
