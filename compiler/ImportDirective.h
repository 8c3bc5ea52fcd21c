// The two directives that read data while the model is compiled: $IMPORT fills
// variables with values from a text file or the clipboard, and $OPENLOOKUP
// loads a lookup file into the Lookup Table window and can give its table
// name to a string variable. Both run at once, before the lines that follow.
#pragma once

#include <string>

namespace ombrel {

// "$IMPORT source items": `arguments` is the text after the keyword as the
// model writes it. The source is a file name (quoted or not), CLIPBOARD or a
// string variable of Main holding the file name.
void ImportValues(const std::string& arguments);

// "$OPENLOOKUP file [name$]": `directive` is the directive text after the "$"
// as the model writes it. False (with error 650) inside a Function or Procedure.
bool OpenLookupDirective(const std::string& directive);

// The first item of `text`: a quoted name up to its closing quote, or the text
// up to the first blank or list separator outside brackets. `rest` gets what
// follows, leading blanks removed.
std::string TakeFileItem(const std::string& text, std::string& rest);

}  // namespace ombrel
