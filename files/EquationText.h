// The Equations text as the files carry it: the conversion between the
// decimal-point and decimal-comma conventions, lone CR line ends, the
// trimming of trailing empty lines, and the rich-text form that keeps
// highlighted ranges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/WindowLinks.h"

namespace ombrel {

// Rewrites text written with SourceDecimalSeparator for the program's
// DecimalSeparator; nothing when they agree. Comments, strings and directive
// lines are left alone ("$INT..." lines are converted).
void ConvertDecimalSeparator(std::string& text);
// Every CR not followed by LF becomes CR LF.
std::string ExpandLoneCR(const std::string& text);
// Every line end (CR, LF or CR LF) becomes CR LF.
std::string WithCrLf(const std::string& text);
// Trailing empty lines are trimmed to one line break, in texts above 50 bytes.
void TrimTrailingLines(std::string& text);

// The text as rich text: one small fixed dialect, in which the highlighted
// ranges carry their colours.
std::string EncodeRichText(const std::string& text, const std::vector<TEquationsEditor::THighlight>& ranges);
// Reads rich text by groups: the font and colour tables are not text; \par and
// \line end lines, \tab, \'hh and \uN give characters, \highlightN marks
// ranges; every other control word is ignored. False for text that is no
// well-formed rich text.
bool DecodeRichText(const std::string& rtf, std::string& text, std::vector<TEquationsEditor::THighlight>& ranges);
bool IsRichText(const std::string& text);

}  // namespace ombrel
