// The WORD macro commands' document: the program's own rich text standing in
// for the word processor a macro drives.
#pragma once

#include <functional>

namespace ombrel {

class TRichDocument;

// The document the WORD commands build; nullptr when none is open.
const TRichDocument* WordDocument();
// Forgets the document, as the start of every macro does.
void ResetWordApplication();
// Filled by the document's window: called after every WORD command with the
// document (nullptr once it is gone) and whether .SHOW made it visible.
extern std::function<void(const TRichDocument* document, bool visible)> ShowWordDocument;

}  // namespace ombrel
