// The WORD macro commands. There is no word processor to automate here: the
// "application" is a rich-text document of the program's own, built by the
// same calls (new, open, insert, paste, save as) and saved as RTF, which word
// processors open whatever the file's extension.
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "core/BinaryIO.h"
#include "core/FileNames.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/RichText.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"
#include "platform/PictureSurfaces.h"
#include "platform/PlatformServices.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWordCommands.h"
#include "shell/macros/MacroWords.h"

namespace ombrel {

std::function<void(const TRichDocument* document, bool visible)> ShowWordDocument;

namespace {

constexpr int32_t kMsgFileNotFound = 374;
const char* const kMustOpen =
    "WORD must be opened with the WORD.FILENEW or WORD.FILEOPEN commands before this command can be accepted.";
const char* const kPasteSpecialRefused = "Unrecognized PASTESPECIAL type or format not available on clipboard";

struct TWordApplication {
  TRichDocument Document;
  bool Visible = false;
};
std::unique_ptr<TWordApplication> wordApplication;

void Shown() {
  if (ShowWordDocument) ShowWordDocument(wordApplication ? &wordApplication->Document : nullptr,
                                         wordApplication && wordApplication->Visible);
}

// The selection collapsed to the end of the document, where every call types.
int32_t End() { return wordApplication->Document.Length(); }

void NewParagraph() { wordApplication->Document.InsertText(End(), "\n", wordApplication->Document.FormatAt(End())); }

void InsertPlain(const std::string& text) {
  TRichDocument& d = wordApplication->Document;
  d.InsertDocument(End(), RichDocumentFromText(text, d.FormatAt(End())));
}

// The file named in the parentheses of an open command, found as the macro's
// other readers find theirs: from the working folder, then the search folders.
std::optional<std::string> FindDocument(const std::string& name) {
  if (auto p = ResolveWindowsPath(name, CurrentFolder())) return p;
  if (HasFolderPart(name)) return std::nullopt;
  for (const std::string& folder : SearchFolders)
    if (auto p = ResolveWindowsPath(name, folder)) return p;
  return std::nullopt;
}

// What a document file holds: RTF through the bounded reader, anything else as text.
bool ReadDocument(const std::string& path, TRichDocument& document) {
  std::string bytes;
  TReadFailure failure;
  int32_t ioResult = 0;
  if (!ReadFileBytes(path, bytes, failure, ioResult, kRtfMaxBytes)) return false;
  if (LooksLikeRtf(bytes)) {
    TRtfReadResult r = ReadRtf(bytes);
    if (!r.Ok()) return false;
    document = std::move(r.Document);
  } else {
    document = RichDocumentFromText(bytes, TRichCharFormat{});
  }
  return true;
}

std::string Parenthesised(std::string text) {
  text = TrimLeft(text);
  if (!text.empty() && text.front() == '(') text.erase(0, 1);
  text = TrimRight(text);
  if (!text.empty() && text.back() == ')') text.pop_back();
  return text;
}

void Create() {
  // A new object replaces whatever was held.
  wordApplication = std::make_unique<TWordApplication>();
}

void Open(const std::string& afterWord) {
  const size_t paren = afterWord.find('(');
  if (paren == std::string::npos) {
    ReportMacroError("Illegal WORD filename " + afterWord);
    return;
  }
  std::string name = TrimRight(afterWord.substr(paren + 1));
  if (!name.empty() && name.back() == ')') name.pop_back();
  StripQuotes(name);
  name = UpperCase(name);
  const std::optional<std::string> path = FindDocument(name);
  TRichDocument document;
  if (!path || !ReadDocument(*path, document)) {
    SetMessageParam(1, name);
    ReportMacroError(GetMessageText(kMsgFileNotFound));
    return;
  }
  Create();
  wordApplication->Document = std::move(document);
}

// The clipboard's rich text at the document's end; false when it holds none
// the reader takes.
bool PasteRichText() {
  std::string rtf;
  if (!Platform().ClipboardRichText(rtf)) return false;
  TRtfReadResult read = ReadRtf(rtf);
  if (!read.Ok()) return false;
  wordApplication->Document.InsertDocument(End(), read.Document);
  return true;
}

// The clipboard's picture as a PNG picture run: its vector form drawn at its
// own size, or its image; false when it holds no such form.
bool PastePicture(bool vector) {
  std::vector<uint8_t> svg;
  TRasterImage image;
  if (!Platform().ClipboardPicture(svg, image)) return false;
  TRasterImage pixels;
  if (vector) {
    if (svg.empty() || !PictureMaker().RenderSvg(svg, pixels)) return false;
  } else {
    if (image.Empty()) return false;
    pixels = std::move(image);
  }
  std::vector<uint8_t> png;
  if (!PictureMaker().EncodePng(pixels, png)) return false;
  std::shared_ptr<TRichPicture> picture = RichPictureOfPng(std::move(png));
  if (!picture) return false;
  // A picture wider than a letter page's text is shown at that width, as a
  // word processor inserts it; its pixels stay as they are for printing.
  constexpr int32_t kTextWidthTwips = 9360;
  if (picture->GoalWidthTwips > kTextWidthTwips) {
    picture->GoalHeightTwips = static_cast<int32_t>(int64_t{picture->GoalHeightTwips} * kTextWidthTwips / picture->GoalWidthTwips);
    picture->GoalWidthTwips = kTextWidthTwips;
  }
  TRichDocument& d = wordApplication->Document;
  d.InsertPicture(End(), std::move(picture), d.FormatAt(End()));
  return true;
}

// The formats of WORD.PASTESPECIAL by the word after "(": false when none
// applies or the clipboard lacks it.
bool PasteSpecial(const std::string& afterWord) {
  const size_t paren = afterWord.find('(');
  const std::string format = paren == std::string::npos ? std::string("TEXT") : UpperCase(TrimLeft(afterWord.substr(paren + 1)));
  const std::string text = Platform().ClipboardText();
  if (format.starts_with("RTF")) {
    if (!PasteRichText()) InsertPlain(text);
    return true;
  }
  if (format.starts_with("TEXT")) {
    if (paren != std::string::npos && text.empty()) return false;
    InsertPlain(text);
    return true;
  }
  if (format.starts_with("PICTURE") || format.find("ENHANCED") != std::string::npos) return PastePicture(true);
  if (format.starts_with("BITMAP") || format.starts_with("DEVICE")) return PastePicture(false);
  return false;
}

// The richest form the clipboard holds: rich text, a picture, then text.
void Paste() {
  if (PasteRichText() || PastePicture(true) || PastePicture(false)) return;
  InsertPlain(Platform().ClipboardText());
}

}  // namespace

void ResetWordApplication() {
  if (!wordApplication) return;
  wordApplication.reset();
  Shown();
}

const TRichDocument* WordDocument() { return wordApplication ? &wordApplication->Document : nullptr; }

void MacroWord(const TMacroLine& line) {
  const std::string afterWord = TrimLeft(line.typed.substr(std::min<size_t>(4, line.typed.size())));
  const std::string upper = UpperCase(afterWord);
  auto has = [&](const char* key) { return upper.find(key) != std::string::npos; };
  auto opened = [&] {
    if (wordApplication) return true;
    ReportMacroError(kMustOpen);
    return false;
  };
  if (has(".NEW") || has(".FILENEW")) {
    Create();
  } else if (has(".FILEOPEN") || has(".OPEN")) {
    Open(afterWord);
  } else if (has(".PASTESPECIAL")) {
    if (!opened()) return;
    if (!PasteSpecial(afterWord)) {
      MacroLog(line, kPasteSpecialRefused);
      return;
    }
    NewParagraph();
  } else if (has(".PASTE")) {
    if (!opened()) return;
    Paste();
    NewParagraph();
  } else if (has(".FILESAVEAS")) {
    if (!opened()) return;
    std::string name = Parenthesised(afterWord.substr(std::min<size_t>(11, afterWord.size())));
    StripQuotes(name);
    name = UpperCase(name);
    const std::string path = PathForWrite(name);
    struct stat st{};
    const bool exists = stat(path.c_str(), &st) == 0;
    const std::string rtf = WriteRtf(wordApplication->Document);
    // Only a file: never a folder or a device.
    if (name.empty() || (exists && !S_ISREG(st.st_mode)) ||
        !ReplaceFileBytes(path, std::vector<uint8_t>(rtf.begin(), rtf.end()))) {
      ReportMacroError(GetMessageText(kMsgCannotWrite) + " " + name);
    }
  } else if (has(".INSERT")) {
    if (!opened()) return;
    std::string text = Parenthesised(afterWord.substr(std::min<size_t>(7, afterWord.size())));
    if (!text.empty() && text.front() == '\'') text.erase(0, 1);
    if (!text.empty() && text.back() == '\'') text.pop_back();
    if (!text.empty()) InsertPlain(text);
    NewParagraph();
  } else if (has(".SHOW") || has(".HIDE")) {
    if (!opened()) return;
    wordApplication->Visible = has(".SHOW");
  } else if (has(".QUIT")) {
    if (!opened()) return;
    wordApplication.reset();
  } else {
    ReportMacroError("Unrecognized WORD command");
    return;
  }
  Shown();
}

}  // namespace ombrel
