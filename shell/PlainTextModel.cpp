#include "shell/PlainTextModel.h"

#include <filesystem>
#include <optional>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"

namespace ombrel {

namespace {

constexpr size_t kTrimAbove = 50;

// Every line through the compiler's conversion from the file's separator.
std::string ConvertSeparators(const std::string& text, char separator) {
  const char saved = SourceDecimalSeparator;
  SourceDecimalSeparator = separator;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find("\r\n", from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    ConvertDecimalCommas(line);
    out += line;
    if (end == std::string::npos) break;
    out += "\r\n";
    from = end + 2;
  }
  SourceDecimalSeparator = saved;
  return out;
}

}  // namespace

std::string PlainModelText(const std::string& bytes, char& separator) {
  separator = '.';
  std::string text = bytes.substr(0, bytes.find('\0'));
  if (text.compare(0, 4, "{$DS") == 0) {
    if (text.size() > 4 && text[4] == ',') separator = ',';
    text.erase(0, std::min<size_t>(6, text.size()));
  }
  text = WithCrLfLineEnds(text);
  while (text.size() > kTrimAbove && text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

bool ReadPlainTextModel(const std::string& path) {
  ClearError();
  ResetModel();
  // UTF-8 text becomes the editor's Windows-1252; how it was read is kept for
  // writing the model back.
  const std::optional<TTextFile> file = ReadTextFile(path, path);
  if (!file) {
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    ClearError();
    return false;
  }
  if (!LoadPlainTextModel(file->text, path)) return false;
  ModelTextEncoding = file->encoding;
  return true;
}

bool LoadPlainTextModel(const std::string& bytes, const std::string& path) {
  TEquationsEditor& editor = EquationsEditor();
  char separator = '.';
  std::string text = PlainModelText(bytes, separator);
  // Counted as the editor counts, after the line ends became CR LF.
  if (bytes.size() > static_cast<size_t>(kEditorCapacity) || text.size() > static_cast<size_t>(kEditorCapacity)) {
    SetMessageParam(1, std::to_string(kEditorCapacity));
    ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
    return false;
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) AddSearchFolder(folder);
  if (separator != DecimalSeparator) text = ConvertSeparators(text, separator);
  // Typing, not reading, colours text blue.
  const uint8_t blue = Preferences.BlueTyping;
  Preferences.BlueTyping = 0;
  editor.SetText(text);
  editor.SetSelection(0, 0);
  Preferences.BlueTyping = blue;
  EquationWindow.LastTextLength = editor.TextLength();
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwEquations))
    frame->ShowAndFocus(cwEquations);
  if (MainWindow) MainWindow->ModelFileName = path;
  ModelSaved = true;
  return true;
}

}  // namespace ombrel
