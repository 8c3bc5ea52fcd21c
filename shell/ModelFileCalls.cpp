#include "shell/ModelFileCalls.h"

#include <algorithm>
#include <optional>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"
#include "shell/PlainTextModel.h"

namespace ombrel {

namespace {

// The first four characters of the extension, upper-cased, as the writer
// tells the forms apart.
std::string FormOf(const std::string& name) { return AnsiUpperCase(FileExtension(name).substr(0, 4)); }

// The file's equations at the caret; nothing else of the file is read.
bool MergePlainText(const std::string& name) {
  ClearError();
  const std::optional<TTextFile> file = ReadTextFile(name, name);
  if (!file) {
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return false;
  }
  char separator = '.';
  const std::string text = PlainModelText(file->text, separator);
  TEquationsEditor& editor = EquationsEditor();
  if (static_cast<size_t>(editor.TextLength()) + text.size() + 1 > static_cast<size_t>(kEditorCapacity)) {
    SetMessageParam(1, std::to_string(kEditorCapacity));
    ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
    return false;
  }
  const uint8_t blue = Preferences.BlueTyping;
  Preferences.BlueTyping = 0;
  editor.SetSelText(text);
  Preferences.BlueTyping = blue;
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwEquations)) frame->ShowAndFocus(cwEquations);
  return true;
}

// The plain equation text: the separator header, the text and a NUL.
bool WritePlainText(const std::string& name, bool quiet) {
  std::string text = EquationsEditor().Text();
  if (ModelTextEncoding != TTextEncoding::Windows1252) text = Win1252ToUtf8(text);
  TBinaryWriter writer;
  const std::string header = std::string("{$DS") + DecimalSeparator + "}";
  writer.WriteBytes(header.data(), header.size());
  writer.WriteBytes(text.data(), text.size());
  writer.WriteU8(0);
  if (!writer.Commit(name)) return false;
  if (!quiet) ModelSaved = true;
  return true;
}

}  // namespace

bool ReadModel(bool merge, const std::string& name) {
  return merge ? MergePlainText(name) : ReadPlainTextModel(name);
}

bool SaveModel(const std::string& name, bool oldFormat, bool purge, bool quiet) {
  const std::string form = FormOf(name);
  if (oldFormat || form == ".KUV" || form == ".LIB" || form == ".XPT") {
    SetMessageParam(1, name);
    ShowAlert(GetMessageText(kMsgFormNotWritable), akWarningOK, true);
    return false;
  }
  ClearError();
  return WritePlainText(name, quiet);
}

}  // namespace ombrel
