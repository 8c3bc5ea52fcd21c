// What the engine asks of the user's system settings: the decimal separator,
// the language and the name of the user logged on.
#pragma once

#include <string>

namespace ombrel {

// The decimal separator of the user's number format (LC_NUMERIC from the
// environment); '.' when the environment names no usable locale.
char SystemDecimalSeparator();
// The language of the user's messages locale in upper case ("FR" for fr_CA.UTF-8);
// "" for the C locale or none.
std::string UserLanguage();
// The program `name` as the search path (PATH) finds it, an executable file;
// "" when it is not there.
std::string ProgramOnSearchPath(const std::string& name);
// The desktop's opener of documents (xdg-open) is on the search path.
bool DesktopOpenerAvailable();
// Its path as the search path finds it; "" when there is none.
std::string DesktopOpenerPath();
// The login name of the user running the program; "" when the system gives none.
std::string LoggedOnUserName();

}  // namespace ombrel
