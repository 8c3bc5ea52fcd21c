// Reading a model from a plain equation text file, as the model reader reads
// plain text: the optional "{$DS" header with the decimal separator it was
// written with, line ends made CR LF, trailing empty lines trimmed, at most
// 327,680 characters. It stands in for the model-file reader until that exists.
#pragma once

#include <string>

namespace ombrel {

// Resets the model and puts the file's equations into the Equations editor.
// False when the file was refused; the message has been shown and the model
// stays empty.
bool ReadPlainTextModel(const std::string& path);
// The same for the bytes of a file read already; `path` names the file.
bool LoadPlainTextModel(const std::string& bytes, const std::string& path);

// The editor text of a file's bytes: the header removed (its separator in
// `separator`), the text up to a NUL, CR LF line ends, trailing empty lines
// trimmed to one line break (not below 51 characters).
std::string PlainModelText(const std::string& bytes, char& separator);

}  // namespace ombrel
